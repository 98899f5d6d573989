#!/usr/bin/env bash
# Runs a command on a private Xvfb display (1920 x 1080) with SDL's software renderer and a
# silent sound driver; exits 77 (skipped) when Xvfb is not installed.
set -u
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -rf "$work"' EXIT
start_xvfb 1920x1080 || exit 1
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
export SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-0}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$@"
