// Pointer motion for the web build. Emscripten's GLUT, 3.1.6 (Debian 12's) and 3.1.69 (Debian
// 13's) alike, hands the motion callbacks the position before the move instead of the one after
// it, so a dragged bar ends one event behind the pointer. This handler takes the place of GLUT's
// own, before glutInit registers it, and hands on the new position, as the desktop toolkits do.
// The program's glutMotionFunc brings it in. It calls the callback through the function table
// itself, with getWasmTableEntry, as Emscripten's makeDynCall macro would in this build, so that
// the file is plain JavaScript that Prettier and ESLint can read; GLUT's own handlers call the
// same function, so it is there wherever GLUT is (naming it as a dependency would draw a warning:
// it is internal to Emscripten).
mergeInto(LibraryManager.library, {
  glutMotionFunc__deps: ['$webPointerMotion'],
  $webPointerMotion__deps: ['$GLUT', '$Browser'],
  $webPointerMotion__postset: 'GLUT.onMousemove = webPointerMotion;',
  $webPointerMotion: function (event) {
    var lastX = Browser.mouseX;
    var lastY = Browser.mouseY;
    Browser.calculateMouseEvent(event);
    if (Browser.mouseX == lastX && Browser.mouseY == lastY) return;

    var callback =
      GLUT.buttons != 0
        ? GLUT.motionFunc
        : event.target == Module['canvas']
          ? GLUT.passiveMotionFunc
          : null;
    if (callback) {
      event.preventDefault();
      GLUT.saveModifiers(event);
      getWasmTableEntry(callback)(Browser.mouseX, Browser.mouseY);
    }
  },
});
