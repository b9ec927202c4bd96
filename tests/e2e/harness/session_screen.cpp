// The X11 window managers of the desktops people use, as their X11 sessions run them: Xfce's
// xfwm4 and GNOME's mutter, each with its own compositor, on a private 1024 by
// 768 Xvfb, in a D-Bus session and a runtime and settings folder of its own. They stack and frame
// windows, start a window iconified when it asks to be; a window there takes the keys once
// clicked and closes by its close button. The program and the tests share that one X server, so
// input goes straight to it.
#include <optional>

#include "failure.h"
#include "framed_screen.h"
#include "process_stats.h"
#include "xvfb.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

struct Desktop {
    std::vector<std::string> windowManager;
    // Where its default theme puts the title bar, the close button and the client area: the
    // title bar's middle above the client area, the close button's middle from its right edge,
    // and the client area's corner in the frame.
    FramedScreen::Frame frame;
    // Whether it starts a window iconified that asks to be: GNOME's, which has no list of
    // iconified windows to restore one from, shows it.
    bool iconifies;
};

class SessionScreen : public FramedScreen {
public:
    explicit SessionScreen(const Desktop& desktop);
    ~SessionScreen() override { disconnect(); }
    SessionScreen(const SessionScreen&) = delete;
    SessionScreen& operator=(const SessionScreen&) = delete;

    pid_t serverPid() const override
    {
        return server_ ? server_->pid() : VirtualScreen::serverPid();
    }
    double serverWaitingSeconds() const override { return waitingSeconds(serverPid()); }

    bool takesKeyboardLayouts() const override { return true; }
    bool iconifies() const override { return iconifies_; }
    // As a task list does: asks the window manager to make the window the active one.
    void restore(Window window) override;

private:
    // Placed once the window manager has put the window inside its frame.
    bool placed(Window window, const WindowPlacement&) override
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display(), window, &root, &parent, &children, &count);
        if (children != nullptr) {
            XFree(children);
        }
        return parent != 0 && parent != root;
    }
    Image desktopPicture() override
    {
        return readImage(
            display(), DefaultRootWindow(display()), 0, 0, desktopWidth, desktopHeight);
    }

    bool iconifies_;
    // In this order, so that each goes after what uses it.
    TemporaryDirectory home_{"veltrand-session"};
    std::optional<Process> server_;
    std::optional<Process> windowManager_;
};

SessionScreen::SessionScreen(const Desktop& desktop)
    : FramedScreen(desktop.frame), iconifies_(desktop.iconifies)
{
    const std::string name = startXvfb(
        server_, std::to_string(desktopWidth) + "x" + std::to_string(desktopHeight) + "x24");
    connect(name);
    std::vector<std::string> environment = environmentWithDisplay(name);
    setVariable(environment, "XDG_RUNTIME_DIR", home_.path());
    setVariable(environment, "XDG_CONFIG_HOME", home_.path() + "/config");
    setVariable(environment, "XDG_CACHE_HOME", home_.path() + "/cache");
    std::vector<std::string> command{DBUS_RUN_SESSION_PROGRAM, "--"};
    command.insert(command.end(), desktop.windowManager.begin(), desktop.windowManager.end());
    startWindowManager(windowManager_, command, display(), environment);
}

void SessionScreen::restore(Window window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display(), "_NET_ACTIVE_WINDOW", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;  // from a pager or task list, as a person's click is
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display(), DefaultRootWindow(display()), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display());
}

}  // namespace

std::unique_ptr<VirtualScreen> makeXfceScreen(const std::string&)
{
    return std::make_unique<SessionScreen>(
        Desktop{{XFWM4_PROGRAM, "--replace"}, {-14, 11, 5, 29}, true});
}

std::unique_ptr<VirtualScreen> makeGnomeScreen(const std::string&)
{
    return std::make_unique<SessionScreen>(
        Desktop{{MUTTER_PROGRAM, "--x11", "--replace"}, {-18, 18, 0, 37}, false});
}
