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

. /etc/os-release
mirror=$(apt-cache policy | awk -v suite="$VERSION_CODENAME/main" '$3 == suite && $4 == "amd64" { print $2; exit }')
[ -n "$mirror" ] || { echo "this machine's apt sources name no mirror for $VERSION_CODENAME/main" >&2; exit 1; }
piuparts --distribution "$VERSION_CODENAME" --mirror "$mirror main" \
    --keyring /usr/share/keyrings/debian-archive-keyring.gpg --tmpdir "$work" "$deb" >"$work/piuparts.log" 2>&1 ||
    { tail -n 40 "$work/piuparts.log" >&2; echo "piuparts failed on $(basename "$deb")" >&2; exit 1; }
