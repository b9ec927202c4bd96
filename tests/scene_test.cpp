// The scene's initial state, the view set-up and the drawing of the picture.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "gl_recorder.h"
#include "scene.h"
#include "scene_fixture.h"

using Calls = std::vector<std::string>;
using Scene = SceneTest;

// The fixture copies state through tuples, which convert between int and float without an error,
// so only these compile-time checks would catch a changed type.
static_assert(
    std::is_same_v<decltype(windowWidth), int> && std::is_same_v<decltype(windowHeight), int>);
static_assert(
    std::is_same_v<decltype(squareY), float> && std::is_same_v<decltype(fallSpeed), float>);
static_assert(std::is_same_v<decltype(dragging), bool>);

TEST_F(Scene, StartsYellowAtTheTopWithTheBarAtFullSpeed)
{
    // Values follow SceneState's declaration order: both sizes 640x480, square at (200, 50) with
    // side 100, bar at (500, 0) sized 100x20, colour, maximum speed, fall speed, dragging.
    const SceneState expected{640, 480, 640, 480, 200.0f, 50.0f, 100.0f, 500.0f, 0.0f, 100.0f,
        20.0f, 1.0f, 1.0f, 0.0f, 10.0f, 10.0f, false};
    EXPECT_EQ(currentScene(), expected);
    EXPECT_EQ(fallSpeed, maxSpeed);
}

// The projection keeps the design size; the viewport follows the window, so the scene stretches.
TEST_F(Scene, AReshapeStretchesTheSceneOverTheWindowAndKeepsItsSize)
{
    // Starting from a full copy makes the comparison also catch a write to a field that should
    // stay as it was.
    SceneState expected = currentScene();
    expected.shownWidth = 1024;
    expected.shownHeight = 731;
    onReshape(1024, 731);
    EXPECT_EQ(currentScene(), expected);
    EXPECT_EQ(recordedCalls(), Calls{"glViewport(0, 0, 1024, 731)"});
}

TEST_F(Scene, SetUpViewMakesABlueBackgroundAndAProjectionWithYDownward)
{
    setUpView();
    // gluOrtho2D takes bottom before top, so 480 then 0 puts y = 0 at the upper edge.
    EXPECT_EQ(recordedCalls(),
        (Calls{
            "glClearColor(0, 0, 1, 0)",
            "glMatrixMode(GL_PROJECTION)",
            "gluOrtho2D(0, 640, 480, 0)",
            "glMatrixMode(GL_MODELVIEW)",
        }));
}

TEST_F(Scene, DrawSceneClearsPaintsSquareThenBarAndSwapsLast)
{
    drawScene();
    EXPECT_EQ(recordedCalls(),
        (Calls{
            "glClear(GL_COLOR_BUFFER_BIT)",
            "glColor3f(1, 1, 0)",
            "glRectf(200, 50, 300, 150)",
            "glColor3f(1, 0, 0)",
            "glRectf(500, 0, 600, 20)",
            "glutSwapBuffers()",
        }));
}

TEST_F(Scene, DrawSceneFollowsTheStateAndChangesNone)
{
    // Expected corners are position plus size: -30.5 + 100 = 69.5, and 470 + 20 = 490, past the
    // 480 height, so drawing must not clamp. The bar stays red whatever the square's colour.
    squareY = -30.5f;
    handleY = 470.0f;
    squareRed = 0.0f;
    squareBlue = 1.0f;
    // Taken after the edits above, so the last check sees only what drawScene writes.
    const SceneState before = currentScene();

    drawScene();

    EXPECT_EQ(recordedCalls(),
        (Calls{
            "glClear(GL_COLOR_BUFFER_BIT)",
            "glColor3f(0, 1, 1)",
            "glRectf(200, -30.5, 300, 69.5)",
            "glColor3f(1, 0, 0)",
            "glRectf(500, 470, 600, 490)",
            "glutSwapBuffers()",
        }));
    EXPECT_EQ(currentScene(), before);
}
