// window_shot: saves the program's window on $DISPLAY as a PNG, at a frame that shows the whole
// scene, then optionally closes it as a window manager would.  Usage: window_shot OUTPUT.png
// [--close]
#include <cstring>
#include <iostream>
#include <string>

#include "harness/pictures.h"
#include "harness/scene.h"
#include "harness/waits.h"
#include "harness/x_windows.h"

int main(int argc, char** argv)
{
    const bool close = argc == 3 && std::strcmp(argv[2], "--close") == 0;
    if (argc != 2 && !close) {
        std::cerr << "usage: window_shot OUTPUT.png [--close]\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "window_shot: cannot open the display\n";
        return 1;
    }
    Window window = 0;
    Image image;
    // Wait for the window and for a painted frame (before its first frame the window is black)
    // in which the square stands whole, not leaving at the bottom or out of sight.
    const auto squareRowsShown = [](const Image& frame) {
        int rows = 0;
        for (int y = 0; y < frame.height; ++y) {
            rows += frame.at(scene::squareColumn, y) == blue ? 0 : 1;
        }
        return rows;
    };
    const bool shown = pollUntil(
        [&] {
            window = findWindow(display, "Veltrand");
            image = window == 0 ? Image{}
                                : readImage(display, window, 0, 0, scene::width, scene::height);
            return !image.pixels.empty() && image.at(0, scene::height - 1) == blue
                && squareRowsShown(image) == scene::squareSize;
        },
        30s);
    if (!shown) {
        std::cerr
            << "window_shot: no window named \"Veltrand\" showed its whole scene within 30 s\n";
        return 1;
    }
    if (!writePng(image, argv[1])) {
        std::cerr << "window_shot: cannot write " << argv[1] << "\n";
        return 1;
    }
    if (close) {
        sendDeleteWindow(display, window);
    }
    XCloseDisplay(display);
    return 0;
}
