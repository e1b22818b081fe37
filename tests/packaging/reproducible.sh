#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the source tree once more, in a copy in another folder, with
# another time zone, locale and umask, and compares what ships with what the
# test command built from it before: the Debian package (and the program in
# it) and the Windows tavorin.exe and zip must be the same to the bit. The
# NSIS installer is compared too and, where it differs, diffoscope shows how.
# Usage: reproducible.sh <source folder> <work folder> <folder of the .deb> <Windows build folder>
set -u
src=$1 work=$2 debs=$3 windows=$4
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }
rm -rf "$work"; mkdir -p "$work"
# The earlier builds took the commit's time, and so does this one.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
echo "Building $(git -C "$src" rev-parse HEAD)$(git -C "$src" diff --quiet HEAD || echo ' with changes') once more"

# The copy: a clone with the tree's files as they are (what git tracks, and
# new files it does not ignore), and without those deleted from it.
copy=$work/b
git clone -q --no-local "$src" "$copy" || exit 1
"$src/tools/copy-tree.sh" "$src" "$copy"
git -C "$src" ls-files -z --deleted | (cd "$copy" && xargs -0 -r rm -f --)
(
    cd "$copy" && export TZ=Pacific/Auckland LC_ALL=C && umask 002
    start=$(date +%s)
    # Without the package's own suites, as the test command built it: they
    # ran in its build folder already, and do not change what ships.
    DEB_BUILD_OPTIONS=nocheck bash tools/build-deb.sh "$copy/out-deb" >"$work/deb.log" 2>&1 ||
        { tail -n 30 "$work/deb.log"; exit 1; }
    bash tools/build-windows.sh "$copy/out-windows" >"$work/windows.log" 2>&1 || { tail -n 30 "$work/windows.log"; exit 1; }
    echo "built in $copy (TZ=$TZ LC_ALL=$LC_ALL umask 002) in $(( $(date +%s) - start )) s"
)
ok "the second build" $?

difference() { # a, b
    if command -v diffoscope >/dev/null; then
        diffoscope --text - --max-text-report-size 20000 "$1" "$2" 2>&1 | head -n 120 | sed 's/^/    | /'
    fi
}
same() { # description, path in the earlier build, path in this one
    local what=$1 a=$2 b=$copy/$3
    if [ -f "$a" ] && cmp -s "$a" "$b"; then
        ok "$what is the same to the bit ($(sha256sum <"$a" | cut -c1-16), $(stat -c %s "$a") bytes)" 0
    else
        ok "$what is the same to the bit" 1; [ -f "$a" ] && [ -f "$b" ] && difference "$a" "$b"
    fi
}
version=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=tavorin_${version}_$arch.deb dbgsym=tavorin-dbgsym_${version}_$arch.deb
same "the Debian package" "$debs/$deb" "out-deb/$deb"
same "the package of its debug symbols" "$debs/$dbgsym" "out-deb/$dbgsym"
mkdir -p "$work/a" "$copy/root"
dpkg-deb -x "$debs/$deb" "$work/a" 2>/dev/null; dpkg-deb -x "$copy/out-deb/$deb" "$copy/root" 2>/dev/null
same "the Linux program in it, usr/games/tavorin" "$work/a/usr/games/tavorin" root/usr/games/tavorin
same "tavorin.exe" "$windows/tavorin.exe" out-windows/tavorin.exe
same "the Windows zip" "$windows/tavorin-$version-win64.zip" "out-windows/tavorin-$version-win64.zip"
same "the third-party notices" "$windows/THIRD-PARTY-NOTICES.txt" out-windows/THIRD-PARTY-NOTICES.txt

installer=tavorin-$version-win64.exe
if cmp -s "$windows/$installer" "$copy/out-windows/$installer"; then
    echo "note: the NSIS installer is the same to the bit too"
else
    echo "note: the NSIS installer differs between the builds (not required); diffoscope:"
    difference "$windows/$installer" "$copy/out-windows/$installer"
fi
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ] && rm -rf "$work"
[ "$fail" -eq 0 ]
