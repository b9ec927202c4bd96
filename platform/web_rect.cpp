// glRectf for the web build: Emscripten's fixed-function GL emulation has immediate mode but no
// glRectf, so the rectangle is drawn as the one quad that glRectf stands for.
#include <GL/gl.h>

extern "C" void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)
{
    glBegin(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
}
