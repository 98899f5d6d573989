#!/usr/bin/env bash
# scripts/opens_window.sh PROGRAM [WORDS...]: succeeds when PROGRAM, started with these words,
# would open its window; fails for --help, --version, --headless and --record in every form the
# program accepts, and for words it would refuse. The program itself answers, in the exit code of
# --opens-window.
set -uo pipefail
"$1" --opens-window "${@:2}" > /dev/null 2>&1
