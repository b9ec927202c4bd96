#!/usr/bin/env bash
# Makes the clean minbase chroot that check_other_release.sh runs in, once per DIR, from this
# machine's mirror, and prints its path: the other Debian release than this machine's (13 on a 12,
# 12 on a 13), or the release named (testing, unstable, or any codename the mirror has). One maker
# at a time: a second caller, as the test is after scripts/test started the making early, waits
# for the first and takes its chroot. Usage: make_other_release.sh DIR [RELEASE]
set -euo pipefail
dir=$(realpath -m "$1")
other=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../debian_release.sh
source "$here/../debian_release.sh"
if [ -z "$other" ]; then
    case $release in
    bookworm) other=trixie ;;
    trixie) other=bookworm ;;
    *) echo "this machine runs Debian $release; the other release is known for bookworm and trixie only: name one" >&2; exit 1 ;;
    esac
fi
root="$dir/$other"
mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9
if [ -f "$root/.made" ]; then
    echo "$root"
    exit 0
fi
rm -rf "$root"
mkdir -p "$root"
# An older debootstrap has no script for a newer release's codename: sid's makes every release
# since Debian 11.
debootstrap_script=/usr/share/debootstrap/scripts/$other
[ -e "$debootstrap_script" ] || debootstrap_script=/usr/share/debootstrap/scripts/sid
debootstrap --variant=minbase --include=ca-certificates,git \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$other" "$root" "$mirror" "$debootstrap_script" \
    >"$dir/debootstrap.log" 2>&1 ||
    { tail -n 20 "$dir/debootstrap.log" >&2; echo "debootstrap of $other failed" >&2; exit 1; }
# Where the network reaches the registries through a proxy with a certificate authority of its
# own, the machine trusts that authority: the chroot must too, and npm, which reads no system
# store but the file its cafile setting names, must be told of it as it is here.
cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
chroot "$root" update-ca-certificates >/dev/null
cafile=$(npm config get cafile 2>/dev/null || true)
if [ -n "$cafile" ] && [ "$cafile" != null ]; then
    echo "cafile=$cafile" >"$root/etc/npmrc"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A mirror that is a snapshot keeps the index of testing or unstable past its Valid-Until date,
# which apt then refuses; the chroot alone is told to take it.
valid_until=$(wget -qO- "$mirror/dists/$other/Release" | sed -n 's/^Valid-Until: //p')
if [ -n "$valid_until" ] && [ "$(date -d "$valid_until" +%s)" -lt "$(date +%s)" ]; then
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/50mirror-valid-until"
fi
touch "$root/.made"
echo "$root"
