// veltrand_bench: the figures a user of the program would notice, measured from outside it on a
// private Xvfb: first paint, tick period, CPU, memory, and input-to-screen latencies.
// Usage: veltrand_bench [--seconds N] [--json FILE]
#include <X11/keysym.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness/process_stats.h"
#include "harness/veltrand.h"

namespace {

struct Figure {
    const char* name;  // as the table shows it, with its unit
    const char* key;   // as the JSON names it
    double value;
    std::optional<double> target;  // the most it may be, where there is a target
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return NAN;
    }
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Times between successive changes of the square's top: each change is one painted tick.
std::vector<double> tickPeriods(Veltrand& program, Clock::duration duration)
{
    std::vector<double> periods;
    std::optional<int> lastTop;
    std::optional<Clock::time_point> lastChange;
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline) {
        // Sixty looks a tick: enough to time each frame to half a millisecond, few enough to
        // leave the X server to the program.
        std::this_thread::sleep_for(500us);
        const std::optional<int> top = program.squareTop();
        if (top == lastTop) {
            continue;
        }
        const auto now = Clock::now();
        if (lastChange) {
            periods.push_back(milliseconds(now - *lastChange));
        }
        lastTop = top;
        lastChange = now;
    }
    // The first change seen may be any part of a tick after the start: leave it out.
    if (!periods.empty()) {
        periods.erase(periods.begin());
    }
    return periods;
}

// From each key press to the square showing the colour it asks for.
std::vector<double> keyLatencies(Veltrand& program, int presses)
{
    std::vector<double> latencies;
    program.moveTo(320, 400);  // keys go to the window under the pointer
    for (int i = 0; i < presses; ++i) {
        const bool toGreen = i % 2 == 0;
        const auto pressed = Clock::now();
        program.typeKey(toGreen ? XK_g : XK_r);
        program.waitForSquareColour(toGreen ? green : red);
        latencies.push_back(milliseconds(Clock::now() - pressed));
        std::this_thread::sleep_for(20ms);
    }
    return latencies;
}

// From each pointer motion during a drag to the bar showing at the new height. The bar shows at
// the next tick, so each move waits a different part of a tick first, as a hand would.
std::vector<double> dragLatencies(Veltrand& program, int moves)
{
    std::vector<double> latencies;
    std::mt19937 random(1);
    program.moveTo(scene::barColumn, 10);
    program.press(1);
    for (int i = 0; i < moves; ++i) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        const int y = i % 2 == 0 ? 150 : 250;
        const auto moved = Clock::now();
        program.moveTo(scene::barColumn, y);
        program.waitForBarAt(y);
        latencies.push_back(milliseconds(Clock::now() - moved));
    }
    program.release(1);
    return latencies;
}

void printTable(const std::vector<Figure>& figures)
{
    std::printf("%-34s %10s %10s\n", "figure", "measured", "target");
    for (const Figure& figure : figures) {
        char target[32] = "";
        if (figure.target) {
            std::snprintf(target, sizeof target, "<= %g", *figure.target);
        }
        const bool missed = figure.target && !(figure.value <= *figure.target);
        std::printf(
            "%-34s %10.2f %10s%s\n", figure.name, figure.value, target, missed ? "  MISSED" : "");
    }
}

bool writeJson(const std::vector<Figure>& figures, const std::string& path)
{
    std::ofstream json(path);
    json << "{\n";
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& figure = figures[i];
        json << "  \"" << figure.key << "\": {\"value\": " << figure.value;
        if (figure.target) {
            json << ", \"target\": " << *figure.target;
        }
        json << "}" << (i + 1 < figures.size() ? "," : "") << "\n";
    }
    json << "}\n";
    return static_cast<bool>(json);
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 30;
    std::string jsonPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
            jsonPath = argv[++i];
        } else {
            std::cerr << "usage: veltrand_bench [--seconds N] [--json FILE]\n";
            return 2;
        }
    }
    if (!(seconds >= 3)) {
        std::cerr << "veltrand_bench: --seconds must be at least 3\n";
        return 2;
    }
    const auto share = [seconds](double fraction) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(seconds * fraction));
    };

    try {
        Veltrand program;
        const pid_t pid = program.process().pid();
        const pid_t server = program.screen().serverPid();

        const std::vector<double> periods = tickPeriods(program, share(0.5));

        // Idle at full speed: nothing reads the window, so the X server does only the program's
        // work.
        const double programCpuBefore = cpuSeconds(pid);
        const double serverCpuBefore = cpuSeconds(server);
        const auto idleStart = Clock::now();
        std::this_thread::sleep_for(share(0.35));
        const double idleSeconds = milliseconds(Clock::now() - idleStart) / 1000;
        const double programCpu = 100 * (cpuSeconds(pid) - programCpuBefore) / idleSeconds;
        const double serverCpu = 100 * (cpuSeconds(server) - serverCpuBefore) / idleSeconds;
        const double steadyMiB = static_cast<double>(residentKiB(pid)) / 1024;

        const std::vector<double> keys = keyLatencies(program, 24);
        const std::vector<double> drags = dragLatencies(program, 20);
        const double peakMiB = static_cast<double>(peakResidentKiB(pid)) / 1024;

        const std::optional<int> status = program.close();
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            std::cerr
                << "veltrand_bench: the program did not end cleanly when its window was closed\n";
            return 1;
        }

        const double tickSeconds = std::accumulate(periods.begin(), periods.end(), 0.0) / 1000;
        const std::vector<Figure> figures{
            {"first paint (ms)", "first_paint_ms", milliseconds(program.firstPaint()), 500},
            {"tick period median (ms)", "tick_period_median_ms", percentile(periods, 0.5), 30.5},
            {"tick period p99 (ms)", "tick_period_p99_ms", percentile(periods, 0.99), 35},
            {"ticks per second", "ticks_per_second",
                static_cast<double>(periods.size()) / tickSeconds, std::nullopt},
            {"program CPU, idle (% of a core)", "program_cpu_percent", programCpu, 3},
            {"X server CPU, idle (% of a core)", "server_cpu_percent", serverCpu, std::nullopt},
            {"resident memory, peak (MiB)", "peak_rss_mib", peakMiB, std::nullopt},
            {"resident memory, steady (MiB)", "steady_rss_mib", steadyMiB, std::nullopt},
            {"key to screen median (ms)", "key_to_screen_median_ms", percentile(keys, 0.5), 5},
            {"key to screen p99 (ms)", "key_to_screen_p99_ms", percentile(keys, 0.99),
                std::nullopt},
            {"drag to screen median (ms)", "drag_to_screen_median_ms", percentile(drags, 0.5), 35},
            {"drag to screen p99 (ms)", "drag_to_screen_p99_ms", percentile(drags, 0.99),
                std::nullopt},
        };
        printTable(figures);
        if (!jsonPath.empty() && !writeJson(figures, jsonPath)) {
            std::cerr << "veltrand_bench: cannot write " << jsonPath << "\n";
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "veltrand_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
