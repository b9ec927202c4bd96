// The fixed-function GL that the program draws with, for the web build, over WebGL 1: glColor3f,
// glRectf, glMatrixMode and gluOrtho2D, and glClearColor, glClear and glViewport, which pass on
// to WebGL's own. Each rectangle has its sides along the window's axes, so it is drawn as a clear
// of the pixels it covers, in a scissor box: no shader to compile or link before the first
// picture. webFixedFunction(gl) gives these calls, as the program's module imports them, drawing
// in the WebGL context gl.
/* exported webFixedFunction */
function webFixedFunction(gl) {
  var state = {
    colour: [1, 1, 1],
    clearColour: [0, 0, 0, 0],
    // Column-major 4 by 4 matrices, by matrix mode: GL_MODELVIEW and GL_PROJECTION.
    matrices: {
      0x1700: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
      0x1701: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
    },
    matrixMode: 0x1700,
    // GL's viewport starts as the drawing buffer's size: null until the program sets its own.
    viewport: null,
    // Whether a rectangle has left the scissor test on and WebGL's clear colour its own since the
    // program's last clear.
    drawingRectangles: false,
    subpixelBits: null,

    // a times b, both column-major.
    multiply: function (a, b) {
      var product = [];
      for (var column = 0; column < 4; ++column) {
        for (var row = 0; row < 4; ++row) {
          var sum = 0;
          for (var k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
          product.push(sum);
        }
      }
      return product;
    },

    // The first pixel at or after a rectangle's edge at window coordinate edge, as GL fills a
    // polygon: a pixel is covered when its centre lies inside, on the edge only for the edge
    // nearer the window's origin. GL first snaps the edge to its grid of subpixels, 1/16 of a
    // pixel in Chromium's SwiftShader, 1/256 in Mesa: an edge on the coarsest grid GL allows,
    // 1/16, needs no snapping and no question to the thread that runs WebGL. The matrices leave
    // an edge a rounding error off that grid (459.99999999999994 for the bar's 460), far finer
    // than any grid of subpixels: such an edge is taken to be on it. The question, asked at the
    // first picture, waited 12 to 22 ms in Firefox for that thread to make the drawing buffer.
    firstPixelFrom: function (edge) {
      var sixteenths = Math.round(edge * 16);
      if (Math.abs(edge * 16 - sixteenths) < 1e-6) {
        edge = sixteenths / 16;
      } else {
        this.subpixelBits = this.subpixelBits || gl.getParameter(gl.SUBPIXEL_BITS);
        var subpixels = Math.pow(2, this.subpixelBits);
        edge = Math.round(edge * subpixels) / subpixels;
      }
      return Math.ceil(edge - 0.5);
    },

    // The window coordinates of scene point (x, y): the projection and model-view matrices, then
    // the viewport.
    toWindow: function (x, y) {
      var viewport = this.viewport || [0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight];
      var m = this.multiply(this.matrices[0x1701], this.matrices[0x1700]);
      var w = m[3] * x + m[7] * y + m[15];
      var deviceX = (m[0] * x + m[4] * y + m[12]) / w;
      var deviceY = (m[1] * x + m[5] * y + m[13]) / w;
      return [
        viewport[0] + ((deviceX + 1) * viewport[2]) / 2,
        viewport[1] + ((deviceY + 1) * viewport[3]) / 2,
      ];
    },
  };

  return {
    glColor3f: function (red, green, blue) {
      state.colour = [red, green, blue];
    },

    glMatrixMode: function (mode) {
      state.matrixMode = mode;
    },

    gluOrtho2D: function (left, right, bottom, top) {
      var ortho = [
        2 / (right - left),
        0,
        0,
        0,
        0,
        2 / (top - bottom),
        0,
        0,
        0,
        0,
        -1,
        0,
        -(right + left) / (right - left),
        -(top + bottom) / (top - bottom),
        0,
        1,
      ];
      state.matrices[state.matrixMode] = state.multiply(state.matrices[state.matrixMode], ortho);
    },

    glViewport: function (x, y, width, height) {
      state.viewport = [x, y, width, height];
      gl.viewport(x, y, width, height);
    },

    glClearColor: function (red, green, blue, alpha) {
      state.clearColour = [red, green, blue, alpha];
      gl.clearColor(red, green, blue, alpha);
    },

    // The program's clear, of the whole window in its own clear colour, as it set them.
    glClear: function (mask) {
      if (state.drawingRectangles) {
        gl.disable(gl.SCISSOR_TEST);
        gl.clearColor.apply(gl, state.clearColour);
        state.drawingRectangles = false;
      }
      gl.clear(mask);
    },

    glRectf: function (x1, y1, x2, y2) {
      var corner = state.toWindow(x1, y1);
      var opposite = state.toWindow(x2, y2);
      var left = state.firstPixelFrom(Math.min(corner[0], opposite[0]));
      var right = state.firstPixelFrom(Math.max(corner[0], opposite[0]));
      var bottom = state.firstPixelFrom(Math.min(corner[1], opposite[1]));
      var top = state.firstPixelFrom(Math.max(corner[1], opposite[1]));
      if (!state.drawingRectangles) {
        gl.enable(gl.SCISSOR_TEST);
        state.drawingRectangles = true;
      }
      gl.scissor(left, bottom, right - left, top - bottom);
      gl.clearColor(state.colour[0], state.colour[1], state.colour[2], 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    },
  };
}
