# shellcheck shell=bash disable=SC2034  # the package lists are for the scripts that source this
# Helpers for the scripts in this folder; sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
script="scripts/$(basename "$0")"

fail() {
    echo "$script: $*" >&2
    exit 1
}

# The file that says what this system is.
os_release=/etc/os-release

# What this system is, from $os_release: sets $release_name to its name
# and $release_kind to stable (Debian 12 or 13), testing (Debian testing or unstable, which carry
# no version number, or a newer Debian), derived (a system built on Debian, which its ID_LIKE says)
# or other.
read_release() {
    local facts
    facts=$(
        ID='' VERSION_ID='' ID_LIKE='' PRETTY_NAME=''
        # shellcheck source=/dev/null
        . "$os_release" 2>/dev/null || true
        if [ "$ID" = debian ]; then
            case $VERSION_ID in
            12 | 13) echo stable ;;
            '' | 1[4-9] | [2-9][0-9]) echo testing ;;
            *) echo other ;;
            esac
        elif [[ " $ID_LIKE " == *" debian "* ]]; then
            echo derived
        else
            echo other
        fi
        echo "${PRETTY_NAME:-an unknown system}"
    )
    release_kind=${facts%%$'\n'*}
    release_name=${facts#*$'\n'}
}

# The scripts install what they need with apt on Debian 12, 13, testing and unstable, and go on
# with one line on a system built on Debian, whose packages mostly carry Debian's names; they stop
# with one line elsewhere.
check_debian_release() {
    [ -z "${release_kind:-}" ] || return 0
    read_release
    case $release_kind in
    stable | testing) ;;
    derived) echo "$script: this is $release_name, built on Debian but not tested here: going on with Debian's package names, and apt will name any package this system lacks" >&2 ;;
    *) fail "this installs its packages with apt on Debian 12 (bookworm), 13 (trixie), testing or unstable, or on a system built on Debian, and this is $release_name: install the packages that docs/building.md names by hand, then build with the commands there" ;;
    esac
}

# Runs the command as root, through sudo when the script is not root.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# The script's own standard error, where a step run by quietly, whose output is kept aside, says
# what a person waiting on it must know.
exec {script_stderr}>&2

# Runs apt-get as root. While another process holds dpkg's or apt's lock (on a fresh desktop,
# unattended-upgrades often does for the first minutes), it says which process, from apt's own
# error, tries again every two seconds, and stops with one line if the lock is still held after
# $VELTRAND_LOCK_WAIT seconds, ten minutes unless told.
apt_get() {
    local lock_wait=${VELTRAND_LOCK_WAIT:-600}
    local output line lock holder said='' deadline=$((SECONDS + lock_wait)) lock_wait_words
    lock_wait_words="$lock_wait seconds"
    [ $((lock_wait % 60)) -ne 0 ] || lock_wait_words="$((lock_wait / 60)) minutes"
    output=$(mktemp)
    while ! as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@" >"$output" 2>&1; do
        line=$(grep -m 1 '^E: Could not get lock ' "$output") || {
            cat "$output"
            rm -f "$output"
            return 1
        }
        lock=${line#E: Could not get lock }
        lock=${lock%% *}
        lock=${lock%.}
        holder="another process"
        [[ ! $line =~ It\ is\ held\ by\ (process\ [0-9]+\ \([^\)]*\)) ]] || holder=${BASH_REMATCH[1]}
        if [ $SECONDS -ge $deadline ]; then
            rm -f "$output"
            echo "$script: $holder still holds $lock after $lock_wait_words: let it finish, or stop it, then run $script again" >&$script_stderr
            exit 1
        fi
        [ "$holder $lock" = "$said" ] ||
            echo "$script: $holder holds $lock: waiting for it to let go, for up to $lock_wait_words" >&$script_stderr
        said="$holder $lock"
        sleep 2
    done
    cat "$output"
    rm -f "$output"
}

# The names that the installed packages answer to, one a line: their own, and the names they
# provide (on Debian testing qemu-user-static is only a name that qemu-user-binfmt provides).
installed_names() {
    dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null |
        awk -F'|' '$1 ~ /^[hi]i/ {
            print $2
            count = split($3, provided, ", ")
            for (i = 1; i <= count; i++) { sub(/ .*/, "", provided[i]); print provided[i] }
        }'
}

