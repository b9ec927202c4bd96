// A window of another size than the design's, as a window manager makes it by maximizing or
// tiling it: the whole scene shows stretched over it, and the bar is dragged where it is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <utility>

#include "case_name.h"
#include "expectations.h"
#include "harness/veltrand.h"

namespace {

struct SizeCase {
    const char* what;
    int width, height;
};

void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << size.width << " by " << size.height;
}

class Resized : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

TEST_P(Resized, TheBarIsDraggedWhereItIsDrawnAndSetsTheSpeedInSceneUnits)
{
    Veltrand program;
    if (!target().followsOutsideResizes(program.screen().managesWindows())) {
        GTEST_SKIP() << "this target's window keeps its size when its X window is resized";
    }
    program.resize(GetParam().width, GetParam().height);
    expectTheBarDraggedWhereItIsDrawnToSetTheSpeedInSceneUnits(program);
}

// Maximized and tiled on a 1024 by 768 screen, as they fit inside every frame of the desktops
// tested: under KWin 5's 41 px title bar, between KWin 6's 1 px side borders. A window manager
// keeps the whole frame on the screen.
INSTANTIATE_TEST_SUITE_P(Sizes, Resized,
    ::testing::Values(SizeCase{"maximized", 1022, 727}, SizeCase{"tiled", 512, 727},
        SizeCase{"halfTheDesignSize", 320, 240}, SizeCase{"widerThanTall", 1000, 300},
        SizeCase{"tallerThanWide", 300, 700}),
    caseName);

// Resized every few milliseconds while the bar is dragged, the window loses neither the drag nor
// a motion: once the sizes stop changing, the last motion leaves the bar's drawn top edge under
// the pointer, and a release ends the drag there.
TEST(Resizing, AStormOfSizesDuringADragLosesNothing)
{
    if (target().isWindowsBuild()) {
        // HACK: Wine 8 and 10: a person cannot resize a Windows window while a button is held in
        // it. Under Wine, a drag outlasts one size given to its X window from outside, but not a
        // storm of them.
        GTEST_SKIP() << "no resize from outside during a drag on Windows";
    }
    Veltrand program;
    program.moveTo(scene::barColumn, scene::barHeight / 2);
    program.press(1);
    // HACK: mutter 48: the drag holds before the storm begins, since there a size given just after
    // the press may reach the program before it, which then takes the press where the bar no longer
    // is.
    const int draggedTo = 60;
    program.moveTo(scene::barColumn, draggedTo);
    program.waitForBarRowAt(draggedTo);
    const std::pair<int, int> sizes[] = {{800, 600}, {400, 300}, {1000, 700}, {640, 480}};
    for (int step = 0; step < 200; ++step) {
        const auto [width, height] = sizes[step % 4];
        program.screen().resizeWindow(program.window(), width, height, false);
        if (step % 10 == 0) {  // within the window at every size
            program.moveTo(300, 100 + step / 4);
        }
        std::this_thread::sleep_for(3ms);
    }
    program.resize(800, 600, false);
    const int toY = 450;
    program.moveTo(program.shownColumn(scene::barColumn), toY);
    program.waitForBarRowAt(toY);
    program.release(1);
    program.moveTo(program.shownColumn(scene::barColumn), 100);
    std::this_thread::sleep_for(scaled(300ms));
    const std::optional<Span> bar = program.bar();
    EXPECT_TRUE(bar && std::abs(bar->top - toY) <= 1) << "the bar moved after the release";
    EXPECT_EQ(program.output(), "");
}
