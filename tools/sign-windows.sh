#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs a Windows program in place, Authenticode with SHA-256, with the
# certificate and key of a PKCS#12 file. Its password comes from the
# environment (TAVORIN_SIGN_PASSWORD) and goes to osslsigncode through a pipe:
# it is never on a command line or in a log. The signing time is
# SOURCE_DATE_EPOCH where that is set, so that a signed build is the same to
# the bit each time. TAVORIN_SIGN_TIMESTAMP may name a time-stamping server.
# Usage: sign-windows.sh <certificate.p12> <program.exe>
set -euo pipefail
p12=$1 file=$2
[ -f "$p12" ] || { echo "sign-windows.sh: no certificate file $p12" >&2; exit 1; }
[ -n "${TAVORIN_SIGN_PASSWORD+set}" ] || { echo "sign-windows.sh: TAVORIN_SIGN_PASSWORD is not set" >&2; exit 1; }
args=(-h sha256 -n Tavorin -i "${TAVORIN_WEBSITE:-https://tavorin.example.org}")
[ -z "${SOURCE_DATE_EPOCH:-}" ] || args+=(-time "$SOURCE_DATE_EPOCH")
[ -z "${TAVORIN_SIGN_TIMESTAMP:-}" ] || args+=(-ts "$TAVORIN_SIGN_TIMESTAMP")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
osslsigncode sign -pkcs12 "$p12" -readpass <(printf '%s' "$TAVORIN_SIGN_PASSWORD") "${args[@]}" \
    -in "$file" -out "$work/signed" >/dev/null
chmod --reference="$file" "$work/signed"
mv -f "$work/signed" "$file"
echo "signed $(basename "$file")"
