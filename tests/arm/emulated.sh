#!/usr/bin/env bash
# Runs an arm program under QEMU's user emulation with the libraries of ROOT, in a user and mount
# namespace with a binfmt_misc of its own where the kernel hands every arm program to that QEMU,
# so that the arm programs it starts run too; this machine's own binfmt_misc is left as it is.
# Usage: emulated.sh QEMU ROOT PROGRAM [ARGUMENT...]
set -euo pipefail
qemu=$1
root=$2
shift 2

# The ELF headers that name each processor, as Debian's qemu-user-static registers them.
case $(basename "$qemu") in
qemu-aarch64-static)
    magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
    mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    ;;
qemu-arm-static)
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00'
    mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    ;;
*) echo "emulated.sh: no arm processor known for $qemu" >&2; exit 2 ;;
esac

# F: the kernel opens QEMU once, here, so that it runs whatever root a program is in.
inside='
qemu=$1 magic=$2 mask=$3
shift 3
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
printf "%s" ":veltrand-arm:M::$magic:$mask:$qemu:F" >/proc/sys/fs/binfmt_misc/register
exec "$@"
'
QEMU_LD_PREFIX=$root exec unshare --user --map-root-user --mount \
    bash -euo pipefail -c "$inside" inside "$qemu" "$magic" "$mask" "$@"
