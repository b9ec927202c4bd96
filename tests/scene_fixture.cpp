// Saves the scene state as static initialisation left it and puts it back before every test.
#include "scene_fixture.h"

#include <tuple>

#include "gl_recorder.h"
#include "scene.h"

namespace {

template <typename State>
auto fields(State& s)
{
    return std::tie(s.windowWidth, s.windowHeight, s.shownWidth, s.shownHeight, s.squareX,
        s.squareY, s.squareSide, s.handleX, s.handleY, s.handleWidth, s.handleHeight, s.squareRed,
        s.squareGreen, s.squareBlue, s.maxSpeed, s.fallSpeed, s.dragging);
}

// The program's own variables, in the order of SceneState's fields.
auto liveScene()
{
    return std::tie(::windowWidth, ::windowHeight, ::shownWidth, ::shownHeight, ::squareX,
        ::squareY, ::squareSide, ::handleX, ::handleY, ::handleWidth, ::handleHeight, ::squareRed,
        ::squareGreen, ::squareBlue, ::maxSpeed, ::fallSpeed, ::dragging);
}

// Taken at the first test's set-up: main has started by then, so every static initialiser has run.
const SceneState& initialScene()
{
    static const SceneState initial = currentScene();
    return initial;
}

}  // namespace

bool SceneState::operator==(const SceneState& other) const
{
    return fields(*this) == fields(other);
}

std::ostream& operator<<(std::ostream& out, const SceneState& s)
{
    return out << "window " << s.windowWidth << "x" << s.windowHeight << " shown at "
               << s.shownWidth << "x" << s.shownHeight << ", square (" << s.squareX << ", "
               << s.squareY << ") side " << s.squareSide << ", bar (" << s.handleX << ", "
               << s.handleY << ") " << s.handleWidth << "x" << s.handleHeight << ", colour ("
               << s.squareRed << ", " << s.squareGreen << ", " << s.squareBlue << "), speed "
               << s.fallSpeed << " of " << s.maxSpeed << (s.dragging ? ", dragging" : "");
}

SceneState currentScene()
{
    SceneState state{};
    fields(state) = liveScene();
    return state;
}

void SceneTest::SetUp()
{
    liveScene() = fields(initialScene());
    recordedCalls().clear();
}
