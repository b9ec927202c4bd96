// sway, a tiling Wayland compositor that takes i3's commands, as its users run it: a 1024 by 768
// window on an Xvfb of its own, as Weston is (nested_compositor.h), with Xwayland, on which the
// program runs. Input goes where a person's would, to the outer Xvfb where sway shows the window,
// each step confirmed. sway will not run as root: where the tests run as root, it runs as the
// unprivileged user nobody, and lets root's programs onto its Xwayland.
#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include "failure.h"
#include "nested_compositor.h"
#include "process_stats.h"
#include "tiling_screen.h"

namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

// sway's defaults, less what would take part of a tile from the window: the border and title
// round each window. Once Xwayland runs, it says where, in a file of the screen's own.
// HACK: sway 1.7 and 1.10 will not run as root: run as nobody, its Xwayland lets root's programs
// on first.
std::string configuration(const std::string& xwaylandFile, bool asNobody)
{
    const std::string letRootOn =
        asNobody ? std::string(XHOST_PROGRAM) + " +si:localuser:root >/dev/null && " : "";
    return "xwayland force\n"
           "default_border none\n"
           "default_floating_border none\n"
           "exec "
        + letRootOn + "echo \"$DISPLAY\" >" + xwaylandFile + ".part && mv " + xwaylandFile
        + ".part " + xwaylandFile + "\n";
}

class SwayScreen : public TilingScreen {
public:
    SwayScreen();
    ~SwayScreen() override { disconnect(); }
    SwayScreen(const SwayScreen&) = delete;
    SwayScreen& operator=(const SwayScreen&) = delete;

    pid_t serverPid() const override { return nested_.xwayland(); }
    double serverWaitingSeconds() const override { return waitingSeconds(nested_.xwayland()); }

private:
    bool confirmsSteps() const override { return true; }
    void command(const std::string& what) override
    {
        runToSuccess({SWAYMSG_PROGRAM, "-s", socketPath(), what}, currentEnvironment());
    }
    std::string socketPath() const { return nested_.runtimeFolder() + "/ipc"; }

    NestedCompositor nested_;
};

SwayScreen::SwayScreen() : nested_("sway", desktopWidth, desktopHeight, 1)
{
    const std::string folder = nested_.runtimeFolder();
    const bool asNobody = geteuid() == 0;
    std::vector<std::string> command{SWAY_PROGRAM, "-c", folder + "/config"};
    if (asNobody) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            fail("sway will not run as root, and there is no user nobody to run it as");
        }
        command.insert(command.begin(),
            {SETPRIV_PROGRAM, "--reuid=" + std::to_string(nobody->pw_uid),
                "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
    }
    const std::string xwaylandFile = folder + "/xwayland";
    std::ofstream(folder + "/config") << configuration(xwaylandFile, asNobody);
    std::vector<std::string> environment = nested_.environment();
    setVariable(environment, "HOME", folder);
    setVariable(environment, "SWAYSOCK", socketPath());
    // The X11 backend, and the software renderer: there is no GPU.
    setVariable(environment, "WLR_BACKENDS", "x11");
    setVariable(environment, "WLR_RENDERER", "pixman");
    const std::string xwayland =
        nested_.start(command, environment, NestedCompositor::firstLineOf(xwaylandFile));
    connect(xwayland, openDisplay(nested_.outer()));
    const NestedCompositor::Output output =
        nested_.showOn(input(), desktopWidth - 24, desktopHeight - 28);
    setOutput(output.x, output.y, 1);
}

}  // namespace

std::unique_ptr<VirtualScreen> makeSwayScreen(const std::string&)
{
    return std::make_unique<SwayScreen>();
}
