// A bare Xvfb of the tests' own, 1024 by 768, with no window manager: the keys go to the window
// under the pointer, and a window shows where it asked to.
#include "screen.h"

namespace {

class BareScreen : public VirtualScreen {
public:
    BareScreen() { connectToOwnXvfb("1024x768x24"); }
    ~BareScreen() override { disconnect(); }
    BareScreen(const BareScreen&) = delete;
    BareScreen& operator=(const BareScreen&) = delete;

    bool takesKeyboardLayouts() const override { return true; }
};

}  // namespace

std::unique_ptr<VirtualScreen> makeBareScreen(const std::string&)
{
    return std::make_unique<BareScreen>();
}
