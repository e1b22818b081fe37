#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence and third-party notices that ship with tavorin.exe: beside it
# in the zip, and covering everything the linker map shows went into it.
# Usage: windows_notices.sh <Windows build folder> <version> <source folder>
set -u
build=$1 version=$2 src=$3
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
map=$build/tavorin.map notices=$build/THIRD-PARTY-NOTICES.txt

zip=$build/tavorin-$version-win64.zip
listing=$(unzip -Z1 "$zip" | sort)
want=$(printf "tavorin-$version-win64/%s\n" LICENSE.txt THIRD-PARTY-NOTICES.txt tavorin.exe | sort)
[ "$listing" = "$want" ]; held=$?
ok "the zip holds tavorin.exe, LICENSE.txt and THIRD-PARTY-NOTICES.txt (it holds: $(echo $listing))" $held
unzip -q -d "$work" "$zip"
tr -d '\r' <"$work/tavorin-$version-win64/LICENSE.txt" | cmp -s - "$src/LICENSE"
ok "its LICENSE.txt is the GPL v3 of the source, with Windows line ends" $?
cmp -s "$work/tavorin-$version-win64/THIRD-PARTY-NOTICES.txt" "$notices"
ok "its notices are the ones written from the link" $?

# What the map shows was linked, and a phrase of the licence text that
# each needs in the notices.
grep -q 'libQt6Core.a(' "$map"; ok "the map shows Qt Core linked (the map is read)" $?
while IFS='|' read -r part phrase; do
    if grep -Eq "$part" "$map"; then
        grep -qF "$phrase" "$notices"
        ok "linked: ${part//\\/}; the notices carry \"$phrase\"" $?
    fi
done <<'TABLE'
libQt6Core\.a\(|GNU LESSER GENERAL PUBLIC LICENSE
libQt6Core\.a\(|Unicode, Inc.
libQt6Core\.a\(|Jean-Philippe Aumasson
libQt6Core\.a\(|Daniel J. Bernstein
libQt6BundledFreetype\.a\(|Francesco Zappa Nardelli
libQt6BundledFreetype\.a\(|The FreeType Project LICENSE
libQt6BundledHarfbuzz\.a\(|HarfBuzz is licensed under the so-called "Old MIT" license
libQt6BundledLibpng\.a\(|PNG Reference Library License
libQt6BundledPcre2\.a\(|PCRE2 LICENCE
libQt6BundledZLIB\.a\(|Jean-loup Gailly
libQt6BundledLibjpeg\.a\(|Independent JPEG Group
libstdc\+\+\.a\(|GCC RUNTIME LIBRARY EXCEPTION
libgcc\.a\(|GCC RUNTIME LIBRARY EXCEPTION
libwinpthread\.a\(|mingw-w64-libraries/winpthreads
libmingwex\.a\(|Upstream-Name: mingw-w64
TABLE
# Every Qt bundled library in the link is one the table above knows.
unknown=$(grep -oE 'libQt6Bundled[A-Za-z0-9]+\.a\(' "$map" | sort -u |
    grep -vxE 'libQt6Bundled(Freetype|Harfbuzz|Libpng|Pcre2|ZLIB|Libjpeg)\.a\(')
[ -z "$unknown" ]; ok "no bundled library in the link that this test does not know${unknown:+: $unknown}" $?

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
