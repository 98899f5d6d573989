#!/usr/bin/env bash
# Neither a display nor a sound device: whatever the sound library has to say stays off the
# terminal, and the demo's own lines on stderr (each starting with its name) name the display,
# which the show would need next, as well as the sound device.
# Usage: test_no_display_no_sound.sh PATH/TO/demo
set -u
demo=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ALSA is the driver a machine without a sound card tries; a machine with one opens it and stops
# at the display instead.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=alsa SDL_VIDEODRIVER= "$demo" --card gus \
    </dev/null >out.txt 2>err.txt)
[ -s "$work/err.txt" ] || fail "nothing on stderr"
grep -v '^demo: ' "$work/err.txt" && fail "lines on stderr that are not the demo's"
grep -q 'DISPLAY' "$work/err.txt" || fail "the display is not named: $(cat "$work/err.txt")"
cat "$work/err.txt"
