#!/usr/bin/env bash
# Builds every release artefact of the committed tree twice, in two clones at different paths and
# some seconds apart, as scripts/package does, and checks that the two dist/ folders hold the
# same files, byte for byte; where one differs, diffoscope's report says how.
# Usage: check_reproducible.sh SOURCE_TREE WORK_DIR
set -euo pipefail
source_tree=$1
work=$2

rm -rf "$work"
mkdir -p "$work"
first="$work/first"
second="$work/somewhere/else/second"
for clone in "$first" "$second"; do
    git clone -q "$source_tree" "$clone"
    bash "$clone/scripts/package" >"$clone.log" 2>&1 || { cat "$clone.log" >&2; echo "scripts/package failed in $clone" >&2; exit 1; }
    sleep 2
done

if ! diff <(cd "$first/dist" && ls) <(cd "$second/dist" && ls) >"$work/names.diff"; then
    cat "$work/names.diff" >&2
    echo "the two builds put different files into dist/" >&2
    exit 1
fi
differing=()
for file in "$first/dist"/*; do
    name=$(basename "$file")
    if ! cmp -s "$file" "$second/dist/$name"; then
        diffoscope --text "$work/$name.diffoscope" "$file" "$second/dist/$name" >/dev/null 2>&1 || true
        head -n 40 "$work/$name.diffoscope" >&2 || true
        differing+=("$name")
    fi
done
if [ ${#differing[@]} -gt 0 ]; then
    echo "built twice from one commit, these differ: ${differing[*]} (diffoscope's reports are in $work)" >&2
    exit 1
fi
rm -rf "$work"
