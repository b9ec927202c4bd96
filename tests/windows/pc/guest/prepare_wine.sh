#!/bin/bash
# Runs in the emulated PC: unpacks the release zip, as a user would, makes the Wine prefix the
# first time (with no display and no Mono or Gecko, so nothing is asked), and starts Wine's server
# for good, so that each start of the program finds it running. Usage: prepare_wine.sh ZIP
set -euo pipefail
export WINEPREFIX=/root/prefix WINEDEBUG=-all PATH=/usr/lib/wine:$PATH
rm -rf /root/program
unzip -q "$1" -d /root/program
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot --init
    wineserver32 --wait
fi
setsid -f wineserver32 --persistent
wine --version >/host/wine_version
