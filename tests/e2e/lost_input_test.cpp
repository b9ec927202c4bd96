// A desktop that stops passing input on: each step the harness sends must then fail its test
// within the wait it is given, naming the step and where the pointer was, with a picture of the
// window, rather than hang or pass. Run on the desktops, whose steps are confirmed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "case_name.h"
#include "harness/veltrand.h"

namespace {

// The desktop's compositor, which passes the outer server's input on: Xwayland's parent.
pid_t compositorOf(pid_t xwayland)
{
    std::ifstream stat("/proc/" + std::to_string(xwayland) + "/stat");
    std::string pid, command, state;
    pid_t parent = 0;
    stat >> pid >> command >> state >> parent;
    return parent;
}

// Stops the compositor while it lives: the desktop then passes nothing on.
class StoppedCompositor {
public:
    explicit StoppedCompositor(pid_t pid) : pid_(pid) { kill(pid_, SIGSTOP); }
    ~StoppedCompositor() { kill(pid_, SIGCONT); }
    StoppedCompositor(const StoppedCompositor&) = delete;
    StoppedCompositor& operator=(const StoppedCompositor&) = delete;

private:
    pid_t pid_;
};

struct LostStep {
    const char* what;
    std::function<void(Veltrand&)> before;  // what goes through before the desktop stops
    std::function<void(Veltrand&)> lost;
    const char* named;  // how the failure names the lost step
};

class Lost : public ::testing::TestWithParam<LostStep> {};

TEST_P(Lost, StepFailsWithinItsWaitNamingItAndThePointer)
{
    Veltrand program;
    GetParam().before(program);
    std::string message;
    const auto start = Clock::now();
    {
        const StoppedCompositor stopped(compositorOf(program.screen().serverPid()));
        try {
            GetParam().lost(program);
        } catch (const std::runtime_error& failure) {
            message = failure.what();
        }
    }
    const auto took = Clock::now() - start;

    EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
    EXPECT_NE(message.find("the program's server has the pointer at ("), std::string::npos)
        << message;
    std::smatch picture;
    ASSERT_TRUE(std::regex_search(message, picture, std::regex(R"(\(seen: ([^)]+\.png)\))")))
        << message;
    EXPECT_TRUE(std::filesystem::exists(picture[1].str())) << picture[1];
    EXPECT_LT(took, scaled(waits::change) + 1s);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Lost,
    ::testing::Values(LostStep{"move", [](Veltrand&) {},
                          [](Veltrand& program) { program.moveTo(scene::barColumn, 10); },
                          "the pointer's move to (550, 10)"},
        LostStep{"press", [](Veltrand& program) { program.moveTo(scene::barColumn, 10); },
            [](Veltrand& program) { program.press(1); }, "the press of button 1 at (550, 10)"},
        LostStep{"release",
            [](Veltrand& program) {
                program.moveTo(scene::barColumn, 10);
                program.press(1);
            },
            [](Veltrand& program) { program.release(1); }, "the release of button 1 at (550, 10)"}),
    caseName);

}  // namespace
