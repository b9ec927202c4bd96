// The real program on a real X server: its window, its first picture, its keys, closing it, and
// what it makes of its command line.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/wait.h>

#include <sstream>

#include "case_name.h"
#include "x_harness.h"

namespace {

struct Placement {
    int x, y, width, height;
};

Placement placement(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

void expectPlacedAsDesigned(Veltrand& program)
{
    const Placement seen = placement(program.display(), program.window());
    EXPECT_EQ(seen.x, 50);
    EXPECT_EQ(seen.y, 100);
    EXPECT_EQ(seen.width, Veltrand::width);
    EXPECT_EQ(seen.height, Veltrand::height);
}

void expectClosesCleanly(Veltrand& program)
{
    const std::optional<int> status = program.close();
    ASSERT_TRUE(status.has_value()) << "still running 10 s after its window was closed";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(program.process().output(), "") << "the program must print nothing";
}

// Every pixel that is not the square or the bar must be blue; the square and the bar are flat.
std::string differencesFromScene(const Image& picture, int squareTop)
{
    std::ostringstream differences;
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool inSquare = x >= 200 && x < 300 && y >= squareTop && y < squareTop + 100;
            const bool inBar = x >= 500 && x < 600 && y < 20;
            const Rgb expected = inSquare ? yellow : inBar ? red : blue;
            if (picture.at(x, y) != expected && count++ < 5) {
                differences << " (" << x << ", " << y << ") is " << picture.at(x, y) << " not " << expected << ";";
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + differences.str();
}

}  // namespace

TEST(Window, OpensNamedPlacedAndPaintedAsDesignedAndClosesWithStatusZero)
{
    Veltrand program;
    EXPECT_EQ(windowName(program.display(), program.window()), "Veltrand");
    expectPlacedAsDesigned(program);

    const std::optional<Span> first = program.firstSquare();
    ASSERT_TRUE(first.has_value()) << "the first frame shows no square";
    EXPECT_TRUE(first->top == 50 || first->top == 60) << "the first frame's square top is " << first->top;
    EXPECT_EQ(first->bottom, first->top + 99);
    EXPECT_EQ(first->colour, yellow);

    // The whole picture, at whatever height the square has fallen to by now.
    const Image picture = program.image();
    int top = 0;
    while (top < picture.height && picture.at(Veltrand::squareColumn, top) != yellow) {
        ++top;
    }
    ASSERT_LT(top, picture.height) << "the full picture shows no yellow square";
    EXPECT_EQ(differencesFromScene(picture, top), "");

    expectClosesCleanly(program);
}

TEST(Window, KeysPaintTheSquareAndOthersChangeNothing)
{
    Veltrand program;
    struct KeyCase {
        unsigned long keysym;
        bool shifted;
        Rgb colour;  // the square's colour afterwards
    };
    for (const KeyCase& press : {KeyCase{XK_g, false, green}, KeyCase{XK_r, false, red},
                                 KeyCase{XK_y, false, yellow}, KeyCase{XK_g, false, green},
                                 KeyCase{XK_y, true, green}, KeyCase{XK_r, true, green},
                                 KeyCase{XK_Escape, false, green}, KeyCase{XK_y, false, yellow}}) {
        program.moveTo(320, 400);  // keys go to the window under the pointer
        program.typeKey(press.keysym, press.shifted);
        program.waitForSquareColour(press.colour);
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

struct CommandLineCase {
    const char* what;
    std::vector<std::string> arguments;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, LeavesTheWindowAsDesigned)
{
    Veltrand program(GetParam().arguments);
    expectPlacedAsDesigned(program);
    expectClosesCleanly(program);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::Values(
    CommandLineCase{"geometry", {"-geometry", "200x150+5+5"}},
    CommandLineCase{"unknownArguments", {"--fast", "speed=3", "y"}}),
    caseName);

TEST(CommandLine, AMissingDisplayEndsWithTheToolkitsMessage)
{
    Process program({programPath(), "-display", ":65000"}, currentEnvironment());
    const std::optional<int> status = program.waitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after being given a display that does not exist";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
    EXPECT_NE(program.output().find("failed to open display ':65000'"), std::string::npos) << program.output();
}
