// What the kernel counts for a running process: CPU time and resident memory.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// User and system CPU time so far (s), all threads together.
double cpuSeconds(pid_t pid);
// How long so far the process was ready to run but waited for a CPU (s): the time a busy machine
// took from it. Its threads run side by side and wait at the same times, so this is the longest
// wait of any one of them, not their sum.
double waitingSeconds(pid_t pid);
// The same for a program that draws through threads of its own, as Mesa's software renderer
// does: its main thread waits in turn with them, and they wait side by side for the frame that
// it handed them, so its main thread's wait and the longest of the others' together.
double drawingProgramWaitingSeconds(pid_t pid);

// What the kernel says first of a process, or of a thread, by its folder in /proc: its command's
// short name, its state (R running, S sleeping, D waiting on a device, ...) and its parent's id;
// nullopt where there is none to read.
struct TaskStat {
    std::string name;
    char state;
    pid_t parent;
};
std::optional<TaskStat> readTaskStat(const std::string& folder);

// Each thread's name, its state as the kernel says it (R running, S sleeping, D waiting on a
// device, ...), and the kernel function it sleeps in, for a failure's message.
std::string threadStates(pid_t pid);

// Resident memory now, and the most it has been (KiB).
long residentKiB(pid_t pid);
long peakResidentKiB(pid_t pid);
