// The button presses that the X server hands to the client that owns a window, as its RECORD
// extension reports them: whether a press reached the program, or stayed with a window manager
// that takes each press for itself first.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <string>

class DeliveredPresses {
public:
    // Records from now on the presses that the server named `display` hands to `window`'s owner.
    DeliveredPresses(const std::string& display, Window window);
    ~DeliveredPresses();
    DeliveredPresses(const DeliveredPresses&) = delete;
    DeliveredPresses& operator=(const DeliveredPresses&) = delete;

    Window window() const { return window_; }
    // How many presses the client has been handed so far, of any button.
    int count();

private:
    static void take(XPointer self, XRecordInterceptData* data);

    Window window_;
    Display* control_;
    Display* data_;  // RECORD's replies come on a connection of their own
    XRecordContext context_ = 0;
    int count_ = 0;
};
