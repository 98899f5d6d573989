#!/usr/bin/env bash
# Installs the Debian packages that are missing, through sudo when not root:
#   scripts/setup.sh           what building and running the programs need
#   scripts/setup.sh --tests   that, and what the tests and benchmarks need as well
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libx11-dev libxmp-dev libfreetype-dev libpng-dev zlib1g-dev libimagequant-dev
    fonts-freefont-ttf fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra console-setup-linux
    ffmpeg
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool sox
    lintian desktop-file-utils appstream man-db file
)
case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
