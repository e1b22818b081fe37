#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fetches Debian's qt6-base source of the Qt that the Windows build uses into
# the current folder (qt6-base_<version>*.dsc and its files), and prints that
# version. That Qt is the machine's own (6.4.2 on Debian 12, 6.8.2 on Debian
# 13), or the one TAVORIN_WINDOWS_QT names: 6.8.2, Debian 13's, is fetched on
# Debian 12 from Debian 13's archive through apt lists of this script's own in
# the cache folder (the machine's apt set-up is left alone; apt checks the
# archive's signatures with the machine's Debian keyring). (On Debian 12,
# Qt 6.8's Windows platform does not compile yet: its UI Automation code needs
# MinGW-w64 11's headers, and Debian 12 has MinGW-w64 10.)
# Usage: tools/qt-source.sh version | machine | fetch
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
suite=trixie
# The machine's own Qt (its qt6-base-dev), or the archive's candidate.
machine_qt() {
    local v
    v=$(dpkg-query -W -f '${Version}' qt6-base-dev 2>/dev/null ||
        apt-cache policy qt6-base-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
    echo "${v%%[+-]*}"
}
qt_version=${TAVORIN_WINDOWS_QT:-$(machine_qt)}
case "$qt_version" in
    6.*) ;;
    *) echo "No Qt 6 to build for Windows ('$qt_version')" >&2; exit 1 ;;
esac
case "${1:-}" in
    version) echo "$qt_version"; exit 0 ;;
    machine) machine_qt; exit 0 ;;
    fetch) ;;
    *) echo "usage: $0 version|machine|fetch" >&2; exit 2 ;;
esac

echo "Fetching Debian's qt6-base $qt_version source" >&2
if [ "$(machine_qt)" = "$qt_version" ]; then
    "$here/deb-src.sh" >&2
    apt-get source -qq --download-only qt6-base >/dev/null
elif [ "$qt_version" = 6.8.2 ]; then
    cache=${TAVORIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavorin}
    apt_dir=$cache/apt-$suite
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
    printf 'deb-src http://deb.debian.org/debian %s main\n' "$suite" "$suite-updates" >"$apt_dir/sources.list"
    printf 'deb-src http://deb.debian.org/debian-security %s-security main\n' "$suite" >>"$apt_dir/sources.list"
    apt=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts"
         -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
    apt-get "${apt[@]}" update -qq >&2
    apt-get "${apt[@]}" source -qq --download-only qt6-base >/dev/null
else
    echo "Qt $qt_version is neither the machine's nor Debian 13's" >&2; exit 1
fi
dsc=$(ls qt6-base_*.dsc)
case "$dsc" in
    "qt6-base_$qt_version"[+-]*) ;;
    *) echo "The archive's qt6-base is $dsc, not $qt_version" >&2; exit 1 ;;
esac
echo "$qt_version"
