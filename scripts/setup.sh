#!/usr/bin/env bash
# Installs the Debian packages the build, the data generators and the tests need, through sudo
# when not root, and only those that are missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libxmp-dev libfreetype-dev libpng-dev zlib1g-dev libimagequant-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-freefont-ttf fonts-urw-base35 fonts-dejavu-core console-setup-linux
    xvfb xauth xdotool sox ffmpeg
)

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
