// A window of the tests' own beside the program's, on a tiling window manager.
#include "tiling_screen.h"

#include "failure.h"

void TilingScreen::openNeighbour(Split split)
{
    command(split == Split::beside ? "split horizontal" : "split vertical");
    constexpr int askedSize = 200;
    const Window neighbour = XCreateSimpleWindow(
        display(), DefaultRootWindow(display()), 0, 0, askedSize, askedSize, 0, 0, 0);
    XStoreName(display(), neighbour, "neighbour");
    XMapWindow(display(), neighbour);
    // A Wayland compositor tiles a window only once it has a picture of it: the window paints
    // itself, as a program's does, until the window manager has given it its tile.
    const bool tiled = pollUntil(
        [&] {
            XClearWindow(display(), neighbour);
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display(), neighbour, &attributes) != 0
                && attributes.map_state == IsViewable
                && (attributes.width != askedSize || attributes.height != askedSize);
        },
        scaled(waits::change));
    if (!tiled) {
        fail("the window manager did not give a neighbouring window a tile within "
            + inSeconds(scaled(waits::change)));
    }
}
