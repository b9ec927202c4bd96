// i3, a tiling X11 window manager, as its users run it, on a private 1024 by 768 Xvfb. The
// program and the tests share that one X server, so input goes straight to it, and the keys go to
// the focused window, which follows the pointer.
#include <filesystem>
#include <fstream>
#include <optional>

#include "failure.h"
#include "tiling_screen.h"

namespace {

// i3's defaults, less what would take part of a tile from the window: the border and title
// round each window, and the status bar. Its commands go to a socket of the screen's own.
std::string configuration(const std::string& socketPath)
{
    return "# i3 config file (v4)\n"
           "font fixed\n"
           "default_border none\n"
           "default_floating_border none\n"
           "ipc-socket "
        + socketPath + "\n";
}

class I3Screen : public TilingScreen {
public:
    I3Screen();
    ~I3Screen() override { disconnect(); }
    I3Screen(const I3Screen&) = delete;
    I3Screen& operator=(const I3Screen&) = delete;

    bool takesKeyboardLayouts() const override { return true; }

private:
    void command(const std::string& what) override
    {
        runToSuccess({I3_MSG_PROGRAM, "-s", socketPath(), what}, environmentWithDisplay(name()));
    }
    std::string socketPath() const { return folder_.path() + "/ipc"; }

    // In this order, so that each goes after what uses it.
    TemporaryDirectory folder_{"veltrand-i3"};
    std::optional<Process> windowManager_;
};

I3Screen::I3Screen()
{
    const std::string configurationPath = folder_.path() + "/config";
    std::ofstream(configurationPath) << configuration(socketPath());
    connectToOwnXvfb("1024x768x24");
    Process& i3 = startWindowManager(windowManager_, {I3_PROGRAM, "-c", configurationPath},
        display(), environmentWithDisplay(name()));
    // i3 manages windows a moment before it takes commands.
    const bool listening =
        pollUntil([&] { return std::filesystem::exists(socketPath()) || !i3.running(); },
            scaled(waits::startup));
    if (!listening || !i3.running()) {
        fail(
            "i3 took no commands within " + inSeconds(scaled(waits::startup)) + ": " + i3.output());
    }
}

}  // namespace

std::unique_ptr<VirtualScreen> makeI3Screen(const std::string&)
{
    return std::make_unique<I3Screen>();
}
