// Veltrand: a yellow square falls down a blue window and starts again at the top.
//   drag the red bar on the right with the left button: higher is faster, at the bottom it stops
//   y, g, r: paint the square yellow, green or red
//   close the window to quit
// Opens the window, wires the callbacks and hands control to the toolkit's event loop.
#include "animation.h"
#include "input.h"
#include "scene.h"
#include "toolkit.h"
#include "window_system.h"

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(50, 100);
    glutInitWindowSize(windowWidth, windowHeight);
    glutCreateWindow("Veltrand");
    adaptToWindowSystem();
    setUpView();
    glutDisplayFunc(drawScene);
    glutReshapeFunc(onReshape);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseMotion);
    glutKeyboardFunc(onKey);
    glutTimerFunc(tickMilliseconds, stepFall, 1);
    glutMainLoop();
    return 0;
}
