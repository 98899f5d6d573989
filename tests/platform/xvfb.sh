# Sourced by the window tests. start_xvfb SIZE: starts a private Xvfb (SIZE like 1920x1080, 24-bit)
# and waits until it takes connections: its display number arrives through a FIFO (-displayfd),
# so the wait lasts as long as the server needs and ends at once if it fails. Sets server (its
# pid) and DISPLAY; needs $work, a folder of the caller's own.
# -noreset: by default the server resets when its last client leaves, and a connection made during
# the reset is refused; a process that closes its window and opens the next (a test repeated in
# one process, a probe child that ends) would then see no window system at all.
start_xvfb() {
    rm -f "$work/display"
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>>"$work/xvfb.log" &
    server=$!
    local number
    read -r number <"$work/display" || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$number"
}
