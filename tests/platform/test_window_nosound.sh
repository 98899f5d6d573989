#!/usr/bin/env bash
# Watching without a sound device (run it through with_xvfb.sh): with SDL's sound driver set to
# one that does not exist, the demo says "Sound setup is incorrect" as ever and names --nosound
# on stderr; with --nosound the whole window test passes: 4:3, 70 frames a second, the music
# position in real time, Escape and the end message.
# Usage: test_window_nosound.sh PATH/TO/demo [--any-rate]
set -u
demo=$1
export SDL_AUDIODRIVER=no-such-driver
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '225' | (cd "$(dirname "$demo")" && "$demo") >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
[ "$(cat "$work/out.txt" | tail -n1)" = $'Sound setup is incorrect\r' ] || fail "stdout: $(cat -A "$work/out.txt")"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "not one line on stderr: $(cat "$work/err.txt")"
grep -q -- --nosound "$work/err.txt" || fail "stderr does not name --nosound: $(cat "$work/err.txt")"
grep -q no-such-driver "$work/err.txt" || fail "stderr does not give SDL's reason: $(cat "$work/err.txt")"
cat "$work/err.txt"
rm -rf "$work"

exec "$(dirname "$0")/test_window_demo.sh" "$demo" ${2:-} --nosound
