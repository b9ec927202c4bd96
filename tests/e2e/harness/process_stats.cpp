// Reads /proc/PID/task/*/schedstat, the stat and wchan of a process and its threads, and
// /proc/PID/status.
#include "process_stats.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// The ids of the process's threads, each a folder of /proc/PID/task; nullopt when there is no
// process of that id to read.
std::optional<std::vector<std::string>> threadIds(pid_t pid)
{
    DIR* directory = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (directory == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] != '.') {
            ids.emplace_back(entry->d_name);
        }
    }
    closedir(directory);
    return ids;
}

std::string taskFolder(pid_t pid, const std::string& thread)
{
    return "/proc/" + std::to_string(pid) + "/task/" + thread;
}

// A thread's schedstat holds its time on a CPU and its time waiting for one, in nanoseconds:
// finer than the clock ticks of /proc/PID/stat, which a few seconds of a quiet program would
// round off. Each thread's value of one of them, in seconds, by thread id.
std::vector<std::pair<pid_t, double>> threadsSchedstat(pid_t pid, int field)
{
    const std::optional<std::vector<std::string>> threads = threadIds(pid);
    if (!threads) {
        throw std::runtime_error("cannot read the threads of process " + std::to_string(pid));
    }
    std::vector<std::pair<pid_t, double>> seconds;
    for (const std::string& thread : *threads) {
        std::ifstream schedstat(taskFolder(pid, thread) + "/schedstat");
        std::array<unsigned long long, 2> values{};
        if (schedstat >> values[0] >> values[1]) {
            seconds.emplace_back(std::stoi(thread),
                static_cast<double>(values.at(static_cast<size_t>(field))) / 1e9);
        }
    }
    return seconds;
}

}  // namespace

double cpuSeconds(pid_t pid)
{
    double seconds = 0;
    for (const auto& [thread, running] : threadsSchedstat(pid, 0)) {
        seconds += running;
    }
    return seconds;
}

double waitingSeconds(pid_t pid)
{
    double longest = 0;
    for (const auto& [thread, waiting] : threadsSchedstat(pid, 1)) {
        longest = std::max(longest, waiting);
    }
    return longest;
}

double drawingProgramWaitingSeconds(pid_t pid)
{
    double mainThread = 0, longestOther = 0;
    for (const auto& [thread, waiting] : threadsSchedstat(pid, 1)) {
        if (thread == pid) {
            mainThread = waiting;
        } else {
            longestOther = std::max(longestOther, waiting);
        }
    }
    return mainThread + longestOther;
}

long residentKiB(pid_t pid) { return statusField(pid, "VmRSS"); }
long peakResidentKiB(pid_t pid) { return statusField(pid, "VmHWM"); }

std::string threadStates(pid_t pid)
{
    const std::optional<std::vector<std::string>> threads = threadIds(pid);
    if (!threads) {
        return "no threads to read";
    }
    std::string states;
    for (const std::string& thread : *threads) {
        const std::string folder = taskFolder(pid, thread);
        const std::optional<TaskStat> task = readTaskStat(folder);
        if (!task) {
            continue;
        }
        std::string waitingIn;
        std::getline(std::ifstream(folder + "/wchan"), waitingIn);
        states += (states.empty() ? "" : ", ") + task->name + " " + task->state
            + (waitingIn.empty() || waitingIn == "0" ? "" : " in " + waitingIn);
    }
    return states;
}

// The name is in brackets, and may hold spaces and brackets itself: it ends at the last one.
std::optional<TaskStat> readTaskStat(const std::string& folder)
{
    std::string stat;
    std::getline(std::ifstream(folder + "/stat"), stat);
    const size_t nameStart = stat.find('(');
    const size_t nameEnd = stat.rfind(')');
    if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) {
        return std::nullopt;
    }
    TaskStat task{stat.substr(nameStart + 1, nameEnd - nameStart - 1), '?', 0};
    std::istringstream rest(stat.substr(nameEnd + 1));
    if (!(rest >> task.state >> task.parent)) {
        return std::nullopt;
    }
    return task;
}
