#!/usr/bin/env bash
# The README's pictures are the show: scripts/screenshots.sh makes them afresh into a folder of
# this test's own, and each must show the same pixels as the one committed in docs/screenshots/,
# with no picture missing or extra. After a change to a scene, run scripts/screenshots.sh.
# Usage: test_screenshots.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$here/scripts/screenshots.sh" "$build" "$work/shots" > "$work/log" 2>&1; then
    echo "FAIL: scripts/screenshots.sh failed:"
    cat "$work/log"
    exit 1
fi
# The pixels, not the bytes: another libpng may pack the same picture differently.
pixels() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum; }
failures=0
committed=$(cd "$here/docs/screenshots" && ls ./*.png)
made=$(cd "$work/shots" && ls ./*.png)
if [ "$committed" != "$made" ]; then
    echo "FAIL: the pictures made differ from those committed:"
    diff <(echo "$committed") <(echo "$made")
    failures=$((failures + 1))
fi
for name in $made; do
    [ -f "$here/docs/screenshots/$name" ] || continue
    if [ "$(pixels "$here/docs/screenshots/$name")" != "$(pixels "$work/shots/$name")" ]; then
        echo "FAIL: ${name#./} differs from the show: run scripts/screenshots.sh"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "all screenshots show the show"
exit $((failures > 0))
