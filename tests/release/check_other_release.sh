#!/usr/bin/env bash
# A newcomer on the other Debian release than this machine's (13 on a 12, 12 on a 13), or on the
# release named (testing, unstable, or any codename the mirror has): in a clean minbase chroot of
# it (make_other_release.sh), a clone of the committed tree where scripts/run, with no display,
# must leave a picture of the whole scene, and scripts/test and then scripts/package must pass,
# the arm builds and their packages among them.
# Inside, scripts/test is the gate, less what proves the same code again where only the release
# differs: the clang and sanitizer builds, the benchmarks and the soak (docs/testing.md says why
# for each). The long jobs stay out, as in every gate.
# Usage: check_other_release.sh SOURCE_TREE DIR [RELEASE]
set -euo pipefail
source_tree=$1
dir=$(realpath -m "$2")
other=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

root=$(bash "$here/make_other_release.sh" "$dir" "$other")
other=$(basename "$root")

rm -rf "$root/src"
git clone -q "$source_tree" "$root/src"

# The chroot's mounts and every process it starts end with this namespace, and the namespace
# with unshare (--kill-child), when ctest ends the test at its timeout, say. The chroot becomes
# the namespace's root (pivot_root) rather than a chroot inside it, since the kernel lets no
# chrooted process make a user namespace, which the arm tests' binfmt_misc and clean installs need.
inside='
root=$1
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/dev/shm"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
mkdir -p "$root/run/old_root"
cd "$root"
pivot_root . run/old_root
umount -l /run/old_root
exec env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI=true \
    VELTRAND_LEAVE_OUT="clang sanitizers benchmarks soak" VELTRAND_TEST_SLOTS=2 \
    bash -c "cd /src && scripts/run && scripts/test && scripts/package"
'
log="$dir/$other.log"
if ! unshare --mount --pid --fork --mount-proc --kill-child bash -euo pipefail -c "$inside" inside "$root" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "on a clean Debian $other, scripts/run, scripts/test or scripts/package failed (all of it in $log)" >&2
    exit 1
fi
node "$here/check_picture.mjs" "$root/src/build/veltrand.png" ||
    { echo "on a clean Debian $other, scripts/run's picture does not show the scene" >&2; exit 1; }
