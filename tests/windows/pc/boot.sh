#!/bin/bash
# The emulated PC's first process, on its disk: mounts the host's shared folder and hands over to
# the init there (init.sh, which start.sh puts in it), so that the disk need not be built anew
# when that changes.
mountpoint -q /proc || mount -t proc proc /proc
modprobe -a 9pnet_virtio 9p
mkdir -p /host
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 host /host
exec /bin/bash /host/init.sh
