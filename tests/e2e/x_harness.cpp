// The end-to-end harness: processes, the private X server, pixel reads and XTest input.
#include "x_harness.h"

#include "process_stats.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// X errors (a read from a window that has just gone, say) must not end the test process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Nor must a server that goes away, as one test makes it: the connection is then dead, and the
// test's own checks tell what followed.
int ignoreLostConnection(Display*) { return 0; }
void keepRunning(Display*, void*) {}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

size_t environLength()
{
    size_t length = 0;
    while (environ[length] != nullptr) {
        ++length;
    }
    return length;
}

void setVariable(
    std::vector<std::string>& environment, const std::string& variable, const std::string& value)
{
    const std::string prefix = variable + "=";
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                          [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; }),
        environment.end());
    environment.push_back(prefix + value);
}

std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    while ((mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    return static_cast<std::uint8_t>((pixel & mask) * 255 / mask);
}

}  // namespace

bool Rgb::operator==(const Rgb& other) const
{
    return red == other.red && green == other.green && blue == other.blue;
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue}
               << ")";
}

std::optional<Span> findSpan(const Image& column)
{
    int row = 0;
    while (row < column.height && column.at(0, row) == blue) {
        ++row;
    }
    if (row == column.height) {
        return std::nullopt;
    }
    Span span{row, row, column.at(0, row)};
    while (span.bottom + 1 < column.height && column.at(0, span.bottom + 1) == span.colour) {
        ++span.bottom;
    }
    return span;
}

bool pollUntil(const std::function<bool()>& condition, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

double timeScale()
{
    const char* scale = std::getenv("VELTRAND_TIME_SCALE");
    return scale != nullptr && *scale != '\0' ? std::stod(scale) : 1.0;
}

Clock::duration scaled(Clock::duration duration)
{
    return std::chrono::duration_cast<Clock::duration>(duration * timeScale());
}

std::string inSeconds(Clock::duration duration)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count())
        + " s";
}

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    int inheritedFd)
{
    char path[] = "/tmp/veltrand-e2e-output-XXXXXX";
    const int outputFd = mkstemp(path);
    if (outputFd < 0) {
        fail("cannot make a file for the output of " + argv.front());
    }
    outputPath_ = path;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outputFd);
    if (inheritedFd >= 0) {
        fcntl(inheritedFd, F_SETFD, 0);
    }
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = environment;
    const int spawned = posix_spawn(&pid_, arguments.front().c_str(), &actions, nullptr,
        pointers(arguments).data(), pointers(variables).data());
    posix_spawn_file_actions_destroy(&actions);
    close(outputFd);
    if (spawned != 0) {
        fail("cannot start " + argv.front() + ": " + std::strerror(spawned));
    }
}

Process::~Process()
{
    // Asked first, so that a command that runs the program elsewhere can end it there too.
    if (!status_) {
        kill(pid_, SIGTERM);
        if (!waitForExit(30s)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    unlink(outputPath_.c_str());
}

std::optional<int> Process::waitForExit(Clock::duration timeout)
{
    pollUntil(
        [this] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
            }
            return status_.has_value();
        },
        timeout);
    return status_;
}

std::string Process::output() const
{
    std::ifstream file(outputPath_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TemporaryDirectory::TemporaryDirectory(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        fail("cannot make a directory " + pattern);
    }
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() { std::filesystem::remove_all(path_); }

bool onDesktop()
{
    const char* session = std::getenv("VELTRAND_SESSION");
    return session != nullptr && std::string(session) == "wayland";
}

bool onSharedScreen()
{
    const char* shared = std::getenv("VELTRAND_SHARED_SCREEN");
    return shared != nullptr && *shared != '\0';
}

VirtualScreen::VirtualScreen()
{
    XSetErrorHandler(ignoreXError);
    XSetIOErrorHandler(ignoreLostConnection);
    if (onSharedScreen()) {
        const char* shared = std::getenv("VELTRAND_SHARED_SCREEN");
        std::ifstream file(shared);
        if (!std::getline(file, name_) || name_.empty()) {
            fail(std::string("no X display named in ") + shared);
        }
        connect();
        resetSharedScreen();
    } else if (onDesktop()) {
        startDesktop();
    } else {
        name_ = startXvfb("1024x768x24");
        connect();
    }
}

// Starts Xvfb and returns its display's name, once it is ready.
std::string VirtualScreen::startXvfb(const char* size)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        fail("cannot make a pipe for Xvfb");
    }
    // -noreset: without it the server resets whenever its last client leaves, and a program
    // starting at that moment is dropped before it connects.
    server_.emplace(std::vector<std::string>{XVFB_PROGRAM, "-displayfd", std::to_string(ready[1]),
                        "-screen", "0", size, "-nolisten", "tcp", "-noreset"},
        currentEnvironment(), ready[1]);
    close(ready[1]);
    std::string number;
    const auto deadline = Clock::now() + 30s;
    for (;;) {
        if (Clock::now() > deadline) {
            fail("Xvfb did not say its display number within 30 s");
        }
        pollfd readable{ready[0], POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        char digit = 0;
        if (read(ready[0], &digit, 1) != 1) {
            fail("Xvfb ended before it was ready: " + server_->output());
        }
        if (digit == '\n') {
            break;
        }
        number += digit;
    }
    close(ready[0]);
    return ":" + number;
}

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

}  // namespace

