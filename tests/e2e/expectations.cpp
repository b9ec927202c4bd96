// Checks that several end-to-end tests share.
// GoogleTest goes before Xlib, whose macros (None, Bool) its headers use as names.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <numeric>

#include "expectations.h"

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
    for (const int step : fallSteps(frames)) {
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
    const std::optional<int> status = program.waitForExit(scaled(waits::ending));
    if (!status) {
        FAIL() << "still running " << inSeconds(scaled(waits::ending))
               << " after its window was closed";
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(target().output(program), "") << "the program must print nothing";
}

void expectClosesCleanly(Veltrand& program)
{
    expectClosesCleanly(program.screen(), program.window(), program.process());
}
