// Child processes with their output kept in a file, temporary folders, and the environment the
// children get.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "waits.h"

// A child process with its standard output and standard error kept together in a file. Ending
// with this object, it is asked to end (SIGTERM), so that a command that runs the program
// elsewhere can end it there too, and killed if it has not within waits::processEnd. In a
// process group of its own, everything it started and left running there ends with it.
class Process {
public:
    enum class Group : std::uint8_t { shared, own };
    // inheritedFd, if not -1, stays open in the child under the same number.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
        int inheritedFd = -1, Group group = Group::shared);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The wait status once it has ended; nullopt if it still runs when the timeout has passed.
    std::optional<int> waitForExit(Clock::duration timeout);
    bool running() { return !waitForExit(0s); }
    std::string output() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    Group group_;
    std::optional<int> status_;
    std::string outputPath_;
};

// How a child ended, from its wait status, for a message: "exited with status 1", say, or "was
// killed by signal 11 (Segmentation fault)".
std::string endingOf(int waitStatus);
// The last lines of a text, at most that many of them.
std::string lastLines(const std::string& text, int count);

// The command's words as one line, for a message.
std::string commandLine(const std::vector<std::string>& command);

// Runs the command in that environment to its end; fails, naming it, with what it printed,
// unless it exits with status 0 within waits::ending, scaled.
void runToSuccess(
    const std::vector<std::string>& command, const std::vector<std::string>& environment);

// A directory of its own under /tmp (mode 700), removed with all it holds when it goes.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The environment of this process, as it is, and with one variable set.
std::vector<std::string> currentEnvironment();
void setVariable(
    std::vector<std::string>& environment, const std::string& variable, const std::string& value);
std::vector<std::string> environmentWithDisplay(const std::string& displayName);
