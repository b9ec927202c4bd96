// The X11 window managers of the desktops people use, as their X11 sessions run them: Xfce's
// xfwm4, GNOME's mutter and KDE Plasma's KWin, stacking window managers with compositors of
// their own, each on a private 1024 by 768 Xvfb, in a D-Bus session and a runtime and settings
// folder of its own. The program and the tests share that one X server, so input goes straight
// to it; windows there are framed, take the keys once clicked and close by their close button.
#include <filesystem>
#include <optional>

#include "failure.h"
#include "framed_screen.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

struct Desktop {
    std::vector<std::string> windowManager;
    // Where its default theme puts the title bar and the close button; how far in the frame puts
    // the client area, which differs between versions of a theme, it says on the window.
    FramedScreen::Frame frame;
    VirtualScreen::IconicStart iconicStart;
};

class SessionScreen : public FramedScreen {
public:
    explicit SessionScreen(const Desktop& desktop);
    ~SessionScreen() override { disconnect(); }
    SessionScreen(const SessionScreen&) = delete;
    SessionScreen& operator=(const SessionScreen&) = delete;

    bool takesKeyboardLayouts() const override { return true; }
    IconicStart iconicStart() const override { return iconicStart_; }
    // As a task list does: asks the window manager to make the window the active one.
    void restore(Window window) override;

private:
    bool takesPressesFirst() const override { return true; }
    ClientOffset clientOffset(Window window) const override
    {
        const FrameExtents extents = frameExtents(display(), window);
        return {extents.left, extents.top};
    }
    // Placed once the window manager has put the window inside its frame, at least as far in as
    // it says the frame reaches: KWin puts it into the frame first and makes the title bar after,
    // and mutter's frame reaches further than it says, by the borders it does not draw, where the
    // pointer can still grab it to resize it.
    bool placed(Window window, const WindowPlacement& now) override
    {
        const FrameExtents extents = frameExtents(display(), window);
        const WindowPlacement frame = placementNow(display(), frameOf(display(), window));
        const bool framed = extents.top > 0;
        return framed && now.x - frame.x >= extents.left && now.y - frame.y >= extents.top;
    }
    Image desktopPicture() override
    {
        return readImage(
            display(), DefaultRootWindow(display()), 0, 0, desktopWidth, desktopHeight);
    }

    IconicStart iconicStart_;
    // In this order, so that each goes after what uses it.
    TemporaryDirectory session_{"veltrand-session"};
    std::optional<Process> bus_;
    std::optional<Process> windowManager_;
};

SessionScreen::SessionScreen(const Desktop& desktop)
    : FramedScreen(desktop.frame), iconicStart_(desktop.iconicStart)
{
    connectToOwnXvfb(std::to_string(desktopWidth) + "x" + std::to_string(desktopHeight) + "x24");
    std::vector<std::string> environment = environmentWithDisplay(name());
    setVariable(environment, "XDG_RUNTIME_DIR", session_.path());
    setVariable(environment, "XDG_CONFIG_HOME", session_.path() + "/config");
    setVariable(environment, "XDG_CACHE_HOME", session_.path() + "/cache");
    // A bus of the screen's own, which ends with it, and the services it started with it:
    // dbus-run-session, ended from outside, would leave its bus running. The services it starts
    // for the window manager (KWin's shortcut daemon) get the session's display and folders, as
    // a session's bus gives them.
    const std::string busPath = session_.path() + "/bus";
    Process& bus = bus_.emplace(std::vector<std::string>{DBUS_DAEMON_PROGRAM, "--session",
                                    "--nofork", "--address=unix:path=" + busPath},
        environment, -1, Process::Group::own);
    if (!pollUntil([&] { return std::filesystem::exists(busPath) || !bus.running(); },
            scaled(waits::startup))
        || !bus.running()) {
        fail("the session's D-Bus did not start within " + inSeconds(scaled(waits::startup)) + ": "
            + bus.output());
    }
    setVariable(environment, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busPath);
    startWindowManager(windowManager_, desktop.windowManager, display(), environment);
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
        Desktop{{XFWM4_PROGRAM, "--replace"}, {-14, 11}, VirtualScreen::IconicStart::iconified});
}

std::unique_ptr<VirtualScreen> makeGnomeScreen(const std::string&)
{
    // mutter 43 shows a window that asks to start iconified, mutter 48 iconifies it.
    return std::make_unique<SessionScreen>(Desktop{
        {MUTTER_PROGRAM, "--x11", "--replace"}, {-18, 19}, VirtualScreen::IconicStart::eitherWay});
}

std::unique_ptr<VirtualScreen> makeKdeScreen(const std::string&)
{
    // Plasma's X11 session: KWin with its Breeze frames, its compositor drawing through OpenGL.
    return std::make_unique<SessionScreen>(
        Desktop{{KWIN_X11_PROGRAM, "--replace"}, {-20, 20}, VirtualScreen::IconicStart::iconified});
}
