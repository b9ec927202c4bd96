// Xvfb on a display number of its own choosing, which it tells through -displayfd.
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "failure.h"

std::string startXvfb(std::optional<Process>& server, const std::string& size)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        fail("cannot make a pipe for Xvfb");
    }
    // -noreset: without it the server resets whenever its last client leaves, and a program
    // starting at that moment is dropped before it connects.
    server.emplace(std::vector<std::string>{XVFB_PROGRAM, "-displayfd", std::to_string(ready[1]),
                       "-screen", "0", size, "-nolisten", "tcp", "-noreset"},
        currentEnvironment(), ready[1]);
    close(ready[1]);
    std::string number;
    const auto deadline = Clock::now() + scaled(waits::startup);
    for (;;) {
        if (Clock::now() > deadline) {
            fail("Xvfb did not say its display number within " + inSeconds(scaled(waits::startup)));
        }
        pollfd readable{ready[0], POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        char digit = 0;
        if (read(ready[0], &digit, 1) != 1) {
            fail("Xvfb ended before it was ready: " + server->output());
        }
        if (digit == '\n') {
            break;
        }
        number += digit;
    }
    close(ready[0]);
    return ":" + number;
}
