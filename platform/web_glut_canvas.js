// The canvas's own size for the web build. From Emscripten 6.0 (Debian testing's) GLUT sets the
// canvas's drawing buffer to the size the page shows it at, when the main loop starts and on each
// resize of the browser's window: the program then draws at that size, while the page shows the
// canvas at any size by CSS, scaling the 640 by 480 picture, and Emscripten 3.1 (Debian 12's and
// 13's) kept the buffer at the window's size. This handler takes the place of that resize, so
// that the buffer stays at the size glutInitWindowSize asked for. The program's glutReshapeFunc
// brings it in.
mergeInto(LibraryManager.library, {
  glutReshapeFunc__deps: ['$webKeepCanvasSize'],
  $webKeepCanvasSize__deps: ['$GLUT'],
  $webKeepCanvasSize__postset: 'GLUT.onResize = webKeepCanvasSize;',
  $webKeepCanvasSize: function () {},
});
