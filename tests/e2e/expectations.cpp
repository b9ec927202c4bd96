// Checks that several end-to-end tests share.
// GoogleTest goes before Xlib, whose macros (None, Bool) its headers use as names.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <numeric>

#include "expectations.h"
#include "harness/process_stats.h"

namespace {

// A look can catch a large window's frame half drawn: the X server takes the program's picture
// in pieces from the top, and then the square's top edge shows between the two frames' (seen
// at 1024 by 768 on sway, a few looks in a hundred on a busy machine). That splits one step into
// two, each shorter than the usual step, that together make one: they count as the one.
std::vector<int> mendHalfDrawnLooks(const std::vector<int>& steps)
{
    if (steps.empty()) {
        return steps;
    }
    const int usual = median(steps);
    std::vector<int> mended;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i + 1 < steps.size() && steps[i] < usual - 1 && steps[i + 1] < usual - 1
            && std::abs(steps[i] + steps[i + 1] - usual) <= 1) {
            mended.push_back(steps[i] + steps[i + 1]);
            ++i;
        } else {
            mended.push_back(steps[i]);
        }
    }
    return mended;
}

}  // namespace

void expectTheBarDraggedWhereItIsDrawnToSetTheSpeedInSceneUnits(Veltrand& program)
{
    const int grabX = program.shownColumn(scene::barColumn);
    const int toY = program.shownHeight() / 4;
    program.moveTo(grabX, program.shownRow(scene::barHeight / 2));
    program.press(1);
    program.moveTo(grabX, toY);
    program.waitForBarRowAt(toY);

    const double sceneSpeed = 10.0 * (1.0 - static_cast<double>(toY) / program.shownHeight());
    const double shownSpeed = sceneSpeed * program.shownHeight() / scene::height;
    const std::vector<Frame> frames = program.watchSquare(scaled(2s));
    std::vector<int> singleTicks;
    for (const int step : mendHalfDrawnLooks(fallSteps(frames))) {
        // A step over two ticks, where a frame passed unseen, is not.
        if (step < 1.5 * shownSpeed) {
            singleTicks.push_back(step);
        }
    }
    program.release(1);
    ASSERT_GE(singleTicks.size(), 15u) << "too few single ticks seen";
    const double mean = std::accumulate(singleTicks.begin(), singleTicks.end(), 0.0)
        / static_cast<double>(singleTicks.size());
    EXPECT_NEAR(mean, shownSpeed, 0.5) << "rows a tick, for " << sceneSpeed << " px in the scene";
    EXPECT_EQ(program.output(), "");
}

void expectClosesCleanly(VirtualScreen& screen, Window window, Process& program)
{
    screen.closeWindow(window);
    const auto closed = Clock::now();
    const std::optional<int> status = waitForExitGiven(program, &screen, scaled(waits::ending));
    if (!status) {
        FAIL() << "still running " << inSeconds(scaled(waits::ending))
               << " of its own time and its servers' after its window was closed ("
               << inSeconds(Clock::now() - closed)
               << " passed); its threads: " << threadStates(program.pid());
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(target().output(program), "") << "the program must print nothing";
}

void expectClosesCleanly(Veltrand& program)
{
    expectClosesCleanly(program.screen(), program.window(), program.process());
}
