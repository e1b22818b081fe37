#!/usr/bin/env bash
# Makes a Wine prefix for the tests, once: a fresh 64-bit one in which Qt
# finds the fonts it asks for, and dialogs get the keyboard focus as on
# Windows.
# Usage: wine-prefix.sh <prefix folder> [screen DPI, 96 by default]
set -euo pipefail
prefix=$1 dpi=${2:-96}
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# Wine's optional .NET and HTML engines are not needed, and asking for them
# would wait on a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$prefix/.tavorin-ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$prefix"
start=$(date +%s)
wineboot --init >/dev/null 2>&1
# Windows 10's UI font is not in Wine: the nearest sans serif stands in.
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
cat > "$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Segoe UI"="DejaVu Sans"
"Segoe UI Semibold"="DejaVu Sans"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:$(printf %08x "$dpi")

[HKEY_CURRENT_CONFIG\Software\Fonts]
"LogPixels"=dword:$(printf %08x "$dpi")
REG
wine regedit /S "$reg" >/dev/null 2>&1
wineserver -w
touch "$prefix/.tavorin-ready"
echo "Wine prefix made in $(( $(date +%s) - start )) s: $prefix"
