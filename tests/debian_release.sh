# shellcheck shell=bash disable=SC2034 # piuparts_index_options is for the scripts that source this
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

# A mirror that is a snapshot keeps the index of testing or unstable past its Valid-Until date,
# which apt then refuses. Where this machine's apt is told to take it, so is the apt of each Debian
# that the tests make from the mirror: take_dated_index ROOT tells one, and
# $piuparts_index_options tells piuparts.
check_valid_until=
eval "$(apt-config shell check_valid_until Acquire::Check-Valid-Until)"
piuparts_index_options=()
[ "$check_valid_until" != false ] || piuparts_index_options=(--no-check-valid-until)
take_dated_index() {
    [ "$check_valid_until" != false ] ||
        echo 'Acquire::Check-Valid-Until "false";' >"$1/etc/apt/apt.conf.d/50mirror-valid-until"
}
