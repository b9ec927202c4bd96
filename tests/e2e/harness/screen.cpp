// What every screen shares: the connections, and XTest input.
#include "screen.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "failure.h"

VirtualScreen::~VirtualScreen() { disconnect(); }

pid_t VirtualScreen::serverPid() const
{
    fail("the X server on " + name_ + " is not this process's");
}

void VirtualScreen::connect(const std::string& name, Display* input)
{
    keepRunningThroughXErrors();
    name_ = name;
    display_ = openDisplay(name);
    input_ = input != nullptr ? input : display_;
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(input_, &event, &error, &major, &minor) == False) {
        fail("the X server for input has no XTEST extension");
    }
}

void VirtualScreen::disconnect()
{
    if (input_ != nullptr && input_ != display_) {
        XCloseDisplay(input_);
    }
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    input_ = display_ = nullptr;
}

void VirtualScreen::setOutputOffset(int x, int y)
{
    outputX_ = x;
    outputY_ = y;
}

void VirtualScreen::sendInput() { XSync(input_, False); }

void VirtualScreen::pointTo(Window window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(
        display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(
        input_, DefaultScreen(input_), outputX_ + rootX, outputY_ + rootY, CurrentTime);
    sendInput();
    moved(window, x, y);
}

void VirtualScreen::setButton(unsigned int button, bool down)
{
    XTestFakeButtonEvent(input_, button, down ? True : False, CurrentTime);
    sendInput();
}

void VirtualScreen::typeKey(unsigned long keysym, bool shifted)
{
    const unsigned int shift = XKeysymToKeycode(input_, XK_Shift_L);
    const unsigned int key = XKeysymToKeycode(input_, keysym);
    if (shifted) {
        XTestFakeKeyEvent(input_, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(input_, key, True, CurrentTime);
    XTestFakeKeyEvent(input_, key, False, CurrentTime);
    if (shifted) {
        XTestFakeKeyEvent(input_, shift, False, CurrentTime);
    }
    sendInput();
}
