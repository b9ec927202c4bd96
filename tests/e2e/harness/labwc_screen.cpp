// labwc, the Wayland compositor of Raspberry Pi OS's desktop since late 2024 (wlroots, as sway):
// a 1024 by 768 window on an Xvfb of its own, as Weston is (nested_compositor.h), with Xwayland,
// on which the program runs. Input goes where a person's would, to the outer Xvfb where labwc
// shows the window, each step confirmed. labwc frames the window itself: its title bar and close
// button are where the theme the screen gives it puts them.
#include <filesystem>
#include <fstream>

#include "failure.h"
#include "framed_screen.h"
#include "nested_compositor.h"
#include "process_stats.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;
// The theme's title bar is as high as its buttons, with no padding, and the close button last;
// the border goes round both. So the title bar's middle and the close button's are half a button
// above the client area and half a button in from its right edge.
constexpr int buttonSize = 26;
constexpr int borderWidth = 1;

std::string theme()
{
    return "border.width: " + std::to_string(borderWidth)
        + "\n"
          "window.titlebar.padding.width: 0\n"
          "window.titlebar.padding.height: 0\n"
          "window.button.width: "
        + std::to_string(buttonSize)
        + "\n"
          "window.button.height: "
        + std::to_string(buttonSize) + "\nwindow.button.spacing: 0\n";
}

// Debian's defaults, with the close button last on the title bar, and Xwayland started at once.
const char* configuration = R"(<?xml version="1.0"?>
<labwc_config>
  <core><xwaylandPersistence>yes</xwaylandPersistence></core>
  <theme><titlebar><layout>icon:iconify,max,close</layout></titlebar></theme>
</labwc_config>
)";

class LabwcScreen : public FramedScreen {
public:
    LabwcScreen();
    ~LabwcScreen() override { disconnect(); }
    LabwcScreen(const LabwcScreen&) = delete;
    LabwcScreen& operator=(const LabwcScreen&) = delete;

    pid_t serverPid() const override { return nested_.xwayland(); }
    double serverWaitingSeconds() const override { return waitingSeconds(nested_.xwayland()); }

private:
    bool confirmsSteps() const override { return true; }
    Frame frameAround(Window) const override { return {-buttonSize / 2}; }
    int closeButtonFromRight(Window) override { return buttonSize / 2; }
    ClientOffset clientOffset(Window) const override { return {0, 0}; }
    bool placed(Window, const WindowPlacement&) override { return true; }
    Image desktopPicture() override
    {
        return readImage(input(), nested_.window(), 0, 0, desktopWidth, desktopHeight);
    }

    NestedCompositor nested_;
};

LabwcScreen::LabwcScreen() : nested_("labwc", desktopWidth, desktopHeight, 1)
{
    const std::string folder = nested_.runtimeFolder();
    const std::string configurationFolder = folder + "/labwc";
    std::filesystem::create_directories(configurationFolder);
    std::ofstream(configurationFolder + "/rc.xml") << configuration;
    std::ofstream(configurationFolder + "/themerc-override") << theme();
    const std::string xwaylandFile = folder + "/xwayland";
    std::vector<std::string> environment = nested_.environment();
    setVariable(environment, "HOME", folder);
    // The X11 backend, and the software renderer: there is no GPU.
    setVariable(environment, "WLR_BACKENDS", "x11");
    setVariable(environment, "WLR_RENDERER", "pixman");
    const std::vector<std::string> command{LABWC_PROGRAM, "--config-dir", configurationFolder,
        "--startup",
        "sh -c 'echo \"$DISPLAY\" >" + xwaylandFile + ".part && mv " + xwaylandFile + ".part "
            + xwaylandFile + "'"};
    const std::string xwayland =
        nested_.start(command, environment, NestedCompositor::firstLineOf(xwaylandFile));
    connect(xwayland, openDisplay(nested_.outer()));
    const NestedCompositor::Output output =
        nested_.showOn(input(), desktopWidth - 24, desktopHeight - 28);
    setOutput(output.x, output.y, 1);
}

}  // namespace

std::unique_ptr<VirtualScreen> makeLabwcScreen(const std::string&)
{
    return std::make_unique<LabwcScreen>();
}
