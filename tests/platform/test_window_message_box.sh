#!/usr/bin/env bash
# A message that ends the demo, with no terminal to read it in (run it through with_xvfb.sh):
# with --message-box, as the desktop's menu starts it, "Sound setup is incorrect" also shows in
# a message box, which Return closes; without the option, or with a terminal, no box waits.
# Usage: test_window_message_box.sh PATH/TO/demo
set -u
demo=$1
export SDL_AUDIODRIVER=no-such-driver
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The box: a window of the program's title, on the display's root.
box() { xwininfo -root -children 2>/dev/null | grep -o '^ *0x[0-9a-f]* "Glasswander"' | awk '{print $1}'; }

# setsid: no controlling terminal, as from the menu; standard streams are files.
(cd "$work" && exec setsid "$demo" --card gus --message-box </dev/null >out.txt 2>err.txt) &
pid=$!
window=
for _ in $(seq 3000); do
    window=$(box)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
done
[ -n "$window" ] || fail "no message box came: $(cat "$work/err.txt")"
kill -0 "$pid" 2>/dev/null || fail "the demo did not wait for the box to be closed"
xdotool key --window "$window" Return
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
[ "$(tail -n1 "$work/out.txt")" = $'Sound setup is incorrect\r' ] || fail "stdout: $(cat -A "$work/out.txt")"
grep -q -- --nosound "$work/err.txt" || fail "stderr does not name --nosound: $(cat "$work/err.txt")"

# Without the option, the program ends at once: no box holds it.
(cd "$work" && timeout 60 setsid "$demo" --card gus </dev/null >out.txt 2>err.txt) || fail "without --message-box: exit $?"
[ -z "$(box)" ] || fail "a box without --message-box"
# With a terminal (script gives it one), the terminal shows the message: no box.
(cd "$work" && timeout 60 script -qec "'$demo' --card gus --message-box" /dev/null </dev/null >out.txt 2>&1) ||
    fail "on a terminal: exit $?"
grep -q 'Sound setup is incorrect' "$work/out.txt" || fail "on a terminal: $(cat -A "$work/out.txt")"
[ -z "$(box)" ] || fail "a box on a terminal"
echo "message box shown and closed"
