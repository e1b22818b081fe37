#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the committed HEAD twice, in two clones in different folders, one
# after the other, with different time zones, locales and umasks, and
# compares what ships: the Debian package (and the program in it) and the
# Windows tavorin.exe and zip must be the same to the bit. The NSIS
# installer is compared too and, where it differs, diffoscope shows how.
# Usage: reproducible.sh <source folder> <work folder>
set -u
src=$1 work=$2
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }
rm -rf "$work"; mkdir -p "$work"
commit=$(git -C "$src" rev-parse HEAD)
echo "Building $commit twice"

build() { # n, time zone, locale, umask
    local dir=$work/$1
    git clone -q --no-local "$src" "$dir" && git -C "$dir" checkout -q "$commit" || return 1
    (
        cd "$dir" && export TZ=$2 LC_ALL=$3 && umask "$4" && unset SOURCE_DATE_EPOCH
        start=$(date +%s)
        bash tools/build-deb.sh "$dir/out-deb" >"$work/$1-deb.log" 2>&1 || { tail -n 30 "$work/$1-deb.log"; exit 1; }
        bash tools/build-windows.sh "$dir/out-windows" >"$work/$1-windows.log" 2>&1 || { tail -n 30 "$work/$1-windows.log"; exit 1; }
        echo "build $1 in $dir (TZ=$2 LC_ALL=$3 umask $4): $(( $(date +%s) - start )) s"
    )
}
build a UTC C.UTF-8 022; ok "the first build" $?
sleep 2 # a different second, whatever the builds' speed
build b Pacific/Auckland C 002; ok "the second build" $?

difference() { # a, b
    if command -v diffoscope >/dev/null; then
        diffoscope --text - --max-text-report-size 20000 "$1" "$2" 2>&1 | head -n 120 | sed 's/^/    | /'
    fi
}
same() { # description, path in each build
    local a=$work/a/$2 b=$work/b/$2
    if [ -f "$a" ] && cmp -s "$a" "$b"; then
        ok "$1 is the same to the bit ($(sha256sum <"$a" | cut -c1-16), $(stat -c %s "$a") bytes)" 0
    else
        ok "$1 is the same to the bit" 1; [ -f "$a" ] && [ -f "$b" ] && difference "$a" "$b"
    fi
}
version=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
same "the Debian package" "out-deb/tavorin_${version}_$arch.deb"
same "the package of its debug symbols" "out-deb/tavorin-dbgsym_${version}_$arch.deb"
for n in a b; do dpkg-deb -x "$work/$n/out-deb/tavorin_${version}_$arch.deb" "$work/$n/root" 2>/dev/null; done
same "the Linux program in it, usr/games/tavorin" root/usr/games/tavorin
same "tavorin.exe" out-windows/tavorin.exe
same "the Windows zip" "out-windows/tavorin-$version-win64.zip"
same "the third-party notices" out-windows/THIRD-PARTY-NOTICES.txt

installer=out-windows/tavorin-$version-win64.exe
if cmp -s "$work/a/$installer" "$work/b/$installer"; then
    echo "note: the NSIS installer is the same to the bit too"
else
    echo "note: the NSIS installer differs between the builds (not required); diffoscope:"
    difference "$work/a/$installer" "$work/b/$installer"
fi
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ] && rm -rf "$work"
[ "$fail" -eq 0 ]
