// The speed slider and the colour keys. The pointer callbacks ask for no redraw: the next tick,
// due within 30 ms, shows what they changed.
#include "input.h"

#include "scene.h"
#include "toolkit.h"

namespace {

// Where the window pixel (x, y) lies in the scene. The picture stretches the whole scene over the
// window, whatever its size (the projection keeps the design size while the viewport follows the
// window), so the pointer is mapped by the same ratio, in double so that at the design size every
// pixel maps to itself exactly. The size is the one the window had when the event came, as the
// reshape callback last kept it: a query of the size now may already answer with a later one.
// A minimized window, or one that a platform reports with no width or height, shows no scene to
// point at: false, and nothing mapped.
bool toScene(int x, int y, float& sceneX, float& sceneY)
{
    if (shownWidth <= 0 || shownHeight <= 0) {
        return false;
    }
    sceneX = static_cast<float>(static_cast<double>(x) * windowWidth / shownWidth);
    sceneY = static_cast<float>(static_cast<double>(y) * windowHeight / shownHeight);
    return true;
}

}  // namespace

bool isInHandle(int x, int y)
{
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    return toScene(x, y, pointerX, pointerY) && handleX <= pointerX
        && pointerX <= handleX + handleWidth && handleY <= pointerY
        && pointerY <= handleY + handleHeight;
}

void onMouseButton(int button, int state, int x, int y)
{
    if (button != GLUT_LEFT_BUTTON) {
        return;
    }
    if (state == GLUT_DOWN && isInHandle(x, y)) {
        dragging = true;
    } else if (state == GLUT_UP) {
        dragging = false;
    }
}

void onMouseMotion(int x, int y)
{
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    if (!dragging || !toScene(x, y, pointerX, pointerY)) {
        return;
    }
    // Not clamped: a bar dragged past the bottom edge makes the square climb, one dragged above
    // the top makes it fall faster than maxSpeed.
    handleY = pointerY;
    const float height = static_cast<float>(windowHeight);
    fallSpeed = (height - handleY) * maxSpeed / height;
}

namespace {

void paintSquare(float red, float green, float blue)
{
    squareRed = red;
    squareGreen = green;
    squareBlue = blue;
}

}  // namespace

void onKey(unsigned char key, int, int)
{
    switch (key) {
    case 'y': paintSquare(1.0f, 1.0f, 0.0f); break;
    case 'g': paintSquare(0.0f, 1.0f, 0.0f); break;
    case 'r': paintSquare(1.0f, 0.0f, 0.0f); break;
    default: break;  // capitals and every other key leave the colour alone
    }
    glutPostRedisplay();
}
