#!/usr/bin/env bash
# Which command lines open a window, as run.sh asks before it records instead for want of a
# display. Usage: test_opens_window.sh PATH/TO/demo PATH/TO/intro
set -uo pipefail
demo=$1 intro=$2
here=$(dirname "$0")
failures=0

# program, expected (window or none), words
check() {
    local program=$1 expected=$2 got
    shift 2
    "$here/../../scripts/opens_window.sh" "$program" "$@" && got=window || got=none
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $(basename "$program") $* -> $got, expected $expected"
        failures=$((failures + 1))
    fi
}

check "$demo" window
check "$demo" window --fullscreen --scale=3 --card gus
check "$demo" window --sc 3 --shot 10:a.png --shot-scale=2
check "$demo" window --trace --headless      # the file is named --headless
check "$demo" window --trace=--record
check "$demo" window --
for words in -h --help --hel -V --version --vers -hV -Vh --headless --head --record=x.mp4 \
    "--record x.mp4" "--rec x.mp4" "--fullscreen --headless"; do
    # shellcheck disable=SC2086
    check "$demo" none $words
done
# Words the program refuses open nothing: it only complains.
for words in --bogus --he -x stray "--scale" "-- --fullscreen" "--fullscreen=1"; do
    # shellcheck disable=SC2086
    check "$demo" none $words
done
check "$intro" window --lines 50 --screen s.txt
check "$intro" none --card gus
check "$intro" none --lines=43 --record v.mkv
check "$demo" none --lines 43
check "$demo" none --chapters  # the show runs unseen to list them

[ $failures -eq 0 ] && echo "all command lines judged right"
exit $((failures > 0))
