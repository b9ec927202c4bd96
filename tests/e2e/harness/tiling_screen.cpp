// i3, a tiling X11 window manager, as its users run it, on a private 1024 by 768 Xvfb: every
// window fills its tile, whatever size it asked for, and a new window halves the focused one's.
// The program and the tests share that one X server, so input goes straight to it; the keys go
// to the focused window, which follows the pointer, and a window is closed by i3's kill command,
// which a person's key for it runs.
#include <filesystem>
#include <fstream>
#include <optional>

#include "failure.h"
#include "screen.h"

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

class TilingScreen : public VirtualScreen {
public:
    TilingScreen();
    ~TilingScreen() override { disconnect(); }
    TilingScreen(const TilingScreen&) = delete;
    TilingScreen& operator=(const TilingScreen&) = delete;

    bool takesKeyboardLayouts() const override { return true; }

    bool managesWindows() const override { return true; }
    bool tiles() const override { return true; }
    void openNeighbour(Split split) override;
    void closeWindow(Window window) override
    {
        command("[id=" + std::to_string(window) + "] kill");
    }

private:
    void command(const std::string& what)
    {
        runToSuccess({I3_MSG_PROGRAM, "-s", socketPath(), what}, environmentWithDisplay(name()));
    }
    std::string socketPath() const { return folder_.path() + "/ipc"; }

    // In this order, so that each goes after what uses it.
    TemporaryDirectory folder_{"veltrand-i3"};
    std::optional<Process> windowManager_;
};

TilingScreen::TilingScreen()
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
        fail("i3 did not show a neighbouring window within " + inSeconds(scaled(waits::change)));
    }
}

}  // namespace

std::unique_ptr<VirtualScreen> makeTilingScreen(const std::string&)
{
    return std::make_unique<TilingScreen>();
}
