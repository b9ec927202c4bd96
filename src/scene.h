// The scene state that the drawing, the fall tick and the input callbacks share, and its drawing.
// Positions and sizes are pixels of the 640 by 480 design size, origin top-left, y downward.
#pragma once

// Window
extern int windowWidth;   // width at creation, right edge of the projection (px)
extern int windowHeight;  // height at creation, bottom edge of the projection, fall wrap limit (px)
extern int shownWidth;    // width now, as the toolkit last reported it (px)
extern int shownHeight;   // height now, as the toolkit last reported it (px)

// Falling square
extern float squareX;     // left edge (px)
extern float squareY;     // top edge (px); moved by each tick
extern float squareSide;  // width and height (px)

// Slider bar
extern float handleX;       // left edge (px)
extern float handleY;       // top edge (px); follows the pointer while dragged
extern float handleWidth;   // width (px)
extern float handleHeight;  // height (px)

// Square colour
extern float squareRed;    // red component, 0 to 1
extern float squareGreen;  // green component, 0 to 1
extern float squareBlue;   // blue component, 0 to 1

// Motion
extern float maxSpeed;  // fall speed with the bar's top edge at the top of the window (px per tick)
extern float fallSpeed;  // distance the square falls each tick (px per tick); negative climbs
extern bool dragging;    // the slider bar is held by the left mouse button

// Sets the clear colour and the projection; once, after the window exists.
void setUpView();

// Paints the whole picture from the scene state; the display callback.
void drawScene();

// Reshape callback: the viewport covers the whole window, as the toolkit's own default has it,
// so the scene stretches over a window of any size; the size is kept, in the order of the
// window's events, for mapping the pointer into the scene.
void onReshape(int width, int height);
