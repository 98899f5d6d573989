#!/usr/bin/env bash
# Makes Debian's source packages reachable for `apt-get source`: a deb-src entry for every deb
# entry of the system's own Debian sources, same archives and suites, written once beside them.
set -euo pipefail

list=/etc/apt/sources.list.d/web-build-sources.sources
[ -e "$list" ] && exit 0

entries=$(
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] && [ "$file" != "$list" ] || continue
        # deb822 stanzas: keep those of type deb that name the Debian archive keyring.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:([^\n]* )?deb( [^\n]*)?(\n|$)/ && /debian-archive-keyring/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
    done
    # One-line entries of the classic list: deb lines become deb-src lines.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$file"
    done
)
if [ -z "$entries" ]; then
    echo "No Debian package source is configured in /etc/apt: cannot reach Debian's source packages." >&2
    exit 1
fi
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
printf '%s\n' "$entries" | "${as_root[@]}" tee "$list" >/dev/null
"${as_root[@]}" apt-get update
