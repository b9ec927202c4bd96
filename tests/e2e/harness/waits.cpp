// Polling with deadlines, scaled by the run's time scale.
#include "waits.h"

#include <thread>

#include "run_mode.h"

double timeScale() { return runMode().timeScale; }

Clock::duration scaled(Clock::duration duration)
{
    // Multiplying by a double gives a fractional count, which needs an explicit cast back to whole
    // clock ticks.
    return std::chrono::duration_cast<Clock::duration>(duration * timeScale());
}

bool pollUntil(
    const std::function<bool()>& condition, Clock::duration timeout, Clock::duration every)
{
    // The timeout counts as given, unscaled.
    const auto deadline = Clock::now() + timeout;
    // Tested before the deadline, so even a zero timeout gets one look.
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(every);
    }
    return true;
}

std::string inSeconds(Clock::duration duration)
{
    // The cast drops the fraction: 1900 ms reads "1 s".
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count())
        + " s";
}
