#!/usr/bin/env bash
# Checks the headers of the cross-built veltrand.exe: a 32-bit x86 console program that imports
# from freeglut.dll exactly the GLUT calls the program makes, through the entry points that take
# the run-time's exit, from opengl32.dll and glu32.dll exactly its GL and GLU calls, and nothing
# but the C run-time and kernel32 besides.  Usage: check_exe_imports.sh EXE OBJDUMP
set -euo pipefail
exe=$1
objdump=$2

headers=$("$objdump" -p "$exe")
problems=()

grep -q 'file format pei-i386' <<<"$headers" || problems+=("not a PE32 file for i386")
grep -qE '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)' <<<"$headers" || problems+=("not a console-subsystem program")

# "dll function" for every import, with the DLL's name in lower case.
imports=$(awk '
    /DLL Name:/ { dll = tolower($3); next }
    dll != "" && /^[[:space:]]*$/ { dll = ""; next }
    dll != "" && $1 ~ /^[0-9a-f]+$/ && NF == 3 { print dll, $3 }
' <<<"$headers" | sort)

expect_exactly() {
    local dll=$1
    shift
    local seen wanted
    seen=$(awk -v dll="$dll" '$1 == dll { print $2 }' <<<"$imports" | sort | tr '\n' ' ')
    wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$seen" = "$wanted" ] || problems+=("imports from $dll are [$seen], expected [$wanted]")
}

expect_exactly freeglut.dll __glutInitWithExit __glutCreateWindowWithExit glutInitDisplayMode \
    glutInitWindowPosition glutInitWindowSize glutDisplayFunc glutMouseFunc glutMotionFunc \
    glutKeyboardFunc glutTimerFunc glutMainLoop glutPostRedisplay glutSwapBuffers
expect_exactly opengl32.dll glClear glClearColor glColor3f glMatrixMode glRectf
expect_exactly glu32.dll gluOrtho2D

dlls=$(awk '{ print $1 }' <<<"$imports" | sort -u | tr '\n' ' ')
[ "$dlls" = "freeglut.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll " ] ||
    problems+=("imports from [$dlls], expected freeglut, glu32, kernel32, msvcrt and opengl32 only")

if [ ${#problems[@]} -gt 0 ]; then
    printf '%s: %s\n' "$exe" "${problems[@]}" >&2
    exit 1
fi
