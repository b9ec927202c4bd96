// An arm build of the program (arm64 or armhf) run here under QEMU's user emulation, which turns
// its arm code into this machine's as it runs. The folder holds `veltrand`, the arm program,
// `root`, a Debian tree of that architecture whose loader and libraries it runs with, and `qemu`,
// the emulator for its processor. QEMU runs in the program's own process, its threads the
// program's, so that the memory and the waits for a CPU read from /proc are the program's.
#include "target.h"

namespace {

class QemuTarget : public Target {
public:
    explicit QemuTarget(std::string folder) : folder_(std::move(folder)) {}

    std::vector<std::string> command(const std::vector<std::string>& arguments) const override
    {
        std::vector<std::string> line{
            folder_ + "/qemu", "-L", folder_ + "/root", folder_ + "/veltrand"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return line;
    }

private:
    std::string folder_;
};

}  // namespace

std::unique_ptr<Target> makeQemuTarget(const std::string& folder)
{
    return std::make_unique<QemuTarget>(folder);
}
