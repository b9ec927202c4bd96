// Where and how the tests run, chosen once for the whole run: which screen the program shows on,
// which build of it runs and how, and how much slower than on a PC that is. It comes from one
// variable, $VELTRAND_RUN, in words such as
//     screen=shared:build/pc target=pc:build/pc time-scale=4
// screen is bare (a private Xvfb, the default), desktop (a private Wayland desktop), xfce or gnome
// (Xfce's or GNOME's window manager on a private Xvfb), tiling (the i3 tiling window manager on
// one) or
// shared:FOLDER (an X server already running, see shared_screen.cpp); target is native (the
// program this build made, the default), native:PATH, wine:FOLDER (the Windows build under Wine,
// see wine_target.cpp) or pc:FOLDER (the same in the emulated PC). A new kind of screen or
// target is a file of its own and one line in the tables of run_mode.cpp.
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
