// veltrand_soak: drives the real program with a seeded random storm of XTest input for minutes,
// then checks that it is alive, still answers, has not grown, printed nothing, and closes cleanly.
// Usage: veltrand_soak [--minutes N | --seconds N] [--seed S]
//
// Presses happen only with the pointer inside the window, so every button and motion event the
// storm makes goes to the program or to no one, and the soak can follow what the program must
// have made of it: where the bar is, whether it is held, and the square's colour.
// While a button is held the pointer goes anywhere on the screen, beyond the window too, as
// drags of the bar do.
#include <X11/keysym.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/process_stats.h"
#include "harness/veltrand.h"

namespace {

// What the program's state must be after the input sent so far.
struct Expected {
    int barTop = 0;
    bool dragging = false;
    Rgb colour = yellow;
    bool buttonsHeld[4] = {};  // by button number, 1 to 3

    bool anyButtonHeld() const { return buttonsHeld[1] || buttonsHeld[2] || buttonsHeld[3]; }

    float speed() const
    {
        return static_cast<float>(scene::height - barTop) * 10.0f / scene::height;
    }
};

bool insideWindow(int x, int y)
{
    return x >= 0 && x < scene::width && y >= 0 && y < scene::height;
}

bool onBar(const Expected& expected, int x, int y)
{
    return x >= scene::barLeft && x <= scene::barLeft + scene::barWidth && y >= expected.barTop
        && y <= expected.barTop + scene::barHeight;
}

struct Storm {
    Veltrand& program;
    std::mt19937_64 random;
    Expected expected;
    int pointerX = 320, pointerY = 240;  // window coordinates, as the screen clamps them
    int originX = 0, originY = 0, screenWidth = 0, screenHeight = 0;
    long drags = 0;  // presses that grabbed the bar

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    void move(int x, int y)
    {
        pointerX = std::clamp(x, -originX, screenWidth - 1 - originX);
        pointerY = std::clamp(y, -originY, screenHeight - 1 - originY);
        program.moveTo(pointerX, pointerY);
        if (expected.dragging) {
            expected.barTop = pointerY;
        }
    }

    void toggleButton(unsigned int button)
    {
        if (expected.buttonsHeld[button]) {
            // A drag that has taken the bar out of the window brings it back before letting go,
            // so that the bar stays in reach of the drags to come.
            if (button == 1 && expected.dragging
                && (expected.barTop < 0 || expected.barTop > scene::height - scene::barHeight)) {
                move(pointerX, uniform(0, scene::height - scene::barHeight));
            }
            program.release(button);
            expected.buttonsHeld[button] = false;
            if (button == 1) {
                expected.dragging = false;
            }
        } else if (insideWindow(pointerX, pointerY)) {
            program.press(button);
            expected.buttonsHeld[button] = true;
            if (button == 1 && onBar(expected, pointerX, pointerY)) {
                expected.dragging = true;
                ++drags;
            }
        }
    }

    void typeRandomKey()
    {
        static const unsigned long keys[] = {
            XK_y, XK_g, XK_r, XK_a, XK_q, XK_space, XK_1, XK_Escape};
        const unsigned long key = keys[uniform(0, 7)];
        const bool shifted = uniform(0, 3) == 0;
        // On a bare X server keys go to the window under the pointer, on a desktop and under
        // Wine to the one that has the focus: with the pointer over the window, to the program
        // everywhere.
        if (!insideWindow(pointerX, pointerY)) {
            move(uniform(0, scene::width - 1), uniform(0, scene::height - 1));
        }
        program.typeKey(key, shifted);
        // Capitals change nothing.
        if (!shifted) {
            if (key == XK_y) {
                expected.colour = yellow;
            }
            if (key == XK_g) {
                expected.colour = green;
            }
            if (key == XK_r) {
                expected.colour = red;
            }
        }
    }

    void step()
    {
        const int choice = uniform(0, 99);
        if (choice < 35) {
            move(uniform(-150, 800), uniform(-150, 650));
        } else if (choice < 55) {
            move(uniform(480, 620), uniform(-40, 520));  // about the bar
        } else if (choice < 75) {
            toggleButton(static_cast<unsigned int>(uniform(1, 3)));
        } else {
            typeRandomKey();
        }
    }

