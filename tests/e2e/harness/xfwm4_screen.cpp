// Xfce's window manager, xfwm4, as Xfce's session runs it (x11_session_screen.h).
#include "x11_session_screen.h"

std::unique_ptr<VirtualScreen> makeXfwm4Screen(const std::string&)
{
    return makeX11SessionScreen(
        {{XFWM4_PROGRAM, "--replace"}, DBUS_DAEMON_PROGRAM, VirtualScreen::IconicStart::iconified});
}
