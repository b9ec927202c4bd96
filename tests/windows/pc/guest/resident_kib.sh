#!/bin/bash
# Runs in the emulated PC: prints the resident memory, in KiB, of the program running there.
set -euo pipefail
pid=$(pgrep -x -n veltrand.exe)
awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status"
