// window_shot: saves the program's window on $DISPLAY as a PNG, at a frame that shows the whole
// scene, then optionally closes it as a window manager would.  Usage: window_shot OUTPUT.png
// [--close]
#include <png.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "x_harness.h"

namespace {

bool writePng(const Image& image, const char* path)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
            static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int row = 0; row < image.height; ++row) {
            // Rgb is three bytes, so a row of pixels is a row of PNG samples as it stands.
            const Rgb* pixels =
                &image.pixels[static_cast<size_t>(row) * static_cast<size_t>(image.width)];
            png_write_row(png, reinterpret_cast<png_const_bytep>(pixels));
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

}  // namespace

static_assert(sizeof(Rgb) == 3, "an Rgb must be three bytes to serve as a PNG row");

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
    constexpr int squareSize = 100;
    const auto squareRowsShown = [](const Image& frame) {
        int rows = 0;
        for (int y = 0; y < frame.height; ++y) {
            rows += frame.at(Veltrand::squareColumn, y) == blue ? 0 : 1;
        }
        return rows;
    };
    const bool shown = pollUntil(
        [&] {
            window = findWindow(display, "Veltrand");
            image = window == 0
                ? Image{}
                : readImage(display, window, 0, 0, Veltrand::width, Veltrand::height);
            return !image.pixels.empty() && image.at(0, Veltrand::height - 1) == blue
                && squareRowsShown(image) == squareSize;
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
