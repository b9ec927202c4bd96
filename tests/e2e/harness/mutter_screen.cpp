// GNOME's window manager, mutter, as GNOME's X11 session runs it (x11_session_screen.h).
#include "x11_session_screen.h"

std::unique_ptr<VirtualScreen> makeMutterScreen(const std::string&)
{
    // mutter 43 shows a window that asks to start iconified, mutter 48 iconifies it.
    return makeX11SessionScreen({{MUTTER_PROGRAM, "--x11", "--replace"}, DBUS_DAEMON_PROGRAM,
        VirtualScreen::IconicStart::eitherWay});
}
