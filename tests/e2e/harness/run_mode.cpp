// Reads the run mode, and makes the screens and the target it names.
#include "run_mode.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "screen_makers.h"
#include "target.h"

namespace {

using TargetMaker = std::function<std::unique_ptr<Target>(const std::string&)>;

// A map keeps its keys sorted, so refuse() lists them as native, pc, qemu, wine, whatever the
// order here.
const std::map<std::string, TargetMaker> targets{
    {"native", makeNativeTarget},
    {"wine", makeWineTarget},
    {"pc", makePcTarget},
    {"qemu", makeQemuTarget},
};

template <typename Maker>
std::string choices(const std::map<std::string, Maker>& table)
{
    std::string names;
    for (const auto& [name, maker] : table) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

[[noreturn]] void refuse(const std::string& what)
{
    std::cerr << "VELTRAND_RUN: " << what << "; the screens are " << choices(screenMakers)
              << ", the targets " << choices(targets) << ", as in \"screen=bare target=native\"\n";
    std::exit(2);
}

// "name:argument" into its two halves.
void split(const std::string& value, std::string& name, std::string& argument)
{
    // Only the first colon splits: "shared:a:b" gives "shared" and "a:b". Without a colon,
    // substr(0, npos) takes the whole value as the name.
    const size_t colon = value.find(':');
    name = value.substr(0, colon);
    argument = colon == std::string::npos ? "" : value.substr(colon + 1);
}

RunMode readRunMode()
{
    // Starts from the defaults, so an unset or empty variable leaves them all in place. If a key
    // comes twice, the later word wins.
    RunMode mode;
    const char* text = std::getenv("VELTRAND_RUN");
    std::istringstream words(text != nullptr ? text : "");
    std::string word;
    while (words >> word) {
        const size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        // A bare "target" counts as "target=": the name becomes empty and is refused by the table
        // check below.
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        if (key == "screen") {
            split(value, mode.screen, mode.screenArgument);
        } else if (key == "target") {
            split(value, mode.target, mode.targetArgument);
        } else if (key == "time-scale") {
            char* end = nullptr;
            mode.timeScale = std::strtod(value.c_str(), &end);
            // strtod leaves `end` at the start if it read no number, and before any leftover text:
            // "fast", "4x" and "0.5" are all refused, "4" is taken.
            if (end == value.c_str() || *end != '\0' || mode.timeScale < 1.0) {
                refuse("the time scale \"" + value + "\" is no number of 1 or more");
            }
        } else {
            refuse("\"" + word + "\" is not screen=..., target=... or time-scale=...");
        }
    }
    // Checking both names here means the at() lookups in makeScreen() and target() find their
    // entry.
    if (screenMakers.count(mode.screen) == 0) {
        refuse("there is no screen \"" + mode.screen + "\"");
    }
    if (targets.count(mode.target) == 0) {
        refuse("there is no target \"" + mode.target + "\"");
    }
    return mode;
}

}  // namespace

const RunMode& runMode()
{
    // Read once, at the first call; a later change of the variable has no effect on this run.
    static const RunMode mode = readRunMode();
    return mode;
}

// Each call runs the maker again and hands the result to the caller, unlike target(), which makes
// one object and shares it.
std::unique_ptr<VirtualScreen> makeScreen()
{
    return screenMakers.at(runMode().screen)(runMode().screenArgument);
}

const Target& target()
{
    // Made at the first call and kept until the program exits, so the returned reference stays
    // valid throughout the tests.
    static const std::unique_ptr<Target> chosen =
        targets.at(runMode().target)(runMode().targetArgument);
    return *chosen;
}
