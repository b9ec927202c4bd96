// Veltrand: a square falls down a blue window; a red slider on the right sets its speed.
// Opens the window, wires the callbacks and hands control to the toolkit's event loop.
#include "animation.h"
#include "input.h"
#include "scene.h"
#include "toolkit.h"

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(50, 100);
    glutInitWindowSize(windowWidth, windowHeight);
    glutCreateWindow("Veltrand");
    setUpView();
    glutDisplayFunc(drawScene);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseMotion);
    glutTimerFunc(tickMilliseconds, stepFall, 1);
    glutMainLoop();
    return 0;
}
