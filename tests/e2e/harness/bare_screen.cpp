// A bare Xvfb of the tests' own, 1024 by 768, with no window manager: the keys go to the window
// under the pointer, and a window shows where it asked to.
#include <optional>

#include "process_stats.h"
#include "screen.h"
#include "xvfb.h"

namespace {

class BareScreen : public VirtualScreen {
public:
    BareScreen() { connect(startXvfb(server_, "1024x768x24")); }
    ~BareScreen() override { disconnect(); }
    BareScreen(const BareScreen&) = delete;
    BareScreen& operator=(const BareScreen&) = delete;

    pid_t serverPid() const override
    {
        return server_ ? server_->pid() : VirtualScreen::serverPid();
    }
    double serverWaitingSeconds() const override { return waitingSeconds(serverPid()); }
    bool takesKeyboardLayouts() const override { return true; }

private:
    std::optional<Process> server_;
};

}  // namespace

std::unique_ptr<VirtualScreen> makeBareScreen(const std::string&)
{
    return std::make_unique<BareScreen>();
}
