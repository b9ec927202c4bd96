// The program's WebGL context, made first in the page's script, at the end of the page, so that
// the program starts in the same task: made in a script of its own right after the canvas, it let
// Firefox's parser yield to a refresh of the page before it went on to the program (9 to 13 ms).
// Where the browser makes none, programContext is null, and the page's script
// (platform/web_page.js, after this) says so in words.
/* exported programContext */
// The program draws through WebGL 1, in this context on its own canvas: the one context is both
// the check and the program's, with the attributes of the double-buffered RGB window the program
// asks GLUT for (no alpha, depth, stencil or multisampling).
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
