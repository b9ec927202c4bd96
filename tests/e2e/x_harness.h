// End-to-end harness: a private Xvfb, the real program on it, real XTest input and pixel reads.
// Every wait polls until a generous deadline and fails the test with a message saying what it
// was waiting for.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb& other) const;
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb yellow{255, 255, 0};
inline constexpr Rgb green{0, 255, 0};
inline constexpr Rgb red{255, 0, 0};

// Pixels of a window or a part of it, row by row.
struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The rows of one pixel column that are not blue, both ends included, with their colour: the
// first such run from the top, if there is one.
struct Span {
    int top, bottom;
    Rgb colour;
};
std::optional<Span> findSpan(const Image& column);

// Polls the condition every millisecond or so; false once the timeout has passed without it.
bool pollUntil(const std::function<bool()>& condition, Clock::duration timeout);

// How many times longer than on a PC the program under test may take to start, draw and answer
// input: $VELTRAND_TIME_SCALE, which an emulated machine sets; 1 elsewhere. Waits on the program
// are scaled by it; what a tick does is not.
double timeScale();
Clock::duration scaled(Clock::duration duration);
// A duration in whole seconds, for messages: "30 s".
std::string inSeconds(Clock::duration duration);

// A child process with its standard output and standard error kept together in a file.
class Process {
public:
    // inheritedFd, if not -1, stays open in the child under the same number.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
        int inheritedFd = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The wait status once it has ended; nullopt if it still runs when the timeout has passed.
    std::optional<int> waitForExit(Clock::duration timeout);
    bool running() { return !waitForExit(0s); }
    std::string output() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outputPath_;
};

// A directory of its own under /tmp (mode 700), removed with all it holds when it goes.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Where the program runs: on a bare Xvfb of its own (-displayfd), with no window manager; on a
// desktop, where $VELTRAND_SESSION is "wayland": a Wayland compositor (Weston, with its X11 back
// end) shown on such an Xvfb, and the program on the Xwayland that the compositor starts, as on
// today's Linux desktops; or on a screen the tests share, where $VELTRAND_SHARED_SCREEN names a
// file that names an X server already running (an emulated machine's, say): the screen then
// brings its pointer and buttons back to how a new server has them, and waits until no window of
// an earlier program is left.
// Input goes where a person's would: under the compositor, to the outer Xvfb at the place where
// the compositor shows the window, so that it reaches the program through the compositor.
class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& name() const { return name_; }  // for the program's DISPLAY, e.g. ":3"
    Display* display() const { return display_; }      // the program's X server
    // The X server that the program draws on, which only a screen of the tests' own has.
    pid_t serverPid() const;

    // Real input through XTest. Positions are in the window's coordinates and may lie outside it.
    void pointTo(Window window, int x, int y);
    void setButton(unsigned int button, bool down);
    void typeKey(unsigned long keysym, bool shifted);
    // Gives the window the keyboard and the pointer's buttons, as a person does on a desktop: a
    // click on its title bar, until it has the focus. Nothing on a bare X server, where the keys
    // go to the window under the pointer.
    void activate(Window window);
    // Closes the window as a person would: a click on the close button of its frame on the
    // desktop, which a click on the title bar has activated first; elsewhere what a window
    // manager sends when they click it, WM_DELETE_WINDOW.
    void closeWindow(Window window);

private:
    std::string startXvfb(const char* size);
    void startDesktop();
    void connect();
    void resetSharedScreen();
    void sendInput();
    void click(Window window, int x, int y);  // with the left button
    bool pointerShowsAt(Window window, int x, int y, Clock::duration timeout);

    // In this order, so that each goes after what uses it.
    std::optional<Process> server_;
    std::optional<TemporaryDirectory> runtime_;
    std::optional<Process> compositor_;
    std::string name_;
    Display* display_ = nullptr;
    Display* input_ = nullptr;       // where XTest goes: the program's server, or the outer one
    int outputX_ = 0, outputY_ = 0;  // where the compositor's output shows on the outer screen
};

// The desktop the program runs on: a Wayland compositor with Xwayland, not a bare X server.
bool onDesktop();
// Whether the tests share one X server that is not theirs (see VirtualScreen).
bool onSharedScreen();

// The environment of this process, as it is and with DISPLAY set to the given name.
std::vector<std::string> currentEnvironment();
std::vector<std::string> environmentWithDisplay(const std::string& displayName);

