// What the kernel counts for a running process: CPU time and resident memory.
#pragma once

#include <sys/types.h>

// User and system CPU time so far (s), all threads together.
double cpuSeconds(pid_t pid);
// How long so far the process was ready to run but waited for a CPU (s): the time a busy machine
// took from it. Its threads run side by side and wait at the same times, so this is the longest
// wait of any one of them, not their sum.
double waitingSeconds(pid_t pid);

// Resident memory now, and the most it has been (KiB).
long residentKiB(pid_t pid);
long peakResidentKiB(pid_t pid);
