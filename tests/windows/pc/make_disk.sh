#!/usr/bin/env bash
# Builds the emulated PC's disk inside the private namespace that build.sh makes: the first stage
# unpacks the i386 packages; the initrd is kept small (only what finds the virtio disk), since the
# default one takes a quarter of an hour to build under qemu-user; the second stage installs
# them; the tree becomes the disk image.
# Usage: make_disk.sh DIR ROOT RELEASE MIRROR PACKAGES
set -euo pipefail
dir=$1 root=$2 release=$3 mirror=$4 packages=$5
here=$(cd "$(dirname "$0")" && pwd)
# build.sh writes the map of users once this runs in the namespace, then says so here.
read -r <"$dir/mapped"
# debootstrap then makes no device nodes, which a user namespace may not make, and uses the host's.
export container=lxc
debootstrap --arch=i386 --foreign --variant=minbase --include="$packages" \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$release" "$root" "$mirror"

# The static emulator: qemu-i386-static up to Debian 13; on Debian testing qemu-user's qemu-i386,
# itself static, took its place.
qemu=$(command -v qemu-i386-static || command -v qemu-i386)
mount -t binfmt_misc binfmt_misc "$dir/binfmt"
printf "%s" ":i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$qemu:F" \
    >"$dir/binfmt/register"

mkdir -p "$root/etc/initramfs-tools/conf.d" "$root/usr/share/initramfs-tools/modules.d"
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/small"
printf "%s\n" virtio_pci virtio_blk ext4 >"$root/usr/share/initramfs-tools/modules.d/virtio-disk"

mount --rbind /dev "$root/dev"
chroot "$root" /debootstrap/debootstrap --second-stage
umount -l "$root/dev"

install -m 755 "$here/boot.sh" "$root/sbin/pc-boot"
echo pc >"$root/etc/hostname"
rm -rf "$root/var/cache/apt/archives"/*.deb "$root/var/lib/apt/lists"/*
size=$(( $(du -sm "$root" | cut -f1) + 2048 ))
mkfs.ext4 -q -L pc -d "$root" "$dir/disk.img.part" "${size}M"
