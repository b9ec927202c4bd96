#!/usr/bin/env bash
# Stops a job in the emulated PC once the run_in_guest.sh that waits for it is gone without a
# word, killed outright: watch_launcher.sh PID JOB. It runs on the host, by the host's clock: the
# PC's own clock runs in jumps when the emulator is starved of time, and gives up on no job.
set -uo pipefail
launcher=$1
job=$2

while kill -0 "$launcher" 2>/dev/null; do
    sleep 0.5
done
[ -d "$job" ] || exit 0
touch "$job/stop"
# The job's folder was the launcher's to remove: it goes once the PC has ended the job, or
# after 30 s if the PC has stopped answering.
for _ in $(seq 60); do
    [ -f "$job/status" ] && break
    sleep 0.5
done
rm -rf "$job"
