#!/usr/bin/env bash
# A manual page renders without a warning, its OPTIONS describe exactly the options that the
# program's --help lists, and its KEYS name every window key that --help names:
# test_man_page.sh PROGRAM PAGE
set -euo pipefail
program=$1 page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" > "$work/page" 2> "$work/warnings"
if [ -s "$work/warnings" ]; then
    echo "man reports on $page:"; cat "$work/warnings"; exit 1
fi
# Typographic hyphens and minus signs read as the ASCII ones a user types.
sed -i 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g' "$work/page"

# The option words of one listing: from each line that begins with an option, the leading names
# up to its first wide gap ("  -h, --help   this text" gives -h and --help).
option_words() {
    sed -E 's/^ +//; s/  .*//' | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed -E 's/^[ ,]//' | sort -u
}
"$program" --help > "$work/usage"
grep -E '^ +-' "$work/usage" | option_words > "$work/help"
# The lines of one section of the rendered page.
section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name) } inside' "$work/page"; }
section OPTIONS | grep -E '^       -' | option_words > "$work/man"

[ -s "$work/help" ] || { echo "$program --help lists no options"; exit 1; }
if ! diff -u --label "$program --help" --label "$page" "$work/help" "$work/man"; then
    echo "the OPTIONS of $page and the options of $program --help differ (+ only in the page, - missing there)"
    exit 1
fi

# The window keys: the lines after --help's "Keys" heading, each naming keys up to its wide gap.
section KEYS > "$work/keys"
awk '/^Keys/ { keys = 1; next } keys && /^  [^ -]/' "$work/usage" | sed -E 's/^ +//; s/  .*//' | tr ',' '\n' |
    sed -E 's/^ +//' | while read -r key; do
    grep -qF -- "$key" "$work/keys" || echo "the KEYS of $page do not name $key"
done | tee "$work/missing_keys"
[ ! -s "$work/missing_keys" ]
