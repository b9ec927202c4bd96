// The fall tick: the program's clock, which moves the square and asks for a redraw.
#pragma once

constexpr unsigned int tickMilliseconds = 30;  // delay between two ticks (ms)

// Moves the square down by the fall speed, wraps it to the top once it has passed the bottom
// edge, arms the next tick and asks for a redraw. The timer value is ignored.
void stepFall(int timerValue);
