#!/usr/bin/env bash
# Builds the browser version of both programs into a static site:
#   scripts/build_web.sh OUTDIR [NATIVE_BUILD]
# OUTDIR gets index.html (the demo), intro.html, the programs' .js and .wasm, the page's script
# and style, and the data files. Installs what is missing first, as run.sh does; the generated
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
cp "$here/platform/web/site/page.js" "$here/platform/web/site/page.css" "$site/"
# One page for each program.
sed -e 's/@PROGRAM@/demo/g' -e 's/@TITLE@/Glasswander/g' -e 's/@DATA@/zub ix vorn/g' \
    -e 's/@HINT@/answer the prompts with single keys; Escape ends the show./g' \
    "$here/platform/web/site/page.html" >"$site/index.html"
sed -e 's/@PROGRAM@/intro/g' -e 's/@TITLE@/Cobalt Reef/g' -e 's/@DATA@//g' \
    -e 's/@HINT@/any key ends the dot swarm./g' \
    "$here/platform/web/site/page.html" >"$site/intro.html"
echo "The site is in $site"
