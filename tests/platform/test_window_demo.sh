#!/usr/bin/env bash
# The demo in a window on an X display (run it through with_xvfb.sh): the prompts answered from a
# pipe, a 4:3 window, frames at 70 per second, and Escape held in the window ending the demo with
# the end message in the terminal; the music position at each frame is the one the headless run
# has there, as the music keeps real time. Usage:
#   test_window_demo.sh PATH/TO/demo [--any-rate] [DEMO OPTIONS...]
# (--any-rate: a sanitised build is too slow to hold 70 frames a second; the rate is only shown)
set -u
demo=$1
shift
any_rate=
[ "${1:-}" = --any-rate ] && { any_rate=--any-rate; shift; }
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$work/out.txt" ] && cat -A "$work/out.txt" | tail -3; exit 1; }
. "$(dirname "$0")/window_test_end.sh"

work=$(mktemp -d)
trap 'exec 4>&- 2>/dev/null; kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/keys"
cd "$(dirname "$demo")" || exit 1
"$demo" --trace "$work/trace.txt" "$@" <"$work/keys" >"$work/out.txt" 2>"$work/err.txt" &
program=$!
exec 4>"$work/keys"
printf '225' >&4   # Gravis UltraSound, port 220h, IRQ 11

window=$(timeout 20 xdotool search --sync --name '^Glasswander$' | head -n1)
[ -n "$window" ] || fail "no window appeared"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
read -r width height <<<"$geometry"
[ $((width * 3)) -eq $((height * 4)) ] || fail "window of ${width}x${height} is not 4:3"

# The window's trace is written line by line: count the frames shown over three seconds (the
# waits only set how long the measurement lasts; what is checked holds for any length).
sleep 1
first=$(wc -l <"$work/trace.txt")
start=$(date +%s.%N)
sleep 3
frames=$(($(wc -l <"$work/trace.txt") - first))
seconds=$(echo "$(date +%s.%N) - $start" | bc -l)
xdotool keydown --window "$window" Escape
end_cleanly "$program" Escape

end_message=$'Glasswander / Veltrix           (final version)               Made in 1996\r'
[ "$(tail -n1 "$work/out.txt")" = "$end_message" ] || fail "the end message is not the last line"
fps=$(echo "$frames / $seconds" | bc -l)
printf 'window %sx%s, %s frames in %.2f s: %.2f per second\n' "$width" "$height" "$frames" "$seconds" "$fps"
# Never more than the 70 Hz grid gives; fewer only where a loaded machine made refreshes late (the
# sanitised build always does), so the rate is only shown.
echo "$fps" | awk '{ exit !($1 < 72) }' || fail "frames at $fps per second, faster than 70"
[ "$any_rate" = --any-rate ] && { echo "ok"; exit 0; }

# The music keeps real time: between the first and the last frame measured it moved on as far as
# the headless run's music does in the same seconds, from the same position (measured in rows,
# patterns of 64 rows). Frames a loaded machine did not show change neither.
last=$((first + frames))
printf '225' | "$demo" --headless --escape-at $((last + 70 * 10)) --trace "$work/headless.txt" >/dev/null "$@"
apart=$(awk -v first="$first" -v last="$last" -v ahead="$(echo "$seconds * 70" | bc -l)" '
    function position(line) { split(line, f, " "); return f[2] * 64 + f[3] }
    NR == FNR { if (FNR == first) from = position($0); if (FNR == last) to = position($0); next }
    { headless[FNR] = position($0); count = FNR }
    END {
        for (k = 1; k <= count && headless[k] < from; ++k) {}
        k = int(k + ahead + 0.5)
        if (k > count) { print "none"; exit }
        d = to - headless[k]; print d < 0 ? -d : d
    }' "$work/trace.txt" "$work/headless.txt")
printf "over %.2f s the window's music and the headless run's moved %s rows apart\n" "$seconds" "$apart"
[ "$apart" != none ] || fail "the headless run is too short to compare"
[ "$apart" -le 4 ] || fail "the music position does not keep real time"
echo "ok"
