// The fall and the slider as they show on screen: every speed is read off the painted frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <sstream>

#include "case_name.h"
#include "harness/veltrand.h"

namespace {

std::string listed(const std::vector<Frame>& frames)
{
    std::ostringstream text;
    for (const Frame& frame : frames) {
        text << (frame.top ? std::to_string(*frame.top) : std::string("hidden")) << ' ';
    }
    return text.str();
}

double inMilliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The program ticks every 30 ms: never sooner in the time that passed (28 ms allows for when the
// frames were seen), and at most half a tick later (half a tick for each step of the time scale,
// where everything takes longer) in the time it was given, or in its fastest stretch of ticks.
// Both leave a busy machine's part out, each where the other may not: the time given counts
// every server the program waits on as held back at once, and a machine busy all along leaves no
// stretch alone. Neither makes a program that ticks late any faster.
void expectTicksEvery30Ms(const std::vector<Frame>& frames, float speed)
{
    const Pace pace = paceOf(frames, speed);
    ASSERT_GE(pace.ticks, 10.0) << "too few ticks seen to time them";
    const double passed = inMilliseconds(pace.passed) / pace.ticks;
    const double given = inMilliseconds(pace.given) / pace.ticks;
    const double fastest = inMilliseconds(pace.fastestTick);
    EXPECT_GE(passed, 28.0) << "a tick every " << passed << " ms";
    EXPECT_LE(std::min(given, fastest), 30.0 + 15.0 * timeScale())
        << "a tick every " << given << " ms of the time the program was given, every " << fastest
        << " ms in its fastest ten ticks (" << passed << " ms as the time passed)";
}

// Checks the speed read off the frames of one second of the program's time (longer where the
// program runs slower, so that as many ticks are seen): most steps seen clearly are single
// ticks, single ticks average to the speed, and the ticks come every 30 ms. A fractional speed
// shows as steps of the two whole numbers around it.
void expectSpeedOnScreen(Veltrand& program, float speed)
{
    const std::vector<Frame> frames = program.watchSquare(scaled(1s));
    SCOPED_TRACE("tops seen: " + listed(frames));
    if (speed == 0.0f) {
        EXPECT_EQ(frames.size(), 1u) << "the square moved";
        return;
    }
    const std::vector<int> steps = clearlySeenSteps(frames, speed);
    std::vector<int> singleTicks;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(singleTicks), [speed](int step) {
        return std::floor(speed) <= static_cast<float>(step)
            && static_cast<float>(step) <= std::ceil(speed);
    });
    ASSERT_GE(steps.size(), 15u) << "too few steps seen clearly";
    EXPECT_GE(singleTicks.size() * 10, steps.size() * 8)
        << "too few steps of one tick at speed " << speed;
    ASSERT_FALSE(singleTicks.empty());
    const double mean = std::accumulate(singleTicks.begin(), singleTicks.end(), 0.0)
        / static_cast<double>(singleTicks.size());
    EXPECT_NEAR(mean, speed, 0.25);
    expectTicksEvery30Ms(frames, speed);
}

// Watches the bar for a while: it must stay where it is.
void expectBarStaysAt(Veltrand& program, int top, Clock::duration duration)
{
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline) {
        const std::optional<Span> bar = program.bar();
        ASSERT_TRUE(isBarAt(bar, top))
            << "the bar left its place at " << top << ": it shows "
            << (bar ? "from row " + std::to_string(bar->top) : std::string("nowhere"));
    }
}

}  // namespace

TEST(Fall, AtFullSpeedFallsTenPixelsATickAndWrapsOnceToTheTop)
{
    Veltrand program;
    // 4 s is more than the 44 ticks of the pass from 50 to the first wrap and two passes more, so
    // that a wrap is seen whole even where a busy machine hides a frame now and then.
    const std::vector<Frame> frames = program.watchSquare(scaled(4s));
    SCOPED_TRACE("tops seen: " + listed(frames));

    for (const Frame& frame : frames) {
        if (frame.top) {
            EXPECT_EQ(*frame.top % 10, 0)
                << "a top of " << *frame.top << " is not a whole number of 10 px ticks";
        }
    }
    const std::vector<int> steps = fallSteps(frames);
    ASSERT_GE(steps.size(), 30u);
    EXPECT_EQ(median(clearlySeenSteps(frames, 10.0f)), 10);
    for (const int step : steps) {
        // A frame can pass unseen on a busy machine; a step is still whole ticks of 10.
        EXPECT_TRUE(step > 0 && step % 10 == 0) << "a step of " << step;
    }
    expectTicksEvery30Ms(frames, 10.0f);

    // Each wrap lands whole ticks below the top edge (a frame may pass unseen), and one seen
    // whole goes from 470 (or 480, out of sight) to 10, the whole square showing at once.
    int wraps = 0;
    bool wholeWrapSeen = false;
    for (size_t i = 1; i < frames.size(); ++i) {
        const std::optional<int>& before = frames[i - 1].top;
        const std::optional<int>& after = frames[i].top;
        if (after && (!before || after < before)) {
            ++wraps;
            EXPECT_TRUE(after > 0 && after.value_or(0) % 10 == 0)
                << "a wrap to " << after.value_or(0);
            wholeWrapSeen = wholeWrapSeen || (after == 10 && (!before || before == 470));
        }
    }
    ASSERT_GT(wraps, 0) << "the square never came back to the top";
    EXPECT_TRUE(wholeWrapSeen) << "no wrap was seen from 470 to 10";
}

