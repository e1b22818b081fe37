#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a Wine prefix for a test: a copy of a 64-bit prefix, booted once per
# screen DPI, in which Qt finds the fonts it asks for, and dialogs get the
# keyboard focus as on Windows. With "high-contrast", its colours are
# Windows' High Contrast Black scheme, with the high-contrast setting on.
# The booted prefixes are kept in TAVORIN_WINE_TEMPLATES (by default in the
# user's cache), one per Wine version, DPI and version of this script; a
# copy shares their unchanging files by hard links and has its own registry.
# Usage: wine-prefix.sh <prefix folder> [screen DPI, 96 by default] [high-contrast]
set -euo pipefail
prefix=$1 dpi=${2:-96} scheme=${3:-}
export WINEARCH=win64 WINEDEBUG=-all
# Wine's optional .NET and HTML engines are not needed, and asking for them
# would wait on a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$prefix/.tavorin-ready" ] && exit 0
start=$(date +%s)
key=$(cat <(wine --version 2>/dev/null) "$0" | sha256sum | cut -c1-12)
templates=${TAVORIN_WINE_TEMPLATES:-${XDG_CACHE_HOME:-$HOME/.cache}/tavorin/wine-prefixes}
template=$templates/$key-${dpi}dpi
mkdir -p "$templates"

# Registry settings, applied in the prefix $WINEPREFIX.
apply() {
    wine regedit /S "$1" >/dev/null 2>&1
    wineserver -w
}
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT

exec 9>"$template.lock"
flock 9
if [ ! -f "$template/.tavorin-ready" ]; then
rm -rf "$template"
mkdir -p "$template"
export WINEPREFIX=$template
# Those of another Wine or of an earlier version of this script go.
find "$templates" -mindepth 1 -maxdepth 1 ! -name "$key-*" -exec rm -rf {} +
wineboot --init >/dev/null 2>&1
face=$(printf 'Segoe UI' | iconv -t UTF-16LE | od -An -tx1 -v | tr -s ' \n' ' ')
logfont=$( (echo f4 ff ff ff 00 00 00 00 00 00 00 00 00 00 00 00 90 01 00 00 00 00 00 01 00 00 05 00 $face;
           printf "00 %.0s" $(seq 48)) | tr -s ' \n' '\n' | grep . | paste -sd, -)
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
apply "$reg"
touch "$template/.tavorin-ready"
echo "Wine prefix for $dpi DPI booted: $template"
fi

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -al "$template" "$prefix" 2>/dev/null || { rm -rf "$prefix"; cp -a "$template" "$prefix"; }
rm -f "$prefix/.tavorin-ready"
# What Wine rewrites in place is the copy's own.
for f in system.reg user.reg userdef.reg .update-timestamp; do
    [ -e "$template/$f" ] && cp --remove-destination -p "$template/$f" "$prefix/$f"
done
flock -u 9
export WINEPREFIX=$prefix
if [ "$scheme" = high-contrast ]; then
    cat > "$reg" <<'REG'
REGEDIT4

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
    apply "$reg"
fi
touch "$prefix/.tavorin-ready"
echo "Wine prefix made in $(( $(date +%s) - start )) s: $prefix"
