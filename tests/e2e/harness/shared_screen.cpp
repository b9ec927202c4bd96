// A screen the tests share, an X server already running that is not theirs: an emulated
// machine's, say. Its argument is a folder holding `display`, the file that names the server, and
// `xauthority`, its cookie. Each screen brings the pointer and the buttons back to how a new
// server has them, and waits until no window of an earlier program is left. Over the slow link to
// such a server, input is only flushed: the reads that follow on the same connection are
// answered after it all the same, and a round trip for each event would make the thousands of
// drags of the memory test take many minutes.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <fstream>

#include "failure.h"
#include "screen.h"
#include "waits.h"

namespace {

class SharedScreen : public VirtualScreen {
public:
    explicit SharedScreen(const std::string& folder);
    ~SharedScreen() override { disconnect(); }
    SharedScreen(const SharedScreen&) = delete;
    SharedScreen& operator=(const SharedScreen&) = delete;

private:
    void sendInput() override { XFlush(input()); }
    void reset();
};

SharedScreen::SharedScreen(const std::string& folder)
{
    std::ifstream file(folder + "/display");
    std::string name;
    if (!std::getline(file, name) || name.empty()) {
        fail("no X display named in " + folder + "/display");
    }
    setenv("XAUTHORITY", (folder + "/xauthority").c_str(), 1);
    connect(name);
    reset();
}

void SharedScreen::reset()
{
    Display* shared = display();
    for (unsigned int button = 1; button <= 3; ++button) {
        XTestFakeButtonEvent(shared, button, False, CurrentTime);
    }
    for (const KeySym modifier : {KeySym{XK_Shift_L}, KeySym{XK_Shift_R}}) {
        XTestFakeKeyEvent(shared, XKeysymToKeycode(shared, modifier), False, CurrentTime);
    }
    const Screen* screen = DefaultScreenOfDisplay(shared);
    XTestFakeMotionEvent(
        shared, DefaultScreen(shared), screen->width / 2, screen->height / 2, CurrentTime);
    XSync(shared, False);
    if (!pollUntil(
            [shared] { return findWindow(shared, "Veltrand") == 0; }, scaled(waits::ending))) {
        fail("a window of an earlier program still shows on " + name());
    }
}

}  // namespace

std::unique_ptr<VirtualScreen> makeSharedScreen(const std::string& folder)
{
    return std::make_unique<SharedScreen>(folder);
}
