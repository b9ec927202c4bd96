// X windows: finding the program's window, where it is, and closing it as a window manager does.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

class Process;

// Makes X errors (a read from a window that has just gone) and a server that goes away (as one
// test makes it) leave the test process running: the tests' own checks tell what followed.
void keepRunningThroughXErrors();
// Connects to the X server; fails, naming it, if it cannot.
Display* openDisplay(const std::string& name);

// The top-level window with that name, or 0 while there is none; on a desktop, the client
// window that the window manager has put inside its frame.
Window findWindow(Display* display, const std::string& name);
std::string windowName(Display* display, Window window);

// The program's window once it has made it, mapped or not; 0 if the program ends first. Fails if
// neither happens within waits::startup, scaled.
Window waitForWindowMadeOrEnd(Display* display, Process& program);
// The program's mapped window, once it shows; 0 if the program ends first. Fails if neither
// happens within waits::startup, scaled.
Window waitForWindowOrEnd(Display* display, Process& program);

// The program's window once a window manager has iconified it (WM_STATE says so), or, where
// `orMapped`, shown it; 0 if the program ends first. Fails if neither happens within
// waits::startup, scaled.
Window waitForIconicWindowOrEnd(Display* display, Process& program, bool orMapped = false);
bool isIconic(Display* display, Window window);

// Where the window is on the screen, and its size, now.
struct WindowPlacement {
    int x, y, width, height;
};
WindowPlacement placementNow(Display* display, Window window);

// How far the window manager's frame reaches out from the window, as it says in
// _NET_FRAME_EXTENTS; none where it says nothing.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
FrameExtents frameExtents(Display* display, Window window);
// The window's top-level ancestor, the frame a window manager put it in; the window itself where
// none did.
Window frameOf(Display* display, Window window);
// Whether `inner` lies inside `outer`, anywhere below it in the window tree.
bool isInside(Display* display, Window inner, Window outer);

// Starts that window manager as `manager`, in that environment (whose DISPLAY is `display`'s),
// and waits until it
// manages windows: until it names its own window on the root window. Fails, with what it printed,
// if it ends first or has not within waits::startup, scaled. Returns the running manager.
Process& startWindowManager(std::optional<Process>& manager,
    const std::vector<std::string>& command, Display* display,
    const std::vector<std::string>& environment);

// Sends the window what a window manager sends when the user closes it: WM_DELETE_WINDOW.
void sendDeleteWindow(Display* display, Window window);
