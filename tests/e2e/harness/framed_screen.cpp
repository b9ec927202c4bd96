// A desktop's frame, clicked as a person clicks it: on the title bar to activate the window, on
// the close button to close it.
#include "framed_screen.h"

#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <vector>

#include "failure.h"
#include "waits.h"

void FramedScreen::click(Window window, int x, int y)
{
    pointTo(window, x, y);
    // On the frame the pointer need not show: click all the same.
    pollUntil([&] { return pointerShowsAt(window, x, y); }, 1s);
    setButton(1, true);
    setButton(1, false);
}

// HACK: Weston 14 passes a new window's pointer buttons on only once a click has activated it
// (Weston 10 passed them on at once), and a click too soon after the window showed may go
// nowhere: click the title bar until the desktop has given the window the focus.
void FramedScreen::activate(Window window)
{
    const auto focused = [this, window] {
        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus(display(), &focus, &revertTo);
        return focus == window;
    };
    // A second click soon after the first would be a double click, which maximises the window.
    const bool active = focused()
        || pollUntil(
            [&] {
                click(window, placementNow(display(), window).width / 2,
                    frameAround(window).titleBarY);
                return pollUntil(focused, 500ms);
            },
            scaled(waits::ending));
    if (!active) {
        fail("the desktop did not give the window the focus within "
            + inSeconds(scaled(waits::ending)));
    }
}

// Gone when the program's server no longer knows it: a search of the window tree by name can
// miss a window for a moment while the desktop changes the frames around it.
bool FramedScreen::windowIsGone(Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display(), window, &attributes) == 0;
}

void FramedScreen::closeWindow(Window window)
{
    activate(window);
    // Past the double-click time, so that the click on the close button is a click of its own.
    std::this_thread::sleep_for(300ms);
    // HACK: Weston 14 loses track of a pointer that moves along the frame from where it last
    // clicked, and takes no click on the close button then: the pointer comes to the button from
    // inside the window, as a hand mostly does. A click that goes all the same is tried again,
    // until the window has gone; a window that stays fails the test with a picture of the desktop.
    const int titleBarY = frameAround(window).titleBarY;
    const int closeButtonX = placementNow(display(), window).width - closeButtonFromRight(window);
    const bool closed = pollUntil(
        [&] {
            pointTo(window, closeButtonX, 10);
            click(window, closeButtonX, titleBarY);
            return pollUntil([&] { return windowIsGone(window); }, 1s);
        },
        scaled(waits::ending));
    if (!closed) {
        fail("the desktop did not close the window within " + inSeconds(scaled(waits::ending))
            + " of clicks on its close button, taken at " + std::to_string(closeButtonX)
            + " of the client area's width: " + pointerNow(window) + " "
            + keepEvidence(desktopPicture(), "desktop"));
    }
}

// A desktop may map a new window before it places it, which a busy machine may put off for
// seconds; Weston, busy enough, has shown no window at all for longer than the wait. Past it the
// test goes on: a window still not there fails the next step, the click that activates it.
WindowPlacement FramedScreen::placementOf(Window window)
{
    WindowPlacement last = placementNow(display(), window);
    auto stillSince = Clock::now();
    pollUntil(
        [&] {
            const WindowPlacement now = placementNow(display(), window);
            if (now.x != last.x || now.y != last.y) {
                last = now;
                stillSince = Clock::now();
            }
            return placed(window, last) && Clock::now() - stillSince > 300ms;
        },
        scaled(waits::startup));
    return last;
}

// A theme draws its title bar on a ground of one colour in each row, which some shade from top to
// bottom, and its buttons on it: what differs from its row's ground in the bar's middle half is
// drawn there. A button's drawing may leave up to two columns of ground inside it, as Openbox's
// box does around its glyph; three or more end it.
std::optional<FramedScreen::Columns> FramedScreen::lastButtonOn(const Image& titleBar)
{
    constexpr int drawnDifference = 60;  // in the sum of the three channels, of 765
    constexpr int gapInsideAButton = 2;
    std::vector<bool> drawn(static_cast<size_t>(titleBar.width), false);
    const auto packed = [](Rgb colour) {
        return colour.red << 16 | colour.green << 8 | colour.blue;
    };
    for (int y = titleBar.height / 4; y < (3 * titleBar.height + 3) / 4; ++y) {
        std::unordered_map<int, int> counts;
        Rgb ground{};
        int groundCount = 0;
        for (int x = 0; x < titleBar.width; ++x) {
            const int count = ++counts[packed(titleBar.at(x, y))];
            if (count > groundCount) {
                groundCount = count;
                ground = titleBar.at(x, y);
            }
        }
        for (int x = 0; x < titleBar.width; ++x) {
            const Rgb pixel = titleBar.at(x, y);
            const int difference = std::abs(pixel.red - ground.red)
                + std::abs(pixel.green - ground.green) + std::abs(pixel.blue - ground.blue);
            if (difference > drawnDifference) {
                drawn[static_cast<size_t>(x)] = true;
            }
        }
    }
    const auto drawnAt = [&](int x) { return drawn[static_cast<size_t>(x)]; };
    int right = titleBar.width - 1;
    while (right >= 0 && !drawnAt(right)) {
        --right;
    }
    if (right < 0) {
        return std::nullopt;
    }
    int left = right;
    for (int x = right - 1; x >= 0 && left - x <= gapInsideAButton + 1; --x) {
        if (drawnAt(x)) {
            left = x;
        }
    }
    return Columns{left, right};
}
