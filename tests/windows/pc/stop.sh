#!/usr/bin/env bash
# Shuts down the emulated PC that start.sh booted in DIR, if it runs, and leaves no process of
# it behind: it asks the PC to power off, and ends QEMU if it has not within 30 s.
# Usage: stop.sh DIR
set -euo pipefail
dir=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

qemu=$(cat "$dir/qemu.pid" 2>/dev/null) || exit 0
if kill -0 "$qemu" 2>/dev/null; then
    timeout 30 bash "$here/run_in_guest.sh" "$dir" "$here/guest/power_off.sh" >/dev/null 2>&1 || true
    deadline=$((SECONDS + 30))
    while kill -0 "$qemu" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
        sleep 0.1
    done
    kill -KILL "$qemu" 2>/dev/null || true
fi
rm -f "$dir/qemu.pid" "$dir/display" "$dir/veltrand" "$dir/resident_kib"
