#!/usr/bin/env bash
# Installs the Debian packages that are missing, through sudo when not root:
#   scripts/setup.sh           what building and running the programs need
#   scripts/setup.sh --web     that, and what the browser build needs (Emscripten, Debian's
#                              source packages, a static server)
#   scripts/setup.sh --tests   all that, what the tests and benchmarks need as well, and the
#                              browser tests' driver from the npm registry (tests/web)
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libx11-dev libxmp-dev libfreetype-dev libpng-dev zlib1g-dev libimagequant-dev
    fonts-freefont-ttf fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra console-setup-linux
    ffmpeg
)
web_packages=(emscripten dpkg-dev python3)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool sox python3-numpy xmp
    lintian desktop-file-utils appstream man-db file clang-format
    chromium firefox-esr
)
case "${1:-}" in
    "") ;;
    --web) packages+=("${web_packages[@]}") ;;
    --tests) packages+=("${web_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [--web|--tests]" >&2; exit 2 ;;
esac
# Debian's npm, unless a node with its own npm is installed already.
[ "${1:-}" = --tests ] && ! command -v npm >/dev/null && packages+=(npm)

# The browser tests drive chromium (and firefox-esr) with puppeteer-core, at the version the lock
# file names.
install_test_driver() {
    local folder
    folder=$(cd "$(dirname "$0")/../tests/web" && pwd)
    [ -d "$folder/node_modules/puppeteer-core" ] && return 0
    echo "Installing the browser tests' driver into $folder/node_modules"
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
}

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ "${1:-}" != --tests ] || install_test_driver
