// GLUT for the web build: the calls the program makes, with the canvas as its window.
// webGlut(canvas, callback) gives them, as the program's module imports them; callback(pointer)
// is the program's function at that place in its function table. The canvas keeps the size the
// program asks for, while the page shows it at any size by CSS: the pointer comes in the canvas's
// own pixels, as a desktop window's would.
/* exported webGlut */
function webGlut(canvas, callback) {
  var GLUT_DOWN = 0;
  var GLUT_UP = 1;
  var callbacks = { display: 0, reshape: 0, mouse: 0, motion: 0, keyboard: 0 };
  var buttonsHeld = 0;
  var pointer = { x: 0, y: 0 };
  var redisplayAsked = false;

  // The pointer in the canvas's pixels, from the top left. A wasm int parameter truncates it.
  function keepPointer(event) {
    var shown = canvas.getBoundingClientRect();
    pointer.x = ((event.clientX - shown.left) * canvas.width) / shown.width;
    pointer.y = ((event.clientY - shown.top) * canvas.height) / shown.height;
  }

  // A button pressed on the canvas, let go anywhere, and a drag anywhere while one is held, as a
  // desktop window grabs the pointer while a button is down.
  function onMouseDown(event) {
    keepPointer(event);
    buttonsHeld |= 1 << event.button;
    if (event.target === canvas && callbacks.mouse) {
      event.preventDefault();
      callback(callbacks.mouse)(event.button, GLUT_DOWN, pointer.x, pointer.y);
    }
  }
  function onMouseUp(event) {
    keepPointer(event);
    buttonsHeld &= ~(1 << event.button);
    if (callbacks.mouse) {
      event.preventDefault();
      callback(callbacks.mouse)(event.button, GLUT_UP, pointer.x, pointer.y);
    }
  }
  function onMouseMove(event) {
    keepPointer(event);
    if (buttonsHeld && callbacks.motion) {
      event.preventDefault();
      callback(callbacks.motion)(pointer.x, pointer.y);
    }
  }

  // The character a key types, as GLUT's keyboard callback takes it: one byte, with the Shift and
  // Caps Lock the browser applied; null for a key that types none, or one pressed with Ctrl, Alt
  // or Meta, which the browser keeps for itself.
  var namedKeys = { Backspace: 8, Tab: 9, Enter: 13, Escape: 27, Delete: 127 };
  function characterOf(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    if (event.key.length === 1 && event.key.charCodeAt(0) < 256) return event.key.charCodeAt(0);
    return namedKeys[event.key] ?? null;
  }
  function onKeyDown(event) {
    var character = characterOf(event);
    if (character !== null && callbacks.keyboard) {
      event.preventDefault();
      callback(callbacks.keyboard)(character, pointer.x, pointer.y);
    }
  }

  function display() {
    if (callbacks.display) callback(callbacks.display)();
  }

  return {
    // The page's pointer and keys, from the window, in the capture phase: a key reaches the
    // program wherever the focus is, unless the page's own script, which listens first, keeps it.
    glutInit: function () {
      window.addEventListener('mousedown', onMouseDown, true);
      window.addEventListener('mouseup', onMouseUp, true);
      window.addEventListener('mousemove', onMouseMove, true);
      window.addEventListener('keydown', onKeyDown, true);
    },
    // The page made the canvas's context with what the program asks for.
    glutInitDisplayMode: function () {},
    // A page has no window position.
    glutInitWindowPosition: function () {},
    // A new width or height clears the canvas, even one it has already.
    glutInitWindowSize: function (width, height) {
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
    },
    glutCreateWindow: function () {
      return 1;
    },
    glutDisplayFunc: function (pointer) {
      callbacks.display = pointer;
    },
    glutReshapeFunc: function (pointer) {
      callbacks.reshape = pointer;
    },
    glutMouseFunc: function (pointer) {
      callbacks.mouse = pointer;
    },
    glutMotionFunc: function (pointer) {
      callbacks.motion = pointer;
    },
    glutKeyboardFunc: function (pointer) {
      callbacks.keyboard = pointer;
    },
    glutTimerFunc: function (milliseconds, pointer, value) {
      setTimeout(function () {
        callback(pointer)(value);
      }, milliseconds);
    },
    // One picture in the next animation frame, however many redisplays are asked for before it.
    glutPostRedisplay: function () {
      if (redisplayAsked) return;
      redisplayAsked = true;
      requestAnimationFrame(function () {
        redisplayAsked = false;
        display();
      });
    },
    // The browser shows the canvas's picture once the task that drew it ends.
    glutSwapBuffers: function () {},
    // The window's size, then the first picture at once, in the task that starts the program, as
    // a page of WebGL written by hand draws it; then the browser's own event loop runs the
    // program, so main must not go on: the loop unwinds it, back to the page's script.
    glutMainLoop: function () {
      if (callbacks.reshape) callback(callbacks.reshape)(canvas.width, canvas.height);
      display();
      throw webGlut.mainLoopEntered;
    },
  };
}
webGlut.mainLoopEntered = { reason: "GLUT's main loop runs in the browser's event loop" };
