// The window system needs nothing from the program on Windows, macOS and the web: their toolkits
// are used as they are.
#include "window_system.h"

void adaptToWindowSystem() {}
