#!/usr/bin/env bash
# A newcomer on the other Debian release than this machine's (13 on a 12, 12 on a 13), or on the
# release named (testing, unstable, or any codename the mirror has): a clean minbase chroot of it, made once per build tree, and in it a clone of the committed tree where
# scripts/run, with no display, must leave a picture of the whole scene and scripts/test must pass.
# Inside, scripts/test leaves out its slowest parts, which gain nothing from a second release: the
# emulated PC (its Debian is Debian 12 whatever runs it), the double build and the
# package's clean install (both chroots of their own, made from this machine's release), and this
# test itself.
# Usage: check_other_release.sh SOURCE_TREE DIR [RELEASE]
set -euo pipefail
source_tree=$1
dir=$(realpath -m "$2")
other=${3:-}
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

if [ ! -f "$root/.made" ]; then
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
fi

rm -rf "$root/src"
git clone -q "$source_tree" "$root/src"

# The chroot's mounts and every process it starts end with this namespace.
inside='
root=$1
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/dev/shm"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
exec chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI=true \
    VELTRAND_LEAVE_OUT="pc chroot double_build other_release" VELTRAND_TEST_SLOTS=2 \
    bash -c "cd /src && scripts/run && scripts/test"
'
log="$dir/$other.log"
if ! unshare --mount --pid --fork --mount-proc bash -euo pipefail -c "$inside" inside "$root" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "on a clean Debian $other, scripts/run or scripts/test failed (all of it in $log)" >&2
    exit 1
fi
node "$here/check_picture.mjs" "$root/src/build/veltrand.png" ||
    { echo "on a clean Debian $other, scripts/run's picture does not show the scene" >&2; exit 1; }
