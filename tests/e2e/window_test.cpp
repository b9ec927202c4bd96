// The real program on a real X server: its window, its first picture, its keys, closing it, and
// what it makes of its command line.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>

#include "case_name.h"
#include "expectations.h"
#include "harness/process_stats.h"
#include "harness/run_mode.h"
#include "harness/veltrand.h"

namespace {

void expectPlacedAsDesigned(VirtualScreen& screen, Window window)
{
    const WindowPlacement seen = screen.placementOf(window);
    const WindowPlacement designed = designedPlacement(screen, window);
    EXPECT_EQ(seen.x, designed.x);
    EXPECT_EQ(seen.y, designed.y);
    EXPECT_EQ(seen.width, designed.width);
    EXPECT_EQ(seen.height, designed.height);
}

}  // namespace

TEST(Window, OpensNamedPlacedAndPaintedAsDesignedAndClosesWithStatusZero)
{
    Veltrand program;
    EXPECT_EQ(windowName(program.display(), program.window()), "Veltrand");
    expectPlacedAsDesigned(program.screen(), program.window());

    const std::optional<Span> first = program.firstSquare();
    if (!first) {
        FAIL() << "the first frame shows no square";
    }
    // The first frame seen shows the square where it starts, or a tick on; where everything takes
    // longer (see timeScale), the first look at the window may come as many ticks late, and as
    // many more as fit in the time that a busy machine kept the program, its servers or these
    // tests from a CPU.
    const double tickSeconds = 0.030;
    const int ticksLate = static_cast<int>(std::ceil(timeScale()))
        + static_cast<int>(
            std::ceil(std::chrono::duration<double>(program.heldBackBeforeFirstLook()).count()
                / tickSeconds));
    EXPECT_TRUE(first->top >= scene::squareFirstTop
        && first->top <= scene::squareFirstTop + 10 * ticksLate && first->top % 10 == 0)
        << "the first frame's square top is " << first->top << ", after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(program.heldBackBeforeFirstLook())
               .count()
        << " ms held back";
    EXPECT_EQ(first->bottom, first->top + scene::squareSize - 1);
    EXPECT_EQ(first->colour, yellow);

    // The whole picture, at whatever height the square has fallen to by now.
    const Image picture = program.image();
    int top = 0;
    while (top < picture.height && picture.at(scene::squareColumn, top) != yellow) {
        ++top;
    }
    ASSERT_LT(top, picture.height) << "the full picture shows no yellow square";
    const Image designed = designedPicture(top);
    EXPECT_EQ(differences(picture, designed), "")
        << keepEvidence(picture, "seen") << " " << keepEvidence(designed, "expected");

    expectClosesCleanly(program);
}

TEST(Window, KeysPaintTheSquareAndOthersChangeNothing)
{
    Veltrand program;
    program.activate();  // on a desktop, keys go to the window that was clicked last
    struct KeyCase {
        unsigned long keysym;
        bool shifted;
        Rgb colour;  // the square's colour afterwards
    };
    for (const KeyCase& press :
        {KeyCase{XK_g, false, green}, KeyCase{XK_r, false, red}, KeyCase{XK_y, false, yellow},
            KeyCase{XK_g, false, green}, KeyCase{XK_y, true, green}, KeyCase{XK_r, true, green},
            KeyCase{XK_Escape, false, green}, KeyCase{XK_y, false, yellow}}) {
        program.moveTo(320, 400);  // keys go to the window under the pointer
        program.paintWith(press.keysym, press.colour, press.shifted);
        // A key that changes nothing must not change it a few frames later either.
        const auto start = Clock::now();
        while (Clock::now() - start < 150ms) {
            const std::optional<Span> square = program.square();
            if (square) {
                ASSERT_EQ(square->colour, press.colour) << "after key " << press.keysym;
            }
        }
    }
    EXPECT_TRUE(program.process().running()) << "a key ended the program";
    expectClosesCleanly(program);
}

