#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds with warnings as errors, and runs every
# test: once in Release, once under AddressSanitizer and UndefinedBehaviorSanitizer. In each build
# ctest runs every test case in a process of its own, then every test program whole with its
# tests shuffled and repeated (the window programs under Xvfb). The browser build is made right
# after the Release programs (the README's pictures of the page are checked in the Release
# tests); last, it is tested in headless Chromium against the Release programs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" --tests
jobs=$(nproc)

# The tests and benchmarks are asked for by name: ./run.sh configures the same build folder
# without them, and a cached OFF would leave ctest nothing to run.
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=ON \
    -DBUILD_BENCHMARKS=ON
"$here/scripts/build_web.sh" "$here/build-web/site" "$here/build"
(cd "$here/build" && WEB_SITE="$here/build-web/site" ctest --output-on-failure --no-tests=error --parallel "$jobs" \
    --timeout 600)

"$here/scripts/build.sh" "$here/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON \
    -DSANITIZE=ON -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
(cd "$here/build-sanitize" && ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 900)

# One test file at a time: each drives a browser in real time.
(cd "$here/tests/web" && WEB_SITE="$here/build-web/site" NATIVE_BIN="$here/build/bin" node --test --test-concurrency=1)
