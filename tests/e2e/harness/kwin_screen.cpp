// KDE Plasma's window manager, KWin, as Plasma's X11 session runs it (x11_session_screen.h): with
// its Breeze frames, its compositor drawing through OpenGL.
#include "x11_session_screen.h"

std::unique_ptr<VirtualScreen> makeKwinScreen(const std::string&)
{
    return makeX11SessionScreen({{KWIN_X11_PROGRAM, "--replace"}, DBUS_DAEMON_PROGRAM,
        VirtualScreen::IconicStart::iconified});
}
