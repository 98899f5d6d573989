#!/usr/bin/env bash
# Makes the README's screenshots from the programs' own --shot: one frame of each scene of the
# demo (found through a --trace run) and of the intro; and the browser page's start screen and a
# phone at the first prompt, in headless Chromium. Each source of pictures is one function below
# that writes its NN-name.png files into $out.
# Run after a build: scripts/screenshots.sh [BUILD_DIR [FOLDER]] (FOLDER: docs/screenshots/).
# The page's pictures come from the site in $WEB_SITE (scripts/build_web.sh's output), else from
# one built into build-web/site from BUILD_DIR; WEB_SITE=none leaves them out.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
bin=$build/bin
out=${2:-$here/docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png

# The demo: where each step of the timeline begins, then a frame well inside each scene.
demo_shots() {
    (cd "$bin" && printf 227 | ./demo --headless --trace "$work/trace.txt" > /dev/null)
    declare -A start
    while read -r frame step; do start[$step]=$frame; done < <(awk '$6 != last { print $1, $6; last = $6 }' "$work/trace.txt")

    local shots=()
    add_shot() {  # name step frames-into-the-step
        shots+=(--shot "$((start[$2] + $3)):$out/$1.png")
    }
    add_shot 01-title picture_0 40
    add_shot 02-lake picture_1 200
    add_shot 03-towers picture_2 200
    add_shot 04-credits plasma_credits_2 300
    add_shot 05-tunnel texture_tunnel 700
    add_shot 06-dissolve dissolve_clear 150
    add_shot 07-lens bouncing_lens 500
    # The whole name, upright, on a frame without the inverted flash (rows 2, 6, 10, ...).
    # A frame shows the palette that the pass before it chose from its row.
    local logo
    logo=$(awk -v from=$((start[dot_logo] + 420)) '$1 >= from && previous % 4 != 2 { print $1; exit } { previous = $3 }' \
        "$work/trace.txt")
    shots+=(--shot "$logo:$out/08-dot-logo.png")
    add_shot 09-rotozoom rotozoom 800
    add_shot 10-greetings greetings 1200
    add_shot 11-closing final_hold 100
    (cd "$bin" && printf 227 | ./demo --headless --shot-scale 2 "${shots[@]}" > /dev/null 2>&1)
}

# The intro: the squeezed console, the dot swarm, the advert fading in.
intro_shots() {
    (cd "$bin" && ./intro --headless --key-at 400 --shot-scale 2 --shot "8:$out/12-intro-collapse.png" \
        --shot "300:$out/13-intro-swarm.png" --shot "450:$out/14-intro-advert.png" > /dev/null 2>&1)
}

# The page: the demo's start screen on a desktop, and a phone at the first prompt.
page_shots() {
    local site=${WEB_SITE:-}
    [ "$site" = none ] && return 0
    if [ -z "$site" ]; then
        site=$here/build-web/site
        "$here/scripts/build_web.sh" "$site" "$build" >"$work/build_web.log" 2>&1 ||
            { cat "$work/build_web.log" >&2; return 1; }
    fi
    node "$here/scripts/page_screenshots.js" make "$site" "$out"
}

demo_shots
intro_shots
page_shots
ls "$out"
