#!/usr/bin/env bash
# `cpack -G DEB` makes a package that lintian passes without an error or a hardening note, with
# the programs in /usr/games, its dependencies computed from the binaries, ffmpeg recommended, the
# programs stripped and every time stamp the commit's; unpacked, its demo plays from another
# folder to the end message: test_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/package/glasswander_*.deb)

# lintian exits 1 when it reports an error, 2 when it could not check; all it reports is shown,
# and a note that a program lacks a hardening feature fails too.
status=0
lintian -I --pedantic "$package" > "$work/lintian" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian" || true
[ $status -eq 0 ] || fail "lintian exits with $status"
! grep -q ' hardening-' "$work/lintian" || fail "a program lacks a hardening feature"

field() { dpkg-deb --field "$package" "$1"; }
[ "$(field Package)" = glasswander ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
field Depends | grep -q 'libsdl2-2.0-0' || fail "Depends lacks SDL2: $(field Depends)"
field Depends | grep -q 'libxmp4' || fail "Depends lacks libxmp: $(field Depends)"
field Recommends | grep -qw ffmpeg || fail "ffmpeg is not recommended"
field Maintainer | grep -qE '^[^<]+ <[^@>]+@[^>]+>$' || fail "maintainer $(field Maintainer)"

# Reproducible: every file in the package carries the time of the commit it was made from.
if commit_time=$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null) && [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    stamp=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
    others=$({ dpkg-deb --fsys-tarfile "$package"; } | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' |
        { grep -vxF "$stamp" || true; } | sort -u)
    [ -z "$others" ] || fail "files not at the commit's time ($stamp): $others"
fi

dpkg-deb -x "$package" "$work/root"
for program in glasswander glasswander-intro; do
    file -b "$work/root/usr/games/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
[ -f "$work/root/usr/share/games/glasswander/vorn" ] || fail "no data files in /usr/share/games/glasswander"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf 127 | "$work/root/usr/games/glasswander" --headless > output 2> errors || fail "glasswander exited with $?"
tail -n 1 output | grep -q '^Glasswander / Veltrix  .*Made in 1996' || { cat output errors; fail "no end message"; }
exit $failed
