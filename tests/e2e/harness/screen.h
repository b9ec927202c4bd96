// The X screen the program runs on, and real input to it through XTest. Which screen a run uses
// is the run mode's choice (run_mode.h); each kind is a file of its own, NAME_screen.cpp, whose
// makeNAMEScreen the generated screen_makers.h declares, one for each veltrand_screen in
// tests/CMakeLists.txt. What several share has a file of its own: framed_screen.h (a desktop's
// frame), x11_session_screen.h (an X11 session's window manager), tiling_screen.h (a tiling window
// manager) and nested_compositor.h (a Wayland compositor windowed on an Xvfb).
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "delivered_presses.h"
#include "pictures.h"
#include "process.h"
#include "x_windows.h"

class VirtualScreen {
public:
    virtual ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& name() const { return name_; }  // for the program's DISPLAY, e.g. ":3"
    // The X server that takes the input: the program's, or the one a desktop shows it on.
    std::string inputServer() const { return DisplayString(input_); }
    Display* display() const { return display_; }  // the program's X server
    // The process of the X server that the program draws on, which only a screen of the tests'
    // own has.
    virtual pid_t serverPid() const;
    // How long so far the X server that the program draws on, and the tests read from, was ready
    // to run but waited for a CPU (s); none on a screen the tests do not run.
    virtual double serverWaitingSeconds() const;

    // Real input through XTest, where a person's would go. Positions are in the window's
    // coordinates and may lie outside it; a button goes down or up where the pointer was sent
    // last. On a screen that confirms its steps, a move into the window's client area, and a
    // press or release there, returns once the program's server shows it, and fails, naming
    // the step, when it has not arrived after a few tries.
    void pointTo(Window window, int x, int y);
    void setButton(unsigned int button, bool down);
    // Types the key once the window has the keyboard: fails, naming where the focus is, when it
    // has not within waits::change.
    void typeKey(Window window, unsigned long keysym, bool shifted);
    // Whether input reaches the program through a compositor, which may lose a step of it.
    bool mayLoseInput() const { return confirmsSteps(); }
    // Where the program's server has the pointer, and the buttons held, for a failure's message.
    std::string pointerNow(Window window) const;

    // Gives the window the keyboard and the pointer's buttons, as a person does: nothing where
    // the keys go to the window under the pointer.
    virtual void activate(Window) {}
    // Whether the keyboard can be given another layout here: where the keys are pressed on a
    // server of the tests' own, and the program's server takes its layout from there.
    virtual bool takesKeyboardLayouts() const { return false; }
    // Gives the keyboard that XKB layout ("de", "fr"), as a person's settings do before the
    // program starts; keys typed afterwards are looked up in it.
    void setKeyboardLayout(const std::string& layout);

    // Whether a window manager runs here, through which a size given to a window reaches it: it
    // configures the window and tells the program so, as on a person's desktop.
    virtual bool managesWindows() const { return false; }
    // Whether the screen's window manager tiles windows: each gets the whole of its tile,
    // whatever size it asked for, and a new window takes half of the focused one's.
    virtual bool tiles() const { return false; }
    enum class Split : std::uint8_t { beside, below };
    // On a screen that tiles, opens a window of the tests' own in the focused window's tile,
    // beside or below it, or in the whole screen when it holds no window yet, and waits until it
    // shows; the next window to open shares its tile the same way.
    virtual void openNeighbour(Split);

    // How the screen's window manager starts a window that asks to start iconified: shown, or
    // iconified, to be restored as a person does from a list of windows. Some window managers
    // changed their minds between versions.
    enum class IconicStart : std::uint8_t { shown, iconified, eitherWay };
    virtual IconicStart iconicStart() const { return IconicStart::shown; }
    virtual void restore(Window) {}
    // Closes the window as a person would; with no window manager, what one sends when they
    // click its close button, WM_DELETE_WINDOW.
    virtual void closeWindow(Window window) { sendDeleteWindow(display_, window); }
    // Gives the window that size, at the screen's top left corner as a window manager does that
    // maximizes or tiles it, or where it is, as a person's drag of its edge does; with no window
    // manager, directly.
    virtual void resizeWindow(Window window, int width, int height, bool toCorner);
    // Where the window, placed at `asked`, shows its client area: inside a frame, on a desktop.
    virtual WindowPlacement framed(WindowPlacement asked, Window) const { return asked; }
    // Where the window shows, once the screen has placed it.
    virtual WindowPlacement placementOf(Window window) { return placementNow(display_, window); }

    // The window as a person sees it: read off the outer server where a desktop shows the
    // program's server, each of its pixels there as a square of outputScale() pixels a side;
    // nullopt where the program's own server is what shows.
    std::optional<Image> shownPicture(Window window);
    int outputScale() const { return outputScale_; }

protected:
    VirtualScreen() = default;
    // Connects to the program's X server; input goes to `input`, or to that server.
    void connect(const std::string& name, Display* input = nullptr);
    // Starts an Xvfb of the screen's own, of that size ("1024x768x24"), for the program and the
    // tests, and connects to it; it ends after everything of the screen that uses it.
    void connectToOwnXvfb(const std::string& size);
    void disconnect();
    virtual void sendInput();
    // Whether the window manager takes each press in a window for itself first and hands it on,
    // and now and then keeps it: then a press there counts once the program is handed it, and is
    // made again until it is.
    virtual bool takesPressesFirst() const { return false; }
    // Whether input reaches the program through a compositor, which may pass a step on late,
    // elsewhere or not at all: then each step is confirmed, and sent again until it arrives.
    virtual bool confirmsSteps() const { return false; }
    Display* input() const { return input_; }
    // Whether the program's server has the pointer at that place in the window with just the
    // buttons held that were sent.
    bool pointerShowsAt(Window window, int x, int y) const;
    // Whether a key typed now reaches the window.
    bool keyboardReaches(Window window) const;
    // Where the program's server shows on the outer one, and how many outer pixels each of its
    // pixels takes there, across and down.
    void setOutput(int x, int y, int scale);

private:
    void sendMotion(Window window, int x, int y);
    void sendMotionFromNextDoor(Window window, int x, int y);
    void sendButton(unsigned int button, bool down);
    // Presses the button where the pointer was sent, until the program is handed the press.
    void pressUntilHanded(unsigned int button);
    // Sends a step until the program's server shows it, a few times at most within a change's
    // wait; `again` tells a step sent anew.
    void deliver(
        const std::string& step, Window window, const std::function<void(bool again)>& send);
    // Fails with `what`, where the program's server has the pointer, and a picture of the window.
    [[noreturn]] void failWithPointer(const std::string& what, Window window) const;

    // The pointer in the window's coordinates, and X's state mask of buttons and modifiers.
    struct PointerState {
        int x = 0, y = 0;
        unsigned int mask = 0;
    };
    PointerState pointerState(Window window) const;

    std::optional<Process> ownServer_;
    std::string name_;
    Display* display_ = nullptr;
    Display* input_ = nullptr;       // where XTest goes: the program's server, or an outer one
    int outputX_ = 0, outputY_ = 0;  // where the program's server shows on the outer one
    int outputScale_ = 1;
    Window pointedWindow_ = 0;  // where the pointer was sent last, in that window
    int pointedX_ = 0, pointedY_ = 0;
    unsigned int heldButtons_ = 0;  // the buttons sent down, as X's state mask has them
    std::unique_ptr<DeliveredPresses> presses_;  // to the window pressed in last
};

// The screen this run's mode names, made anew.
std::unique_ptr<VirtualScreen> makeScreen();
