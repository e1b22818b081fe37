#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a delay-import library from one of MinGW-w64's import libraries: the
# same functions of the same DLL, which is loaded at the first call to one of
# them instead of at start. (Data exports cannot be delay-loaded; a link that
# needed one would fail, naming it.) The import address table, which the
# delay-load helper writes into, goes into a section of its own, .didat,
# which delay-import.ld places among the writable data: dlltool puts it into
# .idata, read-only once linked by binutils 2.44 and later.
# Usage: delay-import.sh <dlltool> <nm> <objcopy> <import library> <delay library>
set -euo pipefail
dlltool=$1 nm=$2 objcopy=$3 lib=$4 out=$5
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
"$objcopy" --rename-section '.idata$5=.didat$5,contents,alloc,load,data' "$name.a"