TEST(Window, EndsAtOnceWithAnErrorWhenItsXServerGoesAway)
{
    if (runMode().screen == "shared") {
        GTEST_SKIP() << "the X server is shared by the tests, and not theirs to end";
    }
    Veltrand program;
    kill(program.screen().serverPid(), SIGKILL);
    const std::optional<int> status = program.waitForEnd(1s);
    if (!status) {
        FAIL() << "still running after 1 s of its own time since its X server went away; its "
                  "threads: "
               << threadStates(program.process().pid());
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
}

// A program that ends at its start fails the test with why: its wait status and what it printed
// last, however it runs (natively, under Wine or QEMU, in the emulated PC).
TEST(Window, EndingAtItsStartFailsWithItsStatusAndLastLines)
{
    try {
        const Veltrand program(makeScreen(), {"-geometry"});
        FAIL() << "the program showed a window";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_TRUE(std::regex_search(message,
            std::regex(
                "^the program ended before it made its window: it exited with status [1-9]")))
            << message;
        EXPECT_NE(message.find("-geometry parameter must be followed"), std::string::npos)
            << message;
    }
}

// What the toolkit makes of a command line: the program either runs as designed, whatever the
// options asked for, or ends at once with the toolkit's message and a non-zero status. On
// Windows a command line holds at most 32767 characters: a longer one never starts the program,
// and the system (here Wine) ends the attempt with a non-zero status and no message.
// startsIconic: runs, with its window iconified first where the desktop iconifies windows.
enum class Outcome : std::uint8_t { runs, startsIconic, refused, notStarted, x11Only };

struct CommandLineCase {
    const char* what;
    std::vector<std::string> arguments;
    Outcome onX11;
    Outcome onWindows;
    const char* message;  // what the toolkit's first line says when it refuses
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, RunsAsDesignedOrEndsWithTheToolkitsMessage)
{
    const CommandLineCase& line = GetParam();
    const Outcome outcome = target().isWindowsBuild() ? line.onWindows : line.onX11;
    if (outcome == Outcome::x11Only) {
        GTEST_SKIP() << "an option of the toolkit's X11 side";
    }
    const std::unique_ptr<VirtualScreen> screen = makeScreen();
    target().awaitEarlierRuns();
    Process program(target().command(line.arguments), environmentWithDisplay(screen->name()));

    const VirtualScreen::IconicStart iconicStart = screen->iconicStart();
    if (outcome == Outcome::startsIconic && iconicStart != VirtualScreen::IconicStart::shown) {
        const Window started = waitForIconicWindowOrEnd(
            screen->display(), program, iconicStart == VirtualScreen::IconicStart::eitherWay);
        ASSERT_NE(started, 0u) << "ended: " << program.output();
        if (isIconic(screen->display(), started)) {
            screen->restore(started);
        }
    }
    const Window window = waitForWindowOrEnd(screen->display(), program);

    if (outcome == Outcome::runs || outcome == Outcome::startsIconic) {
        ASSERT_NE(window, 0u) << "ended: " << program.output();
        expectPlacedAsDesigned(*screen, window);
        expectClosesCleanly(*screen, window, program);
    } else if (outcome == Outcome::notStarted) {
        const std::optional<int> status = program.waitForExit(scaled(waits::ending));
        if (!status) {
            FAIL() << "showed a window";
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
        EXPECT_EQ(program.output(), "");
    } else {
        const std::optional<int> status = program.waitForExit(scaled(waits::ending));
        if (!status) {
            FAIL() << "showed a window instead of refusing";
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
        const std::string output = program.output();
        const std::string firstLine = output.substr(0, output.find('\n'));
        EXPECT_EQ(firstLine.rfind("freeglut (", 0), 0u) << output;
        EXPECT_NE(firstLine.find(line.message), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine,
    ::testing::Values(CommandLineCase{"unknownArguments", {"--fast", "speed=3", "y"}, Outcome::runs,
                          Outcome::runs, ""},
        CommandLineCase{"emptyArguments", {"", ""}, Outcome::runs, Outcome::runs, ""},
        CommandLineCase{"thirtyKilobyteArgument", {std::string(size_t{30} * 1024, 'v')},
            Outcome::runs, Outcome::runs, ""},
        CommandLineCase{"hundredKilobyteArgument", {std::string(size_t{100} * 1024, 'v')},
            Outcome::runs, Outcome::notStarted, ""},
        CommandLineCase{"notUtf8", {"\xff\xfe\xc3\x28", "-\x80"}, Outcome::runs, Outcome::runs, ""},
        CommandLineCase{"geometry", {"-geometry", "200x150+5+5"}, Outcome::runs, Outcome::runs, ""},
        CommandLineCase{"geometryGarbage", {"-geometry", "abc"}, Outcome::runs, Outcome::runs, ""},
        CommandLineCase{
            "geometryPositionOnly", {"-geometry", "+5+5"}, Outcome::runs, Outcome::runs, ""},
        CommandLineCase{"geometryHuge",
            {"-geometry", "99999999999x99999999999+99999999999+99999999999"}, Outcome::runs,
            Outcome::runs, ""},
        CommandLineCase{"gldebug", {"-gldebug"}, Outcome::runs, Outcome::runs, ""},
        CommandLineCase{"sync", {"-sync"}, Outcome::runs, Outcome::x11Only, ""},
        CommandLineCase{"iconic", {"-iconic"}, Outcome::startsIconic, Outcome::x11Only, ""},
        CommandLineCase{"direct", {"-direct"}, Outcome::runs, Outcome::x11Only, ""},
        CommandLineCase{"geometryWithoutValue", {"-geometry"}, Outcome::refused, Outcome::refused,
            "-geometry parameter must be followed"},
        CommandLineCase{"displayWithoutValue", {"-display"}, Outcome::refused, Outcome::x11Only,
            "-display parameter must be followed"},
        CommandLineCase{"displayThatDoesNotExist", {"-display", ":65000"}, Outcome::refused,
            Outcome::x11Only, "failed to open display ':65000'"},
        // Xvfb offers no indirect context; Xlib's report of the failed request follows the line.
        CommandLineCase{"indirect", {"-indirect"}, Outcome::refused, Outcome::x11Only,
            "Unable to create OpenGL 1.0 context"},
        CommandLineCase{"directAndIndirect", {"-direct", "-indirect"}, Outcome::refused,
            Outcome::x11Only, "-direct and -indirect cannot be both specified"}),
    caseName);
