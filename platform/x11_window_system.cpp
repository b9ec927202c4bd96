// X11: keeps the toolkit from losing memory on drags beyond the window.
// HACK: freeglut 3.4 takes the data of each XInput2 event from Xlib and, for an event whose
// window is not one of its own (as when a drag crosses the window's edge), returns without freeing
// it. The program uses nothing that XInput2 gives the toolkit (multi-touch), so it selects no
// XInput2 events on its window; freeglut then gets the core pointer events, which it handles
// without that loss. This can go once the distribution's freeglut frees that event data on every
// path (docs/freeglut-xinput2-leak.md).
#include <GL/glx.h>
#include <X11/extensions/XInput2.h>

#include "window_system.h"

void adaptToWindowSystem()
{
    XIEventMask noEvents{XIAllMasterDevices, 0, nullptr};
    XISelectEvents(glXGetCurrentDisplay(), glXGetCurrentDrawable(), &noEvents, 1);
}
