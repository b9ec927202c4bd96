// What the X11 window managers of the desktops people use share, as their X11 sessions run them
// (the screens that call makeX11SessionScreen): a stacking window manager, most with a compositor
// of its own, on a private 1024 by 768 Xvfb, in a D-Bus session and runtime and settings folders
// of its own. The program and the tests share that one X server, so input goes straight to it;
// windows there are framed, take the keys once clicked and close by their close button.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framed_screen.h"

// One desktop's window manager, as its session starts it.
struct X11Session {
    std::vector<std::string> windowManager;
    // The session's D-Bus daemon, which the screen declares among its programs.
    std::string busDaemon;
    VirtualScreen::IconicStart iconicStart;
};

std::unique_ptr<VirtualScreen> makeX11SessionScreen(const X11Session& session);
