#!/usr/bin/env bash
# Runs a command inside the cross-build chroot (cross_root.sh) in FOLDER, which is mounted there at
# its own path, so that the build tree's paths are the same inside and out. The mounts end with
# the command. Run through sudo, the command runs as the user who called sudo. Needs root.
# Usage: in_cross_root.sh ROOT FOLDER COMMAND...
set -euo pipefail
root=$1
folder=$(realpath "$2")
shift 2

# The chroot's own /tmp first, since FOLDER may be under this machine's.
inside='
root=$1 folder=$2
shift 2
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mkdir -p "$root$folder"
mount --bind "$folder" "$root$folder"
exec chroot "$root" setpriv --reuid="${SUDO_UID:-0}" --regid="${SUDO_GID:-0}" --clear-groups \
    env -i HOME=/tmp PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 ${CI:+CI=$CI} \
    ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} bash -c "cd \"\$0\" && exec \"\$@\"" "$folder" "$@"
'
exec unshare --mount --pid --fork bash -euo pipefail -c "$inside" inside "$root" "$folder" "$@"