    void releaseEverything()
    {
        for (unsigned int button = 1; button <= 3; ++button) {
            if (expected.buttonsHeld[button]) {
                toggleButton(button);
            }
        }
    }
};

// The lowest sample of each stretch of the given length, at the stretch's middle. The graphics
// driver's memory rises and falls by a few pages from frame to frame; a leak raises the floor.
std::vector<std::pair<double, double>> floors(
    const std::vector<std::pair<double, double>>& samples, double stretch)
{
    std::vector<std::pair<double, double>> lowest;
    for (const auto& [t, m] : samples) {
        const double middle = (std::floor(t / stretch) + 0.5) * stretch;
        if (lowest.empty() || lowest.back().first != middle) {
            lowest.emplace_back(middle, m);
        } else {
            lowest.back().second = std::min(lowest.back().second, m);
        }
    }
    return lowest;
}

// Least-squares slope of the samples (KiB per minute).
double slopePerMinute(const std::vector<std::pair<double, double>>& samples)
{
    const double n = static_cast<double>(samples.size());
    double sumT = 0, sumM = 0, sumTT = 0, sumTM = 0;
    for (const auto& [t, m] : samples) {
        sumT += t;
        sumM += m;
        sumTT += t * t;
        sumTM += t * m;
    }
    return 60 * (n * sumTM - sumT * sumM) / (n * sumTT - sumT * sumT);
}

std::string number(double value)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(value == std::floor(value) ? 0 : 2) << value;
    return text.str();
}

int failures = 0;

void check(bool holds, const std::string& what)
{
    std::cout << (holds ? "ok      " : "FAILED  ") << what << "\n";
    failures += holds ? 0 : 1;
}

