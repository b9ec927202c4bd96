#!/usr/bin/env bash
# Builds the Debian package, checks its metadata and contents against lintian, the desktop entry
# and AppStream validators and the list of files it must hold, checks that it is for ARCHITECTURE
# (this machine's by default) with a stripped program for that processor, and starts the program
# extracted from it on a private Xvfb. A cross-built tree (an arm one, linking its chroot as
# `root`) has made its package as it was built, and its program runs under the emulator QEMU.
# Usage: check_package.sh BUILD_DIR E2E_TESTS [ARCHITECTURE QEMU]
set -euo pipefail
build=$1
e2e_tests=$2
architecture=${3:-$(dpkg --print-architecture)}
qemu=${4:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=()

if [ -e "$build/root" ]; then
    deb=$(find "$build" -maxdepth 1 -name 'veltrand_*.deb' | head -n 1)
else
    (cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
    deb=$(find "$work/out" -maxdepth 1 -name 'veltrand_*.deb' | head -n 1)
fi
[ -n "$deb" ] || { echo "no veltrand package was made in $build" >&2; exit 1; }

info=$(dpkg-deb -I "$deb")
field() { awk -v name="$1:" '$1 == name { $1 = ""; sub(/^ /, ""); print }' <<<"$info"; }
[ "$(field Package)" = veltrand ] || problems+=("package name is '$(field Package)'")
[ "$(field Architecture)" = "$architecture" ] ||
    problems+=("architecture is '$(field Architecture)', expected '$architecture'")
depends=$(field Depends)
# GL comes through GLVND: libOpenGL for the calls, libGLX for the window system.
for library in libglut3.12 libglu1-mesa libopengl0 libglx0 libc6; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || problems+=("Depends lacks $library: '$depends'")
done

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort | tr '\n' ' ')
expected="./usr/bin/veltrand ./usr/share/applications/veltrand.desktop ./usr/share/doc/veltrand/changelog.gz \
./usr/share/doc/veltrand/copyright ./usr/share/icons/hicolor/scalable/apps/veltrand.svg \
./usr/share/man/man1/veltrand.1.gz ./usr/share/metainfo/invalid.veltrand.Veltrand.metainfo.xml "
[ "$files" = "$expected" ] || problems+=("the package holds [$files], expected [$expected]")

lintian --allow-root --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    problems+=("lintian: $(tr '\n' ' ' <"$work/lintian.log")")

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/veltrand.desktop" >"$work/desktop.log" 2>&1 ||
    problems+=("desktop-file-validate: $(tr '\n' ' ' <"$work/desktop.log")")
appstreamcli validate --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml >"$work/appstream.log" 2>&1 ||
    problems+=("appstreamcli: $(tr '\n' ' ' <"$work/appstream.log")")
# How file(1) names each architecture's processor.
case $architecture in
amd64) processor=", x86-64," ;;
arm64) processor=", ARM aarch64," ;;
armhf) processor=", ARM, EABI5 " ;;
*) processor="(an architecture this check does not know: $architecture)" ;;
esac
program=$(file -b "$work/root/usr/bin/veltrand")
[[ $program == *"$processor"* && $program == *", stripped" ]] ||
    problems+=("the program is '$program', not a stripped $architecture program ('$processor')")

run_mode="target=native:$work/root/usr/bin/veltrand"
if [ -n "$qemu" ]; then
    mkdir "$work/emulated"
    ln -s "$work/root/usr/bin/veltrand" "$work/emulated/veltrand"
    ln -s "$(realpath "$build/root")" "$work/emulated/root"
    ln -s "$qemu" "$work/emulated/qemu"
    run_mode="target=qemu:$work/emulated"
fi
# The window's tests, as a group: a filter that matches no test would pass with none run.
VELTRAND_RUN=$run_mode "$e2e_tests" --gtest_brief=1 --gtest_filter='Window.*' \
    >"$work/run.log" 2>&1 || problems+=("the packaged program failed the window's tests: $(cat "$work/run.log")")
grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$work/run.log" ||
    problems+=("no test of the window ran: $(tail -n 3 "$work/run.log")")

if [ ${#problems[@]} -gt 0 ]; then
    printf "$(basename "$deb"): %s\n" "${problems[@]}" >&2
    exit 1
fi
