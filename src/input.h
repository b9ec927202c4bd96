// The pointer and keyboard callbacks: the speed slider and the colour keys.
// Controls: drag the red bar with the left mouse button (higher is faster, at the very bottom the
// square stops); y, g and r paint the square yellow, green and red.
#pragma once

// True when the window point (x, y) lies on the slider bar as the window shows it, its border
// included: at any window size, the point is mapped to the scene the window stretches over it.
bool isInHandle(int x, int y);

// Mouse callback: a left press on the bar starts a drag; any left release ends it.
void onMouseButton(int button, int state, int x, int y);

// Motion callback: while dragging, the bar's top edge follows the pointer's height, mapped to the
// scene as for the hit test, and sets the fall speed from it.
void onMouseMotion(int x, int y);

// Keyboard callback: y, g and r set the square's colour; every key asks for a redraw.
void onKey(unsigned char key, int x, int y);
