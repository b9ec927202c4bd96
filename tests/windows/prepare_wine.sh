#!/usr/bin/env bash
# Unpacks the 64-bit release zip into DIR/program, as a user would, makes the Wine prefix
# DIR/prefix once per build tree, and writes DIR/veltrand, which runs the unpacked program under
# Wine in that prefix with the arguments it is given, and DIR/wine_version, what Wine says it is.
# Usage: prepare_wine.sh ZIP DIR WINE64
set -euo pipefail
zip=$1
dir=$2
wine64=$3
# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"

make_wine_prefix "$zip" "$dir" "$wine64" "$(dirname "$wine64")/wineserver"
program=$(find "$dir/program" -name veltrand.exe)

# The harness places the window by Wine's version, whose frames differ.
"$wine64" --version >"$dir/wine_version"

cat >"$dir/veltrand" <<SCRIPT
#!/bin/sh
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all
exec '$wine64' '$program' "\$@"
SCRIPT
chmod +x "$dir/veltrand"
