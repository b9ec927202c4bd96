// Openbox, the window manager of Raspberry Pi OS's X11 session (and of LXDE), as that session
// runs it (x11_session_screen.h): with Debian's default theme, and no compositor.
#include "x11_session_screen.h"

std::unique_ptr<VirtualScreen> makeOpenboxScreen(const std::string&)
{
    return makeX11SessionScreen({{OPENBOX_PROGRAM, "--replace"}, DBUS_DAEMON_PROGRAM,
        VirtualScreen::IconicStart::iconified});
}
