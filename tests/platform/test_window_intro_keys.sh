#!/usr/bin/env bash
# The intro's dot swarm in a window on an X display (run it through with_xvfb.sh): lone Shift,
# Ctrl and Alt, and Alt+Enter, leave it running; Space ends it and the intro goes on to its end.
# Usage: test_window_intro_keys.sh PATH/TO/intro
set -u
intro=$1
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$work/trace.txt" ] && tail -n2 "$work/trace.txt"; exit 1; }
. "$(dirname "$0")/window_test_end.sh"

work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
"$intro" --trace "$work/trace.txt" </dev/null >"$work/out.txt" 2>"$work/err.txt" &
program=$!

last_step() { tail -n1 "$work/trace.txt" 2>/dev/null | awk '{ print $6 }'; }

window=$(timeout 20 xdotool search --sync --name '^Cobalt Reef' | head -n1)
[ -n "$window" ] || fail "no window appeared"
frames() { wc -l <"$work/trace.txt"; }
until [ "$(last_step)" = dot_swarm ]; do
    kill -0 "$program" 2>/dev/null || fail "the intro ended before its dot swarm"
    sleep 0.05
done

# Each key is followed by ten frames, so that the window has taken it whatever the load.
for key in shift ctrl alt alt+Return Shift_R Control_R; do
    xdotool key --window "$window" "$key"
    shown=$(frames)
    until [ "$(frames)" -gt $((shown + 10)) ]; do
        kill -0 "$program" 2>/dev/null || fail "$key ended the intro"
        sleep 0.05
    done
    [ "$(last_step)" = dot_swarm ] || fail "$key ended the dot swarm"
done

xdotool key --window "$window" space
end_cleanly "$program" Space
grep -q ' fade_in_advert$' "$work/trace.txt" || fail "the advert did not fade in after Space"
echo "ok"
