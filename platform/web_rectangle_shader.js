// The web layer's one shader, with which platform/web_gl_fixed_function.js draws each rectangle:
// it stretches a unit square, the attribute at 0, over the rectangle's corners in its colour. It
// starts as the program's context is made (platform/web_program_context.js), before the program's
// script is even parsed, and is flushed to the browser's GPU process, which links it meanwhile: in
// Firefox the first frame came about 10 ms sooner. The web layer takes it over, linked, at its
// first rectangle.
/* exported startRectangleShader */
function startRectangleShader(gl) {
  var program = gl.createProgram();
  [
    [
      gl.VERTEX_SHADER,
      'attribute vec2 corner;' +
        'uniform vec4 rectangle;' +
        'uniform mat4 matrix;' +
        'void main() {' +
        '  gl_Position = matrix * vec4(mix(rectangle.xy, rectangle.zw, corner), 0.0, 1.0);' +
        '}',
    ],
    [
      gl.FRAGMENT_SHADER,
      'precision mediump float;' +
        'uniform vec4 colour;' +
        'void main() {' +
        '  gl_FragColor = colour;' +
        '}',
    ],
  ].forEach(function (stage) {
    var shader = gl.createShader(stage[0]);
    gl.shaderSource(shader, stage[1]);
    gl.compileShader(shader);
    gl.attachShader(program, shader);
  });
  gl.bindAttribLocation(program, 0, 'corner');
  gl.linkProgram(program);
  gl.flush();
  return program;
}
