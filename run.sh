#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, makes the data files and starts the
# demo (or `./run.sh intro`). Further words go to the program. Without a display (no X11 or
# Wayland session) a show that would open a window is recorded to a video file in the current
# folder instead. `./run.sh web` builds the browser version into build-web/site and serves it
# on http://127.0.0.1:8070/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
caller=$PWD
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF

if [ "${1:-}" = web ]; then
    "$here/scripts/build_web.sh" "$here/build-web/site" "$here/build"
    echo "The show: http://127.0.0.1:8070/  the intro: http://127.0.0.1:8070/intro.html  (Ctrl+C stops the server)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$here/build-web/site" 8070
fi

program=demo
if [ "${1:-}" = intro ] || [ "${1:-}" = demo ]; then program=$1; shift; fi

arguments=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
    "$here/scripts/opens_window.sh" "$here/build/bin/$program" "$@"; then
    name=$([ "$program" = demo ] && echo glasswander || echo intro)
    video="$caller/$name.mp4"
    n=1
    while [ -e "$video" ]; do video="$caller/$name-$n.mp4"; n=$((n + 1)); done
    echo "No display found: recording the show to $video instead of opening a window."
    arguments=(--record "$video" "${arguments[@]}")
fi

# Run from the caller's folder: the program finds its data files beside itself, and F12 shots
# land where the user started.
status=0
"$here/build/bin/$program" "${arguments[@]}" || status=$?
[ -n "${video:-}" ] && [ -e "$video" ] && echo "The video is $video"
exit $status
