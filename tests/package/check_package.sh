#!/usr/bin/env bash
# Builds the Debian package, checks its metadata and contents against lintian, the desktop entry
# and AppStream validators and the list of files it must hold, and starts the program extracted
# from it on a private Xvfb.  Usage: check_package.sh BUILD_DIR E2E_TESTS
set -euo pipefail
build=$1
e2e_tests=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=()

(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(find "$work/out" -maxdepth 1 -name 'veltrand_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "cpack made no veltrand package" >&2; exit 1; }

info=$(dpkg-deb -I "$deb")
field() { awk -v name="$1:" '$1 == name { $1 = ""; sub(/^ /, ""); print }' <<<"$info"; }
[ "$(field Package)" = veltrand ] || problems+=("package name is '$(field Package)'")
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || problems+=("architecture is '$(field Architecture)'")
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
# The window's tests, as a group: a filter that matches no test would pass with none run.
VELTRAND_RUN="target=native:$work/root/usr/bin/veltrand" "$e2e_tests" --gtest_brief=1 --gtest_filter='Window.*' \
    >"$work/run.log" 2>&1 || problems+=("the packaged program failed the window's tests: $(cat "$work/run.log")")
grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$work/run.log" ||
    problems+=("no test of the window ran: $(tail -n 3 "$work/run.log")")

if [ ${#problems[@]} -gt 0 ]; then
    printf "$(basename "$deb"): %s\n" "${problems[@]}" >&2
    exit 1
fi
