// The 32-bit Windows build under Wine in the emulated 32-bit PC (tests/windows/pc): its folder
// holds, beside the Wine target's files, `resident_kib`, a command that prints the program's
// resident memory there, since /proc here does not see it, and `qemu.pid`, the PC's process here.
#include <sys/wait.h>

#include <fstream>

#include "failure.h"
#include "process_stats.h"
#include "wine_target.h"

namespace {

class PcTarget : public WineTarget {
public:
    using WineTarget::WineTarget;

    // The PC's Wine server runs for good, and its desktop lives on the PC's one X display.
    void awaitEarlierRuns() const override {}

    long residentKiB(const Process&) const override
    {
        const std::string command = folder() + "/resident_kib";
        Process reader({command}, currentEnvironment());
        const std::optional<int> status = reader.waitForExit(scaled(waits::ending));
        const std::string output = reader.output();
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0 || output.empty()) {
            fail(command + " did not tell the program's resident memory: " + output);
        }
        return std::stol(output);
    }

    // The program in the PC waits for a CPU whenever the PC does.
    double waitingSeconds(const Process&) const override
    {
        std::ifstream file(folder() + "/qemu.pid");
        pid_t pc = 0;
        if (!(file >> pc)) {
            fail("no process named in " + folder() + "/qemu.pid");
        }
        return ::waitingSeconds(pc);
    }
};

}  // namespace

std::unique_ptr<Target> makePcTarget(const std::string& folder)
{
    return std::make_unique<PcTarget>(folder);
}
