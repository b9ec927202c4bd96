// A window of the tests' own beside the program's, on a tiling window manager.
#include "tiling_screen.h"

#include "failure.h"

void TilingScreen::openNeighbour(Split split)
{
    command(split == Split::beside ? "split horizontal" : "split vertical");
    const Window neighbour =
        XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 200, 200, 0, 0, 0);
    XStoreName(display(), neighbour, "neighbour");
    XMapWindow(display(), neighbour);
    XFlush(display());
    const bool shown = pollUntil(
        [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display(), neighbour, &attributes) != 0
                && attributes.map_state == IsViewable;
        },
        scaled(waits::change));
    if (!shown) {
        fail("the window manager did not show a neighbouring window within "
            + inSeconds(scaled(waits::change)));
    }
}
