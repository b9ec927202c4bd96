// Pixels read back with XGetImage, spans of colour, and PNG files written with libpng.
#include "pictures.h"

#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Turns X window contents into plain RGB images, examines them, and saves them as PNG files for
// failure messages. readImage passes each pixel through channel once per colour; findSpan and
// differences then work on the result without the X server. keepEvidence hands an image to
// writePng under a file name that starts with the shared evidenceName, so setEvidenceName has to
// run before it for the file to carry the test's name.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    // Shifts mask and pixel together until the channel starts at bit 0. A zero mask would loop for
    // ever, hence the return above.
    while ((mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    // Scales the channel to 0 to 255 whatever its width: with a five-bit mask, 31 becomes 255 and
    // 16 becomes 131.
    return static_cast<std::uint8_t>((pixel & mask) * 255 / mask);
}

std::string evidenceName = "run";

}  // namespace

static_assert(sizeof(Rgb) == 3, "an Rgb must be three bytes to serve as a PNG row");

bool Rgb::operator==(const Rgb& other) const
{
    return red == other.red && green == other.green && blue == other.blue;
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue}
               << ")";
}

Image readImage(Display* display, Window window, int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned int>(width),
        static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        // A failed read gives an image without pixels, which keepEvidence recognises.
        return {};
    }
    // Pixels are stored row by row from the top, the order in which writePng takes them.
    Image result{width, height, {}};
    result.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            result.pixels.push_back({channel(pixel, image->red_mask),
                channel(pixel, image->green_mask), channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return result;
}

// Looks only at column 0 and skips the blue at the top. For rows blue, blue, red, red, red, blue
// the span starts at row 2 and its bottom is 4, the last red row. A column that is all blue, or
// has no rows, gives nothing.
std::optional<Span> findSpan(const Image& column)
{
    int row = 0;
    while (row < column.height && column.at(0, row) == blue) {
        ++row;
    }
    if (row == column.height) {
        return std::nullopt;
    }
    Span span{row, row, column.at(0, row)};
    while (span.bottom + 1 < column.height && column.at(0, span.bottom + 1) == span.colour) {
        ++span.bottom;
    }
    return span;
}

std::string differences(
    const Image& seen, const Image& expected, const std::function<bool(int, int)>& mayDiffer)
{
    if (seen.width != expected.width || seen.height != expected.height) {
        return "the picture is " + std::to_string(seen.width) + " by " + std::to_string(seen.height)
            + ", not " + std::to_string(expected.width) + " by " + std::to_string(expected.height);
    }
    std::ostringstream first;
    int count = 0;
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            // The count goes up only for a difference that mayDiffer does not excuse; an empty
            // mayDiffer excuses none. Every such pixel is counted but only the first five are
            // described, so seven differences give "7 pixels differ:" and five entries.
            if (seen.at(x, y) != expected.at(x, y) && !(mayDiffer && mayDiffer(x, y))
                && count++ < 5) {
                first << " (" << x << ", " << y << ") is " << seen.at(x, y) << " not "
                      << expected.at(x, y) << ";";
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + first.str();
}

bool writePng(const Image& image, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool written = false;
    // libpng reports an error by jumping back here with a nonzero value, which skips the block and
    // goes on to the cleanup with written still false.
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
        // Set only after the last write call, so that no jump can come after the change.
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed first, whether or not the writing succeeded, and a failure to flush its
    // last bytes counts as a failed write.
    return std::fclose(file) == 0 && written;
}

void setEvidenceName(const std::string& name)
{
    evidenceName = name;
    // A slash would make the name a path into a folder: Sizes/Draw.Line/0 becomes
    // Sizes.Draw.Line.0.
    std::replace(evidenceName.begin(), evidenceName.end(), '/', '.');
}

std::string keepEvidence(const Image& image, const std::string& what)
{
    if (image.pixels.empty()) {
        return "(the window could not be read for a picture)";
    }
    const std::filesystem::path folder = VELTRAND_TEST_OUTPUT;
    // With an error code the call does not throw for a folder it cannot make; writePng then fails
    // to open the file, and the returned text says so beside the test's own failure.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const std::string path = (folder / (evidenceName + "." + what + ".png")).string();
    return writePng(image, path) ? "(" + what + ": " + path + ")"
                                 : "(the picture " + path + " could not be written)";
}
