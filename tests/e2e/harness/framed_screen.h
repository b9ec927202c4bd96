// What every desktop of the tests' own has in common: it frames a window, and a person gives
// the window the keyboard by clicking its title bar and closes it by clicking its close button.
// Each desktop is a file of its own that says where its frame puts these, how it shows that a
// new window is placed, and what a picture of the whole desktop is.
#pragma once

#include <optional>

#include "pictures.h"
#include "screen.h"

class FramedScreen : public VirtualScreen {
public:
    // Where the title bar is, in the client area's coordinates.
    struct Frame {
        int titleBarY;
    };

    bool managesWindows() const override { return true; }
    void activate(Window window) override;
    void closeWindow(Window window) override;
    WindowPlacement framed(WindowPlacement asked, Window window) const override
    {
        const ClientOffset offset = clientOffset(window);
        return {asked.x + offset.left, asked.y + offset.top, asked.width, asked.height};
    }
    // Waits, as part of the window's start, until the desktop has placed it and it has stayed in
    // one place for a while.
    WindowPlacement placementOf(Window window) override;

protected:
    FramedScreen() = default;

    // Where the desktop draws the title bar around that window.
    virtual Frame frameAround(Window window) const = 0;
    // How far left of the client area's right edge the middle of the window's close button lies,
    // with the window active.
    virtual int closeButtonFromRight(Window window) = 0;
    // How far in its frame the window's client area lies.
    struct ClientOffset {
        int left, top;
    };
    virtual ClientOffset clientOffset(Window window) const = 0;
    // Whether the desktop has placed the window that shows there.
    virtual bool placed(Window window, const WindowPlacement& now) = 0;
    // The whole desktop as it shows, for a failure's evidence.
    virtual Image desktopPicture() = 0;

    // The columns of a picture of a title bar, as wide as the client area and right-aligned with
    // it, that the last button on it covers: the close button, on the desktops that put it last.
    struct Columns {
        int left, right;
    };
    static std::optional<Columns> lastButtonOn(const Image& titleBar);

private:
    void click(Window window, int x, int y);  // with the left button
    bool windowIsGone(Window window);
};
