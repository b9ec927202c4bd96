#!/usr/bin/env bash
# Boots the emulated 32-bit PC from the disk that build.sh made in DIR, unpacks the 32-bit
# release zip in it, makes its Wine prefix the first time and leaves Wine's server running.
# Writes, for the tests on the host: DIR/display (the PC's X display, forwarded to a port on
# 127.0.0.1), DIR/xauthority (its cookie), DIR/veltrand (runs the program in the PC with the
# arguments it is given) and DIR/resident_kib (prints that program's resident memory).
# Usage: start.sh DIR ZIP
set -euo pipefail
dir=$(realpath "$1")
zip=$2
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "start.sh: $*" >&2
    exit 1
}

bash "$here/stop.sh" "$dir"
rm -rf "$dir/share"
mkdir -p "$dir/share/jobs"
cp "$zip" "$dir/share/program.zip"
cp "$here/init.sh" "$here/../wine_prefix.sh" "$dir/share/"
(umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$dir/share/cookie")

# The emulated CPU lacks SMAP: with it, QEMU's emulation of a return to user mode oopses the
# guest kernel as soon as Wine starts. Only the PC's X port reaches out, and only to loopback.
# QEMU's log keeps each CPU reset and each access the guest should not make: a PC that stops
# early in its boot without a word on its console otherwise leaves no trace of why.
boot() {
    qemu-system-i386 -machine pc -accel tcg -cpu max,-smap -smp 2 -m 2048 \
        -kernel "$dir/vmlinuz" -initrd "$dir/initrd" \
        -append "root=/dev/vda rw console=ttyS0 init=/sbin/pc-boot panic=-1" \
        -drive "file=$dir/disk.img,format=raw,if=virtio" \
        -fsdev "local,id=share,path=$dir/share,security_model=none" \
        -device virtio-9p-pci,fsdev=share,mount_tag=host \
        -netdev "user,id=net,restrict=on,hostfwd=tcp:127.0.0.1:$1-:6000" -device virtio-net-pci,netdev=net \
        -display none -monitor none -serial "file:$dir/console.log" -no-reboot \
        -d cpu_reset,guest_errors -D "$dir/qemu-debug.log" \
        -daemonize -pidfile "$dir/qemu.pid"
}
port=
for candidate in $(seq 6100 6199); do
    [ -z "$(ss -Hltn "sport = :$candidate")" ] || continue
    if boot "$candidate" 2>"$dir/qemu.log"; then
        port=$candidate
        break
    fi
    grep -q 'host forwarding' "$dir/qemu.log" || fail "QEMU did not start: $(head -n 1 "$dir/qemu.log")"
done
[ -n "$port" ] || fail "no free port for the emulated PC's display in 6100..6199"

qemu=$(cat "$dir/qemu.pid")
deadline=$((SECONDS + 300))
until [ -f "$dir/share/booted" ]; do
    if ! kill -0 "$qemu" 2>/dev/null; then
        tail -n 40 "$dir/qemu-debug.log" >&2
        fail "the emulated PC stopped while booting: $(tail -n 1 "$dir/console.log")"
    fi
    [ $SECONDS -lt $deadline ] || fail "the emulated PC did not boot within 300 s: $(tail -n 1 "$dir/console.log")"
    sleep 0.2
done

display="127.0.0.1:$((port - 6000))"
rm -f "$dir/xauthority"
touch "$dir/xauthority"
xauth -q -f "$dir/xauthority" add "$display" . "$(cat "$dir/share/cookie")"
echo "$display" >"$dir/display"

timeout 900 bash "$here/run_in_guest.sh" "$dir" "$here/guest/prepare_wine.sh" /host/program.zip \
    >"$dir/wine.log" 2>&1 || fail "Wine did not start in the emulated PC: $(tail -n 1 "$dir/wine.log")"
cp "$dir/share/wine_version" "$dir/wine_version"

# Commands for the tests: each runs one of the guest's scripts there with the arguments given.
for command in veltrand resident_kib; do
    cat >"$dir/$command" <<SCRIPT
#!/bin/sh
exec bash '$here/run_in_guest.sh' '$dir' '$here/guest/$command.sh' "\$@"
SCRIPT
    chmod +x "$dir/$command"
done
