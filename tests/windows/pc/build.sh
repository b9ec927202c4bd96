#!/usr/bin/env bash
# Builds the emulated 32-bit PC's disk once per build tree: Debian for i386, from this machine's
# own release and mirror, with its kernel, Xvfb and Wine, as an ext4 image with the kernel and
# initrd beside it. The 32-bit half of the build runs under qemu-i386-static inside a private
# user, mount and pid namespace, with a binfmt_misc of its own there: nothing on the host outside
# DIR changes. Usage: build.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$dir/disk.img" ] && exit 0

# Xvfb and Wine, with the GL that the program draws through, and what the PC itself needs to boot
# and bring up its network and its share with the host.
packages=linux-image-686,initramfs-tools,kmod,iproute2,procps,xvfb,xauth,wine32,libgl1,libglx-mesa0,libgl1-mesa-dri,unzip

source "$here/../../debian_release.sh"

root="$dir/root"
rm -rf "$root" "$dir/disk.img.part"
mkdir -p "$root" "$dir/binfmt"

# Run inside the namespace: the first stage unpacks the i386 packages; the initrd is kept small
# (only what finds the virtio disk), since the default one takes a quarter of an hour to build
# under qemu-user; the second stage installs them; the tree becomes the disk image.
namespace_script='
dir=$1 root=$2 release=$3 mirror=$4 packages=$5 here=$6
read -r <"$dir/mapped"
# debootstrap then makes no device nodes, which a user namespace may not make, and uses the host'"'"'s.
export container=lxc
debootstrap --arch=i386 --foreign --variant=minbase --include="$packages" \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$release" "$root" "$mirror"

mount -t binfmt_misc binfmt_misc "$dir/binfmt"
printf "%s" ":i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F" \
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
'
# The namespace maps every user and group to itself, so that the packages' files keep their
# owners; only a process with root's rights outside may write such a map, once the namespace is
# there, and the script inside waits for it.
rm -f "$dir/mapped"
mkfifo "$dir/mapped"
unshare --user --mount --pid --fork --mount-proc \
    bash -euo pipefail -c "$namespace_script" namespace "$dir" "$root" "$release" "$mirror" "$packages" "$here" &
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
