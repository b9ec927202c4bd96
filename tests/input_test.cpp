// The speed slider (hit test, button, motion) and the colour keys.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gl_recorder.h"
#include "input.h"
#include "scene.h"
#include "scene_fixture.h"
#include "toolkit.h"

using Calls = std::vector<std::string>;

// One pointer position and whether it should hit the bar when the bar's top edge is at barTop.
struct HitCase {
    float barTop;
    int x, y;
    bool inside;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in failure
// messages, so it must stay in the namespace of HitCase.
void PrintTo(const HitCase& hit, std::ostream* out)
{
    *out << "(" << hit.x << ", " << hit.y << ") with the bar's top at " << hit.barTop;
}

class HitTest : public SceneTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, CountsTheBordersAsPartOfTheBar)
{
    handleY = GetParam().barTop;
    EXPECT_EQ(isInHandle(GetParam().x, GetParam().y), GetParam().inside);
}

// The bar spans x from 500 to 600 and 20 units down from its top, all four borders included. With
// the top at 240, rows 240 and 260 hit while 239 and 261 miss. With the top at -20, only the
// bottom border is still in view, and row 0 hits it.
INSTANTIATE_TEST_SUITE_P(Edges, HitTest,
    ::testing::Values(HitCase{0.0f, 500, 0, true}, HitCase{0.0f, 600, 20, true},
        HitCase{0.0f, 550, 10, true}, HitCase{0.0f, 499, 10, false}, HitCase{0.0f, 601, 10, false},
        HitCase{0.0f, 550, -1, false}, HitCase{0.0f, 550, 21, false},
        HitCase{240.0f, 550, 240, true}, HitCase{240.0f, 550, 260, true},
        HitCase{240.0f, 550, 239, false}, HitCase{240.0f, 550, 261, false},
        HitCase{240.0f, 550, 10, false}, HitCase{-20.0f, 550, 0, true},
        HitCase{479.0f, 550, 479, true}));

struct ButtonCase {
    const char* what;
    int button, state, x, y;
    bool draggingBefore, draggingAfter;
};

class Button : public SceneTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Button, StartsADragOnlyWithALeftPressOnTheBarAndEndsItOnAnyLeftRelease)
{
    // Set before the snapshot, so that the expected state differs from it in nothing but the drag
    // flag.
    dragging = GetParam().draggingBefore;
    const SceneState before = currentScene();

    onMouseButton(GetParam().button, GetParam().state, GetParam().x, GetParam().y);

    SceneState expected = before;
    expected.dragging = GetParam().draggingAfter;
    // Comparing the whole scene also catches a button that moves the bar or changes the speed or
    // colour.
    EXPECT_EQ(currentScene(), expected);
    EXPECT_EQ(recordedCalls(), Calls{}) << "a button must not ask for a redraw";
}

// A left press beside the bar does not end a drag already under way, and releasing another button
// does not either. The left release at (-40, 900) lies outside the window and must still end the
// drag.
INSTANTIATE_TEST_SUITE_P(Cases, Button,
    ::testing::Values(
        ButtonCase{"leftPressOnBar", GLUT_LEFT_BUTTON, GLUT_DOWN, 550, 10, false, true},
        ButtonCase{"leftPressOnBorder", GLUT_LEFT_BUTTON, GLUT_DOWN, 600, 20, false, true},
        ButtonCase{"leftPressBesideBar", GLUT_LEFT_BUTTON, GLUT_DOWN, 499, 10, false, false},
        ButtonCase{
            "leftPressBesideBarWhileDragging", GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 300, true, true},
        ButtonCase{"leftReleaseOnBar", GLUT_LEFT_BUTTON, GLUT_UP, 550, 10, true, false},
        ButtonCase{"leftReleaseAnywhere", GLUT_LEFT_BUTTON, GLUT_UP, -40, 900, true, false},
        ButtonCase{"leftReleaseWithoutDrag", GLUT_LEFT_BUTTON, GLUT_UP, 550, 10, false, false},
        ButtonCase{"rightPressOnBar", GLUT_RIGHT_BUTTON, GLUT_DOWN, 550, 10, false, false},
        ButtonCase{"middlePressOnBar", GLUT_MIDDLE_BUTTON, GLUT_DOWN, 550, 10, false, false},
        ButtonCase{"rightReleaseWhileDragging", GLUT_RIGHT_BUTTON, GLUT_UP, 550, 10, true, true},
        ButtonCase{"middleReleaseWhileDragging", GLUT_MIDDLE_BUTTON, GLUT_UP, 550, 10, true, true}),
    caseName);

