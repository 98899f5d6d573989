#!/usr/bin/env bash
# The X server ending while a program shows its window: the program ends within a second of its
# own frames (at most 70 more shown, counted so that a loaded machine only makes fewer), with
# exit code 1, one line on stderr and a trace of complete lines; never a spin or a hang. Each
# program is tried a few times, as the moment the loss is met varies from run to run.
# Usage: test_window_display_lost.sh PATH/TO/demo PATH/TO/intro
set -u
here=$(dirname "$(realpath "$0")")
demo=$(realpath "$1")
intro=$(realpath "$2")
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'kill "$server" "$program" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$(dirname "$demo")" || exit 1  # the demo reads its modules from the current folder
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
. "$here/xvfb.sh"

lines() { wc -l 2>/dev/null <"$work/trace.txt" || echo 0; }

# try NAME COMMAND...: runs the program until it has shown a second of frames, ends the server
# and waits for the program to end.
try() {
    local name=$1
    shift
    start_xvfb 1280x1024 || fail "no X server"
    rm -f "$work/trace.txt"
    "$@" --trace "$work/trace.txt" </dev/null >/dev/null 2>"$work/err.txt" &
    program=$!
    until [ "$(lines)" -ge 70 ]; do
        kill -0 "$program" 2>/dev/null || fail "$name ended before it showed a second of frames"
        sleep 0.05
    done
    local before
    before=$(lines)
    kill "$server"
    local start
    start=$(date +%s%N)
    for _ in $(seq 2000); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.01
    done
    local milliseconds=$((($(date +%s%N) - start) / 1000000))
    kill -0 "$program" 2>/dev/null && fail "$name still runs 20 s after the display went away"
    wait "$program"
    local status=$?
    wait "$server"
    local after=$(($(lines) - before))
    echo "$name ended ${milliseconds} ms and $after frames after the display went away, exit code $status"
    [ "$after" -le 70 ] || fail "$name showed $after frames after the display went away"
    [ "$status" -eq 1 ] || fail "$name: exit code $status"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$work/err.txt")"
    grep -q "display has gone away" "$work/err.txt" || fail "$name: $(cat "$work/err.txt")"
    [ -z "$(tail -c1 "$work/trace.txt")" ] || fail "$name: the trace ends in a cut line"
}

for _ in 1 2 3; do
    try intro "$intro"
    try demo "$demo" --card gus
done
echo "ok"