# Whether the release's package lists hold the name: as a package with a version, or as a name
# that some package provides.
in_package_lists() {
    apt-cache showpkg "$1" 2>/dev/null | awk '
        /^Versions:/ { section = "versions"; next }
        /^Reverse Provides:/ { section = "providers"; next }
        /^[A-Z][A-Za-z ]*:/ { section = ""; next }
        section == "versions" && /^[0-9]/ || section == "providers" && NF { found = 1 }
        END { exit !found }'
}

# Sets $missing to the packages of the list that nothing installed answers to, and $absent to
# those of them that the release's package lists lack, updating the lists, once a run, when one
# is missing.
package_lists_updated=
find_missing_packages() {
    check_debian_release
    missing=()
    absent=()
    local installed package
    installed=$(installed_names)
    for package in "$@"; do
        grep -qxF -- "$package" <<<"$installed" || [[ " ${missing[*]} " == *" $package "* ]] ||
            missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    [ -n "$package_lists_updated" ] || quietly "updating the package lists" apt_get update -q
    package_lists_updated=yes
    for package in "${missing[@]}"; do
        in_package_lists "$package" || absent+=("$package")
    done
}

install_packages() {
    [ $# -gt 0 ] || return 0
    quietly "installing $*" apt_get install -y -q --no-install-recommends "$@"
}

# Installs the Debian packages of the list that are not installed yet; quiet when all are there.
# A package the release lacks stops the script, with one line naming it and the release.
need_packages() {
    find_missing_packages "$@"
    [ ${#absent[@]} -eq 0 ] || fail "$release_name has no package ${absent[*]} in its package lists, and this needs it"
    install_packages "${missing[@]}"
}

# As need_packages, for the packages that only a test suite needs, which the configure leaves out
# where they are missing: on Debian 12 and 13 every suite is required, and a package the release
# lacks stops the script; elsewhere the suites that need it are left out, with one line, and
# $absent_suite_packages names those packages for the configure.
need_suite_packages() {
    find_missing_packages "$@"
    absent_suite_packages=("${absent[@]}")
    local lacking=() package since version
    version=$(
        VERSION_ID=''
        # shellcheck source=/dev/null
        . "$os_release" 2>/dev/null || true
        echo "$VERSION_ID"
    )
    for package in "${absent[@]}"; do
        since=$(printf '%s\n' "${suite_packages_since[@]}" | sed -n "s/^$package://p")
        if [ "$release_kind" = stable ] && [ -n "$since" ] && [ "$version" -lt "$since" ]; then
            echo "$script: $release_name has no package $package, which Debian carries since Debian $since: the tests that need it are left out" >&2
        else
            lacking+=("$package")
        fi
    done
    [ ${#lacking[@]} -eq 0 ] || {
        [ "$release_kind" != stable ] || fail "$release_name has no package ${lacking[*]} in its package lists, and its tests need it"
        echo "$script: $release_name has no package ${lacking[*]}: the tests that need it are left out" >&2
    }
    local installable=() package
    for package in "${missing[@]}"; do
        [[ " ${absent[*]} " == *" $package "* ]] || installable+=("$package")
    done
    install_packages "${installable[@]}"
}

# Commands to run when the script exits, however it exits.
cleanups=()
run_cleanups() {
    local cleanup
    for cleanup in "${cleanups[@]}"; do
        eval "$cleanup"
    done
}
trap run_cleanups EXIT

# The output of the last step run by quietly, kept until the script exits.
step_output=$(mktemp)
cleanups+=('rm -f "$step_output"')

# Runs one step: says what it does, keeps its output aside in $step_output, and if it fails
# shows that output whole and ends with one line naming the step and its first error (file,
# line and check, for a compiler, clang-format or clang-tidy; apt's own error, which names the
# package, for apt). On success only its compiler warnings are shown.
quietly() {
    local what=$1
    shift
    echo "$what"
    if ! "$@" >"$step_output" 2>&1; then
        cat "$step_output" >&2
        local first_error
        first_error=$(grep -m 1 -E '^[^ :]+:[0-9]+:[0-9]+: (fatal )?error: |^E: ' "$step_output" | sed "s|^$root/||") || true
        fail "$what failed${first_error:+: $first_error}"
    fi
    grep -A3 'warning:' "$step_output" >&2 || true
}

# Configures the Release build in build/ for what it is to make, and builds the targets named:
# build_release tests|program|picture TARGET... (picture: the program and the tool that saves a
# picture of its window, without the tests).
build_release() {
    local options
    case $1 in
    tests) options=(-DBUILD_TESTING=ON) ;;
    program) options=(-DBUILD_TESTING=OFF -DVELTRAND_WINDOW_SHOT=OFF) ;;
    picture) options=(-DBUILD_TESTING=OFF -DVELTRAND_WINDOW_SHOT=ON) ;;
    esac
    shift
    quietly "configuring" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${options[@]}"
    quietly "building" cmake --build "$build" --target "$@" --parallel
}

# The packages that building the program needs. freeglut3-dev and pkg-config are only transitional
# names for libglut-dev and pkgconf on every release since Debian 12.
build_packages=(cmake make g++ pkgconf libglut-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri libx11-dev libxi-dev)

# The packages that the Windows builds need: the cross compilers, and what fetches and unpacks
# freeglut's Debian source package.
windows_packages=(g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64
    binutils-mingw-w64-x86-64 dpkg-dev xz-utils)

# The packages that the web build needs: Emscripten runs its JavaScript tools on node, with
# Debian's acorn; rsvg-convert draws the page's icons from the program's.
web_packages=(emscripten node-acorn librsvg2-bin)

# The packages that a picture of the window on a virtual display needs on top of the build packages.
picture_packages=(xvfb libx11-dev libxtst-dev libpng-dev)

# The packages that the arm64 and armhf builds need here: debootstrap and wget make the chroot they
# build in (scripts/cross_root.sh), which holds everything else.
cross_packages=(debootstrap debian-archive-keyring wget)

# The packages that the emulated 32-bit PC needs: QEMU for the PC and for building its Debian,
# debootstrap, mkfs.ext4, ss for a free port, xauth for its display's cookie. The PC's own
# packages come from the same Debian mirror when its disk is built.
pc_packages=(qemu-system-x86 qemu-user-static debootstrap debian-archive-keyring e2fsprogs iproute2 xauth)

# The packages that the benchmark and the soak need on top of the build packages: the test
# harness, on a virtual display.
harness_packages=(libgtest-dev "${picture_packages[@]}")

# The packages that the tests, and the virtual display, need on top; the web tests' npm
# packages come from tests/web/package-lock.json. The browsers are here, not with the suites'
# packages: the web page's benchmark runs in both.
test_packages=(libgtest-dev "${picture_packages[@]}" dpkg-dev file unzip
    clang clang-format clang-tidy cmake-format shellcheck "${windows_packages[@]}" "${web_packages[@]}"
    chromium firefox-esr x11-xkb-utils git "${cross_packages[@]}")

# The packages that only one suite of tests needs, each a program the configure looks for (see
# tests/CMakeLists.txt): where a release lacks one, that suite can be left out.
suite_packages=(valgrind lintian desktop-file-utils appstream piuparts diffoscope-minimal wine64
    weston xwayland xfwm4 dbus-daemon mutter kwin-x11 kwin-style-breeze openbox labwc i3-wm sway
    util-linux x11-xserver-utils "${pc_packages[@]}")

# The suites' packages that Debian carries only since a release, as PACKAGE:N (veltrand_screen's
# SINCE_DEBIAN in tests/CMakeLists.txt): on an older Debian their suites are left out.
suite_packages_since=(labwc:13)

# Installs the web tests' npm packages as the lock file pins them, once. npm comes from Debian's
# own package where the machine has none; a node and npm that are there already are kept.
need_web_test_modules() {
    command -v npm >/dev/null || need_packages npm
    local modules="$root/tests/web"
    [ "$modules/node_modules/.package-lock.json" -nt "$modules/package-lock.json" ] && return 0
    quietly "installing the web tests' npm packages" npm ci --prefix "$modules" --no-audit --no-fund
}

# Configures and builds one preset.
build_preset() {
    local preset=$1
    shift
    quietly "configuring the $preset build" cmake --preset "$preset" "$@"
    quietly "building the $preset build" cmake --build --preset "$preset" --parallel
}

# Starts a step that waits mostly on the network and on dpkg at once, in the background, its
# output in $build/early/NAME.log: start_early NAME COMMAND... The step that needs it runs the same
# command again later, which waits on the lock the first holds, takes what it made and says what
# failed, if anything did. An early step still running when the script exits is ended.
start_early() {
    local name=$1
    shift
    mkdir -p "$build/early"
    setsid "$@" >"$build/early/$name.log" 2>&1 </dev/null &
    cleanups+=("kill -- -$! 2>/dev/null || true")
}

# Runs steps beside others that leave cores idle, as the tests do, which mostly wait on the program
# and its servers: start_beside NAME WHAT NICENESS COMMAND... says WHAT and starts them in a
# process group of their own, at that niceness, their output aside. Those that only compute take
# the lowest priority (19), and so only the cores the others leave, and the tests' verdicts stay
# as on a quiet machine.
# finish_beside NAME waits for them and shows what they printed, or ends as the step that failed
# ended, with its one line last.
declare -A beside_pid beside_output
start_beside() {
    local name=$1 what=$2 niceness=$3
    shift 3
    beside_output[$name]=$(mktemp)
    cleanups+=("rm -f ${beside_output[$name]}")
    echo "$what"
    set -m
    (
        renice -n "$niceness" -p "$BASHPID" >/dev/null
        step_output=$(mktemp)
        "$@"
        rm -f "$step_output"
    ) >"${beside_output[$name]}" 2>&1 &
    beside_pid[$name]=$!
    set +m
    cleanups+=("kill -- -${beside_pid[$name]} 2>/dev/null || true")
}
finish_beside() {
    local name=$1
    if ! wait "${beside_pid[$name]}"; then
        cat "${beside_output[$name]}" >&2
        exit 1
    fi
    sed "s/^/  /" "${beside_output[$name]}"
}

# Configures and builds the arm64 or armhf preset inside the chroot of scripts/cross_root.sh, made
# once and kept in the cache, and links that chroot into the build tree as `root`.
build_cross() {
    local preset=$1
    shift
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo "--preserve-env=SOURCE_DATE_EPOCH,CI")
    quietly "taking the arm builds' chroot from the cache, or making it (about a minute and a half)" \
        "${sudo[@]}" bash "$root/scripts/cross_root.sh"
    local cross_root
    cross_root=$(tail -n 1 "$step_output")
    quietly "configuring the $preset build" \
        "${sudo[@]}" bash "$root/scripts/in_cross_root.sh" "$cross_root" "$root" cmake --preset "$preset" "$@"
    quietly "building the $preset build" \
        "${sudo[@]}" bash "$root/scripts/in_cross_root.sh" "$cross_root" "$root" cmake --build --preset "$preset" --parallel
    ln -sfn "$cross_root" "$root/build-$preset/root"
}

# Starts a private Xvfb on a display number of its own choosing, points DISPLAY at it and stops
# it when the script exits.
start_virtual_display() {
    display_number_file=$(mktemp)
    # -noreset: else the server resets when its last client leaves, dropping one that is connecting.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_number_file" 2>/dev/null &
    virtual_display_pid=$!
    cleanups+=('kill "$virtual_display_pid" 2>/dev/null || true; rm -f "$display_number_file"')
    local polls=0
    until [ "$(wc -l <"$display_number_file")" -ge 1 ]; do
        kill -0 "$virtual_display_pid" 2>/dev/null || fail "Xvfb did not start"
        [ $polls -lt 3000 ] || fail "Xvfb did not report its display within 30 s"
        sleep 0.01
        polls=$((polls + 1))
    done
    DISPLAY=":$(head -n 1 "$display_number_file")"
    export DISPLAY
}
