#!/usr/bin/env bash
# Makes the chroot that the arm64 and armhf builds run in, once, and prints its path: this
# machine's own Debian release with Debian's cross compilers and, through multiarch inside it,
# the arm libraries the program and its unit tests link and run on, so that nothing is added to
# the machine's own dpkg. It is kept in the user's cache under a key of everything that goes into
# it, and made anew when the key changes. Needs root (debootstrap, chroot).
# Usage: cross_root.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "cross_root.sh: $*" >&2
    exit 1
}

# shellcheck source=../tests/debian_release.sh
source "$here/../tests/debian_release.sh"
architectures=(arm64 armhf)
# Every tool the arm builds run, each named here rather than left to another package's
# dependencies, which change between releases: the cross compilers and binutils (strip, and the
# objdump of dpkg-shlibdeps), and `file`, with which CPack finds the programs whose libraries the
# package depends on. Debian 12's crossbuild-essential brought `file` along; Debian 13's does not.
build_tools=cmake,make,pkgconf,dpkg-dev,file,ca-certificates,g++-aarch64-linux-gnu,binutils-aarch64-linux-gnu,g++-arm-linux-gnueabihf,binutils-arm-linux-gnueabihf
# What the program and its unit tests link, and Mesa's software renderer that draws for them
# under emulation.
arm_packages=(freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev libxi-dev libgtest-dev pkgconf
    libgl1-mesa-dri)

# The key: this script, the packages, the release and the mirror, and the mirror's index of the
# release, whose checksums change whenever a package does.
index=$(wget -qO- "$mirror/dists/$release/InRelease") || fail "the mirror $mirror did not give the index of $release"
key=$( {
    cat "$here/cross_root.sh"
    printf '%s\n' "${architectures[*]}" "$build_tools" "${arm_packages[*]}" "$release" "$mirror" "$index"
} | sha256sum | cut -c1-32)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/veltrand/cross
root=$cache/$key
mkdir -p "$cache"
# One maker at a time; a second caller waits and takes what the first made.
exec 9>"$cache/.lock"
flock 9
if [ -f "$root/.made" ]; then
    echo "$root"
    exit 0
fi

# In place of any chroot of another key, which would never be used again.
find "$cache" -mindepth 1 -maxdepth 1 -not -name .lock -exec rm -rf {} +
part=$root.part
log=$cache/make.log
mkdir -p "$part"
debootstrap --variant=minbase --include="$build_tools" \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$release" "$part" "$mirror" >"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; fail "debootstrap of $release failed (all of it in $log)"; }
# The machine's own certificate authorities, for a network whose TLS goes through a proxy.
cp -r /usr/local/share/ca-certificates/. "$part/usr/local/share/ca-certificates/"
cp /etc/resolv.conf "$part/etc/resolv.conf"
take_dated_index "$part"
foreign=()
for architecture in "${architectures[@]}"; do
    foreign+=("${arm_packages[@]/%/:$architecture}")
done
inside="
set -e
update-ca-certificates >/dev/null
for architecture in ${architectures[*]}; do dpkg --add-architecture \$architecture; done
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ${foreign[*]}
apt-get clean
rm -rf /var/lib/apt/lists/*
"
unshare --mount --pid --fork bash -c 'mount -t proc proc "$1/proc" && exec chroot "$1" bash -c "$2"' \
    inside "$part" "$inside" >>"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; fail "installing the arm libraries into the chroot failed (all of it in $log)"; }
touch "$part/.made"
mv "$part" "$root"
echo "$root"
