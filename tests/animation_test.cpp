// The fall tick: how far the square moves, when it wraps, and the re-arming of the next tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation.h"
#include "gl_recorder.h"
#include "scene.h"
#include "scene_fixture.h"

using Calls = std::vector<std::string>;
using Fall = SceneTest;

TEST_F(Fall, FromTheStartTheSquareReaches480UnwrappedThenWrapsTo10)
{
    // Exact float comparison holds because these whole numbers are represented exactly. Tick 43
    // gives 50 + 430 = 480, which is not greater than the height, so nothing wraps yet.
    for (int tick = 1; tick <= 43; ++tick) {
        stepFall(1);
        ASSERT_EQ(squareY, 50.0f + 10.0f * static_cast<float>(tick)) << "after tick " << tick;
    }
    // Tick 44 reaches 490, and 490 - 480 leaves 10.
    stepFall(1);
    EXPECT_EQ(squareY, 10.0f);
}

struct FallCase {
    // Also becomes the test case's name through caseName, so it must be unique and a valid
    // identifier part.
    const char* what;
    float startY;
    float speed;
    float expectedY;
};

class FallTick : public SceneTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTick, MovesByTheSpeedAndWrapsOnceStrictlyPastTheBottom)
{
    squareY = GetParam().startY;
    fallSpeed = GetParam().speed;
    stepFall(1);
    EXPECT_EQ(squareY, GetParam().expectedY);
}

// 479 + 1000 = 1479, less 480 once, is 999; a modulo would give 39.
INSTANTIATE_TEST_SUITE_P(Cases, FallTick,
    ::testing::Values(FallCase{"landsExactlyOnTheBottom", 470.0f, 10.0f, 480.0f},
        FallCase{"passesTheBottom", 475.0f, 10.0f, 5.0f},
        FallCase{"justPastTheBottom", 480.0f, 0.5f, 0.5f},
        FallCase{"slowSpeed", 100.0f, 2.5f, 102.5f}, FallCase{"standsStill", 123.0f, 0.0f, 123.0f},
        FallCase{"oneSubtractionNotAModulo", 479.0f, 1000.0f, 999.0f},
        FallCase{"climbsAboveTheTop", 5.0f, -20.0f, -15.0f},
        FallCase{"keepsClimbingWithoutWrap", -1000.0f, -1.0f, -1001.0f},
        FallCase{"comesBackDownFromAbove", -1000.0f, 11.0f, -989.0f}),
    caseName);

TEST_F(Fall, EveryTickRearmsItselfBeforeAskingForARedraw)
{
    // Falling, standing still and climbing: a tick that skipped re-arming at speed 0 would stop
    // the clock for good.
    for (const float speed : {10.0f, 0.0f, -1.0f}) {
        fallSpeed = speed;
        recordedCalls().clear();
        // The 7 must not reappear in the re-armed timer, which passes 1.
        stepFall(7);
        EXPECT_EQ(recordedCalls(), (Calls{"glutTimerFunc(30, stepFall, 1)", "glutPostRedisplay()"}))
            << "at speed " << speed;
    }
}

TEST_F(Fall, TickMovesOnlyTheSquare)
{
    // From 50 at speed 10 the square reaches 60, far from the wrap, so plain addition predicts it.
    SceneState expected = currentScene();
    expected.squareY += expected.fallSpeed;
    stepFall(1);
    EXPECT_EQ(currentScene(), expected);
}
