// The scene state with its initial values, and the drawing of the picture from it.
#include "scene.h"

#include "toolkit.h"

int windowWidth = 640;
int windowHeight = 480;
int shownWidth = windowWidth;
int shownHeight = windowHeight;

float squareX = 200.0f;
float squareY = 50.0f;
float squareSide = 100.0f;

float handleX = 500.0f;
float handleY = 0.0f;
float handleWidth = 100.0f;
float handleHeight = 20.0f;

float squareRed = 1.0f;
float squareGreen = 1.0f;
float squareBlue = 0.0f;

float maxSpeed = 10.0f;
float fallSpeed = maxSpeed;  // a bar at the top of the window means full speed
bool dragging = false;

void setUpView()
{
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    // Bottom and top swapped so that y runs downward, as pointer coordinates do.
    gluOrtho2D(0, windowWidth, windowHeight, 0);
    glMatrixMode(GL_MODELVIEW);
}

void drawScene()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(squareRed, squareGreen, squareBlue);
    glRectf(squareX, squareY, squareX + squareSide, squareY + squareSide);
    glColor3f(1.0f, 0.0f, 0.0f);
    glRectf(handleX, handleY, handleX + handleWidth, handleY + handleHeight);
    glutSwapBuffers();
}

void onReshape(int width, int height)
{
    shownWidth = width;
    shownHeight = height;
    glViewport(0, 0, width, height);
}
