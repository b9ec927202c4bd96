// The program's start in the page: its WebAssembly module, compiled and run at once, with the GL
// and GLUT calls it imports drawing in the page's context, on the page's canvas.
// startVeltrand(program) takes program.canvas, program.context and program.module (the module's
// bytes), keeps the module's memory in program.memory, and calls program.started() once main has
// drawn the first picture and handed the program to the browser's event loop.
/* exported startVeltrand */
function startVeltrand(program) {
  var table = null;
  var imports = Object.assign(
    webFixedFunction(program.context),
    webGlut(program.canvas, function (pointer) {
      return table.get(pointer);
    }),
  );
  // The module is 2 KB: compiled at once, in this task, it and its imports took about a
  // millisecond in Firefox here, where compiling it apart would have the program's start wait for
  // another task. It is a WASI command, which asks the system for its arguments, and to end the
  // process once main returns.
  var memory = null;
  var system = {
    // No arguments: a page has no command line.
    args_sizes_get: function (count, size) {
      var view = new DataView(memory.buffer);
      view.setUint32(count, 0, true);
      view.setUint32(size, 0, true);
      return 0;
    },
    args_get: function () {
      return 0;
    },
    // The program's main never returns here: GLUT's main loop unwinds it.
    proc_exit: function (code) {
      throw new Error('Veltrand exited, with status ' + code);
    },
  };
  var instance = new WebAssembly.Instance(new WebAssembly.Module(program.module), {
    env: imports,
    wasi_snapshot_preview1: system,
  });
  table = instance.exports.__indirect_function_table;
  memory = program.memory = instance.exports.memory;
  try {
    instance.exports._start();
  } catch (error) {
    if (error !== webGlut.mainLoopEntered) throw error;
  }
  program.started();
}
