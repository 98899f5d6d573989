#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's own source packages, with
# Emscripten: zlib, libpng and libxmp, installed as static libraries with their pkg-config files
# into PREFIX. Sources are kept in PREFIX/../sources; a library already installed is kept.
#   scripts/web_libraries.sh PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
sources=$(dirname "$prefix")/sources
jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs  # Debian's acorn and friends for emcc, whichever node runs it
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig

"$here/scripts/web_sources.sh"
mkdir -p "$sources"

# Runs a build step with its output in LOG, shown only when the step fails.
quietly() {
    local log=$1; shift
    "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "failed: $* (the whole output is in $log)" >&2; exit 1; }
}

# Unpacks Debian's source package NAME (with Debian's patches) and prints its folder. Where the
# newest version's files cannot be had, the version of the release's own suite is taken.
unpack() {
    local name=$1 folder
    folder=$(find "$sources" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n 1)
    if [ -z "$folder" ]; then
        local suite
        suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
        (cd "$sources" && { apt-get source -qq "$name" >/dev/null 2>&1 ||
            quietly "$sources/apt-get.log" apt-get source -qq "$name/$suite"; })
        folder=$(find "$sources" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n 1)
    fi
    [ -n "$folder" ] || { echo "cannot unpack Debian's source package $name" >&2; exit 1; }
    echo "$folder"
}

if [ ! -e "$prefix/lib/libz.a" ]; then
    echo "Building zlib for the browser"
    folder=$(unpack zlib)
    log=$sources/zlib.log
    (cd "$folder" && quietly "$log" emconfigure ./configure --static --prefix="$prefix" &&
        quietly "$log" emmake make -j"$jobs" libz.a && quietly "$log" emmake make install)
fi

if [ ! -e "$prefix/lib/libpng16.a" ]; then
    echo "Building libpng for the browser"
    folder=$(unpack libpng1.6)
    log=$sources/libpng.log
    (cd "$folder" && quietly "$log" emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared \
        --enable-static --prefix="$prefix" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" &&
        quietly "$log" emmake make -j"$jobs" && quietly "$log" emmake make install)
fi

if [ ! -e "$prefix/lib/libxmp.a" ]; then
    echo "Building libxmp for the browser"
    folder=$(unpack libxmp)
    log=$sources/libxmp.log
    (cd "$folder" && quietly "$log" emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared \
        --enable-static --prefix="$prefix" &&
        quietly "$log" emmake make -j"$jobs" && quietly "$log" emmake make install)
fi
