// The fixed-function GL that the program draws with, for the web build, over WebGL 1: glColor3f,
// glRectf, glMatrixMode and gluOrtho2D; glClear, glClearColor and glViewport are WebGL's own.
// Emscripten's GL emulation (-sLEGACY_GL_EMULATION) has all of fixed-function GL but glRectf, in
// 140 KB of script that the browser parses and runs before the first picture; here a rectangle is
// one small shader's three calls: its corners, its colour, the draw. Firefox ESR 153 on Debian
// 13's Mesa 25.0 llvmpipe (not on Debian 12's 22.3) drew the unit square as a triangle fan in
// stripes, and read the colour as a vec3 one float off (red drawn green, yellow cyan): the square
// is a triangle strip, the colour a vec4.
mergeInto(LibraryManager.library, {
  $webFixedFunction__deps: ['$GL'],
  $webFixedFunction: {
    colour: [1, 1, 1],
    // Column-major 4 by 4 matrices, by matrix mode: GL_MODELVIEW and GL_PROJECTION.
    matrices: {
      0x1700: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
      0x1701: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
    },
    matrixMode: 0x1700,
    matrixChanged: true,
    shader: null,

    // The shader started in the context as it was made (platform/web_rectangle_shader.js), linked
    // by now, with the one vertex buffer, the unit square.
    takeShader: function () {
      var gl = GLctx;
      var program = Module['rectangleShader'];
      // A context lost before this fails every call quietly, and the page says so.
      if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
        err('the web build cannot draw: ' + gl.getProgramInfoLog(program));
      }
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      return {
        rectangle: gl.getUniformLocation(program, 'rectangle'),
        matrix: gl.getUniformLocation(program, 'matrix'),
        colour: gl.getUniformLocation(program, 'colour'),
      };
    },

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
  },

  glColor3f__deps: ['$webFixedFunction'],
  glColor3f: function (red, green, blue) {
    webFixedFunction.colour = [red, green, blue];
  },

  glMatrixMode__deps: ['$webFixedFunction'],
  glMatrixMode: function (mode) {
    webFixedFunction.matrixMode = mode;
  },

  gluOrtho2D__deps: ['$webFixedFunction'],
  gluOrtho2D: function (left, right, bottom, top) {
    var state = webFixedFunction;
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
    state.matrixChanged = true;
  },

  glRectf__deps: ['$webFixedFunction'],
  glRectf: function (x1, y1, x2, y2) {
    var state = webFixedFunction;
    var gl = GLctx;
    if (!state.shader) state.shader = state.takeShader();
    if (state.matrixChanged) {
      var matrix = state.multiply(state.matrices[0x1701], state.matrices[0x1700]);
      gl.uniformMatrix4fv(state.shader.matrix, false, matrix);
      state.matrixChanged = false;
    }
    gl.uniform4f(state.shader.rectangle, x1, y1, x2, y2);
    gl.uniform4f(state.shader.colour, state.colour[0], state.colour[1], state.colour[2], 1);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  },
});
