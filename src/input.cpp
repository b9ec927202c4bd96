// The speed slider and the colour keys. The pointer callbacks ask for no redraw: the next tick,
// due within 30 ms, shows what they changed.
#include "input.h"

#include "scene.h"
#include "toolkit.h"

bool isInHandle(int x, int y)
{
    const float pointerX = static_cast<float>(x);
    const float pointerY = static_cast<float>(y);
    return handleX <= pointerX && pointerX <= handleX + handleWidth && handleY <= pointerY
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

void onMouseMotion(int, int y)
{
    if (!dragging) {
        return;
    }
    // Not clamped: a bar dragged past the bottom edge makes the square climb, one dragged above
    // the top makes it fall faster than maxSpeed.
    handleY = static_cast<float>(y);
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
