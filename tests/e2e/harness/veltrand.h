// The driver of the program that the tests talk to: it starts this run's target on a screen of
// this run's mode, waits for its first frame, sends it real input, reads its pixels back and
// closes it. A wait on the window that fails keeps a picture of the window as it was.
// A process is held back while it is ready to run but waits for a CPU, as the kernel counts in
// /proc/PID/task/TID/schedstat; the time it was given is the time that passed less that.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures.h"
#include "process.h"
#include "scene.h"
#include "screen.h"
#include "target.h"
#include "waits.h"

// The square as one frame showed it, and when that was seen, from the start of the watch: in
// time that passed, and in time that the program was given. It came after the start of the look
// before the one that saw it. Blind is the longest the watch went without a look since the frame
// before, in which a frame could have come and gone unseen.
struct Frame {
    std::optional<int> top;  // nullopt while the square is wholly out of sight
    Clock::duration passed, given, cameAfter, blind;
};

class Veltrand {
public:
    // Starts the program on that screen, this run's kind made anew unless one made ready is
    // given, and waits until its window is mapped and shows its first frame. From then on the
    // readings below are of the scene as the window shows it, at the size the screen gave it.
    explicit Veltrand(std::unique_ptr<VirtualScreen> screen = makeScreen(),
        const std::vector<std::string>& arguments = {});

    Display* display() const { return screen_->display(); }
    VirtualScreen& screen() { return *screen_; }
    Window window() const { return window_; }
    Process& process() { return process_; }
    // The square as the first frame seen showed it, and how long after the start that was.
    std::optional<Span> firstSquare() const { return firstSquare_; }
    Clock::duration firstPaint() const { return firstPaint_; }
    // How long, from the window's showing to that first look, the program, its servers and these
    // tests themselves were held back: how much later than it should the look may have come.
    Clock::duration heldBackBeforeFirstLook() const { return heldBackBeforeFirstLook_; }

    // Real input through XTest. Positions are window coordinates, and may lie outside it.
    // Buttons: 1 left, 2 middle, 3 right.
    void moveTo(int x, int y) { screen_->pointTo(window_, x, y); }
    void press(unsigned int button) { screen_->setButton(button, true); }
    void release(unsigned int button) { screen_->setButton(button, false); }
    // Types the key once the window has the keyboard (VirtualScreen::typeKey).
    void typeKey(unsigned long keysym, bool shifted = false)
    {
        screen_->typeKey(window_, keysym, shifted);
    }
    // Types the key and waits until the square shows that colour. Where the screen confirms
    // its input's steps, a key whose colour has not shown is typed again, as a lost step is.
    void paintWith(unsigned long keysym, Rgb colour, bool shifted = false);
    void activate() { screen_->activate(window_); }

    // Asks for the window at that size, at the screen's corner or where it is (see
    // VirtualScreen::resizeWindow), and waits until it shows the scene stretched over it.
    void resize(int width, int height, bool toCorner = true);
    // Waits until the window has that size and shows the scene stretched over it, as a window
    // manager that tiles it gives it. From then on the readings below are in the window's
    // pixels, along the columns that show the scene's.
    void waitUntilStretchedOver(int width, int height);
    int shownWidth() const { return shownWidth_; }
    int shownHeight() const { return shownHeight_; }
    // The window's pixel column, or row, that shows the scene's column, or row, through its
    // middle.
    int shownColumn(int sceneX) const { return shownPixel(sceneX, scene::width, shownWidth_); }
    int shownRow(int sceneY) const { return shownPixel(sceneY, scene::height, shownHeight_); }

    Image image();
    std::optional<Span> square();
    std::optional<Span> bar();

    // Waits until the bar's top edge is at that height; at 480 or more, until no bar shows. The
    // wait is of the given length, scaled.
    void waitForBarAt(int top, Clock::duration within = waits::change);
    // Waits until the bar's drawn top edge shows at that row of the window, give or take the one
    // that stretching it rounds off.
    void waitForBarRowAt(int row);
    // Waits until the square shows in that colour.
    void waitForSquareColour(Rgb colour);

    // The square's top edge as the window shows it now, above the window (below 0) while only its
    // lower part shows; nullopt while it is wholly out of sight.
    std::optional<int> squareTop();

    // How long so far the program and the servers it waits on were held back: what a busy machine
    // took from them, which checks of their pace leave out.
    Clock::duration heldBack();

    // The square in each painted frame seen, watched until the program has been given that much
    // time (the time that passed, less what it was held back), or for at most a start's wait.
    std::vector<Frame> watchSquare(Clock::duration given);

    // Closes the window as a person would; the program's wait status, once it has ended within a
    // wait for the end (see waitForExitGiven).
    std::optional<int> close();
    // Waits until the program ends, for that much of its own time (see waitForExitGiven).
    std::optional<int> waitForEnd(Clock::duration given);

    // What the program printed, less what only the way it runs brings about.
    std::string output() const { return target().output(process_); }

private:
    static int shownPixel(int scenePixel, int sceneSize, int shownSize);
    std::optional<Span> spanInColumn(int sceneX);

    // Fails, saying that the program has ended, and when: its wait status and the last lines it
    // printed.
    [[noreturn]] void failEnded(const std::string& when);

    // The whole window now, kept as evidence: a sentence naming the file, for a failure message.
    std::string keepWindow();
    // What the X server says of the window and the pointer, for a failure's message where the
    // window gave no pixels.
    std::string windowState();

    std::unique_ptr<VirtualScreen> screen_;
    Clock::time_point started_;
    Process process_;
    Window window_ = 0;
    std::optional<Span> firstSquare_;
    Clock::duration firstPaint_{};
    Clock::duration heldBackBeforeFirstLook_{};
    int shownWidth_ = scene::width, shownHeight_ = scene::height;
};

// How long so far the program and the servers it waits on were held back.
Clock::duration heldBack(const Process& program, const VirtualScreen& screen);
// Waits until the program ends, while it, and the servers it waits on where a screen is named,
// are given that much time (the time that passes, less what they were held back: a busy machine
// can keep an X server from a CPU for seconds as a program ends), or at most a start's wait; its
// wait status, or nullopt while it runs.
std::optional<int> waitForExitGiven(
    Process& program, const VirtualScreen* servers, Clock::duration given);

// Where the window's client area shows as designed, on this screen, for this run's target.
WindowPlacement designedPlacement(const VirtualScreen& screen, Window window);

// The picture as designed, with the square's top edge at that height and in that colour: blue,
// the square, and the bar at the top.
Image designedPicture(int squareTop, Rgb squareColour = yellow);

// Whether the bar column shows the red bar with its top edge at that height, as much of it as
// lies inside the window, or nothing when none of it does.
bool isBarAt(const std::optional<Span>& seen, int top);

// The steps between successive visible tops, leaving out those across a wrap or an unseen frame.
std::vector<int> fallSteps(const std::vector<Frame>& frames);

// The steps of fallSteps that say how the program draws, at that speed (not 0): every step of
// one tick, and each step over several ticks unless, while it lasted, the watch was blind or the
// program held back long enough for the frames between to pass unseen.
std::vector<int> clearlySeenSteps(const std::vector<Frame>& frames, float speed);

// How often the program ticked while the frames were seen, at that speed (not 0): the number of
// ticks from the distance fallen, over the time that passed and over the time it was given; and
// the time a tick took in the fastest stretch of ten ticks or more, which a busy machine leaves
// alone for as long as it lets the program run.
struct Pace {
    double ticks;
    Clock::duration passed, given, fastestTick;
};
Pace paceOf(const std::vector<Frame>& frames, float speed);
int median(std::vector<int> values);
