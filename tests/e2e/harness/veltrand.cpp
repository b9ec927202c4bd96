// The program's driver.
#include "veltrand.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "failure.h"
#include "process_stats.h"

namespace {

Clock::duration inDuration(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The moment of the start, once the target can start the program as it did the first time.
Clock::time_point readyToStart()
{
    target().awaitEarlierRuns();
    return Clock::now();
}

}  // namespace

Clock::duration heldBack(const Process& program, const VirtualScreen& screen)
{
    return inDuration(target().waitingSeconds(program) + screen.serverWaitingSeconds());
}

std::optional<int> waitForExitGiven(
    Process& program, const VirtualScreen* servers, Clock::duration given)
{
    const auto start = Clock::now();
    // The most read so far: as the program's threads end one by one, the wait of the
    // longest-waiting one can go down.
    Clock::duration heldMost{};
    const auto heldSoFar = [&] {
        const Clock::duration held = servers != nullptr
            ? heldBack(program, *servers)
            : inDuration(target().waitingSeconds(program));
        heldMost = std::max(heldMost, held);
        return heldMost;
    };
    const Clock::duration heldBefore = heldSoFar();
    for (;;) {
        // Until it is reaped, a program that has just ended can still be read.
        if (const std::optional<int> status = program.waitForExit(10ms)) {
            return status;
        }
        const Clock::duration givenSoFar = (Clock::now() - start) - (heldSoFar() - heldBefore);
        if (givenSoFar >= given || Clock::now() - start > scaled(waits::startup)) {
            return program.waitForExit(0s);
        }
    }
}

Veltrand::Veltrand(std::unique_ptr<VirtualScreen> screen, const std::vector<std::string>& arguments)
    : screen_(std::move(screen)),
      started_(readyToStart()),
      process_(target().command(arguments), environmentWithDisplay(screen_->name()))
{
    // What was held back before the program made its window does not delay the first look:
    // starting the servers and loading the program take most of it. The square starts to fall as
    // the window is made, and a window manager may keep it from showing a while.
    if (waitForWindowMadeOrEnd(display(), process_) == 0) {
        failEnded("before it made its window");
    }
    const Clock::duration heldAtWindow = heldBack() + inDuration(waitingSeconds(getpid()));
    window_ = waitForWindowOrEnd(display(), process_);
    if (window_ == 0) {
        failEnded("before its window showed");
    }
    // The window is mapped before the first display callback runs: wait for painted pixels, at
    // the size that the screen gave the window.
    const bool painted = pollUntil(
        [this, heldAtWindow] {
            const WindowPlacement now = placementNow(display(), window_);
            shownWidth_ = now.width;
            shownHeight_ = now.height;
            const Image column =
                readImage(display(), window_, shownColumn(scene::squareColumn), 0, 1, shownHeight_);
            if (column.pixels.empty()
                || std::find(column.pixels.begin(), column.pixels.end(), blue)
                    == column.pixels.end()) {
                return false;
            }
            firstPaint_ = Clock::now() - started_;
            firstSquare_ = findSpan(column);
            heldBackBeforeFirstLook_ =
                heldBack() + inDuration(waitingSeconds(getpid())) - heldAtWindow;
            return true;
        },
        scaled(waits::startup));
    if (!painted) {
        fail("the window showed no painted frame within " + inSeconds(scaled(waits::startup)) + " "
            + keepWindow());
    }
    screen_->placementOf(window_);  // on a desktop, input must wait until it is placed
    screen_->activate(window_);     // and until it takes the pointer's buttons
}

Image Veltrand::image() { return readImage(display(), window_, 0, 0, shownWidth_, shownHeight_); }

std::string Veltrand::windowState()
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display(), window_, &attributes) == 0) {
        return "its X server knows it no more, or has gone";
    }
    const WindowPlacement now = placementNow(display(), window_);
    const char* const states[] = {"unmapped", "mapped under an unmapped window", "viewable"};
    return std::string("it is ") + states[attributes.map_state % 3] + ", "
        + std::to_string(now.width) + " by " + std::to_string(now.height) + " at ("
        + std::to_string(now.x) + ", " + std::to_string(now.y) + ") of the screen, and "
        + screen_->pointerNow(window_);
}

std::string Veltrand::keepWindow() { return keepEvidence(image(), "seen"); }

