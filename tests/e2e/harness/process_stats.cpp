// Reads /proc/PID/task/*/schedstat and /proc/PID/status.
#include "process_stats.h"

#include <dirent.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

long statusField(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::stol(line.substr(name.size() + 1));
        }
    }
    throw std::runtime_error("no " + name + " for process " + std::to_string(pid));
}

}  // namespace

double cpuSeconds(pid_t pid)
{
    // Each thread's schedstat starts with its time on a CPU in nanoseconds: finer than the
    // clock ticks of /proc/PID/stat, which a few seconds of a quiet program would round off.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (directory == nullptr) {
        throw std::runtime_error("cannot read the threads of process " + std::to_string(pid));
    }
    unsigned long long nanoseconds = 0;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long onCpu = 0;
        if (schedstat >> onCpu) {
            nanoseconds += onCpu;
        }
    }
    closedir(directory);
    return static_cast<double>(nanoseconds) / 1e9;
}

long residentKiB(pid_t pid) { return statusField(pid, "VmRSS"); }
long peakResidentKiB(pid_t pid) { return statusField(pid, "VmHWM"); }
