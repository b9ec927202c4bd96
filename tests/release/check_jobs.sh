#!/usr/bin/env bash
# That docs/testing.md's table of jobs says what tests/jobs declares: a row for each job, in its
# order, with its labels, its builds, its time and what it proves.
# Usage: check_jobs.sh
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)

# A row as the table writes it: | `name` | `label`, `label` | builds | N min | what it proves |
expected=$(sed -e '/^#/d' -e '/^ *$/d' -e 's/ *| */|/g' "$project/tests/jobs" |
    awk -F'|' '{
        count = split($2, labels, " ")
        written = ""
        for (i = 1; i <= count; i++) written = written (i > 1 ? ", " : "") (labels[i] == "*" ? "every other" : "`" labels[i] "`")
        printf "| `%s` | %s | %s | %d min | %s |\n", $1, written, $3, ($4 + 59) / 60, $5
    }')
actual=$(sed -n '/^## Jobs$/,/^## /p' "$project/docs/testing.md" | grep -E '^\| `[a-z-]+` \|' || true)
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    echo "check_jobs.sh: docs/testing.md's table of jobs (right) is not what tests/jobs declares (left)" >&2
    exit 1
fi