int Veltrand::shownPixel(int scenePixel, int sceneSize, int shownSize)
{
    return (2 * scenePixel + 1) * shownSize / (2 * sceneSize);
}

std::optional<Span> Veltrand::spanInColumn(int sceneX)
{
    return findSpan(readImage(display(), window_, shownColumn(sceneX), 0, 1, shownHeight_));
}

std::optional<Span> Veltrand::square() { return spanInColumn(scene::squareColumn); }

std::optional<Span> Veltrand::bar() { return spanInColumn(scene::barColumn); }

void Veltrand::resize(int width, int height, bool toCorner)
{
    screen_->resizeWindow(window_, width, height, toCorner);
    waitUntilStretchedOver(width, height);
}

void Veltrand::waitUntilStretchedOver(int width, int height)
{
    shownWidth_ = width;
    shownHeight_ = height;
    // Stretched, a shape shows in as many window rows as its scene rows take, give or take the
    // one that its edges cut: the bar, or where it is partly out of sight, the square.
    const auto stretchedRows = [height](const std::optional<Span>& span, int sceneRows) {
        return span && span->bottom < height - 1
            && std::abs((span->bottom - span->top + 1) * scene::height - sceneRows * height)
            <= scene::height;
    };
    // A desktop may still pass on sizes asked for earlier: the size must have stayed put a while.
    std::optional<Span> seenBar, seenSquare;
    auto sizedSince = Clock::now();
    const bool stretched = pollUntil(
        [&] {
            const WindowPlacement now = placementNow(display(), window_);
            if (now.width != width || now.height != height) {
                sizedSince = Clock::now();
                return false;
            }
            seenBar = bar();
            seenSquare = square();
            return Clock::now() - sizedSince > 300ms
                && (stretchedRows(seenBar, scene::barHeight)
                    || stretchedRows(seenSquare, scene::squareSize));
        },
        scaled(waits::change));
    if (!stretched) {
        const WindowPlacement now = placementNow(display(), window_);
        const auto rows = [](const std::optional<Span>& span) {
            return span
                ? "rows " + std::to_string(span->top) + " to " + std::to_string(span->bottom)
                : std::string("nowhere");
        };
        fail("the window did not show the scene stretched over " + std::to_string(width) + " by "
            + std::to_string(height) + " within " + inSeconds(scaled(waits::change)) + ": it is "
            + std::to_string(now.width) + " by " + std::to_string(now.height) + ", the bar in "
            + rows(seenBar) + ", the square in " + rows(seenSquare) + " " + keepWindow());
    }
}

Image designedPicture(int squareTop, Rgb squareColour)
{
    Image picture{scene::width, scene::height, {}};
    for (int y = 0; y < scene::height; ++y) {
        for (int x = 0; x < scene::width; ++x) {
            const bool inSquare = x >= scene::squareLeft
                && x < scene::squareLeft + scene::squareSize && y >= squareTop
                && y < squareTop + scene::squareSize;
            const bool inBar =
                x >= scene::barLeft && x < scene::barLeft + scene::barWidth && y < scene::barHeight;
            picture.pixels.push_back(inSquare ? squareColour : inBar ? red : blue);
        }
    }
    return picture;
}

bool isBarAt(const std::optional<Span>& seen, int top)
{
    const int visibleTop = std::max(top, 0);
    const int visibleBottom = std::min(top + scene::barHeight - 1, scene::height - 1);
    if (visibleTop > visibleBottom) {
        return !seen;
    }
    return seen && seen->top == visibleTop && seen->bottom == visibleBottom && seen->colour == red;
}

void Veltrand::waitForBarAt(int top, Clock::duration within)
{
    std::optional<Span> seen;
    const bool arrived = pollUntil([&] { return isBarAt(seen = bar(), top); }, scaled(within));
    if (!arrived) {
        std::ostringstream message;
        message << "the bar did not show with its top edge at " << top << " within "
                << inSeconds(scaled(within)) << "; it shows ";
        if (seen) {
            message << "rows " << seen->top << " to " << seen->bottom << " in " << seen->colour;
        } else {
            message << "nowhere";
        }
        fail(message.str() + " " + keepWindow());
    }
}

