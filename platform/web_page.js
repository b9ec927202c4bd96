// The page's own script, which readies and starts the program: it says in words when the
// browser's GL fails, turns one finger on the canvas into the left button, hands the colour
// buttons' presses to the program as keys, lets Tab and the buttons' own keys past GLUT, and gives
// the canvas the focus. Its listeners sit on the window ahead of the ones GLUT adds there, so that
// they see each event first.
(function () {
  var canvas = document.getElementById('canvas');
  var notice = document.getElementById('notice');

  // Shows a sentence or two in place of the canvas and its controls, with an optional button.
  function tell(sentences, action) {
    notice.textContent = sentences;
    if (action) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = action.label;
      button.addEventListener('click', action.run);
      notice.appendChild(document.createElement('br'));
      notice.appendChild(button);
    }
    canvas.hidden = true;
    document.getElementById('controls').hidden = true;
    notice.hidden = false;
    // The canvas that held the focus is gone: the focus goes on to what the visitor can do.
    if (action) notice.querySelector('button').focus();
  }

  // Served, the page names its manifest, for a phone's home screen and the browser's install, and
  // once it has loaded, after the first picture, its service worker keeps its files for a visit
  // without the network. Opened from a file, where Chromium refuses to read the manifest with an
  // error in the console, and where the browser allows no service worker, it works as before.
  if (/^https?:$/.test(location.protocol)) {
    var manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.appendChild(manifest);
    if ('serviceWorker' in navigator) {
      window.addEventListener('load', function () {
        navigator.serviceWorker.register('service-worker.js').catch(function () {});
      });
    }
  }

  // platform/web_program_context.js made the program's context just before. Where the browser
  // makes none, the program is not started.
  if (!programContext) {
    tell(
      'Veltrand draws with WebGL, and this browser offers none or has it turned off. ' +
        "Turn WebGL on in the browser's settings, or open the page in another browser.",
    );
    return;
  }

  // The program sets its clear colour in the context once, as it starts, so a lost context is not
  // shown again: the visitor is told, and a reload starts the program anew.
  function tellLost() {
    canvas.removeEventListener('webglcontextlost', tellLost);
    tell(
      'The picture was lost: the browser took the graphics away from the page, as it may after ' +
        'a graphics reset or to free memory. Reload the page to get it back.',
      {
        label: 'Reload',
        run: function () {
          location.reload();
        },
      },
    );
  }
  canvas.addEventListener('webglcontextlost', tellLost);
  // The browser may hand over a context already lost: the program is not started in it.
  if (programContext.isContextLost()) {
    tellLost();
    return;
  }

  // GLUT takes the mouse, not touches: the page plays the first finger on the canvas as the left
  // button, in mouse events, and keeps the browser from scrolling or zooming for it.
  var finger = null;
  function playAsMouse(type, point) {
    canvas.dispatchEvent(
      new MouseEvent(type, {
        bubbles: true,
        cancelable: true,
        view: window,
        button: 0,
        buttons: type === 'mouseup' ? 0 : 1,
        clientX: point.clientX,
        clientY: point.clientY,
        screenX: point.screenX,
        screenY: point.screenY,
      }),
    );
  }
  function fingerIn(touches) {
    for (var i = 0; i < touches.length; ++i) {
      if (touches[i].identifier === finger.identifier) return touches[i];
    }
    return null;
  }
  function onTouch(event) {
    if (event.target === canvas && event.cancelable) event.preventDefault();
    if (event.type === 'touchstart') {
      var first = event.changedTouches[0];
      if (
        finger === null &&
        event.target === canvas &&
        event.touches.length === event.changedTouches.length
      ) {
        finger = { identifier: first.identifier, last: first };
        playAsMouse('mousedown', first);
      }
      return;
    }
    var touch = finger && fingerIn(event.changedTouches);
    if (!touch) return;
    if (event.type === 'touchmove') {
      finger.last = touch;
      playAsMouse('mousemove', touch);
      return;
    }
    // A cancelled touch ends the drag where the finger was last seen, as a release there would.
    playAsMouse('mouseup', event.type === 'touchend' ? touch : finger.last);
    finger = null;
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    window.addEventListener(type, onTouch, { capture: true, passive: false });
  });

  // GLUT cancels every key that types a character, Tab, Enter and Space among them, which would
  // trap the focus in the page and keep the buttons from working by keyboard: those keys pass it.
  window.addEventListener(
    'keydown',
    function (event) {
      var onButton = event.target instanceof HTMLButtonElement;
      if (event.key === 'Tab' || (onButton && (event.key === 'Enter' || event.key === ' '))) {
        event.stopImmediatePropagation();
      }
    },
    true,
  );

  // The colour buttons press and release the program's own keys.
  function pressKey(key) {
    var code = key.toUpperCase().charCodeAt(0);
    ['keydown', 'keyup'].forEach(function (type) {
      canvas.dispatchEvent(
        new KeyboardEvent(type, {
          bubbles: true,
          cancelable: true,
          key: key,
          code: 'Key' + key.toUpperCase(),
          keyCode: code,
          which: code,
        }),
      );
    });
  }
  document.querySelectorAll('button[data-key]').forEach(function (button) {
    button.addEventListener('click', function () {
      pressKey(button.dataset.key);
    });
  });

  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  // The canvas holds the focus from the start, and again after a click or a tap on it, so that
  // Tab goes on from there, but the ring shows only where the keyboard brought the focus. The
  // keys reach the program wherever the focus is in the page: GLUT takes them on the window.
  function focusCanvasQuietly() {
    if (document.activeElement === canvas) canvas.blur();
    canvas.focus({ focusVisible: false });
  }
  canvas.addEventListener('pointerdown', focusCanvasQuietly);

  // The program's module, which the build writes into this script in hex.
  var moduleHex = '@web_module_hex@';
  var moduleBytes = new Uint8Array(moduleHex.length / 2);
  for (var i = 0; i < moduleBytes.length; ++i) {
    moduleBytes[i] = parseInt(moduleHex.substr(2 * i, 2), 16);
  }
  window.Module = {
    canvas: canvas,
    context: programContext,
    module: moduleBytes,
    // Only in the animation frame after the program's first picture: a focus asks for the page's
    // layout at once, which in the task that drew the picture held its frame back by 20 to 35 ms
    // here; in the animation frame the browser lays the page out for its first paint anyway.
    // A visitor who moved the focus while the page loaded keeps it where they put it.
    started: function () {
      requestAnimationFrame(function () {
        if (document.activeElement === document.body || !document.activeElement) {
          focusCanvasQuietly();
        }
      });
    },
  };
  startVeltrand(window.Module);
  // The program's script has defined its calls, which hold what they need: its text is needed no
  // more.
  document.getElementById('program').remove();
})();
