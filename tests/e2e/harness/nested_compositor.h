// What the Wayland desktops of the tests' own share: a compositor shown as one window on an Xvfb
// of its own, with room around it, and Xwayland inside it, on which the program runs. Each screen
// that uses it says how its compositor starts and how it tells where its Xwayland listens.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

class NestedCompositor {
public:
    // Starts the outer Xvfb, with room around a desktop of that size shown at that scale, and
    // makes the runtime folder for the compositor, which messages call `what`.
    NestedCompositor(std::string what, int desktopWidth, int desktopHeight, int scale);

    const std::string& outer() const { return outer_; }
    const std::string& runtimeFolder() const { return runtime_.path(); }
    // DISPLAY the outer server, XDG_RUNTIME_DIR the runtime folder.
    std::vector<std::string> environment() const;

    // Starts the compositor and waits until `xwaylandName` says the display where its Xwayland
    // listens, and returns it; fails, with what the compositor printed, if it ends first or has
    // not within waits::startup, scaled.
    std::string start(const std::vector<std::string>& command,
        const std::vector<std::string>& environment,
        const std::function<std::optional<std::string>()>& xwaylandName);

    // A `start` xwaylandName for a compositor whose startup command writes its Xwayland's display
    // to a file: the file's first line, once it has one.
    static std::function<std::optional<std::string>()> firstLineOf(std::string path);

    // Once the program's screen has connected, with input to the outer server through `outer`:
    // finds Xwayland, which the compositor started for its first client, and the compositor's
    // window, and brings the pointer in from outside to that point of the window, as a person's
    // hand does (a compositor whose window had the pointer from the start never sees it enter,
    // and may pass on no input at all). Returns where the window shows on the outer screen.
    struct Output {
        int x, y;
    };
    Output showOn(Display* outer, int pointerX, int pointerY);
    Window window() const { return window_; }  // the compositor's, on the outer server
    pid_t xwayland() const { return xwayland_; }

private:
    Window findWindow(Display* outer) const;
    pid_t findXwayland() const;

    // In this order, so that each goes after what uses it.
    std::optional<Process> server_;
    TemporaryDirectory runtime_{"veltrand-compositor"};
    std::optional<Process> compositor_;
    std::string what_;
    std::string outer_;
    std::string xwaylandName_;
    Window window_ = 0;
    pid_t xwayland_ = 0;
};
