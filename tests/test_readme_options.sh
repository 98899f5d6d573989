#!/usr/bin/env bash
# The README's table of options names every option that each program's --help lists, and no
# option that neither program takes: test_readme_options.sh README PROGRAM...
set -euo pipefail
readme=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# From each line of --help that begins with an option, its names up to the first wide gap.
for program in "$@"; do
    "$program" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' |
        sed -E 's/^[ ,]//'
done | sort -u > "$work/help"
# The first cell of each row of the README's table under "## Options".
awk '/^## / { in_options = ($0 == "## Options") } in_options && /^\| `-/' "$readme" | cut -d'|' -f2 |
    grep -oE '`--?[A-Za-z][A-Za-z-]*' | tr -d '`' | sort -u > "$work/readme"

if ! diff -u --label "--help" --label "$readme" "$work/help" "$work/readme"; then
    echo "the README's options and the programs' --help differ (+ only in the README, - missing there)"
    exit 1
fi
echo "the README names the $(wc -l < "$work/help") options of --help"
