// Where and how the tests run, chosen once for the whole run: which screen the program shows on,
// which build of it runs and how, and how much slower than on a PC that is. It comes from one
// variable, $VELTRAND_RUN, in words such as
//     screen=shared:build/pc target=pc:build/pc time-scale=4
// screen is one of those tests/CMakeLists.txt declares (veltrand_screen), as NAME[:ARGUMENT]: bare
// (a private Xvfb) unless told, and each other in NAME_screen.cpp (weston:scale=2, say, or
// shared:FOLDER, an X server already running); target is native (the program this build made, the
// default), native:PATH, wine:FOLDER (the Windows build under Wine, see wine_target.cpp),
// pc:FOLDER (the same in the emulated PC) or qemu:FOLDER (an arm build under QEMU's user
// emulation, see qemu_target.cpp). A new target is a file of its own and one line in the
// targets' table of run_mode.cpp.
#pragma once

#include <string>

struct RunMode {
    std::string screen = "bare", screenArgument;
    std::string target = "native", targetArgument;
    double timeScale = 1.0;
};

// This run's mode, read from $VELTRAND_RUN the first time it is asked for. A mode that names no
// known screen or target ends the run with one line naming the choices.
const RunMode& runMode();
