// Waits and deadlines. Every wait on the program or its screen polls until a deadline of one of
// the lengths named here, scaled by one rule: the run's time scale (see run_mode.h), which an
// emulated machine sets, since everything there takes several times longer.
#pragma once

#include <chrono>
#include <functional>
#include <string>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace waits {

// For a program or a server to start and show its first window or frame.
inline constexpr Clock::duration startup = 30s;
// For what input or a tick changes to show: the bar, the square's colour, the pointer.
inline constexpr Clock::duration change = 5s;
// For a window or a program to go once asked to, or for a helper command to answer.
inline constexpr Clock::duration ending = 10s;
// For a child process to end once asked, before it is killed.
inline constexpr Clock::duration processEnd = 30s;

}  // namespace waits

// The duration as this run waits it: times the run's time scale.
Clock::duration scaled(Clock::duration duration);
double timeScale();

// Polls the condition every millisecond or so, or as often as asked; false once the timeout has
// passed without it.
bool pollUntil(
    const std::function<bool()>& condition, Clock::duration timeout, Clock::duration every = 1ms);

// A duration in whole seconds, for messages: "30 s".
std::string inSeconds(Clock::duration duration);
