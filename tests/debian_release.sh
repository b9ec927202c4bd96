# shellcheck shell=bash
# The Debian release this machine runs and the mirror its apt sources take it from, as $release
# and $mirror, for the tests that make a fresh Debian of their own; sourced, not run.
# shellcheck source=/dev/null
. /etc/os-release
release=$VERSION_CODENAME
mirror=$(apt-cache policy | awk -v suite="$release/main" '$3 == suite && $4 == "amd64" { print $2; exit }')
[ -n "$mirror" ] || { echo "this machine's apt sources name no mirror for $release/main" >&2; exit 1; }
