// Finding, placing and closing X windows.
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <functional>

#include "failure.h"
#include "process.h"

namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }
int ignoreLostConnection(Display*) { return 0; }
void keepRunning(Display*, void*) {}

// The window with that name among the children of parent and, to the depth given, theirs. A
// named window that holds one of the same name is a frame that shows the window's title, as
// mutter's have since GNOME 44: the one inside is the window.
Window findChild(Display* display, Window parent, const std::string& name, int depth)
{
    Window root = 0, itsParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &itsParent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (windowName(display, children[i]) == name) {
            const Window inside = depth > 1 ? findChild(display, children[i], name, depth - 1) : 0;
            found = inside != 0 ? inside : children[i];
        } else if (depth > 1) {
            found = findChild(display, children[i], name, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The values of a window's property of 32-bit items (which Xlib hands over as longs); empty
// unless it holds exactly count items of that type.
std::vector<long> longsProperty(
    Display* display, Window window, Atom property, Atom type, unsigned long count)
{
    Atom actualType = None;
    int format = 0;
    unsigned long read = 0, after = 0;
    unsigned char* value = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, property, 0, static_cast<long>(count), False, type,
            &actualType, &format, &read, &after, &value)
            == Success
        && actualType == type && format == 32 && read == count) {
        const auto* items = reinterpret_cast<const long*>(value);
        values.assign(items, items + count);
    }
    if (value != nullptr) {
        XFree(value);
    }
    return values;
}

}  // namespace

void keepRunningThroughXErrors()
{
    XSetErrorHandler(ignoreXError);
    XSetIOErrorHandler(ignoreLostConnection);
}

Display* openDisplay(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        fail("cannot connect to the X server on " + name);
    }
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
    return display;
}

std::string windowName(Display* display, Window window)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return {};
    }
    std::string result = name;
    XFree(name);
    return result;
}

Window findWindow(Display* display, const std::string& name)
{
    // A window manager puts each top-level window into a frame of its own; KWin puts it into a
    // wrapper inside that.
    return findChild(display, DefaultRootWindow(display), name, 3);
}

namespace {

// The program's window once it shows so; 0 if the program ends first. Fails, naming the window
// waited for, if neither happens within waits::startup, scaled.
Window waitForProgramWindow(Display* display, Process& program,
    const std::function<bool(Window)>& showsSo, const std::string& what)
{
    Window window = 0;
    const bool settled = pollUntil(
        [&] {
            if (!program.running()) {
                window = 0;
                return true;
            }
            window = findWindow(display, "Veltrand");
            return window != 0 && showsSo(window);
        },
        scaled(waits::startup));
    if (!settled) {
        fail("the program neither showed " + what + " named \"Veltrand\" nor ended within "
            + inSeconds(scaled(waits::startup)));
    }
    return window;
}

bool isMapped(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

}  // namespace

bool isIconic(Display* display, Window window)
{
    const Atom state = XInternAtom(display, "WM_STATE", False);
    const std::vector<long> values = longsProperty(display, window, state, state, 1);
    return !values.empty() && values[0] == IconicState;
}

Window waitForWindowMadeOrEnd(Display* display, Process& program)
{
    const auto anyWindow = [](Window) { return true; };
    return waitForProgramWindow(display, program, anyWindow, "a window");
}

Window waitForWindowOrEnd(Display* display, Process& program)
{
    return waitForProgramWindow(
        display, program, [display](Window window) { return isMapped(display, window); },
        "a mapped window");
}

Window waitForIconicWindowOrEnd(Display* display, Process& program, bool orMapped)
{
    return waitForProgramWindow(
        display, program,
        [display, orMapped](Window window) {
            return isIconic(display, window) || (orMapped && isMapped(display, window));
        },
        orMapped ? "an iconified or a mapped window" : "an iconified window");
}

FrameExtents frameExtents(Display* display, Window window)
{
    const std::vector<long> sides = longsProperty(
        display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 4);
    if (sides.empty()) {
        return {};
    }
    return {static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
        static_cast<int>(sides[3])};
}

namespace {

// The window's parent, or 0 for the root or a window that has gone.
Window parentOf(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const bool queried = XQueryTree(display, window, &root, &parent, &children, &count) != 0;
    if (children != nullptr) {
        XFree(children);
    }
    return queried ? parent : 0;
}

}  // namespace

Window frameOf(Display* display, Window window)
{
    Window parent = parentOf(display, window);
    while (parent != 0) {
        const Window above = parentOf(display, parent);
        if (above == 0) {
            break;  // the parent is the root
        }
        window = parent;
        parent = above;
    }
    return window;
}

bool isInside(Display* display, Window inner, Window outer)
{
    Window parent = parentOf(display, inner);
    while (parent != 0 && parent != outer) {
        parent = parentOf(display, parent);
    }
    return parent != 0;
}

WindowPlacement placementNow(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

namespace {

// A window manager that has started names its own window on the root window.
bool managesWindows(Display* display)
{
    return !longsProperty(display, DefaultRootWindow(display),
        XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 1)
                .empty();
}

}  // namespace

Process& startWindowManager(std::optional<Process>& manager,
    const std::vector<std::string>& command, Display* display,
    const std::vector<std::string>& environment)
{
    Process& started = manager.emplace(command, environment);
    if (!pollUntil(
            [&] { return managesWindows(display) || !started.running(); }, scaled(waits::startup))
        || !started.running()) {
        fail("the window manager (" + commandLine(command)
            + ") did not start managing windows within " + inSeconds(scaled(waits::startup)) + ": "
            + started.output());
    }
    return started;
}

void sendDeleteWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