// Weston as a 1024 by 768 window on an Xvfb with room around it, with the pixman renderer (there
// is no GPU) and Xwayland, which it starts when the first X client connects.
void VirtualScreen::startDesktop()
{
    const std::string outer = startXvfb("1280x1024x24");
    runtime_.emplace("veltrand-desktop");
    const std::string log = runtime_->path() + "/weston.log";
    std::vector<std::string> environment = environmentWithDisplay(outer);
    setVariable(environment, "XDG_RUNTIME_DIR", runtime_->path());
    // --idle-time=0: the desktop must not lock itself while a test waits.
    compositor_.emplace(
        std::vector<std::string>{WESTON_PROGRAM, "--backend=x11-backend.so", "--use-pixman",
            "--xwayland", "--socket=wayland-veltrand", "--width=" + std::to_string(desktopWidth),
            "--height=" + std::to_string(desktopHeight), "--idle-time=0", "--log=" + log},
        environment);

    static const std::regex listening("xserver listening on display (:[0-9]+)");
    const bool listens = pollUntil(
        [&] {
            std::ifstream file(log);
            std::ostringstream text;
            text << file.rdbuf();
            const std::string written = text.str();
            std::smatch found;
            if (std::regex_search(written, found, listening)) {
                name_ = found[1];
                return true;
            }
            return !compositor_->running();
        },
        30s);
    if (!listens || name_.empty()) {
        fail("Weston did not start Xwayland within 30 s: " + compositor_->output());
    }

    input_ = XOpenDisplay(outer.c_str());
    if (input_ == nullptr) {
        fail("cannot connect to Xvfb on " + outer);
    }
    connect();
    // The compositor's output is the one window on the outer screen.
    Window output = 0;
    const bool shown = pollUntil(
        [&] {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree(input_, DefaultRootWindow(input_), &root, &parent, &children, &count);
            output = count == 1 ? children[0] : 0;
            if (children != nullptr) {
                XFree(children);
            }
            XWindowAttributes attributes{};
            return output != 0 && XGetWindowAttributes(input_, output, &attributes) != 0
                && attributes.map_state == IsViewable;
        },
        10s);
    if (!shown) {
        fail("Weston showed no window on " + outer + " within 10 s");
    }
    Window child = 0;
    XTranslateCoordinates(
        input_, output, DefaultRootWindow(input_), 0, 0, &outputX_, &outputY_, &child);
    // The pointer starts inside the compositor's window, which then never sees it enter and may
    // pass on no input at all: bring it in from outside, as a person's hand does.
    XTestFakeMotionEvent(input_, DefaultScreen(input_), 1270, 1014, CurrentTime);
    XSync(input_, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeMotionEvent(
        input_, DefaultScreen(input_), outputX_ + 1000, outputY_ + 740, CurrentTime);
    XSync(input_, False);
}

void VirtualScreen::connect()
{
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
        fail("cannot connect to the X server on " + name_);
    }
    XSetIOErrorExitHandler(display_, keepRunning, nullptr);
    if (input_ == nullptr) {
        input_ = display_;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(input_, &event, &error, &major, &minor) == False) {
        fail("the X server for input has no XTEST extension");
    }
}

void VirtualScreen::resetSharedScreen()
{
    for (unsigned int button = 1; button <= 3; ++button) {
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    for (const KeySym modifier : {KeySym{XK_Shift_L}, KeySym{XK_Shift_R}}) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), False, CurrentTime);
    }
    const Screen* screen = DefaultScreenOfDisplay(display_);
    XTestFakeMotionEvent(
        display_, DefaultScreen(display_), screen->width / 2, screen->height / 2, CurrentTime);
    XSync(display_, False);
    if (!pollUntil([this] { return findWindow(display_, "Veltrand") == 0; }, scaled(10s))) {
        fail("a window of an earlier program still shows on " + name_);
    }
}

