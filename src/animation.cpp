// The fall tick: a one-shot timer that re-arms itself, so exactly one tick is pending at any time.
#include "animation.h"

#include "scene.h"
#include "toolkit.h"

void stepFall(int)
{
    squareY += fallSpeed;
    // One subtraction, not a modulo: the square reappears fully inside the top of the window.
    // Nothing wraps at the top, so a climbing square rises out of sight for as long as it climbs.
    if (squareY > static_cast<float>(windowHeight)) {
        squareY -= static_cast<float>(windowHeight);
    }
    glutTimerFunc(tickMilliseconds, stepFall, 1);
    glutPostRedisplay();
}
