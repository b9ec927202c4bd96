// How the harness gives up: an exception whose message says what it waited for or could not do,
// which GoogleTest reports as the test's failure and the tools print.
#pragma once

#include <stdexcept>
#include <string>

[[noreturn]] inline void fail(const std::string& message) { throw std::runtime_error(message); }
