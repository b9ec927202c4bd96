#!/usr/bin/env bash
# What scripts/common.sh does on each kind of system: which releases it installs on, on which it
# goes on after one line or stops with one, and which packages it installs, leaves out or stops
# at, by the release's package lists; and how the configure takes a package the release lacks.
# dpkg and apt are stood in for by small programs that answer from a table of package lists.
# Usage: check_release_choice.sh [CMAKE]
set -euo pipefail
cmake=${1:-cmake}
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-ins read $work/installed (status|package|provides, as dpkg-query prints them),
# $work/lists (package|its providers, none for a package of its own) and $work/policy (apt-cache
# policy's sources); apt-get writes what it was
# asked for to $work/asked: update, or the packages to install.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
cat "$STAND_IN/installed"
EOF
cat >"$work/bin/apt-cache" <<'EOF'
#!/usr/bin/env bash
[ "$1" = policy ] && { cat "$STAND_IN/policy"; exit 0; }
# showpkg NAME, as apt-cache prints it: a version for a package of its own, or the providers.
line=$(grep "^$2|" "$STAND_IN/lists") || { echo "N: Unable to locate package $2" >&2; exit 0; }
providers=${line#*|}
echo "Package: $2"
echo "Versions: "
[ -n "$providers" ] || echo "1.0-1 (/var/lib/apt/lists/mirror_Packages)"
printf '\nReverse Depends: \nDependencies: \nProvides: \nReverse Provides: \n'
for provider in $providers; do echo "$provider 1.0-1 (= )"; done
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
# While $work/lock says "COUNT ERROR", another package manager holds the lock for COUNT more calls.
if [ -s "$STAND_IN/lock" ]; then
    read -r refusals error <"$STAND_IN/lock"
    if [ "$refusals" -gt 0 ]; then
        echo "$((refusals - 1)) $error" >"$STAND_IN/lock"
        printf '%s\n' "$error" "E: Unable to acquire the dpkg frontend lock, is another process using it?" >&2
        exit 100
    fi
fi
[ "$1" = update ] && { echo update >>"$STAND_IN/asked"; exit 0; }
shift 4
echo "$*" >>"$STAND_IN/asked"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

# The systems, by their /etc/os-release: name|ID|VERSION_ID|VERSION_CODENAME|ID_LIKE|PRETTY_NAME
while IFS='|' read -r name id version codename like pretty; do
    printf 'ID=%s\nVERSION_ID="%s"\nVERSION_CODENAME=%s\nID_LIKE="%s"\nPRETTY_NAME="%s"\n' \
        "$id" "$version" "$codename" "$like" "$pretty" >"$work/$name"
done <<'EOF'
debian12|debian|12|bookworm||Debian GNU/Linux 12 (bookworm)
debian13|debian|13|trixie||Debian GNU/Linux 13 (trixie)
testing|debian||forky||Debian GNU/Linux forky/sid
unstable|debian||sid||Debian GNU/Linux sid
debian11|debian|11|bullseye||Debian GNU/Linux 11 (bullseye)
ubuntu|ubuntu|24.04|noble|debian|Ubuntu 24.04.1 LTS
mint|linuxmint|22|wilma|ubuntu debian|Linux Mint 22
raspbian|raspbian|12|bookworm|debian|Raspbian GNU/Linux 12 (bookworm)
fedora|fedora|41|||Fedora Linux 41 (Workstation Edition)
centos|centos|9||rhel fedora|CentOS Stream 9
EOF

# check NAME SYSTEM COMMAND STATUS MESSAGE ASKED: runs COMMAND in a script that has sourced
# common.sh on SYSTEM, which must end with STATUS, say MESSAGE on standard error (a pattern for
# each line; nothing where empty) and ask apt-get for ASKED (nothing where empty).
check() {
    local name=$1 system=$2 command=$3 status=$4 message=$5 asked=$6
    rm -f "$work/asked"
    local actual_status=0
    STAND_IN=$work PATH="$work/bin:$PATH" bash -c "source '$project/scripts/common.sh'; os_release='$work/$system'; $command" \
        scripts/test >"$work/out" 2>"$work/err" || actual_status=$?
    local problems=()
    [ "$actual_status" -eq "$status" ] || problems+=("ended with $actual_status, not $status")
    if [ -z "$message" ]; then
        [ ! -s "$work/err" ] || problems+=("said $(head -c 300 "$work/err")")
    else
        local patterns lines line_number
        mapfile -t patterns <<<"$message"
        mapfile -t lines <"$work/err"
        [ ${#lines[@]} -eq ${#patterns[@]} ] || problems+=("said '$(head -c 300 "$work/err")', not ${#patterns[@]} lines '$message'")
        for line_number in "${!patterns[@]}"; do
            grep -qE "^scripts/test: ${patterns[line_number]}" <<<"${lines[line_number]:-}" ||
                problems+=("said '${lines[line_number]:-}', not '${patterns[line_number]}'")
        done
    fi
    local actual_asked
    actual_asked=$(cat "$work/asked" 2>/dev/null || true)
    [ "$actual_asked" = "$asked" ] || problems+=("asked apt-get for '$actual_asked', not '$asked'")
    if [ ${#problems[@]} -gt 0 ]; then
        echo "$name: ${problems[*]}" >&2
        failures=$((failures + 1))
    fi
}

stops="this installs its packages with apt on Debian 12 \(bookworm\), 13 \(trixie\), testing or unstable, or on a system built on Debian, and this is"
untested="built on Debian but not tested here: .*apt will name any package this system lacks$"
for system in debian12 debian13 testing unstable; do
    check "$system is tested" "$system" check_debian_release 0 "" ""
done
check "Ubuntu goes on" ubuntu check_debian_release 0 "this is Ubuntu 24.04.1 LTS, $untested" ""
check "Mint goes on" mint check_debian_release 0 "this is Linux Mint 22, $untested" ""
check "Raspbian goes on" raspbian check_debian_release 0 "this is Raspbian GNU/Linux 12 \(bookworm\), $untested" ""
check "Fedora stops" fedora check_debian_release 1 "$stops Fedora Linux 41 \(Workstation Edition\): install" ""
check "CentOS stops" centos check_debian_release 1 "$stops CentOS Stream 9: install" ""
check "Debian 11 stops" debian11 check_debian_release 1 "$stops Debian GNU/Linux 11 \(bullseye\): install" ""
check "no os-release stops" missing check_debian_release 1 "$stops an unknown system: install" ""

# The package lists of a release like Debian testing today: no wine64, and qemu-user-static only
# as a name that qemu-user-binfmt provides.
printf '%s\n' 'cmake|' 'weston|' 'qemu-user-binfmt|' 'qemu-user-static|qemu-user-binfmt' >"$work/lists"
printf '%s\n' 'ii |qemu-user-binfmt|qemu-user-static (= 1:11.1.2+ds-3)' 'ii |libc6|' >"$work/installed"
check "a name an installed package provides is not installed again" testing \
    "need_packages qemu-user-static libc6" 0 "" ""
: >"$work/installed"
check "a name the lists have only as provided is installed" testing \
    "need_packages qemu-user-static cmake" 0 "" "$(printf 'update\nqemu-user-static cmake')"
check "a package the release lacks stops the script, naming it and the release" testing \
    "need_packages cmake wine64" 1 "Debian GNU/Linux forky/sid has no package wine64 in its package lists, and this needs it$" update
check "the package lists are updated once a run" testing \
    "need_packages cmake; need_suite_packages weston" 0 "" "$(printf 'update\ncmake\nweston')"
check "off Debian 12 and 13 a suite's package the release lacks is left out" testing \
    'need_suite_packages wine64 weston; echo "${absent_suite_packages[*]}" >>"$STAND_IN/asked"' 0 \
    "Debian GNU/Linux forky/sid has no package wine64: the tests that need it are left out$" "$(printf 'update\nweston\nwine64')"
check "on Debian 13 every suite's package is required" debian13 \
    "need_suite_packages wine64 weston" 1 "Debian GNU/Linux 13 \(trixie\) has no package wine64 in its package lists, and its tests need it$" update

# Another package manager holding dpkg's or apt's lock, as unattended-upgrades does on a fresh
# desktop: waited for, with one line naming it, and after $VELTRAND_LOCK_WAIT seconds given up on
# with one more.
echo "2 E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4017 (apt-get)" >"$work/lock"
check "a package manager that holds the lock is waited for, and the install goes on" debian12 \
    "need_packages cmake" 0 "process 4017 \(apt-get\) holds /var/lib/dpkg/lock-frontend: waiting for it to let go, for up to 10 minutes$" \
    "$(printf 'update\ncmake')"
echo "1 E: Could not get lock /var/lib/apt/lists/lock - open (11: Resource temporarily unavailable)" >"$work/lock"
check "a lock whose holder apt does not name is waited for too" debian12 \
    "need_packages cmake" 0 "another process holds /var/lib/apt/lists/lock: waiting for it to let go, for up to 10 minutes$" \
    "$(printf 'update\ncmake')"
echo "5 E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4017 (apt-get)" >"$work/lock"
check "a lock still held after the wait stops the script" debian12 \
    "VELTRAND_LOCK_WAIT=3 need_packages cmake" 1 "$(printf '%s\n' \
        "process 4017 \(apt-get\) holds /var/lib/dpkg/lock-frontend: waiting for it to let go, for up to 3 seconds$" \
        "process 4017 \(apt-get\) still holds /var/lib/dpkg/lock-frontend after 3 seconds: let it finish, or stop it, then run scripts/test again$")" ""
rm "$work/lock"

# The mirror that the tests which make a Debian of their own take, from apt's sources: the
# release's own, and on unstable, which calls itself by testing's codename, sid's.
mirror_case() {
    local name=$1 system=$2 expected=$3
    shift 3
    printf ' 500 %s amd64 Packages\n' "$@" >"$work/policy"
    local actual
    actual=$(STAND_IN=$work PATH="$work/bin:$PATH" bash -c "os_release='$work/$system'; source '$project/tests/debian_release.sh'; echo \"\$mirror\"" 2>&1) || true
    [ "$actual" = "$expected" ] || { echo "$name: took '$actual', not '$expected'" >&2; failures=$((failures + 1)); }
}
mirror_case "Debian 12 takes its release's mirror, not the security one before it" debian12 http://deb.example/debian \
    "http://security.example/debian-security bookworm-security/main" "http://deb.example/debian bookworm/main"
mirror_case "unstable takes sid's mirror" testing http://sid.example/debian \
    "http://security.example/debian-security forky-security/main" "http://sid.example/debian sid/main"

# The configure, where every suite must run: a suite whose package the release lacks is off with
# one message; one whose package is there but not installed still stops it.
configure_case() {
    local name=$1 absent=$2 status=$3 message=$4
    local actual_status=0
    printf '%s\n' "cmake_minimum_required(VERSION 3.25)" "include($project/cmake/test_tools.cmake)" \
        'veltrand_suite(wine "The end-to-end tests under Wine" WINE_PROGRAM:no-such-wine,nor-this-one:wine64)' \
        >"$work/configure.cmake"
    "$cmake" -DVELTRAND_REQUIRE_ALL_TESTS=ON -DVELTRAND_ABSENT_PACKAGES="$absent" -P "$work/configure.cmake" \
        >"$work/out" 2>&1 || actual_status=$?
    # CMake wraps its errors: the message is looked for in the output as one line.
    if [ "$actual_status" -ne "$status" ] || ! tr -s ' \n' ' ' <"$work/out" | grep -qE "$message"; then
        echo "$name: ended with $actual_status, not $status, saying: $(head -c 300 "$work/out")" >&2
        failures=$((failures + 1))
    fi
}
configure_case "the configure leaves out a suite whose package the release lacks" "weston;wine64" 0 \
    "The end-to-end tests under Wine: off; they need no-such-wine, from the Debian package wine64, which this release lacks"
configure_case "the configure stops at a suite whose package the release has" "weston" 1 \
    "The end-to-end tests under Wine need no-such-wine, from the Debian package wine64, and VELTRAND_REQUIRE_ALL_TESTS"

[ "$failures" -eq 0 ] || { echo "check_release_choice.sh: $failures cases failed" >&2; exit 1; }
