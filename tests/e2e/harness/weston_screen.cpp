// A Wayland desktop, as on today's Linux: Weston as a 1024 by 768 window on a bare Xvfb with room
// around it, with the pixman renderer (there is no GPU) and Xwayland, on which the program runs.
// At scale 2, as on a high-density screen, the desktop takes twice the outer pixels each way and
// shows the program's window doubled.
// Input goes where a person's would: to the outer Xvfb, at the place where the compositor shows
// the window, so that it reaches the program through the compositor. Windows there are framed,
// activated by a click on their title bar and closed by a click on their close button.
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "failure.h"
#include "framed_screen.h"
#include "nested_compositor.h"
#include "process_stats.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;
// Where Weston's frame puts the title bar, the close button and the client area.
constexpr int titleBarY = -14;
constexpr int closeButtonFromRightEdge = 14;
constexpr int frameLeft = 6;
constexpr int frameTop = 27;
// Where the client area lies in the frame's own window, shadow and all: where it shows while the
// frame is still at the screen's origin.
constexpr int frameOffsetX = 38;
constexpr int frameOffsetY = 59;

class WestonScreen : public FramedScreen {
public:
    explicit WestonScreen(int scale);
    ~WestonScreen() override { disconnect(); }
    WestonScreen(const WestonScreen&) = delete;
    WestonScreen& operator=(const WestonScreen&) = delete;

    pid_t serverPid() const override { return nested_.xwayland(); }
    // Only Xwayland stands between the program and its picture, which the tests read there.
    double serverWaitingSeconds() const override { return waitingSeconds(nested_.xwayland()); }

    bool takesKeyboardLayouts() const override { return true; }

private:
    // HACK: Weston 14 hands a move on to Xwayland some time after the outer server took it, and a
    // button pressed before the move has arrived lands where the pointer was (Weston 10 kept up).
    bool confirmsSteps() const override { return true; }
    Frame frameAround(Window) const override { return {titleBarY}; }
    int closeButtonFromRight(Window) override { return closeButtonFromRightEdge; }
    ClientOffset clientOffset(Window) const override { return {frameLeft, frameTop}; }
    // Weston maps a new window's frame at the screen's origin first and places it after.
    bool placed(Window, const WindowPlacement& now) override
    {
        return now.x != frameOffsetX || now.y != frameOffsetY;
    }
    Image desktopPicture() override
    {
        return readImage(
            input(), nested_.window(), 0, 0, scale_ * desktopWidth, scale_ * desktopHeight);
    }

    int scale_;
    NestedCompositor nested_;
};

WestonScreen::WestonScreen(int scale)
    : scale_(scale), nested_("Weston", desktopWidth, desktopHeight, scale)
{
    const std::string log = nested_.runtimeFolder() + "/weston.log";
    static const std::regex listening("xserver listening on display (:[0-9]+)");
    // --idle-time=0: the desktop must not lock itself while a test waits.
    const std::vector<std::string> command{WESTON_PROGRAM, "--backend=x11-backend.so",
        "--use-pixman", "--xwayland", "--socket=wayland-veltrand",
        "--width=" + std::to_string(desktopWidth), "--height=" + std::to_string(desktopHeight),
        "--scale=" + std::to_string(scale), "--idle-time=0", "--log=" + log};
    const std::string xwayland =
        nested_.start(command, nested_.environment(), [&]() -> std::optional<std::string> {
            std::ifstream file(log);
            std::ostringstream text;
            text << file.rdbuf();
            const std::string written = text.str();
            std::smatch found;
            if (std::regex_search(written, found, listening)) {
                return found[1];
            }
            return std::nullopt;
        });
    connect(xwayland, openDisplay(nested_.outer()));
    // In from the desktop's bottom right corner, away from the windows.
    const NestedCompositor::Output output =
        nested_.showOn(input(), scale * (desktopWidth - 24), scale * (desktopHeight - 28));
    setOutput(output.x, output.y, scale);
}

}  // namespace

std::unique_ptr<VirtualScreen> makeWestonScreen(const std::string& scale)
{
    if (scale.empty()) {
        return std::make_unique<WestonScreen>(1);
    }
    if (scale != "scale=2") {
        fail("the desktop takes \"scale=2\" or nothing, not \"" + scale + "\"");
    }
    return std::make_unique<WestonScreen>(2);
}