pid_t VirtualScreen::serverPid() const
{
    if (!server_) {
        fail("the X server on " + name_ + " is not this process's");
    }
    if (!compositor_) {
        return server_->pid();
    }
    // Xwayland is the compositor's child.
    DIR* processes = opendir("/proc");
    pid_t found = 0;
    while (const dirent* entry = processes == nullptr ? nullptr : readdir(processes)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string pid, command, state, parent;
        if (stat >> pid >> command >> state >> parent && command == "(Xwayland)"
            && std::stoi(parent) == compositor_->pid()) {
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

void VirtualScreen::pointTo(Window window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(
        display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(
        input_, DefaultScreen(input_), outputX_ + rootX, outputY_ + rootY, CurrentTime);
    sendInput();
    if (!compositor_) {
        return;
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    if (x >= 0 && x < attributes.width && y >= 0 && y < attributes.height
        && !pointerShowsAt(window, x, y, scaled(5s))) {
        fail("the desktop did not pass the pointer's move to (" + std::to_string(x) + ", "
            + std::to_string(y) + ") on within " + inSeconds(scaled(5s)));
    }
}

// Weston 14 hands a move on to Xwayland some time after the outer server took it, and a button
// pressed before the move has arrived lands where the pointer was (Weston 10 kept up): wait until
// the window sees the pointer where it was sent. That shows for a move into the window's client
// area, and mostly for one onto its frame; the moves beyond it keep their order behind the last
// one that showed.
bool VirtualScreen::pointerShowsAt(Window window, int x, int y, Clock::duration timeout)
{
    return pollUntil(
        [&] {
            Window root = 0, child = 0;
            int atRootX = 0, atRootY = 0, atX = 0, atY = 0;
            unsigned int mask = 0;
            XQueryPointer(display_, window, &root, &child, &atRootX, &atRootY, &atX, &atY, &mask);
            return atX == x && atY == y;
        },
        timeout);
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

// Over the slow link to a shared screen, input is only flushed: the reads that follow on the same
// connection are answered after it all the same, and a round trip for each event would make the
// thousands of drags of the memory test take many minutes.
void VirtualScreen::sendInput()
{
    if (onSharedScreen()) {
        XFlush(input_);
    } else {
        XSync(input_, False);
    }
}

namespace {

// Where the frame's title bar and close button are, in the client area's coordinates.
constexpr int titleBarY = -14;
constexpr int closeButtonX = Veltrand::width - 14;

}  // namespace

void VirtualScreen::click(Window window, int x, int y)
{
    pointTo(window, x, y);
    if (compositor_) {
        pointerShowsAt(window, x, y, 1s);  // on the frame it need not show: click all the same
    }
    setButton(1, true);
    setButton(1, false);
}

// Weston 14 passes a new window's pointer buttons on only once a click has activated it (Weston
// 10 passed them on at once), and a click too soon after the window showed may go nowhere: click
// the title bar until the desktop has given the window the focus.
void VirtualScreen::activate(Window window)
{
    if (!compositor_) {
        return;
    }
    const auto focused = [this, window] {
        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus(display_, &focus, &revertTo);
        return focus == window;
    };
    // A second click soon after the first would be a double click, which maximises the window.
    const bool active = focused()
        || pollUntil(
            [&] {
                click(window, Veltrand::width / 2, titleBarY);
                return pollUntil(focused, 500ms);
            },
            scaled(10s));
    if (!active) {
        fail("the desktop did not give the window the focus within " + inSeconds(scaled(10s)));
    }
}

void VirtualScreen::closeWindow(Window window)
{
    if (!compositor_) {
        sendDeleteWindow(display_, window);
        return;
    }
    activate(window);
    std::this_thread::sleep_for(300ms);
    // Weston 14 at times lets a click on the close button go, as a person's hand sometimes
    // misses: click again until the window has gone, and leave it to the caller to see whether
    // the program ended.
    pollUntil(
        [&] {
            click(window, closeButtonX, titleBarY);
            return pollUntil([this] { return findWindow(display_, "Veltrand") == 0; }, 1s);
        },
        scaled(10s));
}

VirtualScreen::~VirtualScreen()
{
    if (input_ != nullptr && input_ != display_) {
        XCloseDisplay(input_);
    }
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

std::vector<std::string> currentEnvironment() { return {environ, environ + environLength()}; }

std::vector<std::string> environmentWithDisplay(const std::string& displayName)
{
    std::vector<std::string> environment = currentEnvironment();
    setVariable(environment, "DISPLAY", displayName);
    return environment;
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

namespace {

// The window with that name among the children of parent and, to the depth given, theirs.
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
            found = children[i];
        } else if (depth > 1) {
            found = findChild(display, children[i], name, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

Window findWindow(Display* display, const std::string& name)
{
    // A window manager puts each top-level window into a frame of its own.
    return findChild(display, DefaultRootWindow(display), name, 2);
}

Window waitForWindowOrEnd(Display* display, Process& program)
{
    Window window = 0;
    const bool settled = pollUntil(
        [&] {
            if (!program.running()) {
                window = 0;
                return true;
            }
            window = findWindow(display, "Veltrand");
            XWindowAttributes attributes{};
            return window != 0 && XGetWindowAttributes(display, window, &attributes) != 0
                && attributes.map_state == IsViewable;
        },
        scaled(30s));
    if (!settled) {
        fail("the program neither showed a mapped window named \"Veltrand\" nor ended within "
            + inSeconds(scaled(30s)));
    }
    return window;
}

namespace {

WindowPlacement placementNow(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

}  // namespace

WindowPlacement placementOf(Display* display, Window window)
{
    if (!onDesktop()) {
        return placementNow(display, window);
    }
    // A compositor maps a new window's frame first and places it after: wait until it has stayed
    // in one place for a while.
    WindowPlacement last = placementNow(display, window);
    auto stillSince = Clock::now();
    pollUntil(
        [&] {
            const WindowPlacement now = placementNow(display, window);
            if (now.x != last.x || now.y != last.y) {
                last = now;
                stillSince = Clock::now();
            }
            return Clock::now() - stillSince > 300ms;
        },
        5s);
    return last;
}

Image readImage(Display* display, Window window, int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned int>(width),
        static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    Image result{width, height, {}};
    result.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            result.pixels.push_back({channel(pixel, image->red_mask),
                channel(pixel, image->green_mask), channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return result;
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

std::string programPath()
{
    const char* chosen = std::getenv("VELTRAND_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : VELTRAND_PROGRAM;
}

bool underWine()
{
    const char* wine = std::getenv("VELTRAND_WINE");
    return wine != nullptr && *wine != '\0';
}

std::vector<std::string> programCommand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{underWine() ? std::getenv("VELTRAND_WINE") : programPath()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

long programResidentKiB(const Process& program)
{
    const char* command = std::getenv("VELTRAND_RESIDENT_KIB");
    if (command == nullptr || *command == '\0') {
        return residentKiB(program.pid());
    }
    Process reader({command}, currentEnvironment());
    const std::optional<int> status = reader.waitForExit(scaled(10s));
    const std::string output = reader.output();
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0 || output.empty()) {
        fail(std::string(command) + " did not tell the program's resident memory: " + output);
    }
    return std::stol(output);
}

WindowPlacement designedPlacement()
{
    if (underWine()) {
        // Beside the launcher, what Wine said it is: "wine-8.0 (Debian 8.0~repack-4)".
        const std::string launcher = std::getenv("VELTRAND_WINE");
        std::ifstream file(launcher.substr(0, launcher.rfind('/') + 1) + "wine_version");
        std::string version;
        file >> version;
        static const std::regex major("^wine-([0-9]+)\\.");
        std::smatch found;
        if (!std::regex_search(version, found, major)) {
            fail("no Wine version beside " + launcher + ": \"" + version + "\"");
        }
        // How far down Wine's own frame puts the client area, as measured under each.
        const int wine = std::stoi(found[1]);
        if (wine != 8 && wine != 10) {
            fail("the window's place under Wine " + std::to_string(wine) + " is not known yet");
        }
        return {54, wine == 8 ? 123 : 130, Veltrand::width, Veltrand::height};
    }
    if (onDesktop()) {
        return {56, 127, Veltrand::width, Veltrand::height};
    }
    return {50, 100, Veltrand::width, Veltrand::height};
}

std::string programOutput(const Process& program)
{
    std::string output = program.output();
    if (!underWine()) {
        return output;
    }
    static const std::regex wineNotice(
        "^freeglut \\([^)\r\n]*\\): fgPlatformInitialize: CreateDC failed, Screen size info may be "
        "incorrect\r?\n"
        "This is quite likely caused by a bad '-display' parameter\r?\n");
    return std::regex_replace(output, wineNotice, "", std::regex_constants::format_first_only);
}

Veltrand::Veltrand(const std::vector<std::string>& arguments)
    : started_(Clock::now()),
      process_(programCommand(arguments), environmentWithDisplay(screen_.name()))
{
    window_ = waitForWindowOrEnd(display(), process_);
    if (window_ == 0) {
        fail("the program ended before its window showed: " + process_.output());
    }
    // The window is mapped before the first display callback runs: wait for painted pixels.
    const bool painted = pollUntil(
        [this] {
            const Image column = readImage(display(), window_, squareColumn, 0, 1, height);
            if (column.pixels.empty()
                || std::find(column.pixels.begin(), column.pixels.end(), blue)
                    == column.pixels.end()) {
                return false;
            }
            firstPaint_ = Clock::now() - started_;
            firstSquare_ = findSpan(column);
            return true;
        },
        scaled(30s));
    if (!painted) {
        fail("the window showed no painted frame within " + inSeconds(scaled(30s)));
    }
    placementOf(display(), window_);  // on a desktop, input must wait until it is placed
    screen_.activate(window_);        // and until it takes the pointer's buttons
}

Image Veltrand::image() { return readImage(display(), window_, 0, 0, width, height); }

std::optional<Span> Veltrand::square()
{
    return findSpan(readImage(display(), window_, squareColumn, 0, 1, height));
}

std::optional<Span> Veltrand::bar()
{
    return findSpan(readImage(display(), window_, barColumn, 0, 1, height));
}

bool isBarAt(const std::optional<Span>& seen, int top)
{
    const int visibleTop = std::max(top, 0);
    const int visibleBottom = std::min(top + 19, Veltrand::height - 1);
    if (visibleTop > visibleBottom) {
        return !seen;
    }
    return seen && seen->top == visibleTop && seen->bottom == visibleBottom && seen->colour == red;
}

void Veltrand::waitForBarAt(int top)
{
    std::optional<Span> seen;
    const bool arrived = pollUntil([&] { return isBarAt(seen = bar(), top); }, scaled(5s));
    if (!arrived) {
        std::ostringstream message;
        message << "the bar did not show with its top edge at " << top << " within "
                << inSeconds(scaled(5s)) << "; it shows ";
        if (seen) {
            message << "rows " << seen->top << " to " << seen->bottom << " in " << seen->colour;
        } else {
            message << "nowhere";
        }
        fail(message.str());
    }
}

void Veltrand::waitForSquareColour(Rgb colour)
{
    std::optional<Span> seen;
    if (!pollUntil([&] { return (seen = square()) && seen->colour == colour; }, scaled(5s))) {
        std::ostringstream message;
        message << "the square did not turn " << colour << " within " << inSeconds(scaled(5s));
        fail(message.str());
    }
}

std::optional<int> Veltrand::squareTop()
{
    const Image column = readImage(display(), window_, squareColumn, 0, 1, height);
    if (column.pixels.empty()) {
        fail("the window could not be read");
    }
    const std::optional<Span> seen = findSpan(column);
    return seen ? std::optional<int>(seen->top) : std::nullopt;
}

std::vector<std::optional<int>> Veltrand::watchSquareTops(Clock::duration duration)
{
    std::vector<std::optional<int>> tops;
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline) {
        const std::optional<int> top = squareTop();
        if (tops.empty() || tops.back() != top) {
            tops.push_back(top);
        }
    }
    return tops;
}

std::optional<int> Veltrand::close()
{
    screen_.closeWindow(window_);
    return process_.waitForExit(scaled(10s));
}

std::vector<int> fallSteps(const std::vector<std::optional<int>>& tops)
{
    // No speed here exceeds 11 px a tick, so a jump of more than 100 is a wrap.
    constexpr int largestStep = 100;
    std::vector<int> steps;
    for (size_t i = 1; i < tops.size(); ++i) {
        const std::optional<int>& before = tops[i - 1];
        const std::optional<int>& after = tops[i];
        if (before && after && std::abs(*after - *before) <= largestStep) {
            steps.push_back(*after - *before);
        }
    }
    return steps;
}

int median(std::vector<int> values)
{
    if (values.empty()) {
        fail("no values to take the median of");
    }
    std::nth_element(
        values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}
