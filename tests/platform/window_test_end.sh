# Sourced by the window test scripts, which define fail and keep the program's stderr in
# $work/err.txt. end_cleanly PID KEY: the key sent ends the program, with exit code 0, within a
# minute (time for a loaded machine; a program that hangs fails).
end_cleanly() {
    for _ in $(seq 600); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && fail "$2 did not end the program"
    wait "$1"
    local status=$?
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err.txt")"
}
