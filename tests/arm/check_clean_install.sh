#!/usr/bin/env bash
# The arm package as a newcomer on that machine installs it: a clean minbase Debian of this
# machine's release for ARCHITECTURE, made once per build tree (debootstrap's first stage here,
# its second under QEMU), copied fresh for each run; in the copy `apt-get install` of the package
# must bring what it needs, the installed program must pass the window's tests under QEMU with
# that Debian's own libraries (its first picture drawn, closed with status 0), and a purge must
# leave no file of its own behind; then piuparts installs, removes and purges it in another copy.
# The arm programs run in a user, mount and pid namespace with a binfmt_misc of its own, and
# piuparts there too. Needs root.
# Usage: check_clean_install.sh ARCHITECTURE BUILD_DIR QEMU E2E_TESTS DIR
set -euo pipefail
architecture=$1
build=$2
qemu=$3
e2e_tests=$4
dir=$(realpath -m "$5")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=binfmt_rule.sh
source "$here/binfmt_rule.sh"
# shellcheck source=../debian_release.sh
source "$here/../debian_release.sh"

fail() {
    echo "$*" >&2
    exit 1
}

deb=$(find "$build" -maxdepth 1 -name "veltrand_*_$architecture.deb" | head -n 1)
[ -n "$deb" ] || fail "no veltrand package for $architecture in $build"
clean=$dir/clean
copy=$dir/copy
mkdir -p "$dir"

# in_namespace COMMAND...: runs the command as root in a user, mount and pid namespace that maps
# every user and group to itself, so that the packages' files keep their owners, with a
# binfmt_misc of its own that hands the arm programs to QEMU. Only a process with root's rights
# outside may write that map, once the namespace is there; the namespace waits for it.
in_namespace() {
    local namespace status=0
    rm -f "$dir/mapped"
    mkfifo "$dir/mapped"
    # shellcheck disable=SC2016 # expanded inside
    unshare --user --mount --pid --fork --mount-proc bash -euo pipefail -c '
        read -r <"$1/mapped"
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
        printf "%s" "$2" >/proc/sys/fs/binfmt_misc/register
        shift 2
        exec "$@"
    ' inside "$dir" "$(binfmt_rule "$qemu")" "$@" &
    namespace=$!
    until [ "$(readlink /proc/$namespace/ns/user)" != "$(readlink /proc/self/ns/user)" ]; do sleep 0.01; done
    echo "0 0 65536" >/proc/$namespace/uid_map
    echo "0 0 65536" >/proc/$namespace/gid_map
    echo >"$dir/mapped"
    wait $namespace || status=$?
    rm -f "$dir/mapped"
    return $status
}

# in_root ROOT COMMAND: runs the shell command chrooted in ROOT, in such a namespace.
in_root() {
    # shellcheck disable=SC2016 # expanded inside
    in_namespace bash -euo pipefail -c '
        mount --rbind /dev "$1/dev"
        mount -t proc proc "$1/proc"
        exec chroot "$1" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive container=lxc sh -ec "$2"
    ' in_root "$1" "$2"
}

if [ ! -f "$clean/.made" ]; then
    rm -rf "$clean"
    mkdir -p "$clean"
    log=$dir/debootstrap.log
    # debootstrap then makes no device nodes, which a user namespace may not make (in_root says so
    # to its second stage too).
    container=lxc debootstrap --arch="$architecture" --foreign --variant=minbase \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$release" "$clean" "$mirror" >"$log" 2>&1 ||
        fail "cannot make a Debian $release for $architecture from $mirror: $(tail -n 1 "$log")"
    in_root "$clean" "/debootstrap/debootstrap --second-stage" >>"$log" 2>&1 ||
        fail "the second stage of Debian $release for $architecture failed: $(tail -n 1 "$log")"
    cp -r /usr/local/share/ca-certificates/. "$clean/usr/local/share/ca-certificates/"
    cp /etc/resolv.conf "$clean/etc/resolv.conf"
    take_dated_index "$clean"
    in_root "$clean" "apt-get update -q" >>"$log" 2>&1 ||
        fail "apt-get update in Debian $release for $architecture failed: $(tail -n 1 "$log")"
    touch "$clean/.made"
fi

rm -rf "$copy"
cp -a "$clean" "$copy"
cp "$deb" "$copy/tmp/"
# What is there before, for the purge to leave: every file outside what apt and dpkg keep.
files_of() {
    (cd "$1" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/cache -o -path ./var/log \
        -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) -prune -o -print | sort)
}
files_of "$copy" >"$dir/before"
in_root "$copy" "apt-get install -y -q /tmp/$(basename "$deb")" >"$dir/install.log" 2>&1 ||
    fail "apt-get install of $(basename "$deb") in a clean Debian $release for $architecture failed: $(tail -n 1 "$dir/install.log")"

mkdir -p "$dir/installed"
ln -sfn "$copy/usr/bin/veltrand" "$dir/installed/veltrand"
ln -sfn "$copy" "$dir/installed/root"
ln -sfn "$qemu" "$dir/installed/qemu"
VELTRAND_RUN="target=qemu:$dir/installed" "$e2e_tests" --gtest_brief=1 --gtest_filter='Window.*' >"$dir/run.log" 2>&1 ||
    fail "the program installed in a clean Debian $release for $architecture failed the window's tests: $(cat "$dir/run.log")"
grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$dir/run.log" || fail "no test of the window ran: $(tail -n 3 "$dir/run.log")"

in_root "$copy" "apt-get purge -y -q --autoremove veltrand" >"$dir/purge.log" 2>&1 ||
    fail "apt-get purge of veltrand in Debian $release for $architecture failed: $(tail -n 1 "$dir/purge.log")"
files_of "$copy" >"$dir/after"
diff "$dir/before" "$dir/after" >"$dir/left.diff" ||
    fail "the install and purge of $(basename "$deb") changed these files: $(tr '\n' ' ' <"$dir/left.diff")"

# piuparts's install, removal and purge, in a fresh copy that it hard-links its chroot from: it
# copies by hand what it does not link, and in the namespace no device node can be made.
rm -rf "$copy"
cp -a "$clean" "$copy"
in_namespace piuparts --arch="$architecture" --existing-chroot="$copy" --hard-link --distribution "$release" \
    "${piuparts_index_options[@]}" --mirror "$mirror main" --keyring /usr/share/keyrings/debian-archive-keyring.gpg --tmpdir "$dir" "$deb" \
    >"$dir/piuparts.log" 2>&1 || { tail -n 40 "$dir/piuparts.log" >&2; fail "piuparts failed on $(basename "$deb") for $architecture"; }
rm -rf "$copy"
