#!/usr/bin/env bash
# Runs a script in the emulated PC started by start.sh, with the arguments given, passing on
# its output as it comes and ending with its exit status: run_in_guest.sh DIR SCRIPT [ARG...]
# The job goes through the shared folder (see init.sh). Stopped by a signal, this asks the PC
# to stop the job and waits for it to end; killed, it leaves a watcher of its own to do so.
set -euo pipefail
dir=$1
script=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "run_in_guest.sh: $*" >&2
    exit 125
}

qemu=$(cat "$dir/qemu.pid" 2>/dev/null) || fail "the emulated PC is not running (no $dir/qemu.pid)"
job=$(mktemp -d "$dir/share/jobs/job.XXXXXX")
trap 'rm -rf "$job"' EXIT
cp "$script" "$job/command"
: >"$job/arguments"
[ $# -eq 0 ] || printf '%s\0' "$@" >"$job/arguments"
# In a session of its own, so that whatever kills this and its group leaves the watcher.
setsid bash "$here/watch_launcher.sh" $$ "$job" </dev/null >/dev/null 2>&1 &
touch "$job/ready"

shown=0
show_new_output() {
    local size
    size=$(stat -c %s "$job/output" 2>/dev/null) || return 0
    if [ "$size" -gt "$shown" ]; then
        tail -c +$((shown + 1)) "$job/output" | head -c $((size - shown))
        shown=$size
    fi
}

stopped=false
trap 'stopped=true; touch "$job/stop"' TERM INT HUP
deadline=
until [ -f "$job/status" ]; do
    kill -0 "$qemu" 2>/dev/null || fail "the emulated PC stopped while it ran $(basename "$script")"
    if $stopped && [ -z "$deadline" ]; then
        deadline=$((SECONDS + 30))
    fi
    [ -z "$deadline" ] || [ $SECONDS -lt "$deadline" ] || fail "the emulated PC did not stop $(basename "$script") within 30 s"
    show_new_output
    sleep 0.05
done
show_new_output
exit "$(cat "$job/status")"
