// The program's WebGL context, made in a script of its own right after the canvas, so that the
// browser makes it before it parses the rest of the page: in Firefox on two cores the first frame
// came 2 to 12 ms sooner. Where the browser makes none, programContext is null, and the page's
// script (platform/web_page.js) says so in words.
/* exported programContext */
// The program draws through WebGL 1, in this context on its own canvas, which Emscripten takes
// over (-sGL_PREINITIALIZED_CONTEXT): the one context is both the check and the program's, with
// the attributes GLUT asks for a double-buffered RGB window (no alpha, depth, stencil or
// multisampling).
var programContext = (function () {
  try {
    return document.getElementById('canvas').getContext('webgl', {
      alpha: false,
      depth: false,
      stencil: false,
      antialias: false,
    });
  } catch {
    return null;
  }
})();