// The top-level window with that name, or 0 while there is none; on a desktop, the client
// window that the window manager has put inside its frame.
Window findWindow(Display* display, const std::string& name);
std::string windowName(Display* display, Window window);

// The program's mapped window, once it shows; 0 if the program ends first. Throws if neither
// happens within 30 s, scaled.
Window waitForWindowOrEnd(Display* display, Process& program);

// Where the window is on the screen, and its size; on a desktop, once the compositor has placed it.
struct WindowPlacement {
    int x, y, width, height;
};
WindowPlacement placementOf(Display* display, Window window);

// The window's pixels in the rectangle; an empty image if the window is gone.
Image readImage(Display* display, Window window, int x, int y, int width, int height);

// Sends the window what a window manager sends when the user closes it: WM_DELETE_WINDOW.
void sendDeleteWindow(Display* display, Window window);

// The program built by this project, running on a private screen of its own.
class Veltrand {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr int squareColumn = 250;  // passes through the square, never the bar
    static constexpr int barColumn = 550;     // passes through the bar, never the square

    // Starts the program and waits until its window is mapped and shows its first frame.
    explicit Veltrand(const std::vector<std::string>& arguments = {});

    Display* display() const { return screen_.display(); }
    VirtualScreen& screen() { return screen_; }
    Window window() const { return window_; }
    Process& process() { return process_; }
    // The square as the first frame seen showed it, and how long after the start that was.
    std::optional<Span> firstSquare() const { return firstSquare_; }
    Clock::duration firstPaint() const { return firstPaint_; }

    // Real input through XTest. Positions are window coordinates, and may lie outside it.
    // Buttons: 1 left, 2 middle, 3 right.
    void moveTo(int x, int y) { screen_.pointTo(window_, x, y); }
    void press(unsigned int button) { screen_.setButton(button, true); }
    void release(unsigned int button) { screen_.setButton(button, false); }
    void typeKey(unsigned long keysym, bool shifted = false) { screen_.typeKey(keysym, shifted); }
    void activate() { screen_.activate(window_); }

    Image image();
    std::optional<Span> square();
    std::optional<Span> bar();

    // Waits until the bar's top edge is at that height; at 480 or more, until no bar shows.
    void waitForBarAt(int top);
    // Waits until the square shows in that colour.
    void waitForSquareColour(Rgb colour);

    // The square's top edge as the window shows it now; nullopt while it is wholly out of sight.
    std::optional<int> squareTop();

    // The square's tops, each painted frame seen once, for the given time: nullopt while the
    // square is wholly out of sight.
    std::vector<std::optional<int>> watchSquareTops(Clock::duration duration);

    // Closes the window as a person would; the program's wait status.
    std::optional<int> close();

private:
    VirtualScreen screen_;
    Clock::time_point started_;
    Process process_;
    Window window_ = 0;
    std::optional<Span> firstSquare_;
    Clock::duration firstPaint_{};
};

// Whether the bar column shows the 20-row red bar with its top edge at that height, as much of
// it as lies inside the window, or nothing when none of it does.
bool isBarAt(const std::optional<Span>& seen, int top);

// The program to test: $VELTRAND_PROGRAM if set, else the one this build made.
std::string programPath();

// Whether the program under test is the Windows build under Wine: $VELTRAND_WINE then names a
// command that runs it so, with the arguments it is given.
bool underWine();

// The program's resident memory in KiB, read off /proc; where $VELTRAND_RESIDENT_KIB names a
// command (the program then runs in another machine), what that command prints.
long programResidentKiB(const Process& program);

// The command line that starts the program under test with these arguments.
std::vector<std::string> programCommand(const std::vector<std::string>& arguments);

// Where the window's client area shows on the screen. The program asks for (50, 100); on
// Windows that places the window's outer frame, and Wine with no window manager puts the client
// area inside it, 4 px right and 23 px down under Wine 8, 30 px down under Wine 10. On the desktop
// the compositor's frame goes there, and the client area inside it, 6 px right and 27 px down,
// below the title bar.
WindowPlacement designedPlacement();

// What the program printed, less the toolkit's notice that only Wine brings about: freeglut
// reads DISPLAY on Windows too, and Wine hands the X display's name to the Windows process,
// where it names no display device. Exactly those two lines, first, are taken out.
std::string programOutput(const Process& program);

// The steps between successive visible tops, leaving out those across a wrap or an unseen frame.
std::vector<int> fallSteps(const std::vector<std::optional<int>>& tops);
int median(std::vector<int> values);
