// The speed slider (hit test, button, motion) and the colour keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_recorder.h"
#include "input.h"
#include "scene.h"
#include "scene_fixture.h"
#include "toolkit.h"

using Calls = std::vector<std::string>;

struct HitCase {
    float barTop;
    int x, y;
    bool inside;
};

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
    dragging = GetParam().draggingBefore;
    const SceneState before = currentScene();

    onMouseButton(GetParam().button, GetParam().state, GetParam().x, GetParam().y);

    SceneState expected = before;
    expected.dragging = GetParam().draggingAfter;
    EXPECT_EQ(currentScene(), expected);
    EXPECT_EQ(recordedCalls(), Calls{}) << "a button must not ask for a redraw";
}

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
    expected.handleY = static_cast<float>(GetParam().y);
    expected.fallSpeed = GetParam().expectedSpeed;

    onMouseMotion(GetParam().x, GetParam().y);

    EXPECT_EQ(currentScene(), expected);
    EXPECT_EQ(recordedCalls(), Calls{}) << "motion must not ask for a redraw";
}

INSTANTIATE_TEST_SUITE_P(Mapping, Motion,
    ::testing::Values(MotionCase{550, 0, 10.0f}, MotionCase{550, 120, 7.5f},
        MotionCase{550, 240, 5.0f}, MotionCase{550, 360, 2.5f}, MotionCase{550, 480, 0.0f},
        MotionCase{550, -48, 11.0f}, MotionCase{550, 528, -1.0f}, MotionCase{-300, 240, 5.0f},
        MotionCase{9000, 120, 7.5f}));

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
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 520, 15);
    onMouseMotion(520, 360);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 520, 360);
    onMouseMotion(520, 0);
    EXPECT_EQ(handleY, 360.0f);
    EXPECT_EQ(fallSpeed, 2.5f);
    EXPECT_FALSE(dragging);
}

struct KeyCase {
    const char* what;
    unsigned char key;
    float red, green, blue;  // the colour after the key, from a start of (0, 0, 1)
};

class Key : public SceneTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Key, PaintsTheSquareAndAsksForARedraw)
{
    squareRed = 0.0f;
    squareGreen = 0.0f;
    squareBlue = 1.0f;
    SceneState expected = currentScene();
    expected.squareRed = GetParam().red;
    expected.squareGreen = GetParam().green;
    expected.squareBlue = GetParam().blue;

    onKey(GetParam().key, 320, 240);

    EXPECT_EQ(currentScene(), expected);
    EXPECT_EQ(recordedCalls(), Calls{"glutPostRedisplay()"});
}

INSTANTIATE_TEST_SUITE_P(Keys, Key,
    ::testing::Values(KeyCase{"y", 'y', 1.0f, 1.0f, 0.0f}, KeyCase{"g", 'g', 0.0f, 1.0f, 0.0f},
        KeyCase{"r", 'r', 1.0f, 0.0f, 0.0f}, KeyCase{"capitalY", 'Y', 0.0f, 0.0f, 1.0f},
        KeyCase{"capitalG", 'G', 0.0f, 0.0f, 1.0f}, KeyCase{"capitalR", 'R', 0.0f, 0.0f, 1.0f},
        KeyCase{"escape", 27, 0.0f, 0.0f, 1.0f}, KeyCase{"otherLetter", 'b', 0.0f, 0.0f, 1.0f},
        KeyCase{"byteAbove127", 0xF9, 0.0f, 0.0f, 1.0f}),
    caseName);
