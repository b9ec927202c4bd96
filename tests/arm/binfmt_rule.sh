# shellcheck shell=bash
# binfmt_rule QEMU prints the binfmt_misc rule that hands every program for QEMU's arm processor
# to it (qemu-aarch64-static or qemu-arm-static up to Debian 13; on Debian testing qemu-user's
# static qemu-aarch64 or qemu-arm), by the ELF headers that Debian's qemu-user-static registers;
# F: the kernel opens QEMU once, when the rule is registered, so that it runs whatever root a
# program is in. Sourced, not run.
binfmt_rule() {
    local qemu=$1 magic
    local mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    case $(basename "$qemu") in
    qemu-aarch64-static | qemu-aarch64) magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00' ;;
    qemu-arm-static | qemu-arm) magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00' ;;
    *) echo "binfmt_rule: no arm processor known for $qemu" >&2; return 2 ;;
    esac
    printf '%s' ":veltrand-arm:M::$magic:$mask:$qemu:F"
}
