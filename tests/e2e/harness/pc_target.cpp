// The 32-bit Windows build under Wine in the emulated 32-bit PC (tests/windows/pc): its folder
// holds, beside the Wine target's files, `resident_kib`, a command that prints the program's
// resident memory there, since /proc here does not see it.
#include <sys/wait.h>

#include "failure.h"
#include "wine_target.h"

namespace {

class PcTarget : public WineTarget {
public:
    using WineTarget::WineTarget;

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
};

}  // namespace

std::unique_ptr<Target> makePcTarget(const std::string& folder)
{
    return std::make_unique<PcTarget>(folder);
}