struct DragCase {
    const char* what;
    int grabX, grabY;  // where the left button goes down, on the bar or its border
    int toY;           // where the pointer is dragged to
    float speed;       // the fall speed that follows, px per tick
};

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, MovesTheBarToThePointerAndTheSquareAtTheMappedSpeed)
{
    Veltrand program;
    program.moveTo(GetParam().grabX, GetParam().grabY);
    program.press(1);
    program.moveTo(GetParam().grabX, GetParam().toY);
    program.waitForBarAt(GetParam().toY);
    expectSpeedOnScreen(program, GetParam().speed);
    program.release(1);
    EXPECT_EQ(program.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Mapping, Drag,
    ::testing::Values(DragCase{"halfWay", scene::barColumn, 10, 240, 5.0f},
        DragCase{"quarterDown", scene::barColumn, 10, 120, 7.5f},
        DragCase{"aboveTheWindow", scene::barColumn, 10, -48, 11.0f},
        DragCase{"bottomEdgeStandsStill", scene::barColumn, 10, scene::height, 0.0f},
        DragCase{"belowTheWindowClimbs", scene::barColumn, 10, 528, -1.0f},
        DragCase{"grabbedByTopLeftBorder", scene::barLeft, 0, 360, 2.5f},
        DragCase{"grabbedByBottomRightBorder", scene::barLeft + scene::barWidth, scene::barHeight,
            240, 5.0f}),
    caseName);

struct MissCase {
    const char* what;
    unsigned int button;
    int x, y;
};

class Miss : public ::testing::TestWithParam<MissCase> {};

TEST_P(Miss, MovesNothing)
{
    Veltrand program;
    program.moveTo(GetParam().x, GetParam().y);
    program.press(GetParam().button);
    program.moveTo(GetParam().x, 240);
    expectBarStaysAt(program, 0, scaled(300ms));
    program.release(GetParam().button);
    expectSpeedOnScreen(program, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Presses, Miss,
    ::testing::Values(MissCase{"leftBesideTheBar", 1, scene::barLeft - 1, 10},
        MissCase{"leftJustBelowTheBar", 1, scene::barColumn, scene::barHeight + 1},
        MissCase{"middleOnTheBar", 2, scene::barColumn, 10},
        MissCase{"rightOnTheBar", 3, scene::barColumn, 10}),
    caseName);

struct ReleaseCase {
    const char* what;
    int releasedAt;  // the bar's top edge when the button went up
    bool reachable;  // whether a press on the window can still grab it
};

class Release : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, LeavesTheBarWithinReachOnlyWhileAnyOfItShowsInTheWindow)
{
    Veltrand program;
    program.moveTo(scene::barColumn, 10);
    program.press(1);
    program.moveTo(scene::barColumn, GetParam().releasedAt);
    program.waitForBarAt(GetParam().releasedAt);
    program.release(1);

    // Try to grab it again where it lies, or as near as the window allows.
    const int grabY = std::clamp(GetParam().releasedAt, 0, scene::height - 1);
    program.moveTo(scene::barColumn, grabY);
    program.press(1);
    program.moveTo(scene::barColumn, 240);
    if (GetParam().reachable) {
        program.waitForBarAt(240);
    } else {
        expectBarStaysAt(program, GetParam().releasedAt, scaled(300ms));
    }
    program.release(1);
}

INSTANTIATE_TEST_SUITE_P(Edges, Release,
    ::testing::Values(ReleaseCase{"lastVisibleRowAtTheBottom", 479, true},
        ReleaseCase{"atTheBottomEdge", 480, false},
        ReleaseCase{"lastVisibleRowAtTheTop", -19, true},
        ReleaseCase{"allButTheTopRowAbove", -20, true}, ReleaseCase{"justAboveTheTop", -21, false}),
    caseName);
