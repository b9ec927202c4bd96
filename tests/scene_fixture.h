// The fixture of the unit tests: every test starts from the program's initial scene state and an
// empty call log, and can compare the whole state before and after a call.
#pragma once

#include <gtest/gtest.h>

#include "case_name.h"

#include <ostream>

struct SceneState {
    int windowWidth, windowHeight, shownWidth, shownHeight;
    float squareX, squareY, squareSide;
    float handleX, handleY, handleWidth, handleHeight;
    float squareRed, squareGreen, squareBlue;
    float maxSpeed, fallSpeed;
    bool dragging;

    bool operator==(const SceneState& other) const;
};

std::ostream& operator<<(std::ostream& out, const SceneState& state);

// The program's scene state as it is now.
SceneState currentScene();

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
};
