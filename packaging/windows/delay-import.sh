#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a delay-import library from one of MinGW-w64's import libraries: the
# same functions of the same DLL, which is loaded at the first call to one of
# them instead of at start. (Data exports cannot be delay-loaded; a link that
# needed one would fail, naming it.)
# Usage: delay-import.sh <dlltool> <nm> <import library> <delay library>
set -euo pipefail
dlltool=$1 nm=$2 lib=$3 out=$4
dll=$("$dlltool" --identify "$lib")
name=$(basename "$out" .a)
cd "$(dirname "$out")"
{
    echo "LIBRARY \"$dll\""
    echo EXPORTS
    "$nm" --defined-only "$lib" | awk '$2 == "T" { print $3 }' | LC_ALL=C sort -u
} > "$name.def"
# A temporary prefix of its own, the same at each build.
rm -f "$name.a"
"$dlltool" --input-def "$name.def" --dllname "$dll" --temp-prefix "$name-tmp" --output-delaylib "$name.a"
