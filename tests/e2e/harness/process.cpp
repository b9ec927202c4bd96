// Child processes started with posix_spawn, and temporary folders.
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "failure.h"

namespace {

// Builds the null-terminated pointer array that posix_spawn takes for arguments and environment:
// two strings give three entries. The pointers lead into the caller's strings, which must
// therefore outlive the result and stay unchanged while it is in use.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

size_t environLength()
{
    size_t length = 0;
    while (environ[length] != nullptr) {
        ++length;
    }
    return length;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    int inheritedFd, Group group)
    : group_(group)
{
    // A writable array, since mkstemp puts the real name in place of the Xs.
    char path[] = "/tmp/veltrand-e2e-output-XXXXXX";
    const int outputFd = mkstemp(path);
    if (outputFd < 0) {
        fail("cannot make a file for the output of " + argv.front());
    }
    outputPath_ = path;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Both streams share one open file and so one write position: neither overwrites the other.
    // The actions run in the child in the order added, so the spare descriptor is closed only
    // after both copies exist.
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outputFd);
    if (inheritedFd >= 0) {
        // Clears FD_CLOEXEC, which would close the descriptor when the child's program starts. The
        // flag changes in this process, so it stays cleared after the spawn.
        fcntl(inheritedFd, F_SETFD, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group == Group::own) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the child's own pid, which lets the destructor
        // address the whole group as -pid_.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = environment;
    // No search of PATH takes place, so the first word must be a path to the program. The error
    // comes back as the return value, not in errno, hence strerror(spawned) below.
    const int spawned = posix_spawn(&pid_, arguments.front().c_str(), &actions, &attributes,
        pointers(arguments).data(), pointers(variables).data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(outputFd);
    if (spawned != 0) {
        fail("cannot start " + argv.front() + ": " + std::strerror(spawned));
    }
}

Process::~Process()
{
    const pid_t ended = group_ == Group::own ? -pid_ : pid_;
    // A stored status means the child has already been reaped, so there is nothing left to ask or
    // wait for.
    if (!status_) {
        kill(ended, SIGTERM);
        if (!waitForExit(scaled(waits::processEnd))) {
            kill(ended, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    if (group_ == Group::own) {
        kill(ended, SIGKILL);  // what it started and did not end on its way out
    }
    unlink(outputPath_.c_str());
}

// Polls without blocking and keeps the status, because waitpid can hand it out only once: later
// calls find it in status_.
std::optional<int> Process::waitForExit(Clock::duration timeout)
{
    pollUntil(
        [this] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
            }
            return status_.has_value();
        },
        timeout);
    return status_;
}

// Reads the file from its start at each call, so it also works while the child still runs, giving
// what has been written so far.
std::string Process::output() const
{
    std::ifstream file(outputPath_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string endingOf(int waitStatus)
{
    if (WIFSIGNALED(waitStatus)) {
        return "was killed by signal " + std::to_string(WTERMSIG(waitStatus)) + " ("
            + strsignal(WTERMSIG(waitStatus)) + ")";
    }
    return "exited with status " + std::to_string(WEXITSTATUS(waitStatus));
}

std::string lastLines(const std::string& text, int count)
{
    size_t start = text.size();
    // A last line that ends in a newline does not count that newline as a line of its own.
    if (start > 0 && text[start - 1] == '\n') {
        --start;
    }
    // Steps back one newline per line wanted. For "a\nb\nc\n" and a count of 2, start goes from 5
    // to 3 to 1, and the result is "b\nc\n". With fewer lines than asked for, start reaches 0 and
    // the whole text is returned.
    for (int lines = 0; lines < count && start > 0; ++lines) {
        const size_t newline = text.rfind('\n', start - 1);
        start = newline == std::string::npos ? 0 : newline;
    }
    return text.substr(start == 0 ? 0 : start + 1);
}

std::string commandLine(const std::vector<std::string>& command)
{
    std::string line;
    for (const std::string& word : command) {
        line += (line.empty() ? "" : " ") + word;
    }
    return line;
}

void runToSuccess(
    const std::vector<std::string>& command, const std::vector<std::string>& environment)
{
    Process process(command, environment);
    const std::optional<int> status = process.waitForExit(scaled(waits::ending));
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        fail(commandLine(command)
            + (status ? " failed: "
                      : " did not end within " + inSeconds(scaled(waits::ending)) + ": ")
            + process.output());
    }
}

TemporaryDirectory::TemporaryDirectory(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp fills in the Xs within pattern itself, which then holds the directory's real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        fail("cannot make a directory " + pattern);
    }
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // A process that still writes there may add a file while the folder goes: try again then.
    std::error_code failed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The overload with an error code reports failure without throwing filesystem errors, as
        // suits a destructor. After three failed attempts the folder is left behind silently.
        std::filesystem::remove_all(path_, failed);
        if (!failed) {
            return;
        }
    }
}

std::vector<std::string> currentEnvironment() { return {environ, environ + environLength()}; }

void setVariable(
    std::vector<std::string>& environment, const std::string& variable, const std::string& value)
{
    // The "=" keeps a longer name with the same beginning from matching: setting DISPLAY leaves
    // DISPLAY_X alone. Every earlier entry for the variable goes, so exactly one remains.
    const std::string prefix = variable + "=";
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                          [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; }),
        environment.end());
    environment.push_back(prefix + value);
}

std::vector<std::string> environmentWithDisplay(const std::string& displayName)
{
    std::vector<std::string> environment = currentEnvironment();
    setVariable(environment, "DISPLAY", displayName);
    return environment;
}
