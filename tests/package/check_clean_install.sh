#!/usr/bin/env bash
# Installs, removes and purges the Debian package in a fresh chroot of this machine's release with
# piuparts, which fails if that leaves anything behind or breaks on the way.
# Usage: check_clean_install.sh BUILD_DIR
set -euo pipefail
build=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(find "$work/out" -maxdepth 1 -name 'veltrand_*.deb' | head -n 1)

# shellcheck source=../debian_release.sh
source "$(dirname "$0")/../debian_release.sh"
piuparts --distribution "$release" "${piuparts_index_options[@]}" --mirror "$mirror main" \
    --keyring /usr/share/keyrings/debian-archive-keyring.gpg --tmpdir "$work" "$deb" >"$work/piuparts.log" 2>&1 ||
    { tail -n 40 "$work/piuparts.log" >&2; echo "piuparts failed on $(basename "$deb")" >&2; exit 1; }
