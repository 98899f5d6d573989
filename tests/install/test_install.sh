#!/usr/bin/env bash
# `cmake --install` into a temporary prefix lays out the programs, the data files, the manual
# pages, the menu entry, the icon and the metadata, each valid to its tool; the installed demo,
# started from another folder, plays to its end message: test_install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }

for file in bin/glasswander bin/glasswander-intro \
    share/games/glasswander/zub share/games/glasswander/ix share/games/glasswander/vorn \
    share/man/man6/glasswander.6.gz share/man/man6/glasswander-intro.6.gz \
    share/applications/example.veltrix.glasswander.desktop share/metainfo/example.veltrix.glasswander.metainfo.xml \
    share/doc/glasswander/copyright share/doc/glasswander/changelog.gz share/doc/glasswander/README.md.gz; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in glasswander glasswander-intro; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done
for size in 48 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/glasswander.png
    file -b "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "no $size x $size icon: $(file -b "$icon")"
done
cmp -s "$build/bin/vorn" "$prefix/share/games/glasswander/vorn" || fail "the installed vorn differs from the built one"

desktop-file-validate "$prefix/share/applications/example.veltrix.glasswander.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/example.veltrix.glasswander.metainfo.xml" > "$work/appstream" ||
    { cat "$work/appstream"; fail "appstreamcli validate"; }
# One version everywhere (--version, the metainfo's release, the changelog), each program naming
# its copyright and licence.
metainfo=$prefix/share/metainfo/example.veltrix.glasswander.metainfo.xml
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
[ -n "$version" ] || fail "the metainfo names no release"
zcat "$prefix/share/doc/glasswander/changelog.gz" | head -n 1 | grep -qF "glasswander ($version)" || fail "the changelog is not at $version"
for program in glasswander glasswander-intro; do
    "$prefix/bin/$program" --version > "$work/version"
    head -n 1 "$work/version" | grep -qE "^Glasswander( intro)? $version\$" || fail "$program --version: $(head -n 1 "$work/version")"
    grep -q '^Copyright 2026 Veltrix' "$work/version" || fail "$program --version names no copyright"
    grep -q 'Expat (MIT) licence' "$work/version" || fail "$program --version names no licence"
done
# A build that names no home page or screenshot folder (the CMake variables) ships no address.
if grep -qx 'HOMEPAGE_URL:STRING=' "$build/CMakeCache.txt" && grep -qx 'SCREENSHOT_BASE_URL:STRING=' "$build/CMakeCache.txt"; then
    ! grep -E '<url|<image|http' "$metainfo" || fail "the metainfo names an address"
fi

# The menu entry and its actions start an installed program that asks nothing (there is no
# terminal to answer in): started so, headless, with nothing to read, each plays to its end.
grep -qx 'Icon=glasswander' "$prefix/share/applications/example.veltrix.glasswander.desktop" || fail "the menu entry's icon"
grep -E '^Exec=' "$prefix/share/applications/example.veltrix.glasswander.desktop" > "$work/commands"
[ -s "$work/commands" ] || fail "the menu entry starts nothing"
while read -r line; do
    read -r -a words <<< "${line#Exec=}"
    output=$(cd "$work" && "$prefix/bin/${words[0]}" "${words[@]:1}" --headless --escape-at 70 < /dev/null) ||
        fail "$line exits with $?"
    [[ $output == "Glasswander / Veltrix "* ]] || fail "$line does not play to its end without a terminal: $output"
done < "$work/commands"
for page in glasswander glasswander-intro; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/$page.6.gz" > /dev/null 2> "$work/man" &&
        [ ! -s "$work/man" ] || { cat "$work/man"; fail "man -l $page.6.gz"; }
done

# The installed programs call themselves by their installed names.
for program in glasswander glasswander-intro; do
    "$prefix/bin/$program" --help | head -n 1 | grep -qx "Usage: $program \[options\]" || fail "$program --help: $("$prefix/bin/$program" --help | head -n 1)"
    complaint=$("$prefix/bin/$program" --no-such-option 2>&1 > /dev/null || true)
    [[ $complaint == "$program: unknown option"* ]] || fail "$program complains as: $complaint"
done

# From a folder without data files, as a user would start it.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf 127 | "$prefix/bin/glasswander" --headless > output 2> errors || fail "glasswander exited with $?"
tail -n 1 output | grep -q '^Glasswander / Veltrix  .*Made in 1996' || { cat output; fail "no end message"; }
[ ! -s errors ] || { cat errors; fail "glasswander wrote to stderr"; }
"$prefix/bin/glasswander-intro" --headless --key-at 400 > output 2> errors || fail "glasswander-intro exited with $?"
[ ! -s errors ] || { cat errors; fail "glasswander-intro wrote to stderr"; }
[ "$(ls -A | tr '\n' ' ')" = "errors output " ] || fail "the runs left files in the folder: $(ls -A)"
exit $failed
