// The stand-in definitions of the GL, GLU and GLUT calls: the real headers give the signatures,
// so a call the program makes with other types fails to link instead of passing silently.
#include "gl_recorder.h"

#include <cstdio>
#include <iostream>

#include "animation.h"
#include "input.h"
#include "scene.h"
#include "toolkit.h"

std::vector<std::string>& recordedCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace {

// Integers arrive here too, converted to double. Nine significant digits tell any two floats
// apart: 50.0f reads "50", 0.1f reads "0.100000001".
std::string text(double value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.9g", value);
    return digits;
}

std::string text(const char* value) { return '"' + std::string(value) + '"'; }
// Text that is already formatted, such as a constant's name, passes without quotes.
std::string text(const std::string& value) { return value; }

// Callbacks are logged by name, so that a test reads "glutDisplayFunc(drawScene)".
std::string text(void (*callback)())
{
    return callback == drawScene ? "drawScene" : "another display function";
}
std::string text(void (*callback)(int))
{
    return callback == stepFall ? "stepFall" : "another timer function";
}
std::string text(void (*callback)(int, int))
{
    // Motion and reshape callbacks share one signature, so both names are tried here; a mix-up
    // shows in the log as "glutMotionFunc(onReshape)".
    return callback == onMouseMotion ? "onMouseMotion"
        : callback == onReshape      ? "onReshape"
                                     : "another motion or reshape function";
}
std::string text(void (*callback)(int, int, int, int))
{
    return callback == onMouseButton ? "onMouseButton" : "another mouse function";
}
std::string text(void (*callback)(unsigned char, int, int))
{
    return callback == onKey ? "onKey" : "another keyboard function";
}

std::string matrixModeName(GLenum mode)
{
    switch (mode) {
    case GL_PROJECTION: return "GL_PROJECTION";
    case GL_MODELVIEW: return "GL_MODELVIEW";
    case GL_TEXTURE: return "GL_TEXTURE";
    default: return text(mode);
    }
}

// Names come out in the fixed order below, however the caller combined the bits: depth with colour
// reads "GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT".
std::string clearMaskName(GLbitfield mask)
{
    std::string names;
    const auto add = [&](GLbitfield bit, const char* name) {
        if ((mask & bit) != 0) {
            names += (names.empty() ? "" : "|") + std::string(name);
            // Taking out each named bit leaves only the unknown ones for the check after the last
            // add().
            mask &= ~bit;
        }
    };
    add(GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT");
    add(GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT");
    add(GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT");
    add(GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT");
    // Left-over bits are appended as a decimal number, and a mask of zero reads "0" rather than
    // nothing.
    if (mask != 0 || names.empty()) {
        names += (names.empty() ? "" : "|") + text(mask);
    }
    return names;
}

// The comma fold runs left to right, so arguments are logged in call order; with none, the line
// ends in "()".
template <typename... Args>
void record(const char* name, const Args&... args)
{
    std::string arguments;
    ((arguments += (arguments.empty() ? "" : ", ") + text(args)), ...);
    recordedCalls().push_back(std::string(name) + "(" + arguments + ")");
}

}  // namespace

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    record("glClearColor", red, green, blue, alpha);
}
void glClear(GLbitfield mask) { record("glClear", clearMaskName(mask)); }
void glMatrixMode(GLenum mode) { record("glMatrixMode", matrixModeName(mode)); }
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { record("glColor3f", red, green, blue); }
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) { record("glRectf", x1, y1, x2, y2); }
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record("glViewport", x, y, width, height);
}
void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    record("gluOrtho2D", left, right, bottom, top);
}

void glutInit(int* pargc, char** argv)
{
    // Unlike the real glutInit, this leaves the count and argv as they were. One argument "demo"
    // is logged as glutInit(1, ["demo"]).
    std::string arguments = "[";
    for (int i = 0; i < *pargc; ++i) {
        arguments += (i == 0 ? "" : ", ") + text(argv[i]);
    }
    record("glutInit", *pargc, arguments + "]");
}

void glutInitDisplayMode(unsigned int displayMode) { record("glutInitDisplayMode", displayMode); }
void glutInitWindowPosition(int x, int y) { record("glutInitWindowPosition", x, y); }
void glutInitWindowSize(int width, int height) { record("glutInitWindowSize", width, height); }

int glutCreateWindow(const char* title)
{
    record("glutCreateWindow", title);
    // GLUT numbers its windows from 1, so the caller gets a plausible identifier.
    return 1;
}

void adaptToWindowSystem() { record("adaptToWindowSystem"); }

void glutDisplayFunc(void (*callback)()) { record("glutDisplayFunc", callback); }
void glutMouseFunc(void (*callback)(int, int, int, int)) { record("glutMouseFunc", callback); }
void glutMotionFunc(void (*callback)(int, int)) { record("glutMotionFunc", callback); }
void glutReshapeFunc(void (*callback)(int, int)) { record("glutReshapeFunc", callback); }
void glutKeyboardFunc(void (*callback)(unsigned char, int, int))
{
    record("glutKeyboardFunc", callback);
}
void glutTimerFunc(unsigned int time, void (*callback)(int), int value)
{
    record("glutTimerFunc", time, callback, value);
}
void glutPostRedisplay() { record("glutPostRedisplay"); }
void glutSwapBuffers() { record("glutSwapBuffers"); }

// The real loop never returns. Here it ends the start-up program's run by writing the log to
// standard output, one call a line, for the test that runs that program.
void glutMainLoop()
{
    // Recorded before the printing, so that it appears as the last line of the output.
    record("glutMainLoop");
    for (const std::string& line : recordedCalls()) {
        std::cout << line << '\n';
    }
}
