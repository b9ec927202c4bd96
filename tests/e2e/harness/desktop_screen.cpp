// A Wayland desktop, as on today's Linux: Weston as a 1024 by 768 window on a bare Xvfb with room
// around it, with the pixman renderer (there is no GPU) and Xwayland, on which the program runs.
// At scale 2, as on a high-density screen, the desktop takes twice the outer pixels each way and
// shows the program's window doubled.
// Input goes where a person's would: to the outer Xvfb, at the place where the compositor shows
// the window, so that it reaches the program through the compositor. Windows there are framed,
// activated by a click on their title bar and closed by a click on their close button.
#include <X11/extensions/XTest.h>
#include <dirent.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "failure.h"
#include "framed_screen.h"
#include "process_stats.h"
#include "xvfb.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;
constexpr int outerRoom = 256;  // around the desktop on the outer screen
// Where Weston's frame puts the title bar, the close button and the client area.
constexpr int titleBarY = -14;
constexpr int closeButtonFromRight = 14;
constexpr int frameLeft = 6;
constexpr int frameTop = 27;
// Where the client area lies in the frame's own window, shadow and all: where it shows while the
// frame is still at the screen's origin.
constexpr int frameOffsetX = 38;
constexpr int frameOffsetY = 59;

class DesktopScreen : public FramedScreen {
public:
    explicit DesktopScreen(int scale);
    ~DesktopScreen() override { disconnect(); }
    DesktopScreen(const DesktopScreen&) = delete;
    DesktopScreen& operator=(const DesktopScreen&) = delete;

    pid_t serverPid() const override { return xwayland_; }
    // Only Xwayland stands between the program and its picture, which the tests read there.
    double serverWaitingSeconds() const override { return waitingSeconds(xwayland_); }

    bool takesKeyboardLayouts() const override { return true; }

private:
    // Weston 14 hands a move on to Xwayland some time after the outer server took it, and a
    // button pressed before the move has arrived lands where the pointer was (Weston 10 kept up).
    bool confirmsSteps() const override { return true; }
    ClientOffset clientOffset(Window) const override { return {frameLeft, frameTop}; }
    // Weston maps a new window's frame at the screen's origin first and places it after.
    bool placed(Window, const WindowPlacement& now) override
    {
        return now.x != frameOffsetX || now.y != frameOffsetY;
    }
    Image desktopPicture() override
    {
        return readImage(input(), output_, 0, 0, scale_ * desktopWidth, scale_ * desktopHeight);
    }
    Window compositorOutput(Display* outer);
    pid_t findXwayland() const;

    // In this order, so that each goes after what uses it.
    std::optional<Process> server_;
    std::optional<TemporaryDirectory> runtime_;
    std::optional<Process> compositor_;
    int scale_;
    pid_t xwayland_ = 0;
    Window output_ = 0;  // the compositor's window on the outer server
};

DesktopScreen::DesktopScreen(int scale)
    : FramedScreen({titleBarY, closeButtonFromRight}), scale_(scale)
{
    const std::string outer = startXvfb(server_,
        std::to_string(scale * desktopWidth + outerRoom) + "x"
            + std::to_string(scale * desktopHeight + outerRoom) + "x24");
    runtime_.emplace("veltrand-desktop");
    const std::string log = runtime_->path() + "/weston.log";
    std::vector<std::string> environment = environmentWithDisplay(outer);
    setVariable(environment, "XDG_RUNTIME_DIR", runtime_->path());
    // --idle-time=0: the desktop must not lock itself while a test waits.
    compositor_.emplace(
        std::vector<std::string>{WESTON_PROGRAM, "--backend=x11-backend.so", "--use-pixman",
            "--xwayland", "--socket=wayland-veltrand", "--width=" + std::to_string(desktopWidth),
            "--height=" + std::to_string(desktopHeight), "--scale=" + std::to_string(scale),
            "--idle-time=0", "--log=" + log},
        environment);

    static const std::regex listening("xserver listening on display (:[0-9]+)");
    std::string xwayland;
    const bool listens = pollUntil(
        [&] {
            std::ifstream file(log);
            std::ostringstream text;
            text << file.rdbuf();
            const std::string written = text.str();
            std::smatch found;
            if (std::regex_search(written, found, listening)) {
                xwayland = found[1];
                return true;
            }
            return !compositor_->running();
        },
        scaled(waits::startup));
    if (!listens || xwayland.empty()) {
        fail("Weston did not start Xwayland within " + inSeconds(scaled(waits::startup)) + ": "
            + compositor_->output());
    }

    Display* input = openDisplay(outer);
    connect(xwayland, input);
    xwayland_ = findXwayland();  // started for the first client
    output_ = compositorOutput(input);
    int outputX = 0, outputY = 0;
    Window child = 0;
    XTranslateCoordinates(
        input, output_, DefaultRootWindow(input), 0, 0, &outputX, &outputY, &child);
    setOutput(outputX, outputY, scale);
    // The pointer starts inside the compositor's window, which then never sees it enter and may
    // pass on no input at all: bring it in from outside, its far corner, as a person's hand does.
    const Screen* outerScreen = DefaultScreenOfDisplay(input);
    XTestFakeMotionEvent(input, DefaultScreen(input), outerScreen->width - 10,
        outerScreen->height - 10, CurrentTime);
    XSync(input, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeMotionEvent(input, DefaultScreen(input), outputX + scale * (desktopWidth - 24),
        outputY + scale * (desktopHeight - 28), CurrentTime);
    XSync(input, False);
}

// The compositor's output is the one window on the outer screen.
Window DesktopScreen::compositorOutput(Display* outer)
{
    Window output = 0;
    const bool shown = pollUntil(
        [&] {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree(outer, DefaultRootWindow(outer), &root, &parent, &children, &count);
            output = count == 1 ? children[0] : 0;
            if (children != nullptr) {
                XFree(children);
            }
            XWindowAttributes attributes{};
            return output != 0 && XGetWindowAttributes(outer, output, &attributes) != 0
                && attributes.map_state == IsViewable;
        },
        scaled(waits::ending));
    if (!shown) {
        fail("Weston showed no window within " + inSeconds(scaled(waits::ending)));
    }
    return output;
}

pid_t DesktopScreen::findXwayland() const
{
    // Xwayland is the compositor's child.
    const pid_t compositor = compositor_ ? compositor_->pid() : 0;
    DIR* processes = opendir("/proc");
    pid_t found = 0;
    while (const dirent* entry = processes == nullptr ? nullptr : readdir(processes)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string pid, command, state, parent;
        if (stat >> pid >> command >> state >> parent && command == "(Xwayland)"
            && std::stoi(parent) == compositor) {
            found = std::stoi(pid);
        }
    }
    if (processes != nullptr) {
        closedir(processes);
    }
    if (found == 0) {
        fail("no Xwayland runs for the compositor");
    }
    return found;
}

}  // namespace

std::unique_ptr<VirtualScreen> makeDesktopScreen(const std::string& scale)
{
    if (scale.empty()) {
        return std::make_unique<DesktopScreen>(1);
    }
    if (scale != "scale=2") {
        fail("the desktop takes \"scale=2\" or nothing, not \"" + scale + "\"");
    }
    return std::make_unique<DesktopScreen>(2);
}
