#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps Qt's licences and attribution files beside a static Qt built by
# cross-qt.sh, in <prefix>/attributions, for the notices of tavorin.exe.
# A Qt built before they were kept gets them from the same Debian source.
# Usage: tools/qt-attributions.sh <Qt prefix> [<extracted qtbase source>]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 source=${2:-}
[ -f "$prefix/attributions/.complete" ] && exit 0
if [ -z "$source" ]; then
    work=$(mktemp -d "${TMPDIR:-/var/tmp}/tavorin-qt-src.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    echo "Qt's licences and attributions, from its source:" >&2
    "$here/qt-source.sh" fetch >/dev/null
    dpkg-source -x --skip-patches qt6-base_*.dsc src >/dev/null
    source=$work/src
fi
python3 "$here/notices.py" collect "$source" "$prefix/attributions"
