// The last lines of the program's script, after its factory (--extern-post-js): they start the
// program in the Module that the page's script, run just before, left with the WebGL context it
// made; where it made none, there is no Module, and the program never starts.
if (window.Module) startVeltrand(window.Module);
