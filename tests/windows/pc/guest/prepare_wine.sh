#!/bin/bash
# Runs in the emulated PC: unpacks the release zip and makes the Wine prefix the first time, as
# on the host (wine_prefix.sh, which start.sh puts on the share), and starts Wine's server for
# good, so that each start of the program finds it running. Usage: prepare_wine.sh ZIP
set -euo pipefail
export PATH=/usr/lib/wine:$PATH
# shellcheck source=../../wine_prefix.sh
source /host/wine_prefix.sh
make_wine_prefix "$1" /root wine wineserver32
setsid -f wineserver32 --persistent
wine --version >/host/wine_version