struct MotionCase {
    int x, y;
    float expectedSpeed;
};

void PrintTo(const MotionCase& motion, std::ostream* out)
{
    *out << "pointer at (" << motion.x << ", " << motion.y << ")";
}

class Motion : public SceneTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(Motion, WhileDraggingTheBarFollowsThePointerAndSetsTheSpeed)
{
    dragging = true;
    SceneState expected = currentScene();
    // The bar's top goes exactly to the pointer's row, wherever on the bar it was grabbed.
    expected.handleY = static_cast<float>(GetParam().y);
    expected.fallSpeed = GetParam().expectedSpeed;

    onMouseMotion(GetParam().x, GetParam().y);

    EXPECT_EQ(currentScene(), expected);
    EXPECT_EQ(recordedCalls(), Calls{}) << "motion must not ask for a redraw";
}

// The speed is 10 * (480 - y) / 480, so y = 120 gives 10 * 360 / 480 = 7.5. Nothing is clamped:
// -48 gives 11 and 528 gives -1, an upward speed. The last two cases show that x plays no part
// once a drag is on.
INSTANTIATE_TEST_SUITE_P(Mapping, Motion,
    ::testing::Values(MotionCase{550, 0, 10.0f}, MotionCase{550, 120, 7.5f},
        MotionCase{550, 240, 5.0f}, MotionCase{550, 360, 2.5f}, MotionCase{550, 480, 0.0f},
        MotionCase{550, -48, 11.0f}, MotionCase{550, 528, -1.0f}, MotionCase{-300, 240, 5.0f},
        MotionCase{9000, 120, 7.5f}));

// TEST_F runs this once on the same fixture, without a parameter, so GetParam() must not be called
// here. Row 479 gives a speed of about 0.0208, small but not zero.
TEST_F(Motion, TheLowestVisibleBarStillMovesTheSquare)
{
    dragging = true;
    onMouseMotion(550, 479);
    EXPECT_FLOAT_EQ(fallSpeed, 10.0f / 480.0f);
}

TEST_F(Motion, WithoutADragChangesNothing)
{
    const SceneState before = currentScene();
    for (const int y : {0, 240, 528}) {
        onMouseMotion(550, y);
    }
    EXPECT_EQ(currentScene(), before);
}

TEST_F(Motion, ADragEndsWithBarAndSpeedWhereTheyAre)
{
    // Row 15 hits the bar only because the scene starts with the bar's top near 0; the drag
    // depends on that starting state.
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 520, 15);
    onMouseMotion(520, 360);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 520, 360);
    // Were the drag still on, this motion would put the bar at 0 and the speed at 10.
    onMouseMotion(520, 0);
    EXPECT_EQ(handleY, 360.0f);
    EXPECT_EQ(fallSpeed, 2.5f);
    EXPECT_FALSE(dragging);
}

// A window of another size shows the whole scene stretched over it: the bar is grabbed and moved
// where it is drawn, and its height maps to the speed in scene units.
struct SizeCase {
    const char* what;
    int width, height;
    int pressX, pressY;    // on the drawn bar, its top at 0
    int besideX, besideY;  // a pixel past the drawn bar's edge
    int moveY;
    float barTop, speed;  // afterwards, in scene units
};

class WindowSize : public SceneTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSize, TheBarIsGrabbedAndMovedWhereTheWindowShowsIt)
{
    const SizeCase& size = GetParam();
    onReshape(size.width, size.height);
    // Drops whatever the reshape logged, so the last check sees only calls made by the pointer
    // handlers.
    recordedCalls().clear();

    // The miss has to come first: a press beside the bar leaves a running drag on, so after a hit
    // this check could not pass.
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, size.besideX, size.besideY);
    EXPECT_FALSE(dragging) << "a press past the drawn bar's edge";
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, size.pressX, size.pressY);
    EXPECT_TRUE(dragging) << "a press on the drawn bar";
    onMouseMotion(size.pressX, size.moveY);

    // Scaling from pixels to scene units rounds, hence a tolerance instead of exact equality.
    EXPECT_NEAR(handleY, size.barTop, 1e-3);
    EXPECT_NEAR(fallSpeed, size.speed, 1e-5);
    EXPECT_EQ(recordedCalls(), Calls{});
}

