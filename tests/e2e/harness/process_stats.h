// What the kernel counts for a running process: CPU time and resident memory.
#pragma once

#include <sys/types.h>

// User and system CPU time so far (s), all threads together.
double cpuSeconds(pid_t pid);
// How long so far the process's threads were ready to run but waited for a CPU (s), all threads
// together: the time a busy machine took from it.
double waitingSeconds(pid_t pid);

// Resident memory now, and the most it has been (KiB).
long residentKiB(pid_t pid);
long peakResidentKiB(pid_t pid);
