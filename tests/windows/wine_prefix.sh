# shellcheck shell=bash
# Unpacking a release zip and making its Wine prefix as a user would, on this machine and in the
# emulated PC, which finds this file on its share; sourced, not run.

# make_wine_prefix ZIP FOLDER WINE WINESERVER: unpacks ZIP into FOLDER/program and, the first
# time, makes the Wine prefix FOLDER/prefix, with no display and no Mono or Gecko, so that
# nothing is asked. Leaves WINEPREFIX and WINEDEBUG set for what follows.
make_wine_prefix() {
    local zip=$1 folder=$2 wine=$3 wineserver=$4
    rm -rf "$folder/program"
    mkdir -p "$folder/program"
    unzip -q "$zip" -d "$folder/program"
    export WINEPREFIX="$folder/prefix" WINEDEBUG=-all
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init >"$folder/wineboot.log" 2>&1 ||
            { cat "$folder/wineboot.log" >&2; return 1; }
        "$wineserver" --wait
    fi
}
