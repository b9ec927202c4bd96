// The program built for this machine, run here: the one this build made, or the one at the path
// that the run mode gives (an installed package's, say).
#include "target.h"

namespace {

class NativeTarget : public Target {
public:
    explicit NativeTarget(std::string program) : program_(std::move(program)) {}

    std::vector<std::string> command(const std::vector<std::string>& arguments) const override
    {
        std::vector<std::string> line{program_};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return line;
    }

private:
    std::string program_;
};

}  // namespace

std::unique_ptr<Target> makeNativeTarget(const std::string& path)
{
    return std::make_unique<NativeTarget>(path.empty() ? VELTRAND_PROGRAM : path);
}
