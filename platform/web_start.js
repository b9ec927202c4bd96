// The last lines of the program's script, after its factory (--extern-post-js): they start the
// program in the Module that the page's script, run just before, left with the WebGL context it
// made; where it made none, there is no Module, and the program never starts.
if (window.Module) {
  // Emscripten 6.0 (Debian testing's) announces its GL emulation before it takes printErr, through
  // the console.error that it binds as the program starts: while it starts, that is printErr.
  var consoleError = console.error;
  console.error = window.Module.printErr;
  try {
    startVeltrand(window.Module);
  } finally {
    console.error = consoleError;
  }
}
