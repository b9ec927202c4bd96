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

// A thread's schedstat holds its time on a CPU and its time waiting for one, in nanoseconds:
// finer than the clock ticks of /proc/PID/stat, which a few seconds of a quiet program would
// round off. The sum of one of them over the process's threads, in seconds.
double threadsSchedstat(pid_t pid, int field)
{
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
        unsigned long long values[2] = {};
        if (schedstat >> values[0] >> values[1]) {
            nanoseconds += values[field];
        }
    }
    closedir(directory);
    return static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace

double cpuSeconds(pid_t pid) { return threadsSchedstat(pid, 0); }
double waitingSeconds(pid_t pid) { return threadsSchedstat(pid, 1); }

long residentKiB(pid_t pid) { return statusField(pid, "VmRSS"); }
long peakResidentKiB(pid_t pid) { return statusField(pid, "VmHWM"); }
