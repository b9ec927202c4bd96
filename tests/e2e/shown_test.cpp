// The window as a desktop shows it to a person, read off the screen the desktop draws on: each of
// the window's pixels there as a square of the desktop's scale, and input landing where it shows.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "harness/veltrand.h"

namespace {

// The picture with each pixel made a square of `scale` pixels a side.
Image enlarged(const Image& picture, int scale)
{
    Image result{picture.width * scale, picture.height * scale, {}};
    result.pixels.reserve(static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            result.pixels.push_back(picture.at(x / scale, y / scale));
        }
    }
    return result;
}

// Whether the pixel of the picture lies where a desktop that smooths what it enlarges may blend
// two colours: next to a pixel of another colour, or at the rim, next to the window's frame.
bool onAnEdge(const Image& picture, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height
                || picture.at(nx, ny) != picture.at(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// How the picture shown differs from the one expected away from the edges of its colours.
std::string differencesAwayFromEdges(const Image& shown, const Image& expected)
{
    return differences(
        shown, expected, [&expected](int x, int y) { return onAnEdge(expected, x, y); });
}

}  // namespace

TEST(Shown, TheDesktopShowsEachPixelAtItsScaleAndInputLandsWhereItShows)
{
    Veltrand program;
    if (!program.screen().shownPicture(program.window())) {
        GTEST_SKIP() << "the program's own X server is what shows";
    }
    // The bar, grabbed where it shows and dragged to the bottom edge, stops the square, so that
    // the two readings below see one frame; a key then paints it.
    program.moveTo(scene::barColumn, scene::barHeight / 2);
    program.press(1);
    program.moveTo(scene::barColumn, scene::height);
    program.waitForBarAt(scene::height);
    program.release(1);
    program.moveTo(320, 400);  // keys go to the window under the pointer
    program.paintWith(XK_g, green);
    program.moveTo(scene::width + 100, scene::height / 2);  // the desktop draws the pointer too

    // The desktop draws a frame some time after the program has: the picture that it shows
    // must come to match the window's own within waits::change.
    const Image expected = enlarged(program.image(), program.screen().outputScale());
    Image shown;
    const bool matches = pollUntil(
        [&] {
            shown = program.screen().shownPicture(program.window()).value_or(Image{});
            return differencesAwayFromEdges(shown, expected).empty();
        },
        scaled(waits::change));
    ASSERT_FALSE(shown.pixels.empty()) << "the desktop's screen could not be read";
    EXPECT_TRUE(matches) << "at scale " << program.screen().outputScale() << ", "
                         << differencesAwayFromEdges(shown, expected) << " "
                         << keepEvidence(shown, "seen") << " "
                         << keepEvidence(expected, "expected");
}
