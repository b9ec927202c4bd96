// What the window system under the toolkit may need once the window exists. Each platform build
// links its own definition (platform/x11_window_system.cpp, platform/null_window_system.cpp).
#pragma once

// Called once, right after the window is created.
void adaptToWindowSystem();
