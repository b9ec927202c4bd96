// The window on a tiling window manager, which gives it the whole of its tile: alone on the
// screen, beside or below another window, or halved when another one opens beside it. The scene
// shows stretched over the tile, the bar is dragged where it is drawn, and the window closes as
// the window manager's key for it asks.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "case_name.h"
#include "expectations.h"
#include "harness/veltrand.h"

namespace {

using Split = VirtualScreen::Split;

struct TileCase {
    const char* what;
    // A window of another program's opened before the program's, or after it, and how it
    // shares the tile.
    std::optional<Split> before, after;
    // The program's tile, as fractions of the screen.
    int widthDivisor, heightDivisor;
};

void PrintTo(const TileCase& tile, std::ostream* out) { *out << tile.what; }

class Tiled : public ::testing::TestWithParam<TileCase> {};

}  // namespace

TEST_P(Tiled, TheSceneFillsTheTileAndTheBarIsDraggedWhereItIsDrawn)
{
    const TileCase& tile = GetParam();
    std::unique_ptr<VirtualScreen> screen = makeScreen();
    if (!screen->tiles()) {
        GTEST_SKIP() << "this screen's window manager tiles no windows";
    }
    const int screenWidth = DisplayWidth(screen->display(), DefaultScreen(screen->display()));
    const int screenHeight = DisplayHeight(screen->display(), DefaultScreen(screen->display()));
    if (tile.before) {
        screen->openNeighbour(*tile.before);
    }
    Veltrand program(std::move(screen));
    if (tile.after) {
        program.screen().openNeighbour(*tile.after);
    }
    program.waitUntilStretchedOver(
        screenWidth / tile.widthDivisor, screenHeight / tile.heightDivisor);
    expectTheBarDraggedWhereItIsDrawnToSetTheSpeedInSceneUnits(program);
    expectClosesCleanly(program);
}

INSTANTIATE_TEST_SUITE_P(Tiling, Tiled,
    ::testing::Values(TileCase{"alone", std::nullopt, std::nullopt, 1, 1},
        TileCase{"besideAnother", Split::beside, std::nullopt, 2, 1},
        TileCase{"belowAnother", Split::below, std::nullopt, 1, 2},
        TileCase{"joinedByAnotherBeside", std::nullopt, Split::beside, 2, 1}),
    caseName);
