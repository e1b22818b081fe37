#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signed packages, with a certificate made for this run: CPack packs the
# Windows build again with it, and every program it ships carries a
# signature that osslsigncode verifies against that certificate: tavorin.exe
# in the zip and in the installer, the installer, and the uninstaller the
# installer writes (installed under Wine for this). The password reaches
# no file or log, and without their signatures the programs are the
# unsigned build's, to the bit. The unsigned installer carries none.
# Usage: signing.sh <work folder> <Windows build folder> <version> <cpack> <wine prefix>
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$1 build=$2 version=$3 cpack=$4 prefix=$5
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }
rm -rf "$work"; mkdir -p "$work"
installer=tavorin-$version-win64.exe zip=tavorin-$version-win64.zip

# A throwaway certificate, its key in a PKCS#12 file under a random password.
TAVORIN_SIGN_PASSWORD=$(head -c 18 /dev/urandom | base64)
export TAVORIN_SIGN_PASSWORD
openssl req -x509 -newkey rsa:3072 -sha256 -nodes -days 2 -subj "/CN=Tavorin (test)/O=Tavorin" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>"$work/openssl.log" &&
    openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/test.p12" \
        -passout env:TAVORIN_SIGN_PASSWORD 2>>"$work/openssl.log"
ok "a throwaway certificate" $?
rm -f "$work/key.pem"

# The packages of the same build, signed (the installer packed with zlib,
# five times faster than the release's lzma).
SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
(cd "$build" && TZ=UTC "$cpack" -G "NSIS;ZIP" -B "$work/out" -D CPACK_TAVORIN_SIGN_PKCS12="$work/test.p12" \
    -D CPACK_NSIS_COMPRESSOR=zlib \
    >"$work/cpack.log" 2>&1)
packed=$?
ok "CPack packs the build with the certificate" $packed
[ $packed -eq 0 ] || tail -n 20 "$work/cpack.log"

verify() { # description, file
    local out
    out=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$2" 2>&1)
    grep -q '^Signature verification: ok' <<<"$out" && grep -q 'Message digest algorithm *: SHA256' <<<"$out" &&
        grep -q 'Subject: .*CN *= *Tavorin (test)' <<<"$out"
    ok "$1 is signed, SHA-256, by the certificate: osslsigncode verify" $?
    grep -E '^(Signature verification|Message digest algorithm|Number of verified)|Subject:' <<<"$out" | sed 's/^/    | /'
}
unsigned_is_build() { # description, signed file
    osslsigncode remove-signature -in "$2" -out "$work/unsigned.exe" >/dev/null 2>&1 &&
        cmp -s "$work/unsigned.exe" "$build/tavorin.exe"
    ok "$1 without its signature is the unsigned build's tavorin.exe, to the bit" $?
    rm -f "$work/unsigned.exe"
}

mkdir -p "$work/zip" && unzip -q -o "$work/out/$zip" -d "$work/zip"
exe=$(find "$work/zip" -name tavorin.exe | head -n 1)
verify "tavorin.exe in the zip" "$exe"
unsigned_is_build "tavorin.exe in the zip" "$exe"
verify "the installer" "$work/out/$installer"

# The installer's own files: the program and the uninstaller as installed.
rm -rf "$prefix"
"$here/../windows/wine-prefix.sh" "$prefix" 96 >/dev/null || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine "$work/out/$installer" /S /CurrentUser; wineserver -w
dir=$(find "$prefix/drive_c/users" -type d -path '*/Programs/Tavorin' | head -n 1)
verify "tavorin.exe as the installer installs it" "$dir/tavorin.exe"
unsigned_is_build "tavorin.exe as installed" "$dir/tavorin.exe"
verify "the uninstaller" "$dir/Uninstall.exe"

! grep -rqF -- "$TAVORIN_SIGN_PASSWORD" "$work/out" "$work/cpack.log" "$build/CMakeCache.txt" "$prefix/user.reg"
ok "the password is in no package, log or cache" $?

osslsigncode verify -in "$build/$installer" >/dev/null 2>&1
[ $? -ne 0 ]; ok "the installer built without a certificate carries no signature" $?
osslsigncode verify -in "$build/tavorin.exe" >/dev/null 2>&1
[ $? -ne 0 ]; ok "nor does the build's tavorin.exe" $?
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ] && rm -rf "$work"
[ "$fail" -eq 0 ]
