#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes apt know the source packages of the archive the machine's binary
# packages come from, once, so that apt-get source can fetch them.
set -euo pipefail
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx 'Sources'; then
    src_list=/etc/apt/sources.list.d/tavorin-deb-src.sources
    echo "Adding source entries for the machine's archive: $src_list"
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" >> "$tmp"; echo >> "$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        awk '$1 == "deb" { $1 = "deb-src"; print }' /etc/apt/sources.list > "$tmp.list"
        if [ -s "$tmp.list" ]; then
            "${sudo[@]}" install -m 644 "$tmp.list" /etc/apt/sources.list.d/tavorin-deb-src.list
        fi
        rm -f "$tmp.list"
    fi
    if [ -s "$tmp" ]; then "${sudo[@]}" install -m 644 "$tmp" "$src_list"; fi
    rm -f "$tmp"
    "${sudo[@]}" apt-get update -qq
fi
