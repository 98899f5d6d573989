#!/usr/bin/env bash
# The host's Pause and mute keys on the demo in a window (run it through with_xvfb.sh). The sound
# goes to a file through SDL's disk driver, paced as a device would be, so what is heard can be
# read. Pause stops the frames and the sound, the title says so, and Ctrl+P resumes from the
# same order and row; Ctrl+M silences the sound while the show goes on, and again brings it back.
# Usage: test_window_pause.sh PATH/TO/demo
set -u
demo=$1
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/window_test_end.sh"

work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
cd "$(dirname "$demo")" || exit 1
"$demo" --card gus --trace "$work/trace.txt" </dev/null >"$work/out.txt" 2>"$work/err.txt" &
program=$!

window=$(timeout 20 xdotool search --sync --name '^Glasswander$' | head -n1)
[ -n "$window" ] || fail "no window appeared"

frames() { wc -l <"$work/trace.txt"; }
sound_bytes() { stat -c %s "$work/sound.raw"; }
# silent FROM TO: the sound written between these byte counts is all zero (16-bit silence).
silent() { cmp -s -n $(($2 - $1)) <(tail -c +$(($1 + 1)) "$work/sound.raw") /dev/zero; }
# position LINE: order and row of that trace line.
position() { sed -n "${1}p" "$work/trace.txt" | awk '{ print $2, $3 }'; }
titled() { xdotool search --name "$1" >/dev/null; }
# until_true COMMAND...: waits for the command to succeed, as long as a loaded machine needs
# (ctest's timeout ends a wait that never ends).
until_true() { until "$@"; do sleep 0.05; done; }
more_frames() { [ "$(frames)" -gt $(($1 + $2)) ]; }
more_sound() { [ "$(sound_bytes)" -gt $(($1 + $2)) ]; }
sound_since() { ! silent "$1" "$(sound_bytes)"; }
# after_device_buffer: waits until a quarter of a second more sound is written. What the device
# took before a key may still reach the file after the title has changed (SDL's audio thread
# writes out a buffer it filled before the pause or the mute).
after_device_buffer() { until_true more_sound "$(sound_bytes)" $((44100 * 4 / 4)); }
# measure FRAMES: waits until that many more frames are shown; prints "FRAMES0 FRAMES1 BYTES0 BYTES1".
measure() {
    local frames0 bytes0
    frames0=$(frames) bytes0=$(sound_bytes)
    until_true more_frames "$frames0" "$1"
    echo "$frames0 $(frames) $bytes0 $(sound_bytes)"
}

read -r f0 f1 b0 b1 <<<"$(measure 35)"
silent "$b0" "$b1" && fail "no sound before the pause"

xdotool key --window "$window" Pause
until_true titled 'Glasswander [(]paused'
after_device_buffer
# Paused for as long as a second of sound takes to be written: no frame, only silence.
f0=$(frames) b0=$(sound_bytes)
until_true more_sound "$b0" $((44100 * 4))
f1=$(frames) b1=$(sound_bytes)
[ "$f1" -eq "$f0" ] || fail "$((f1 - f0)) frames shown while paused"
silent "$b0" "$b1" || fail "sound heard while paused"
paused_at=$f1

xdotool key --window "$window" ctrl+p
until_true titled '^Glasswander$'
until_true more_frames "$paused_at" 5
# The frame after the pause is at the same row as the one before it, or at the next.
read -r order row <<<"$(position "$paused_at")"
read -r next_order next_row <<<"$(position $((paused_at + 1)))"
echo "paused at order $order row $row; resumed at order $next_order row $next_row"
[ "$next_order" -eq "$order" ] && [ "$next_row" -ge "$row" ] && [ "$next_row" -le $((row + 1)) ] ||
    { [ "$next_order" -eq $((order + 1)) ] && [ "$next_row" -eq 0 ]; } ||
    fail "the position jumped across the pause"

xdotool key --window "$window" ctrl+m
until_true titled 'Glasswander [(]muted'
after_device_buffer
# Muted, the show goes on (frames keep coming) unheard.
read -r f0 f1 b0 b1 <<<"$(measure 35)"
silent "$b0" "$b1" || fail "sound heard while muted"
xdotool key --window "$window" ctrl+m
until_true titled '^Glasswander$'
b0=$(sound_bytes)
until_true sound_since "$b0"

xdotool keydown --window "$window" Escape
end_cleanly "$program" Escape
echo "ok"
