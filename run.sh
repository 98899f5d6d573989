#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, makes the data files and starts the
# demo (or `./run.sh intro`). Further words go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF

program=demo
if [ "${1:-}" = intro ] || [ "${1:-}" = demo ]; then program=$1; shift; fi
cd "$here/build/bin"
exec "./$program" "$@"
