#!/usr/bin/env bash
# Builds the emulated 32-bit PC's disk once per build tree: Debian 12 for i386, from this
# machine's mirror, with its kernel, Xvfb and Wine, as an ext4 image with the kernel and
# initrd beside it. The 32-bit half of the build runs under qemu-i386-static inside a private
# user, mount and pid namespace, with a binfmt_misc of its own there (make_disk.sh). A disk once
# built is kept in the user's cache and copied from there while nothing that goes into it has
# changed. Writes how and when the disk in DIR came to be to DIR/disk_origin. One build at a
# time: a second caller, as the tests' step is after scripts/test started the build early, waits
# for the first and takes its disk. Usage: build.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "build.sh: $*" >&2
    exit 1
}

disk_files=(disk.img vmlinuz initrd)
mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9
if [ -f "$dir/disk.img" ]; then
    [ -f "$dir/disk_origin" ] || echo "the emulated PC's disk: the one in the build tree" >"$dir/disk_origin"
    exit 0
fi

# Xvfb and Wine, with the GL that the program draws through, and what the PC itself needs to boot
# and bring up its network and its share with the host.
packages=linux-image-686,initramfs-tools,kmod,iproute2,procps,xvfb,xauth,wine32,libgl1,libglx-mesa0,libgl1-mesa-dri,unzip

# shellcheck source=../../debian_release.sh
source "$here/../../debian_release.sh"
# Debian 13 makes no kernel for a 32-bit PC (its i386 packages are for 32-bit programs on 64-bit
# systems): the PC runs Debian 12, the last release that boots one, whatever this machine runs.
release=bookworm

# The cache's key: the scripts that build the disk and the one it boots, the packages, the
# release and the mirror, and the mirror's index of the release, whose checksums change whenever
# a package does.
index=$(wget -qO- "$mirror/dists/$release/InRelease") || fail "the mirror $mirror did not give the index of $release"
key=$( {
    cat "$here/build.sh" "$here/make_disk.sh" "$here/boot.sh"
    printf '%s\n' "$packages" "$release" "$mirror" "$index"
} | sha256sum | cut -c1-32)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/veltrand/pc
entry=$cache/$key
if [ -d "$entry" ]; then
    if (cd "$entry" && sha256sum --quiet --strict -c SHA256SUMS) >/dev/null 2>&1; then
        for file in "${disk_files[@]}"; do
            cp --sparse=always "$entry/$file" "$dir/$file.part"
        done
        for file in "${disk_files[@]}"; do
            mv "$dir/$file.part" "$dir/$file"
        done
        echo "the emulated PC's disk: taken from the cache ($entry) at $(date -u +%FT%TZ)" >"$dir/disk_origin"
        exit 0
    fi
    rm -rf "$entry"
    rebuilt=" (the cache's copy failed its check)"
fi

root="$dir/root"
rm -rf "$root" "$dir/disk.img.part"
mkdir -p "$root" "$dir/binfmt"

# The namespace maps every user and group to itself, so that the packages' files keep their
# owners; only a process with root's rights outside may write such a map, once the namespace is
# there, and the script inside waits for it.
rm -f "$dir/mapped"
mkfifo "$dir/mapped"
unshare --user --mount --pid --fork --mount-proc \
    bash "$here/make_disk.sh" "$dir" "$root" "$release" "$mirror" "$packages" &
namespace=$!
until [ "$(readlink /proc/$namespace/ns/user)" != "$(readlink /proc/self/ns/user)" ]; do sleep 0.01; done
echo "0 0 65536" >/proc/$namespace/uid_map
echo "0 0 65536" >/proc/$namespace/gid_map
echo >"$dir/mapped"
wait $namespace
rm -f "$dir/mapped"

cp "$root"/boot/vmlinuz-* "$dir/vmlinuz"
cp "$root"/boot/initrd.img-* "$dir/initrd"
mv "$dir/disk.img.part" "$dir/disk.img"
rm -rf "$root"

# Into the cache, in place of any disk of another key, which would never be used again.
rm -rf "$cache"
mkdir -p "$entry.part"
for file in "${disk_files[@]}"; do
    cp --sparse=always "$dir/$file" "$entry.part/$file"
done
(cd "$entry.part" && sha256sum "${disk_files[@]}" >SHA256SUMS)
mv "$entry.part" "$entry"
echo "the emulated PC's disk: built anew${rebuilt:-} at $(date -u +%FT%TZ) and kept in the cache ($entry)" >"$dir/disk_origin"
