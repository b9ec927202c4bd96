// What the tiling window managers of the tests' own share, i3 on X11 (i3_screen.cpp) and sway on
// Wayland (sway_screen.cpp), which take the same commands: every window fills its tile, a new
// window halves the focused one's, and a window is closed by the kill command, which a person's
// key for it runs.
#pragma once

#include <string>

#include "screen.h"

class TilingScreen : public VirtualScreen {
public:
    bool managesWindows() const override { return true; }
    bool tiles() const override { return true; }
    void openNeighbour(Split split) override;
    void closeWindow(Window window) override
    {
        command("[id=" + std::to_string(window) + "] kill");
    }

protected:
    TilingScreen() = default;
    // Runs one of the window manager's commands, to its end.
    virtual void command(const std::string& what) = 0;
};
