// The main loop for the web build. Emscripten's GLUT, 3.1.6 and 3.1.69 alike, starts its loop by
// asking for an animation frame to draw the first picture in, which Chromium gives only after the
// page's first layout and paint: 40 to 60 ms later here. This glutMainLoop takes the place of
// GLUT's own and draws the first picture at once, in the task that starts the program, as a page
// of WebGL written by hand does; GLUT's redisplay still asks for the frames after it.
// HACK: Emscripten 3.1.6 and 3.1.69: GLUT's glutMainLoop waits for an animation frame to draw.
mergeInto(LibraryManager.library, {
  glutMainLoop__deps: ['$GLUT', 'glutReshapeWindow'],
  glutMainLoop: function () {
    _glutReshapeWindow(Module['canvas'].width, Module['canvas'].height);
    if (GLUT.displayFunc) getWasmTableEntry(GLUT.displayFunc)();
    throw 'unwind';
  },
});
