// A private Xvfb, for the screens of the tests' own.
#pragma once

#include <optional>
#include <string>

#include "process.h"

// Starts Xvfb with a screen of that size ("1024x768x24") as `server` and returns its display's
// name, once it is ready.
std::string startXvfb(std::optional<Process>& server, const std::string& size);
