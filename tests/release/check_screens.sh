#!/usr/bin/env bash
# That every screen tests/CMakeLists.txt declares (veltrand_screen) is installed by the scripts and
# named in the docs: its packages in scripts/common.sh's lists, the bare server's with the
# harness's (test_packages) and a desktop's with the suites' (suite_packages), where a release
# without it leaves its suite out, and one Debian carries since a release only in
# suite_packages_since too; and its rows in docs/testing.md, README.md and docs/building.md.
# Usage: check_screens.sh SCREENS_FILE (the build's tests/screens.txt: a screen, then its packages,
# PACKAGE:N for one Debian carries since release N only, one screen a line)
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
screens_file=$1

lists=$(
    # shellcheck source=scripts/common.sh
    source "$project/scripts/common.sh"
    echo "${test_packages[*]}"
    echo "${suite_packages[*]}"
    echo "${suite_packages_since[*]}"
)
harness_list=" $(sed -n 1p <<<"$lists") "
suite_list=" $(sed -n 2p <<<"$lists") "
since_list=" $(sed -n 3p <<<"$lists") "

# A section of a doc, from its heading to the next of its level.
section() {
    sed -n "/^$2\$/,/^${2%% *} /p" "$project/$1" | sed 1d
}
suites=$(section docs/testing.md '## Suites')
desktops=$(section docs/testing.md '## Desktops')
harness=$(section docs/testing.md '## The harness')
run_modes=$(section docs/testing.md '## Run mode')
where_it_runs=$(section README.md '## Where it runs')
desktop_packages=$(grep -F '| `scripts/test`, for the desktops |' "$project/docs/building.md")

faults=()
bare_packages=$(awk '$1 == "bare" { $1 = ""; print }' "$screens_file")
while read -r screen packages; do
    for package in $packages; do
        if [[ $package == *:* ]]; then
            [[ $since_list == *" $package "* ]] || faults+=("$screen's package ${package%:*}, which Debian carries since Debian ${package#*:}, is not so in suite_packages_since")
            package=${package%:*}
        fi
        if [ "$screen" = bare ]; then
            [[ $harness_list == *" $package "* ]] || faults+=("the bare server's package $package is not in test_packages")
        elif [[ " $bare_packages " != *" $package "* ]]; then
            [[ $suite_list == *" $package "* ]] || faults+=("$screen's package $package is not in suite_packages")
            [[ $harness_list != *" $package "* ]] || faults+=("$screen's package $package is in test_packages, where a release without it stops scripts/test")
        fi
    done
    grep -qF "\`${screen}_screen.cpp\`" <<<"$desktops" || faults+=("docs/testing.md's desktops do not name ${screen}_screen.cpp")
    grep -qF "\`${screen}_screen.cpp\`" <<<"$harness" || faults+=("docs/testing.md's harness does not name ${screen}_screen.cpp")
    grep -qF "| \`screen=$screen" <<<"$run_modes" || faults+=("docs/testing.md's run modes have no screen=$screen")
    case $screen in bare | shared) continue ;; esac
    grep -qF "| \`$screen\` |" <<<"$suites" || faults+=("docs/testing.md's suites have no row for $screen")
    grep -qiw -- "$screen" <<<"$where_it_runs" || faults+=("README.md's \"Where it runs\" does not name $screen")
    grep -qiw -- "$screen" <<<"$desktop_packages" || faults+=("docs/building.md's packages for the desktops do not name $screen")
done <"$screens_file"

if [ ${#faults[@]} -gt 0 ]; then
    printf '%s\n' "${faults[@]}" >&2
    echo "check_screens.sh: the scripts or the docs leave out what tests/CMakeLists.txt declares (above)" >&2
    exit 1
fi
