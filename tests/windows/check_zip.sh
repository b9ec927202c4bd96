#!/usr/bin/env bash
# Checks a Windows release zip: one folder with the program, its README and the licences; the
# program a console executable for the zip's processor that calls GLUT through the entry points
# that take the run-time's exit; and every DLL that it or a DLL beside it imports either in the
# zip, exporting each name imported from it, or one that every Windows has.
# Usage: check_zip.sh ZIP OBJDUMP
set -euo pipefail
zip=$1
objdump=$2

case "$zip" in
*-win32.zip) format=pei-i386 ;;
*-win64.zip) format=pei-x86-64 ;;
*) echo "$zip: not named for win32 or win64" >&2; exit 1 ;;
esac
folder=$(basename "$zip" .zip)
system_dlls=" advapi32.dll gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll winmm.dll "

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=()

unzip -q "$zip" -d "$work"
[ "$(ls "$work")" = "$folder" ] || problems+=("does not unpack into the one folder $folder: $(ls "$work" | tr '\n' ' ')")
files=$(cd "$work/$folder" 2>/dev/null && find . -type f ! -iname '*.dll' | sort | tr '\n' ' ')
[ "$files" = "./LICENSE-freeglut.txt ./LICENSE.txt ./README.txt ./veltrand.exe " ] ||
    problems+=("holds [$files] besides its DLLs, expected the program, README.txt and the two licences")

# "dll name" for every name imported in a PE file's headers, the DLL's name in lower case. Each
# name's line starts with its address and ends with the name: binutils 2.40 puts the hint
# between them, 2.44 an ordinal column and the hint.
imports_in() {
    awk '
        /DLL Name:/ { dll = tolower($3); next }
        dll != "" && /^[[:space:]]*$/ { dll = ""; next }
        dll != "" && $1 ~ /^[0-9a-f]+$/ && (NF == 3 || NF == 4) { print dll, $NF }
    ' <<<"$1" | sort -u
}
# The names exported in a DLL's headers, one a line: the last word of each indexed line of the
# name table ("[   0] name" from binutils 2.40, "[   0] +base[   1]  0000 name" from 2.44).
exports_in() {
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$1" |
        awk '/^[[:space:]]+\[/ { print $NF }' | sort -u
}

exe="$work/$folder/veltrand.exe"
headers=$("$objdump" -p "$exe" 2>&1) || headers=""
grep -q "file format $format" <<<"$headers" || problems+=("veltrand.exe is not of format $format")
grep -qE '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)' <<<"$headers" ||
    problems+=("veltrand.exe is not a console-subsystem program")

# Exactly the program's GLUT, GL and GLU calls, each name without its __stdcall argument size;
# GLUT through the entry points that take the run-time's exit.
program_imports=$(imports_in "$headers")
expect_calls() {
    local dll_pattern=$1
    shift
    local seen wanted
    seen=$(awk -v dlls="$dll_pattern" '$1 ~ dlls { sub(/@[0-9]+$/, "", $2); print $2 }' <<<"$program_imports" | sort | tr '\n' ' ')
    wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$seen" = "$wanted" ] || problems+=("veltrand.exe calls [$seen] from $dll_pattern, expected [$wanted]")
}
expect_calls freeglut __glutInitWithExit __glutCreateWindowWithExit glutInitDisplayMode \
    glutInitWindowPosition glutInitWindowSize glutDisplayFunc glutReshapeFunc glutMouseFunc \
    glutMotionFunc glutKeyboardFunc glutTimerFunc glutMainLoop glutPostRedisplay glutSwapBuffers
expect_calls '^opengl32' glClear glClearColor glColor3f glMatrixMode glRectf glViewport
expect_calls '^glu32' gluOrtho2D

# What each PE file of the zip imports: from the system, or from a DLL of the zip that exports it.
declare -A exports
for pe in "$work/$folder"/*.exe "$work/$folder"/*.dll; do
    [ -f "$pe" ] || continue
    while read -r dll name; do
        [[ "$system_dlls" == *" $dll "* ]] && continue
        provider=$(find "$work/$folder" -maxdepth 1 -iname "$dll" | head -n 1)
        if [ -z "$provider" ]; then
            problems+=("$(basename "$pe") imports $dll, which is neither in the zip nor in every Windows")
            continue
        fi
        [ -n "${exports[$provider]+known}" ] || exports[$provider]=$(exports_in "$("$objdump" -p "$provider")")
        grep -qxF "$name" <<<"${exports[$provider]}" ||
            problems+=("$(basename "$pe") imports $name from $dll, which does not export it")
    done < <(imports_in "$("$objdump" -p "$pe")")
done

if [ ${#problems[@]} -gt 0 ]; then
    printf '%s\n' "${problems[@]}" | awk -v zip="$(basename "$zip")" '!seen[$0]++ { print zip ": " $0 }' >&2
    exit 1
fi
