// The X11 sessions' window managers on a screen of the tests' own (x11_session_screen.h).
#include <filesystem>
#include <optional>

#include "failure.h"
#include "waits.h"
#include "x11_session_screen.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

class X11SessionScreen : public FramedScreen {
public:
    explicit X11SessionScreen(const X11Session& session);
    ~X11SessionScreen() override { disconnect(); }
    X11SessionScreen(const X11SessionScreen&) = delete;
    X11SessionScreen& operator=(const X11SessionScreen&) = delete;

    bool takesKeyboardLayouts() const override { return true; }
    IconicStart iconicStart() const override { return iconicStart_; }
    // As a task list does: asks the window manager to make the window the active one.
    void restore(Window window) override;

private:
    bool takesPressesFirst() const override { return true; }
    // The title bar fills the frame above the client area but for a thin border: its middle is
    // half that height above the client area.
    Frame frameAround(Window window) const override
    {
        return {-frameExtents(display(), window).top / 2};
    }
    int closeButtonFromRight(Window window) override;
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

X11SessionScreen::X11SessionScreen(const X11Session& session) : iconicStart_(session.iconicStart)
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
    Process& bus = bus_.emplace(std::vector<std::string>{session.busDaemon, "--session", "--nofork",
                                    "--address=unix:path=" + busPath},
        environment, -1, Process::Group::own);
    if (!pollUntil([&] { return std::filesystem::exists(busPath) || !bus.running(); },
            scaled(waits::startup))
        || !bus.running()) {
        fail("the session's D-Bus did not start within " + inSeconds(scaled(waits::startup)) + ": "
            + bus.output());
    }
    setVariable(environment, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busPath);
    startWindowManager(windowManager_, session.windowManager, display(), environment);
}

// Each of these desktops puts the close button last on the title bar, where its theme draws it:
// found there, in a picture of the bar above the client area, as a person finds it. mutter zooms
// a new window in: the button is where two pictures a tenth of a second apart find it.
int X11SessionScreen::closeButtonFromRight(Window window)
{
    const WindowPlacement client = placementNow(display(), window);
    const int titleBarHeight = frameExtents(display(), window).top;
    Image titleBar;
    std::optional<Columns> button;
    const auto sameButton = [](const std::optional<Columns>& one,
                                const std::optional<Columns>& other) {
        return one && other && one->left == other->left && one->right == other->right;
    };
    const bool steady = pollUntil(
        [&] {
            const std::optional<Columns> before = button;
            titleBar = readImage(display(), DefaultRootWindow(display()), client.x,
                client.y - titleBarHeight, client.width, titleBarHeight);
            button = lastButtonOn(titleBar);
            return sameButton(before, button);
        },
        scaled(waits::startup), 100ms);
    if (!steady || !button) {
        fail("the desktop drew no button that stayed in one place on the window's title bar within "
            + inSeconds(scaled(waits::startup)) + " " + keepEvidence(titleBar, "title bar"));
    }
    return client.width - (button->left + button->right) / 2;
}

void X11SessionScreen::restore(Window window)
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

std::unique_ptr<VirtualScreen> makeX11SessionScreen(const X11Session& session)
{
    return std::make_unique<X11SessionScreen>(session);
}
