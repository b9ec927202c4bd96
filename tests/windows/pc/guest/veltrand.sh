#!/bin/bash
# Runs in the emulated PC: the unpacked 32-bit program under Wine, on the PC's X display.
export WINEPREFIX=/root/prefix WINEDEBUG=-all DISPLAY=:0 XAUTHORITY=/root/.Xauthority PATH=/usr/lib/wine:$PATH
cd /root/program/*/ || exit 125
exec wine veltrand.exe "$@"
