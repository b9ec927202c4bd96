// Pictures: colours, a window's pixels read back, the runs of colour in one column, and PNG
// files, among them the evidence a failing check leaves behind.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb& other) const;
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb yellow{255, 255, 0};
inline constexpr Rgb green{0, 255, 0};
inline constexpr Rgb red{255, 0, 0};

// Pixels of a window or a part of it, row by row.
struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The window's pixels in the rectangle; an empty image if the window is gone.
Image readImage(Display* display, Window window, int x, int y, int width, int height);

// The rows of one pixel column that are not blue, both ends included, with their colour: the
// first such run from the top, if there is one.
struct Span {
    int top, bottom;
    Rgb colour;
};
std::optional<Span> findSpan(const Image& column);

// How the two pictures of one size differ: "" if they are the same, else how many pixels differ
// and the first five of them; the pixels that `mayDiffer` names, if given, are left out.
std::string differences(const Image& seen, const Image& expected,
    const std::function<bool(int x, int y)>& mayDiffer = {});

// Writes the image as an RGB PNG; false if it could not.
bool writePng(const Image& image, const std::string& path);

// Keeps a picture of a failure: writes it as a PNG into the tests' output folder, named after the
// test that runs (see setEvidenceName) and what it shows ("seen", "expected"), and returns a
// sentence naming the file, for the failure's message.
std::string keepEvidence(const Image& image, const std::string& what);
// The name the evidence of the test now running goes under, "Suite.Test" say.
void setEvidenceName(const std::string& name);
