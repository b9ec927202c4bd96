// Xfce's window manager, xfwm4, as an Xfce session runs it: a stacking X11 window manager with
// its own compositor, on a private 1024 by 768 Xvfb, in a D-Bus session of its own for its
// settings. The program and the tests share that one X server, so input goes straight to it;
// windows there are framed, take the keys once clicked and close by their close button.
#include <filesystem>
#include <optional>

#include "failure.h"
#include "framed_screen.h"
#include "process_stats.h"
#include "xvfb.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;
// Where xfwm4's default theme puts the title bar, the close button and the client area.
constexpr int titleBarY = -14;
constexpr int closeButtonFromRight = 11;
constexpr int frameLeft = 5;
constexpr int frameTop = 29;

class XfceScreen : public FramedScreen {
public:
    XfceScreen();
    ~XfceScreen() override { disconnect(); }
    XfceScreen(const XfceScreen&) = delete;
    XfceScreen& operator=(const XfceScreen&) = delete;

    pid_t serverPid() const override
    {
        return server_ ? server_->pid() : VirtualScreen::serverPid();
    }
    double serverWaitingSeconds() const override { return waitingSeconds(serverPid()); }

    bool takesKeyboardLayouts() const override { return true; }
    bool iconifies() const override { return true; }
    // As a task list does: asks the window manager to make the window the active one.
    void restore(Window window) override;

private:
    // Placed once xfwm4 has put the window inside its frame.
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

    // In this order, so that each goes after what uses it.
    TemporaryDirectory session_{"veltrand-xfce"};
    std::optional<Process> server_;
    std::optional<Process> bus_;
    std::optional<Process> windowManager_;
};

XfceScreen::XfceScreen() : FramedScreen({titleBarY, closeButtonFromRight, frameLeft, frameTop})
{
    const std::string name = startXvfb(
        server_, std::to_string(desktopWidth) + "x" + std::to_string(desktopHeight) + "x24");
    connect(name);
    // A bus of the screen's own, which ends with it: dbus-run-session, ended from outside, would
    // leave its bus running.
    const std::string busPath = session_.path() + "/bus";
    Process& bus = bus_.emplace(std::vector<std::string>{DBUS_DAEMON_PROGRAM, "--session",
                                    "--nofork", "--address=unix:path=" + busPath},
        currentEnvironment());
    if (!pollUntil([&] { return std::filesystem::exists(busPath) || !bus.running(); },
            scaled(waits::startup))
        || !bus.running()) {
        fail("the session's D-Bus did not start within " + inSeconds(scaled(waits::startup)) + ": "
            + bus.output());
    }
    std::vector<std::string> environment = environmentWithDisplay(name);
    setVariable(environment, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busPath);
    startWindowManager(windowManager_, {XFWM4_PROGRAM, "--replace"}, display(), environment);
}

void XfceScreen::restore(Window window)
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
    return std::make_unique<XfceScreen>();
}
