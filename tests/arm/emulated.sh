#!/usr/bin/env bash
# Runs an arm program under QEMU's user emulation with the libraries of ROOT, in a user and mount
# namespace with a binfmt_misc of its own where the kernel hands every arm program to that QEMU,
# so that the arm programs it starts run too; this machine's own binfmt_misc is left as it is.
# Usage: emulated.sh QEMU ROOT PROGRAM [ARGUMENT...]
set -euo pipefail
qemu=$1
root=$2
shift 2
# shellcheck source=binfmt_rule.sh
source "$(dirname "$0")/binfmt_rule.sh"
rule=$(binfmt_rule "$qemu")

inside='
rule=$1
shift
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
printf "%s" "$rule" >/proc/sys/fs/binfmt_misc/register
exec "$@"
'
QEMU_LD_PREFIX=$root exec unshare --user --map-root-user --mount \
    bash -euo pipefail -c "$inside" inside "$rule" "$@"
