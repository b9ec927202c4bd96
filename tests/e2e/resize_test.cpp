// A window of another size than the design's, as a window manager makes it by maximizing or
// tiling it: the whole scene shows stretched over it, and the bar is dragged where it is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "case_name.h"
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

// The bar, grabbed where it is drawn and dragged a quarter of the way down, shows its top edge
// under the pointer, and the square falls at the speed that the height sets in scene units:
// 10 px a tick at the top, none at the bottom, a tick's step stretched as the scene is.
TEST_P(Resized, TheBarIsDraggedWhereItIsDrawnAndSetsTheSpeedInSceneUnits)
{
    Veltrand program;
    program.resize(GetParam().width, GetParam().height);

    const int grabX = program.shownColumn(scene::barColumn);
    const int toY = program.shownHeight() / 4;
    program.moveTo(grabX, program.shownRow(scene::barHeight / 2));
    program.press(1);
    program.moveTo(grabX, toY);
    std::optional<Span> bar;
    const bool moved = pollUntil(
        [&] { return (bar = program.bar()) && std::abs(bar->top - toY) <= 1; },
        scaled(waits::change));
    ASSERT_TRUE(moved) << "the bar's drawn top edge did not come to the pointer at row " << toY
                       << ": it shows "
                       << (bar ? "from row " + std::to_string(bar->top) : std::string("nowhere"));

    const double sceneSpeed = 10.0 * (1.0 - static_cast<double>(toY) / program.shownHeight());
    const double shownSpeed = sceneSpeed * program.shownHeight() / scene::height;
    const std::vector<Frame> frames = program.watchSquare(scaled(2s));
    std::vector<int> singleTicks;
    for (const int step : fallSteps(frames)) {
        if (step < 1.5 * shownSpeed) {  // a step over two ticks, where a frame passed unseen, is not
            singleTicks.push_back(step);
        }
    }
    ASSERT_GE(singleTicks.size(), 15u) << "too few single ticks seen";
    const double mean = std::accumulate(singleTicks.begin(), singleTicks.end(), 0.0)
        / static_cast<double>(singleTicks.size());
    EXPECT_NEAR(mean, shownSpeed, 0.5) << "rows a tick, for " << sceneSpeed << " px in the scene";
    program.release(1);
    EXPECT_EQ(program.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Resized,
    ::testing::Values(SizeCase{"maximized", 1024, 731}, SizeCase{"tiled", 512, 768},
        SizeCase{"halfTheDesignSize", 320, 240}, SizeCase{"widerThanTall", 1000, 300},
        SizeCase{"tallerThanWide", 300, 700}),
    caseName);

