// Reads /proc/PID/stat and /proc/PID/status.
#include "process_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Returns the number after "name:"; stol skips the blanks before it and stops at the unit. Throws
// if the file cannot be opened or lacks the line, as for a process that has ended.
long statusField(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The colon keeps a name from matching a longer one that begins with it.
        if (line.rfind(name + ":", 0) == 0) {
            return std::stol(line.substr(name.size() + 1));
        }
    }
    throw std::runtime_error("no " + name + " for process " + std::to_string(pid));
}

}  // namespace

// User and system time together, over all threads since the process started.
double cpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces: the fields that count follow its ')'.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        throw std::runtime_error("cannot read the CPU time of process " + std::to_string(pid));
    }
    // Skips the parenthesis and the space after it, so the first field read is number 3.
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    unsigned long long userTicks = 0, systemTicks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) {
            userTicks = std::stoull(field);
        } else if (number == 15) {
            systemTicks = std::stoull(field);
        }
    }
    // At 100 ticks a second, 250 user and 50 system ticks give 3.0.
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long residentKiB(pid_t pid) { return statusField(pid, "VmRSS"); }
long peakResidentKiB(pid_t pid) { return statusField(pid, "VmHWM"); }
