#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt of the Windows build: Debian 13's, 6.8.2, a long-term release whose
# security fixes Debian 13 carries, on either release (TAVORIN_WINDOWS_QT=
# machine takes the machine's own instead: 6.4.2 on Debian 12).
#   qt-source.sh version    prints its version;
#   qt-source.sh machine    prints the machine's own Qt version;
#   qt-source.sh fetch      fetches Debian's qt6-base source of it into the
#                           current folder (qt6-base_<version>*.dsc and its files);
#   qt-source.sh mingw-uia  extracts into the current folder Debian 13's
#                           MinGW-w64 headers of UI Automation, which Qt 6.8's
#                           Windows platform needs (MinGW-w64 11's or later:
#                           Debian 12 has 10).
# On Debian 13 the source comes from the machine's own archive; elsewhere from
# Debian 13's, through apt lists of this script's own in the cache folder: the
# machine's apt set-up is left alone, and apt checks the archive's signatures
# with the machine's Debian keyring.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
suite=trixie suite_qt=6.8.2
# The machine's own Qt (its qt6-base-dev), or the archive's candidate.
machine_qt() {
    local v
    v=$(dpkg-query -W -f '${Version}' qt6-base-dev 2>/dev/null ||
        apt-cache policy qt6-base-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
    echo "${v%%[+-]*}"
}
case "${TAVORIN_WINDOWS_QT:-$suite_qt}" in
    machine) qt_version=$(machine_qt) ;;
    "$suite_qt") qt_version=$suite_qt ;;
    *) echo "TAVORIN_WINDOWS_QT: $suite_qt (Debian 13's, the default) or machine" >&2; exit 2 ;;
esac
# apt-get with Debian 13's lists, in the cache folder.
suite_apt() {
    local cache=${TAVORIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavorin}
    local dir=$cache/apt-$suite
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts"
    { printf 'deb-src http://deb.debian.org/debian %s main\n' "$suite" "$suite-updates"
      printf 'deb-src http://deb.debian.org/debian-security %s-security main\n' "$suite"
      printf 'deb [arch=%s] http://deb.debian.org/debian %s main\n' "$(dpkg --print-architecture)" "$suite"
    } >"$dir/sources.list"
    local apt=(-o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts"
               -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o Dir::State::status=/dev/null)
    # Lists fetched within the day serve again.
    if [ -z "$(find "$dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null)" ]; then
        apt-get "${apt[@]}" update -qq >&2
    fi
    apt-get "${apt[@]}" "$@"
}
case "${1:-}" in
    version) echo "$qt_version" ;;
    machine) machine_qt ;;
    fetch)
        echo "Fetching Debian's qt6-base $qt_version source" >&2
        if [ "$(machine_qt)" = "$qt_version" ]; then
            "$here/deb-src.sh" >&2
            apt-get source -qq --download-only qt6-base >/dev/null
        else
            suite_apt source -qq --download-only qt6-base >/dev/null
        fi
        dsc=$(ls qt6-base_*.dsc)
        case "$dsc" in
            "qt6-base_$qt_version"[+-]*) ;;
            *) echo "The archive's qt6-base is $dsc, not $qt_version" >&2; exit 1 ;;
        esac ;;
    mingw-uia)
        echo "Fetching Debian 13's MinGW-w64 headers of UI Automation" >&2
        work=$(mktemp -d)
        (cd "$work" && suite_apt download -qq mingw-w64-common >/dev/null && dpkg-deb -x mingw-w64-common_*.deb root)
        cp "$work"/root/usr/share/mingw-w64/include/uiautomation*.h .
        rm -rf "$work" ;;
    *) echo "usage: $0 version|machine|fetch|mingw-uia" >&2; exit 2 ;;
esac
