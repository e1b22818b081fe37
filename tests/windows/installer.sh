#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine: a silent install puts the program, its
# uninstaller and the Start menu entry in place and registers the
# uninstaller; the installed program starts; the silent uninstall takes all
# of it away again. Before that, the installer run by hand shows the licence
# on a page of its own, read from a screenshot. Needs an X display (DISPLAY),
# ImageMagick and tesseract.
# Usage: installer.sh <wine prefix> <installer.exe> <version> <build folder> <screenshot.png>
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 installer=$2 version=$3 build=$4 shot=$5
"$here/wine-prefix.sh" "$prefix" "${TAVORIN_WINE_DPI:-96}" || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

pass=0 fail=0
ok() { # description, status
    if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi
}
c=$prefix/drive_c
dir="$c/Program Files/Tavorin"
uninstall_key='Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tavorin'
# The uninstaller's registry entry, as "name"="value" lines.
entry() { awk -v key="[$uninstall_key]" 'index($0, key) == 1 { on = 1; next } /^\[/ { on = 0 } on' "$prefix/system.reg"; }
shortcuts() { find "$c" -name 'Tavorin.lnk' -path '*Start Menu*' 2>/dev/null; }

nsi=$(find "$build/_CPack_Packages" -name project.nsi | head -n 1)
langs=$(grep -o 'MUI_LANGUAGE "[A-Za-z]*"' "$nsi" | sort -u | tr '\n' ' ')
[ "$langs" = 'MUI_LANGUAGE "French" ' ]; ok "the installer speaks French only ($langs)" $?

file -b "$installer" | grep -q '^PE32+ executable (GUI) x86-64'; ok "a 64-bit Windows program, like the one it installs" $?

# The screen as tesseract reads it.
screen_text() {
    import -window root "$shot" 2>/dev/null || return 0
    convert "$shot" -colorspace Gray -resize 300% -threshold 60% png:- | tesseract - - 2>/dev/null
}
# Reads the screen until it shows the pattern, for 60 s at most; the text in $text.
text=""
wait_text() {
    local until=$(( $(date +%s) + 60 ))
    while :; do
        text=$(screen_text)
        grep -q "$1" <<<"$text" && return 0
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.5
    done
}

# The licence page: the welcome page, once it shows, then Return ("Suivant").
wine "$installer" & setup=$!
title=$(timeout 60 xdotool search --sync --onlyvisible --name '^Installation de Tavorin' getwindowname 2>/dev/null | head -n 1)
[ "$title" = "Installation de Tavorin" ]; ok "the installer opens its window, \"Installation de Tavorin\"" $?
wait_text 'Bienvenue'; ok "its first page welcomes the user (\"Bienvenue\")" $?
xdotool key Return
wait_text 'GNU GENERAL PUBLIC LICENSE'
echo "    the screen, read back ($shot):"; grep -v '^\s*$' <<<"$text" | sed 's/^/    | /'
grep -q 'Licence utilisateur' <<<"$text" && grep -q 'GNU GENERAL PUBLIC LICENSE' <<<"$text" &&
    grep -q 'Version 3' <<<"$text"
ok "the next page is the licence: \"Licence utilisateur\", the GNU GPL version 3" $?
wineserver -k; wait $setup 2>/dev/null
[ ! -e "$dir" ]; ok "leaving there installs nothing" $?

wine "$installer" /S; wineserver -w
[ -f "$dir/tavorin.exe" ] && cmp -s "$dir/tavorin.exe" "$build/tavorin.exe"
ok "the silent install puts tavorin.exe in Program Files\\Tavorin" $?
[ -f "$dir/Uninstall.exe" ]; ok "and its uninstaller" $?
cmp -s "$dir/LICENSE.txt" "$build/LICENSE.txt" && cmp -s "$dir/THIRD-PARTY-NOTICES.txt" "$build/THIRD-PARTY-NOTICES.txt"
ok "and beside it LICENSE.txt and THIRD-PARTY-NOTICES.txt" $?
lnk=$(shortcuts)
[ -n "$lnk" ]; ok "a Start menu entry \"Tavorin\" (${lnk#"$c"/})" $?
grep -aq 'tavorin.exe' <<<"$(cat "$lnk" 2>/dev/null | tr -d '\0')"; ok "the entry starts tavorin.exe" $?
reg=$(entry)
grep -qx '"DisplayName"="Tavorin"' <<<"$reg"; ok "listed among installed programs as Tavorin" $?
grep -qx "\"DisplayVersion\"=\"$version\"" <<<"$reg"; ok "with version $version" $?
grep -qx '"Publisher"="Tavorin"' <<<"$reg"; ok "with its publisher" $?
grep -q '^"DisplayIcon"=".*tavorin\.exe' <<<"$reg"; ok "with the program's icon" $?
grep -q '^"UninstallString"=".*Uninstall\.exe' <<<"$reg"; ok "with its uninstaller" $?

wine "$dir/tavorin.exe" & pid=$!
xdotool search --sync --onlyvisible --name '^Tavorin !$' >/dev/null & search=$!
( sleep 60; kill $search 2>/dev/null ) & timer=$!
wait $search; started=$?
kill $timer 2>/dev/null
ok "the installed program starts and shows its window" $started
wineserver -k; wait $pid 2>/dev/null

wine "$dir/Uninstall.exe" /S; wineserver -w
for _ in $(seq 60); do [ -e "$dir" ] || break; sleep 1; wineserver -w; done
[ ! -e "$dir" ]; ok "the silent uninstall removes the program's folder" $?
[ -z "$(shortcuts)" ]; ok "and the Start menu entry" $?
[ -z "$(entry)" ]; ok "and the entry among installed programs" $?
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
