// A compositor windowed on an Xvfb of its own, and the Xwayland it runs.
#include "nested_compositor.h"

#include <X11/extensions/XTest.h>
#include <dirent.h>

#include <fstream>
#include <thread>
#include <utility>

#include "failure.h"
#include "process_stats.h"
#include "xvfb.h"

namespace {

// Runs a compositor as a window on a private Xvfb and finds what a screen needs from it: the
// Xwayland process and the compositor's own window. The constructor starts the outer server, start
// launches the compositor and keeps the display name it reports, and showOn looks up the process
// by that name, then the window, and moves the pointer in. The calls go in that order, because the
// search compares command lines with the name that start stored.
constexpr int outerRoom = 256;  // around the desktop on the outer screen

}  // namespace

NestedCompositor::NestedCompositor(std::string what, int desktopWidth, int desktopHeight, int scale)
    : what_(std::move(what))
{
    // The room is added after scaling: 1024 by 768 at scale 2 asks for 2304x1792x24.
    outer_ = startXvfb(server_,
        std::to_string(scale * desktopWidth + outerRoom) + "x"
            + std::to_string(scale * desktopHeight + outerRoom) + "x24");
}

std::vector<std::string> NestedCompositor::environment() const
{
    std::vector<std::string> environment = environmentWithDisplay(outer_);
    setVariable(environment, "XDG_RUNTIME_DIR", runtime_.path());
    return environment;
}

std::function<std::optional<std::string>()> NestedCompositor::firstLineOf(std::string path)
{
    return [path = std::move(path)]() -> std::optional<std::string> {
        std::ifstream file(path);
        std::string line;
        // A last line without its newline counts too, so a half-written name would pass as whole:
        // the file has to appear complete, as labwc's startup command ensures with mv.
        if (std::getline(file, line) && !line.empty()) {
            return line;
        }
        return std::nullopt;
    };
}

std::string NestedCompositor::start(const std::vector<std::string>& command,
    const std::vector<std::string>& environment,
    const std::function<std::optional<std::string>()>& xwaylandName)
{
    Process& compositor = compositor_.emplace(command, environment);
    std::optional<std::string> name;
    const bool listens = pollUntil(
        [&] {
            name = xwaylandName();
            // An ended compositor stops the wait as well, so the name is checked again afterwards.
            return name || !compositor.running();
        },
        scaled(waits::startup));
    if (!listens || !name) {
        fail(what_ + " did not start Xwayland within " + inSeconds(scaled(waits::startup)) + ": "
            + compositor.output());
    }
    xwaylandName_ = *name;
    return xwaylandName_;
}

NestedCompositor::Output NestedCompositor::showOn(Display* outer, int pointerX, int pointerY)
{
    xwayland_ = findXwayland();
    window_ = findWindow(outer);
    Output shown{};
    Window child = 0;
    XTranslateCoordinates(
        outer, window_, DefaultRootWindow(outer), 0, 0, &shown.x, &shown.y, &child);
    const Screen* outerScreen = DefaultScreenOfDisplay(outer);
    XTestFakeMotionEvent(outer, DefaultScreen(outer), outerScreen->width - 10,
        outerScreen->height - 10, CurrentTime);
    // Without this the first move could stay in Xlib's buffer through the pause and reach the
    // server together with the second.
    XSync(outer, False);
    std::this_thread::sleep_for(50ms);
    // The offsets are outer pixels and are not scaled here.
    XTestFakeMotionEvent(
        outer, DefaultScreen(outer), shown.x + pointerX, shown.y + pointerY, CurrentTime);
    XSync(outer, False);
    return shown;
}

// The compositor's window is the one window on the outer screen.
Window NestedCompositor::findWindow(Display* outer) const
{
    Window found = 0;
    const bool shown = pollUntil(
        [&] {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree(outer, DefaultRootWindow(outer), &root, &parent, &children, &count);
            // None or several windows count as not found yet, and the poll goes on.
            found = count == 1 ? children[0] : 0;
            if (children != nullptr) {
                XFree(children);
            }
            XWindowAttributes attributes{};
            return found != 0 && XGetWindowAttributes(outer, found, &attributes) != 0
                && attributes.map_state == IsViewable;
        },
        scaled(waits::ending));
    if (!shown) {
        fail(what_ + " showed no window within " + inSeconds(scaled(waits::ending)));
    }
    return found;
}

// Xwayland is the one that serves that display. HACK: sway 1.7 and 1.10 (wlroots) start it
// through a process between them, which ends at once. Not Xwayland's child, which for a moment
// after Xwayland forks to run xkbcomp looks just like it.
pid_t NestedCompositor::findXwayland() const
{
    // One pass without a retry, so Xwayland must already run, which is why a client connects
    // before showOn.
    DIR* processes = opendir("/proc");
    pid_t found = 0;
    while (const dirent* entry = processes == nullptr ? nullptr : readdir(processes)) {
        const std::string folder = std::string("/proc/") + entry->d_name;
        const std::optional<TaskStat> process = readTaskStat(folder);
        if (!process || process->name != "Xwayland") {
            continue;
        }
        const std::optional<TaskStat> parent =
            readTaskStat("/proc/" + std::to_string(process->parent));
        if (parent && parent->name == "Xwayland") {
            continue;
        }
        std::ifstream arguments(folder + "/cmdline");
        for (std::string argument; std::getline(arguments, argument, '\0');) {
            // Whole arguments are compared, so :1 does not match an Xwayland on :10.
            if (argument == xwaylandName_) {
                found = std::stoi(entry->d_name);
            }
        }
    }
    if (processes != nullptr) {
        closedir(processes);
    }
    if (found == 0) {
        fail("no Xwayland runs for " + what_ + " on " + xwaylandName_);
    }
    return found;
}