// A check made by a wait of the harness, which throws when its deadline passes.
void checkWait(const std::function<void()>& wait, const std::string& what)
{
    try {
        wait();
        check(true, what);
    } catch (const std::exception& error) {
        check(false, what + ": " + error.what());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 600;
    unsigned long long seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
            seconds = 60 * std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::stoull(argv[++i]);
        } else {
            std::cerr << "usage: veltrand_soak [--minutes N | --seconds N] [--seed S]\n";
            return 2;
        }
    }
    std::cout << "seed " << seed << "\n" << std::flush;

    // Memory is sampled once a second; the first ten seconds are warm-up, and the slope is
    // fitted to the lowest sample of each five seconds, so a soak shorter than the warm-up and
    // four such stretches could not tell one.
    constexpr double warmUpSeconds = 10;
    constexpr double floorStretchSeconds = 5;
    constexpr double slopeBoundKiBPerMinute = 64;
    if (!(seconds >= warmUpSeconds + 20)) {
        std::cerr << "veltrand_soak: the soak must last at least " << warmUpSeconds + 20 << " s\n";
        return 2;
    }

    // The program inherits this: freed memory at the top of the heap goes back to the system at
    // once, so resident memory follows the memory in use rather than the graphics driver's
    // high-water mark, which otherwise rises in steps of half a megabyte now and then. Memory
    // still in use, leaked or not, is counted as before.
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=65536:glibc.malloc.top_pad=0", 0);

    try {
        Veltrand program;
        Storm storm{program, std::mt19937_64(seed), {}};
        const WindowPlacement placed = program.screen().placementOf(program.window());
        storm.originX = placed.x;
        storm.originY = placed.y;
        storm.screenWidth = DisplayWidth(program.display(), DefaultScreen(program.display()));
        storm.screenHeight = DisplayHeight(program.display(), DefaultScreen(program.display()));

        // Before the storm the program draws a few thousand frames, one for each key that keeps
        // the square the yellow it starts with: the graphics driver's buffers reach their size
        // only after that many (Mesa 26.1's llvmpipe takes one more megabyte after some 3,300
        // frames, which at the 30 ms tick alone come 100 s in).
        constexpr int driverWarmUpFrames = 4000;
        storm.move(320, 240);
        for (int frame = 0; frame < driverWarmUpFrames; ++frame) {
            program.typeKey(XK_y);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }

        std::vector<std::pair<double, double>> memory;
        long events = 0;
        const auto start = Clock::now();
        auto nextSample = start;
        const auto duration = std::chrono::duration<double>(seconds);
        for (auto now = start; now - start < duration; now = Clock::now()) {
            if (now >= nextSample) {
                if (!program.process().running()) {
                    check(false, "the program is alive throughout the storm");
                    std::cout << program.process().output();
                    return 1;
                }
                const double t = std::chrono::duration<double>(now - start).count();
                if (t >= warmUpSeconds) {
                    memory.emplace_back(
                        t, static_cast<double>(target().residentKiB(program.process())));
                }
                nextSample += 1s;
            }
            storm.step();
            ++events;
            // At most about 250 events a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(storm.uniform(2, 6)));
        }
        storm.releaseEverything();
        std::cout << events << " events in " << seconds << " s, " << storm.drags
                  << " of them grabbing the bar\n";

        const Expected& expected = storm.expected;
        check(program.process().running(), "the program is alive after the storm");
        checkWait([&] { program.waitForBarAt(expected.barTop); },
            "the bar shows where the input left it (top edge at " + std::to_string(expected.barTop)
                + ")");

        const std::optional<Span> square = program.square();
        if (square) {
            // Waited for, as the bar is: a slow machine may still be working through the keys.
            checkWait([&] { program.waitForSquareColour(expected.colour); },
                "the square has the colour the last key gave it");
            storm.move(320, 400);
            const bool toGreen = expected.colour != green;
            program.typeKey(toGreen ? XK_g : XK_r);
            checkWait([&] { program.waitForSquareColour(toGreen ? green : red); },
                "a key still changes the square's colour");
        } else {
            std::cout << "note    the square is out of sight (bar at " << expected.barTop
                      << "): colour checks left out\n";
        }

        // The square moves as the bar's height says it must.
        const std::vector<int> steps = fallSteps(program.watchSquare(1s));
        const float speed = expected.speed();
        // Slower than a pixel a tick, a second shows too few steps to judge; a climbing square
        // whose top has reached the window's edge shows no steps at all.
        if (square && speed >= 1.0f) {
            check(!steps.empty() && median(steps) >= static_cast<int>(std::floor(speed))
                    && median(steps) <= static_cast<int>(std::ceil(speed)),
                "the square falls at the speed the bar sets (" + number(speed) + " px a tick)");
        } else if (square && square->top > 10 && speed <= -1.0f) {
            check(!steps.empty() && median(steps) < 0,
                "the square climbs, as the bar below the window says");
        }
        if (expected.barTop >= -scene::barHeight && expected.barTop < scene::height) {
            storm.move(scene::barColumn, std::max(expected.barTop, 0));
            program.press(1);
            program.moveTo(scene::barColumn, 240);
            checkWait([&] { program.waitForBarAt(240); }, "the bar can still be dragged");
            program.release(1);
            if (program.square()) {
                const std::vector<int> halfSpeed = fallSteps(program.watchSquare(1s));
                check(!halfSpeed.empty() && median(halfSpeed) == 5,
                    "with the bar at 240 the square falls 5 px a tick");
            }
        } else {
            std::cout << "note    the bar is out of reach (top edge at " << expected.barTop
                      << ")\n";
        }

        const std::vector<std::pair<double, double>> lowest = floors(memory, floorStretchSeconds);
        const double slope = slopePerMinute(lowest);
        // Only growth is a leak: on a machine short of memory the kernel takes back pages of the
        // program's libraries that it has not used for a while, and resident memory falls.
        check(slope <= slopeBoundKiBPerMinute,
            "resident memory has not grown after warm-up: " + number(slope) + " KiB/min (bound "
                + number(slopeBoundKiBPerMinute) + "), lowest of each 5 s from "
                + number(lowest.front().second) + " to " + number(lowest.back().second) + " KiB");
        check(program.output().empty(), "the program printed nothing");
        const std::optional<int> status = program.close();
        check(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
            "closing the window ends it with status 0");
    } catch (const std::exception& error) {
        check(false, error.what());
    }
    std::cout << (failures == 0 ? "soak passed" : "soak FAILED") << "\n";
    return failures == 0 ? 0 : 1;
}
