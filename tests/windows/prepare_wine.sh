#!/usr/bin/env bash
# Unpacks the 64-bit release zip into DIR/program, as a user would, makes the Wine prefix
# DIR/prefix once per build tree, and writes DIR/veltrand, which runs the unpacked program under
# Wine in that prefix with the arguments it is given, and DIR/wine_version, what Wine says it is.
# Usage: prepare_wine.sh ZIP DIR WINE64
set -euo pipefail
zip=$1
dir=$2
wine64=$3

rm -rf "$dir/program"
mkdir -p "$dir/program"
unzip -q "$zip" -d "$dir/program"
program=$(find "$dir/program" -name veltrand.exe)

export WINEPREFIX="$dir/prefix" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # No display and no Mono or Gecko: the prefix is made without asking anything.
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "$wine64" wineboot --init >"$dir/wineboot.log" 2>&1 ||
        { cat "$dir/wineboot.log" >&2; exit 1; }
    "$(dirname "$wine64")/wineserver" --wait
fi

# The harness places the window by Wine's version, whose frames differ.
"$wine64" --version >"$dir/wine_version"

cat >"$dir/veltrand" <<SCRIPT
#!/bin/sh
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all
exec '$wine64' '$program' "\$@"
SCRIPT
chmod +x "$dir/veltrand"
