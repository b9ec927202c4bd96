# shellcheck shell=bash
# The Debian release this machine runs and the mirror its apt sources take it from, as $release
# and $mirror, for the tests that make a fresh Debian of their own; sourced, not run.
# shellcheck source=/dev/null
. "${os_release:-/etc/os-release}"
release=$VERSION_CODENAME
# Debian unstable calls itself by testing's codename, while its sources name it sid or unstable.
mirror=$(apt-cache policy | awk -v release="$release" '
    BEGIN { count = split(release "/main testing/main sid/main unstable/main", suites, " ") }
    $4 == "amd64" { for (i = 1; i <= count; i++) if ($3 == suites[i] && !(i in found)) found[i] = $2 }
    END { for (i = 1; i <= count; i++) if (i in found) { print found[i]; exit } }')
[ -n "$mirror" ] || { echo "this machine's apt sources name no mirror for $release/main" >&2; exit 1; }
