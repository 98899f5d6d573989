#!/usr/bin/env bash
# The README's pictures are the show: scripts/screenshots.sh makes them afresh into a folder of
# this test's own, and each must show the same pixels as the one committed in docs/screenshots/,
# with no picture missing or extra. The page's pictures (NN-page-*.png) are compared by
# scripts/page_screenshots.js: the page's text and the program's picture on its screen exactly,
# the browser's drawing of them with a tolerance. They are made from the site in $WEB_SITE (built
# by scripts/build_web.sh from this build); without it they are not checked and the test ends
# as skipped (exit 77) once the rest has passed. After a change to a scene, run
# scripts/screenshots.sh.
# Usage: [WEB_SITE=SITE_DIR] test_screenshots.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
site=${WEB_SITE:-none}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! WEB_SITE=$site "$here/scripts/screenshots.sh" "$build" "$work/shots" > "$work/log" 2>&1; then
    echo "FAIL: scripts/screenshots.sh failed:"
    cat "$work/log"
    exit 1
fi
# The pixels, not the bytes: another libpng may pack the same picture differently.
pixels() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum; }
is_page_picture() { [[ $1 == *-page-* ]]; }
failures=0
committed=$(cd "$here/docs/screenshots" && ls ./*.png)
[ "$site" = none ] && committed=$(grep -v -- '-page-' <<<"$committed")
made=$(cd "$work/shots" && ls ./*.png)
if [ "$committed" != "$made" ]; then
    echo "FAIL: the pictures made differ from those committed:"
    diff <(echo "$committed") <(echo "$made")
    failures=$((failures + 1))
fi
for name in $made; do
    [ -f "$here/docs/screenshots/$name" ] || continue
    is_page_picture "$name" && continue
    if [ "$(pixels "$here/docs/screenshots/$name")" != "$(pixels "$work/shots/$name")" ]; then
        echo "FAIL: ${name#./} differs from the show: run scripts/screenshots.sh"
        failures=$((failures + 1))
    fi
done
if [ "$site" != none ] && ! node "$here/scripts/page_screenshots.js" compare "$here/docs/screenshots" "$work/shots"; then
    echo "FAIL: the page's pictures differ from the page: run scripts/screenshots.sh"
    failures=$((failures + 1))
fi
[ "$failures" -gt 0 ] && exit 1
if [ "$site" = none ]; then
    echo "all screenshots of the programs show the show; the page's not checked: WEB_SITE names no site"
    exit 77
fi
echo "all screenshots show the show"
