#!/usr/bin/env bash
# A job whose launcher is killed outright ends in the emulated PC all the same, within 10 s:
# check_abandoned_job.sh DIR, with the PC that start.sh booted in DIR running.
set -euo pipefail
dir=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "check_abandoned_job.sh: $*" >&2
    exit 1
}

printf '%s\n' 'echo started' 'exec sleep 600' >"$scratch/sleeper.sh"
bash "$here/run_in_guest.sh" "$dir" "$scratch/sleeper.sh" >"$scratch/output" 2>&1 &
launcher=$!
deadline=$((SECONDS + 60))
until grep -q started "$scratch/output"; do
    [ $SECONDS -lt $deadline ] || fail "the job did not start within 60 s: $(cat "$scratch/output")"
    sleep 0.2
done
job=$(grep -l 'exec sleep 600' "$dir"/share/jobs/*/command)
job=${job%/command}

kill -KILL "$launcher"
deadline=$((SECONDS + 10))
until [ -f "$job/status" ] || [ ! -d "$job" ]; do
    [ $SECONDS -lt $deadline ] || fail "the job went on for 10 s after its launcher was killed"
    sleep 0.1
done
