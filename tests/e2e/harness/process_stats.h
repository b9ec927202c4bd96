// What the kernel counts for a running process: CPU time and resident memory.
#pragma once

#include <sys/types.h>

// User and system CPU time so far (s).
double cpuSeconds(pid_t pid);

// Resident memory now, and the most it has been (KiB).
long residentKiB(pid_t pid);
long peakResidentKiB(pid_t pid);
