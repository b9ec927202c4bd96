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
    // A Wayland compositor tiles a window only once it has a picture of it: the window paints
    // itself, as a program's does, until the window manager has given it its tile.
    // HACK: sway 1.10 now and then never takes a window that its Xwayland has mapped into its
    // tiles: then the window is shown anew, a few times at most within waits::change.
    const auto tiled = [&] {
        XClearWindow(display(), neighbour);
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display(), neighbour, &attributes) != 0
            && attributes.map_state == IsViewable
            && (attributes.width != askedSize || attributes.height != askedSize);
    };
    constexpr int tries = 3;
    for (int attempt = 0; attempt < tries; ++attempt) {
        XUnmapWindow(display(), neighbour);
        XMapWindow(display(), neighbour);
        if (pollUntil(tiled, scaled(waits::change) / tries)) {
            return;
        }
    }
    fail("the window manager did not give a neighbouring window a tile in " + std::to_string(tries)
        + " showings within " + inSeconds(scaled(waits::change)));
}
