#!/bin/bash
# The emulated PC's init, which the disk's own (boot.sh) starts from the host's shared folder: it
# mounts what Linux needs, brings up the network that carries its X display to the host, starts Xvfb there, and then runs
# the jobs that the host leaves in the shared folder's jobs/, writing back their output and
# exit status (see run_in_guest.sh).
set -u
export HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin

# The initrd has mounted some of these already.
mount_once() {
    mountpoint -q "$2" || mount -t "$1" "$1" "$2"
}
mount_once proc /proc
mount_once sysfs /sys
mount_once devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount_once devpts /dev/pts
mount_once tmpfs /dev/shm
mount_once tmpfs /run
mount_once tmpfs /tmp
mount -o remount,rw /
hostname pc
modprobe virtio_net
ip link set lo up
ip link set eth0 up
ip addr add 10.0.2.15/24 dev eth0
ip route add default via 10.0.2.2

# X for the host to see and drive, over the forwarded port, with the host's cookie.
touch /root/.Xauthority
xauth -q -f /root/.Xauthority add :0 . "$(cat /host/cookie)"
Xvfb :0 -screen 0 1024x768x24 -listen tcp -auth /root/.Xauthority -noreset >/tmp/xvfb.log 2>&1 &
until [ -S /tmp/.X11-unix/X0 ]; do sleep 0.1; done
echo "$(uname -r)" >/host/booted

# A job is a folder with a script (command), its arguments (NUL-separated) and, once the host
# has written both, a file named ready. The host asks a job to stop by leaving a file named stop
# in it, or by taking the folder away: the PC ends a job on no clock of its own, which runs in
# jumps when the emulator is starved of the host's time.
run_job() {
    local job=$1 arguments=()
    mapfile -d '' arguments <"$job/arguments"
    setsid bash "$job/command" "${arguments[@]}" </dev/null >"$job/output" 2>&1 &
    local pid=$!
    watch_job "$job" "$pid" &
    local watcher=$!
    local status=0
    wait "$pid" || status=$?
    kill "$watcher" 2>/dev/null
    echo "$status" >"$job/status.part"
    mv "$job/status.part" "$job/status"
}

watch_job() {
    local job=$1 pid=$2
    until [ -e "$job/stop" ] || [ ! -d "$job" ]; do
        sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null
}

mkdir -p /host/jobs
while true; do
    for job in /host/jobs/*; do
        [ -e "$job/ready" ] && [ ! -e "$job/taken" ] || continue
        touch "$job/taken"
        run_job "$job" &
    done
    sleep 0.1
done
