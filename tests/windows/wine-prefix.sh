#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a Wine prefix for the tests, once: a fresh 64-bit one in which Qt
# finds the fonts it asks for, and dialogs get the keyboard focus as on
# Windows. With "high-contrast", its colours are Windows' High Contrast Black
# scheme, with the high-contrast setting on.
# Usage: wine-prefix.sh <prefix folder> [screen DPI, 96 by default] [high-contrast]
set -euo pipefail
prefix=$1 dpi=${2:-96} scheme=${3:-}
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# Wine's optional .NET and HTML engines are not needed, and asking for them
# would wait on a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$prefix/.tavorin-ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$prefix"
start=$(date +%s)
wineboot --init >/dev/null 2>&1
# Windows 10's UI fonts: Segoe UI at 9 points for the message, caption,
# small caption, menu, status and icon texts, as LOGFONTW records (-12 px at
# 96 DPI, regular weight). Segoe UI is not in Wine: DejaVu Sans stands in, the
# sans serif face the Linux build draws with too; so it does for the dialog
# fonts "MS Shell Dlg" and "MS Shell Dlg 2", which Wine would give Tahoma.
face=$(printf 'Segoe UI' | iconv -t UTF-16LE | od -An -tx1 -v | tr -s ' \n' ' ')
logfont=$( (echo f4 ff ff ff 00 00 00 00 00 00 00 00 00 00 00 00 90 01 00 00 00 00 00 01 00 00 05 00 $face;
           printf "00 %.0s" $(seq 48)) | tr -s ' \n' '\n' | grep . | paste -sd, -)
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
cat > "$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Segoe UI"="DejaVu Sans"
"Segoe UI Semibold"="DejaVu Sans"
"MS Shell Dlg"="DejaVu Sans"
"MS Shell Dlg 2"="DejaVu Sans"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="DejaVu Sans"
"MS Shell Dlg 2"="DejaVu Sans"

[HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics]
"CaptionFont"=hex:$logfont
"SmCaptionFont"=hex:$logfont
"MenuFont"=hex:$logfont
"StatusFont"=hex:$logfont
"MessageFont"=hex:$logfont
"IconFont"=hex:$logfont

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:$(printf %08x "$dpi")

[HKEY_CURRENT_CONFIG\Software\Fonts]
"LogPixels"=dword:$(printf %08x "$dpi")
REG
if [ "$scheme" = high-contrast ]; then
    cat >> "$reg" <<'REG'

[HKEY_CURRENT_USER\Control Panel\Colors]
"ActiveBorder"="0 0 0"
"ActiveTitle"="26 235 255"
"AppWorkspace"="0 0 0"
"Background"="0 0 0"
"ButtonAlternateFace"="0 0 0"
"ButtonDkShadow"="255 255 255"
"ButtonFace"="0 0 0"
"ButtonHilight"="255 255 255"
"ButtonLight"="255 255 255"
"ButtonShadow"="255 255 255"
"ButtonText"="255 255 255"
"GradientActiveTitle"="26 235 255"
"GradientInactiveTitle"="0 0 0"
"GrayText"="63 242 63"
"Hilight"="26 235 255"
"HilightText"="0 0 0"
"HotTrackingColor"="255 255 0"
"InactiveBorder"="0 0 0"
"InactiveTitle"="0 0 0"
"InactiveTitleText"="255 255 255"
"InfoText"="255 255 255"
"InfoWindow"="0 0 0"
"Menu"="0 0 0"
"MenuBar"="0 0 0"
"MenuHilight"="26 235 255"
"MenuText"="255 255 255"
"Scrollbar"="0 0 0"
"TitleText"="0 0 0"
"Window"="0 0 0"
"WindowFrame"="255 255 255"
"WindowText"="255 255 255"

[HKEY_CURRENT_USER\Control Panel\Accessibility\HighContrast]
"Flags"="127"
"High Contrast Scheme"="High Contrast Black"
REG
fi
wine regedit /S "$reg" >/dev/null 2>&1
wineserver -w
touch "$prefix/.tavorin-ready"
echo "Wine prefix made in $(( $(date +%s) - start )) s: $prefix"