void Veltrand::waitForBarRowAt(int row)
{
    std::optional<Span> seen;
    if (!pollUntil([&] { return (seen = bar()) && std::abs(seen->top - row) <= 1; },
            scaled(waits::change))) {
        const WindowPlacement now = placementNow(display(), window_);
        fail("the bar's drawn top edge did not come to row " + std::to_string(row) + " within "
            + inSeconds(scaled(waits::change)) + ": it shows "
            + (seen ? "from row " + std::to_string(seen->top) : std::string("nowhere"))
            + ", in a window of " + std::to_string(now.width) + " by " + std::to_string(now.height)
            + " " + keepWindow());
    }
}

void Veltrand::paintWith(unsigned long keysym, Rgb colour, bool shifted)
{
    const auto shown = [&] {
        const std::optional<Span> seen = square();
        return seen && seen->colour == colour;
    };
    // Two tries of a third of waits::change each before the last, which waits the whole of it.
    if (screen_->mayLoseInput()) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            typeKey(keysym, shifted);
            if (pollUntil(shown, scaled(waits::change) / 3)) {
                return;
            }
        }
    }
    typeKey(keysym, shifted);
    waitForSquareColour(colour);
}

void Veltrand::waitForSquareColour(Rgb colour)
{
    std::optional<Span> seen;
    if (!pollUntil(
            [&] { return (seen = square()) && seen->colour == colour; }, scaled(waits::change))) {
        std::ostringstream message;
        message << "the square did not turn " << colour << " within "
                << inSeconds(scaled(waits::change));
        fail(message.str() + " " + keepWindow());
    }
}

std::optional<int> Veltrand::squareTop()
{
    const Image column =
        readImage(display(), window_, shownColumn(scene::squareColumn), 0, 1, shownHeight_);
    if (column.pixels.empty()) {
        fail("the window could not be read: " + windowState());
    }
    const std::optional<Span> seen = findSpan(column);
    if (!seen) {
        return std::nullopt;
    }
    // A climbing square rises out of sight through the top edge: while only its lower part
    // shows, its top is read off its bottom edge, so that it still steps with each tick.
    if (seen->top == 0 && seen->bottom < shownHeight_ - 1) {
        const int shownRows =
            (scene::squareSize * shownHeight_ + scene::height / 2) / scene::height;
        return seen->bottom + 1 - shownRows;
    }
    return seen->top;
}

// Once reaped, the program has nothing in /proc to read: only this process reaps it, so one that
// is running here can still be read below, if only as a zombie.
Clock::duration Veltrand::heldBack()
{
    if (!process_.running()) {
        failEnded("while it was watched");
    }
    return ::heldBack(process_, *screen_);
}

void Veltrand::failEnded(const std::string& when)
{
    const std::string printed = lastLines(output(), 20);
    const std::optional<int> status = process_.waitForExit(0s);
    fail("the program ended " + when + ": "
        + (status ? "it " + endingOf(*status) : "its status unread")
        + (printed.empty() ? ", printing nothing"
                           : ", and the last lines it printed were:\n" + printed));
}

std::vector<Frame> Veltrand::watchSquare(Clock::duration given)
{
    std::vector<Frame> frames;
    const auto start = Clock::now();
    const Clock::duration heldBefore = heldBack();
    Clock::duration givenSoFar{};
    // Reading what the program was held back costs a few files: once a frame, and every 10 ms
    // while none comes.
    auto counted = start;
    // A look catches the frame shown at some moment while it lasts, so a frame can pass unseen
    // between the start of one look and the end of the next.
    auto lookBefore = start;
    Clock::duration blind{};
    while (givenSoFar < given && Clock::now() - start < scaled(waits::startup)) {
        const auto look = Clock::now();
        const std::optional<int> top = squareTop();
        const auto now = Clock::now();
        const auto cameAfter = lookBefore;
        blind = std::max(blind, now - cameAfter);
        lookBefore = look;
        const bool changed = frames.empty() || frames.back().top != top;
        if (changed || now - counted > 10ms) {
            givenSoFar = (now - start) - (heldBack() - heldBefore);
            counted = now;
        }
        if (changed) {
            frames.push_back({top, now - start, givenSoFar, cameAfter - start, blind});
            blind = {};
        }
        // A short rest between looks, so that watching does not keep the X server busy.
        std::this_thread::sleep_for(1ms);
    }
    return frames;
}

