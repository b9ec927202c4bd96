#!/bin/bash
# Runs in the emulated PC: ends Wine, writes everything to the disk and powers off.
PATH=/usr/lib/wine:$PATH WINEPREFIX=/root/prefix wineserver32 --kill 2>/dev/null
sync
mount -o remount,ro /
echo o >/proc/sysrq-trigger
