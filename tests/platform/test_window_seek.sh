#!/usr/bin/env bash
# The seek keys on the demo in a window (run it through with_xvfb.sh), the sound going to a file
# through SDL's disk driver: Right jumps 10 s ahead, Page Down to the next chapter's first frame
# (as --chapters tells it: every jump replays the show from its start unseen, so it lands where a
# whole run has the chapter), Left 10 s back and Home to frame 0; the trace's frame numbers jump
# by exactly that at the refresh after the key, and the show then goes on until Escape ends it.
# The prompts, answered from a pipe, are asked once: a jump never asks them again.
# Usage: test_window_seek.sh PATH/TO/demo
set -u
demo=$1
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/window_test_end.sh"

work=$(mktemp -d)
program=
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
cd "$(dirname "$demo")" || exit 1
"$demo" --chapters >"$work/chapters.txt" || fail "--chapters failed"
printf 227 >"$work/answers"
"$demo" --trace "$work/trace.txt" <"$work/answers" >"$work/out.txt" 2>"$work/err.txt" &
program=$!
window=$(timeout 20 xdotool search --sync --name '^Glasswander$' | head -n1)
[ -n "$window" ] || fail "no window appeared"

lines() { wc -l <"$work/trace.txt"; }
# wait_for_lines N: the trace has N lines (within a minute).
wait_for_lines() {
    for _ in $(seq 1200); do
        [ "$(lines)" -ge "$1" ] && return 0
        kill -0 "$program" 2>/dev/null || fail "the demo ended: $(cat "$work/err.txt")"
        sleep 0.05
    done
    fail "the trace stopped at $(lines) lines"
}
# The first jump in the trace after line N, as "FROM TO" (nothing while there is none yet).
jump_after() { tail -n +"$1" "$work/trace.txt" | awk 'NR > 1 && $1 != last + 1 { print last, $1; exit } { last = $1 }'; }
# press KEY: sends the key and prints the jump it makes, once the show goes on after it.
press() {
    local from jump
    from=$(lines)
    xdotool key --window "$window" "$1"
    for _ in $(seq 1200); do
        jump=$(jump_after "$from")
        [ -n "$jump" ] && { wait_for_lines $(($(lines) + 5)); echo "$jump"; return; }
        kill -0 "$program" 2>/dev/null || fail "the demo ended after $1"
        sleep 0.05
    done
    fail "$1 made no jump"
}
chapter_after() { awk -v after="$1" '$3 + 0 > after { print $3 + 0; exit }' "$work/chapters.txt"; }

wait_for_lines 30
read -r before after <<<"$(press Right)"
echo "Right: $before -> $after"
[ "$after" -eq $((before + 701)) ] || fail "Right jumped from $before to $after, not 10 s on from the next refresh"
read -r before after <<<"$(press Next)"
echo "Page Down: $before -> $after"
[ "$after" -eq "$(chapter_after $((before + 1)))" ] || fail "Page Down jumped from $before to $after"
read -r before after <<<"$(press Left)"
echo "Left: $before -> $after"
[ "$after" -eq $((before + 1 - 700)) ] || fail "Left jumped from $before to $after"
read -r before after <<<"$(press Home)"
echo "Home: $before -> $after"
[ "$after" -eq 0 ] || fail "Home jumped from $before to $after"
[ "$(stat -c %s "$work/sound.raw")" -gt 0 ] || fail "no sound was played"

xdotool keydown --window "$window" Escape
end_cleanly "$program" Escape
grep -q "Made in 1996" "$work/out.txt" || fail "no end message"
[ "$(grep -c "Select sound card" "$work/out.txt")" -eq 1 ] || fail "the prompts were asked again: $(cat "$work/out.txt")"
echo "ok"