std::optional<int> Veltrand::close()
{
    screen_->closeWindow(window_);
    return waitForExitGiven(process_, screen_.get(), scaled(waits::ending));
}

std::optional<int> Veltrand::waitForEnd(Clock::duration given)
{
    // The program's own wait only: the servers may be what went away.
    return waitForExitGiven(process_, nullptr, given);
}

WindowPlacement designedPlacement(const VirtualScreen& screen, Window window)
{
    return screen.framed(target().designedPlacement(), window);
}

namespace {

// Each visible top after the first, with the frame it steps from and the step in rows; a step
// larger than the square is a wrap (no speed here exceeds 11 px a tick) or crosses an unseen
// frame out of sight, and is left out.
struct Step {
    const Frame* before;
    const Frame* after;
    int rows;
};

std::vector<Step> stepsOf(const std::vector<Frame>& frames)
{
    std::vector<Step> steps;
    for (size_t i = 1; i < frames.size(); ++i) {
        const std::optional<int>& before = frames[i - 1].top;
        const std::optional<int>& after = frames[i].top;
        if (before && after && std::abs(*after - *before) <= scene::squareSize) {
            steps.push_back({&frames[i - 1], &frames[i], *after - *before});
        }
    }
    return steps;
}

}  // namespace

std::vector<int> fallSteps(const std::vector<Frame>& frames)
{
    std::vector<int> rows;
    for (const Step& step : stepsOf(frames)) {
        rows.push_back(step.rows);
    }
    return rows;
}

std::vector<int> clearlySeenSteps(const std::vector<Frame>& frames, float speed)
{
    // A frame that lasts its whole tick passes unseen only in a blind spell of about a tick; one
    // drawn late, while the program was held back, lasts the less. 20 ms a hidden frame leaves
    // room for the looks' own length.
    constexpr auto hidingTime = 20ms;
    std::vector<int> rows;
    for (const Step& step : stepsOf(frames)) {
        const long ticks = std::lround(static_cast<float>(step.rows) / speed);
        const Clock::duration heldBack =
            (step.after->passed - step.before->passed) - (step.after->given - step.before->given);
        if (ticks <= 1 || step.after->blind + heldBack < (ticks - 1) * hidingTime) {
            rows.push_back(step.rows);
        }
    }
    return rows;
}

Pace paceOf(const std::vector<Frame>& frames, float speed)
{
    // From the first frame with the square in sight to the last, leaving out the one the watch
    // began with, which came at some time before; a step that goes up while the square falls
    // crossed a wrap, one window's height up. The ticks to each visible top from the first one,
    // and when it was seen.
    std::vector<std::pair<double, const Frame*>> seen;
    double ticks = 0;
    std::optional<int> lastTop;
    for (const Frame& frame : frames) {
        if (!frame.top || &frame == &frames.front()) {
            continue;
        }
        if (lastTop) {
            const int step = *frame.top - *lastTop;
            ticks +=
                static_cast<double>(speed > 0 && step < 0 ? step + scene::height : step) / speed;
        }
        lastTop = frame.top;
        seen.emplace_back(ticks, &frame);
    }
    if (seen.empty()) {
        return {0, {}, {}, {}};
    }
    // Ten ticks or more, so that when each end was seen matters little; timed from the earliest
    // its first frame can have come, so that a frame seen late never makes the stretch shorter.
    constexpr double stretch = 10;
    std::optional<Clock::duration> fastestTick;
    for (size_t i = 0, j = 0; i < seen.size(); ++i) {
        while (j < seen.size() && seen[j].first - seen[i].first < stretch) {
            ++j;
        }
        if (j == seen.size()) {
            break;
        }
        const auto tick = std::chrono::duration_cast<Clock::duration>(
            (seen[j].second->passed - seen[i].second->cameAfter) / (seen[j].first - seen[i].first));
        fastestTick = std::min(fastestTick.value_or(tick), tick);
    }
    const Clock::duration passed = seen.back().second->passed - seen.front().second->passed;
    const Clock::duration given = seen.back().second->given - seen.front().second->given;
    const auto averageTick =
        std::chrono::duration_cast<Clock::duration>(passed / std::max(ticks, 1.0));
    return {ticks, passed, given, fastestTick.value_or(averageTick)};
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
