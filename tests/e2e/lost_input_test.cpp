// A desktop that passes no input on: each step the harness sends must then fail its test within
// the wait it is given, naming the step and where the pointer was, with a picture of the window,
// rather than hang or pass. Run on the desktops whose steps are confirmed, and, for the press, on
// the window managers that take each press first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "case_name.h"
#include "harness/veltrand.h"

namespace {

// While it lives, another client holds the pointer and keyboard of the server that takes the
// input: that server then hands the input sent to it to that client, and neither the desktop nor
// the program gets any of it. (Not so for a release: the press before it gave the desktop the
// pointer until the button goes up.)
class InputHeldElsewhere {
public:
    explicit InputHeldElsewhere(const std::string& server) : display_(openDisplay(server))
    {
        const Window root = DefaultRootWindow(display_);
        XGrabPointer(display_, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
            GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XSync(display_, False);
    }
    ~InputHeldElsewhere() { XCloseDisplay(display_); }
    InputHeldElsewhere(const InputHeldElsewhere&) = delete;
    InputHeldElsewhere& operator=(const InputHeldElsewhere&) = delete;

private:
    Display* display_;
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
    Clock::duration took{};
    {
        const InputHeldElsewhere held(program.screen().inputServer());
        const auto start = Clock::now();
        try {
            GetParam().lost(program);
        } catch (const std::runtime_error& failure) {
            message = failure.what();
        }
        took = Clock::now() - start;
    }

    EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
    EXPECT_NE(message.find("the program's server has the pointer at ("), std::string::npos)
        << message;
    std::smatch picture;
    ASSERT_TRUE(std::regex_search(message, picture, std::regex(R"(\(seen: ([^)]+\.png)\))")))
        << message;
    EXPECT_TRUE(std::filesystem::exists(picture[1].str())) << picture[1];
    // The step's wait, and time to spare for keeping the picture on a busy machine.
    EXPECT_LT(took, 2 * scaled(waits::change))
        << "gave up after " << std::chrono::duration<double>(took).count() << " s";
}

INSTANTIATE_TEST_SUITE_P(Desktop, Lost,
    ::testing::Values(LostStep{"move", [](Veltrand&) {},
                          [](Veltrand& program) { program.moveTo(scene::barColumn, 10); },
                          "the pointer's move to (550, 10)"},
        LostStep{"press", [](Veltrand& program) { program.moveTo(scene::barColumn, 10); },
            [](Veltrand& program) { program.press(1); }, "the press of button 1 at (550, 10)"}),
    caseName);

}  // namespace
