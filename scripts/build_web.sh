#!/usr/bin/env bash
# Builds the browser version of both programs into a static site:
#   scripts/build_web.sh OUTDIR [NATIVE_BUILD]
# OUTDIR gets index.html (the demo), intro.html, the programs' .js and .wasm, the page's script
# and style, the title picture and icons, and the data files. Installs what is missing first, as run.sh does; the generated
# sources and data files come from a native build (NATIVE_BUILD, else one made in build-web/native).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: scripts/build_web.sh OUTDIR [NATIVE_BUILD]" >&2; exit 2; }
mkdir -p "$1"
site=$(cd "$1" && pwd)
work=$here/build-web
export NODE_PATH=/usr/share/nodejs  # Debian's acorn and friends for emcc, whichever node runs it

"$here/scripts/setup.sh" --web
if [ $# -ge 2 ]; then
    native=$(cd "$2" && pwd)
else
    native=$work/native
    "$here/scripts/build.sh" "$native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
fi
"$here/scripts/web_libraries.sh" "$work/libraries"

# pkg-config finds only the browser's libraries, and CMake may take them from outside the sysroot.
export PKG_CONFIG_LIBDIR=$work/libraries/lib/pkgconfig
emcmake cmake -S "$here" -B "$work/wasm" -DCMAKE_BUILD_TYPE=Release -DNATIVE_BUILD="$native" \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH -DWARNINGS_AS_ERRORS=ON >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/wasm" --parallel "$(nproc)" --target demo intro

for file in demo.js demo.wasm intro.js intro.wasm; do cp "$work/wasm/bin/$file" "$site/"; done
for file in zub ix vorn; do cp "$native/bin/$file" "$site/"; done
for file in page.js page.css audio_worklet.js; do cp "$here/platform/web/site/$file" "$site/"; done
# The start screen's and the link previews' picture: the title as the show shows it, at 4:3, from
# the middle of its first step; the page's icons are the programs' own.
trace=$(mktemp)
(cd "$native/bin" && ./demo --headless --card gus --trace "$trace" --escape-at 700 >/dev/null)
title_frame=$(awk 'NR == 1 { step = $6 } $6 == step { last = $1 } END { print int(last / 2) }' "$trace")
rm -f "$trace" "$site/title.png"
(cd "$native/bin" && ./demo --headless --card gus --shot "$title_frame:$site/title.png" --shot-scale 2 \
    --escape-at "$((title_frame + 1))" >/dev/null 2>&1)
for size in 48 128; do cp "$native/icons/glasswander-$size.png" "$site/icon-$size.png"; done
# The chapter and scrub bars' marks: the chapters as the demo tells them, and the show's last
# frame (of a whole headless run).
trace=$(mktemp)
(cd "$native/bin" && ./demo --chapters >"$site/demo-chapters.txt" &&
    ./demo --headless --card gus --trace "$trace" >/dev/null)
awk 'END { printf "end %d:%02d.%d %df\n", NR / 4200, NR / 70 % 60, NR % 70 * 10 / 70, NR - 1 }' "$trace" \
    >>"$site/demo-chapters.txt"
# The show's length for the start screen, in whole seconds.
length=$(awk 'END { seconds = int(NR / 70 + 0.5); printf "%d minutes %d seconds", seconds / 60, seconds % 60 }' "$trace")
rm -f "$trace"
start_screen=$(mktemp)
sed -e "s|@LENGTH@|$length|g" "$here/platform/web/site/start_screen.html" >"$start_screen"

# One page for each program: its name, title, data files, description, the screen's label for
# screen readers, the hint in the bar, the name of the button that stands in for Escape, the
# start screen (none for the intro, which asks nothing and plays no sound), and the chapters'
# file (the intro has none).
page() {
    sed -e "s|@PROGRAM@|$1|g" -e "s|@TITLE@|$2|g" -e "s|@DATA@|$3|g" -e "s|@DESCRIPTION@|$4|g" \
        -e "s|@LABEL@|$5|g" -e "s|@HINT@|$6|g" -e "s|@STOP@|$7|g" -e "s|@CHAPTERS@|$9|g" \
        -e "/@START_SCREEN@/{r $8" -e "d}" "$here/platform/web/site/page.html"
}
page demo Glasswander "zub ix vorn" \
    "Glasswander by Veltrix: a 1990s PC demo of light through glass in 320 x 200 at 70 frames a second, with sound, in the browser." \
    "The demo's screen. Answer its prompts with the keys or the buttons below; Escape or Stop ends the show." \
    "Keys go to the program: answer the prompts with single keys; Escape ends the show." Stop \
    "$start_screen" demo-chapters.txt >"$site/index.html"
page intro "Cobalt Reef" "" \
    "The advert program of the Cobalt Reef bulletin board: a 1990s PC text screen, a swarm of dots and the board's advert, in the browser." \
    "The intro's screen: its start-up text screen, then a swarm of dots until a key is pressed or Next is tapped, then the board's advert." \
    "Keys go to the program: any key ends the dot swarm." Next /dev/null "" >"$site/intro.html"
rm -f "$start_screen"
echo "The site is in $site"