// Pixels scale by 640 / width and 480 / height. At 1024 by 731 the bar's left edge is drawn at 500
// * 1024 / 640 = 800, so 799 misses; row 365 becomes 365 * 480 / 731 = 239.67, which gives a speed
// of 5.00684. In the last case the miss is below the bar instead: row 41 is 20.5 in scene units,
// just past 20.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize,
    ::testing::Values(SizeCase{"maximized", 1024, 731, 800, 0, 799, 15, 365, 239.67168f, 5.00684f},
        SizeCase{"tiled", 1276, 984, 1100, 30, 996, 30, 492, 240.0f, 5.0f},
        SizeCase{"halfTheDesignSize", 320, 240, 275, 5, 249, 5, 60, 120.0f, 7.5f},
        SizeCase{"widerThanTall", 1280, 480, 1100, 10, 998, 10, 240, 240.0f, 5.0f},
        SizeCase{"tallerThanWide", 640, 960, 550, 40, 550, 41, 720, 360.0f, 2.5f}),
    caseName);

// A minimized window, or one reported with no width or height: a press grabs nothing and a
// motion moves nothing, and a release still ends a drag.
TEST_F(WindowSize, WithNoWidthOrHeightThePointerChangesNothingButARelease)
{
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 480}, std::pair{640, 0}}) {
        onReshape(width, height);
        // Taken after the reshape, so that only the press is judged.
        SceneState expected = currentScene();
        onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 550, 10);
        EXPECT_EQ(currentScene(), expected) << width << " by " << height << ", a press on the bar";

        // Set by hand, since no press can start a drag at these sizes. The snapshot is then taken
        // again to include the flag.
        dragging = true;
        expected = currentScene();
        onMouseMotion(550, 240);
        EXPECT_EQ(currentScene(), expected) << width << " by " << height << ", a motion";

        // This also leaves the flag off for the next size, where the press check could not notice
        // a grab if a drag were already on.
        onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 550, 240);
        EXPECT_FALSE(dragging) << width << " by " << height << ", a release";
    }
}

struct KeyCase {
    const char* what;
    unsigned char key;
    float red, green, blue;  // the colour after the key, from a start of (0, 0, 1)
};

class Key : public SceneTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Key, PaintsTheSquareAndAsksForARedraw)
{
    // The start is blue, a colour none of the three keys paints, so each of them makes a visible
    // change.
    squareRed = 0.0f;
    squareGreen = 0.0f;
    squareBlue = 1.0f;
    SceneState expected = currentScene();
    expected.squareRed = GetParam().red;
    expected.squareGreen = GetParam().green;
    expected.squareBlue = GetParam().blue;

    onKey(GetParam().key, 320, 240);

    EXPECT_EQ(currentScene(), expected);
    // Exactly one redraw is requested for every key in the list, even one that leaves the colour
    // alone.
    EXPECT_EQ(recordedCalls(), Calls{"glutPostRedisplay()"});
}

// Only the lower-case letters paint; capitals keep the blue start. 0xF9 is 'y' (0x79) with the top
// bit set, so a handler that looked at the low seven bits alone would wrongly paint yellow.
INSTANTIATE_TEST_SUITE_P(Keys, Key,
    ::testing::Values(KeyCase{"y", 'y', 1.0f, 1.0f, 0.0f}, KeyCase{"g", 'g', 0.0f, 1.0f, 0.0f},
        KeyCase{"r", 'r', 1.0f, 0.0f, 0.0f}, KeyCase{"capitalY", 'Y', 0.0f, 0.0f, 1.0f},
        KeyCase{"capitalG", 'G', 0.0f, 0.0f, 1.0f}, KeyCase{"capitalR", 'R', 0.0f, 0.0f, 1.0f},
        KeyCase{"escape", 27, 0.0f, 0.0f, 1.0f}, KeyCase{"otherLetter", 'b', 0.0f, 0.0f, 1.0f},
        KeyCase{"byteAbove127", 0xF9, 0.0f, 0.0f, 1.0f}),
    caseName);
