#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine, as its users meet it:
# - what it is: a 64-bit program in French only, with a version block and a
#   manifest of its own, that asks for administrator rights only where the
#   user has them;
# - its pages, read back from the screen: the welcome, the licence, the
#   choice between this user and all users;
# - a silent install for this user, then one for all users: the files, the
#   Start menu entry and the entry among installed programs, value by value;
#   the installed program starts; the uninstaller leaves nothing behind;
# - an upgrade over an older version (built here by CPack with a lower
#   version number): its prompt, read back, then one program and one entry;
#   then the uninstaller by hand, its pages read back.
# Needs an X display (DISPLAY) with a window manager, which gives the
# upgrade's message box the keyboard, ImageMagick, tesseract and wrestool.
# Usage: installer.sh <wine prefix> <installer.exe> <version> <build folder> <screenshots folder> <cpack>
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 installer=$2 version=$3 build=$4 shots=$5 cpack=$6
# A prefix of its own, new each run: what an earlier run installed would count.
rm -rf "$prefix"
"$here/wine-prefix.sh" "$prefix" "${TAVORIN_WINE_DPI:-96}" || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$shots"; mkdir -p "$shots"

pass=0 fail=0
ok() { # description, status
    if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi
}
c=$prefix/drive_c
user_dir="$c/users/$(id -un)"
key='Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tavorin'
# The uninstall entry in a registry file (system.reg: all users, user.reg:
# this user), as "name"=value lines.
entry() { awk -v key="[$key]" 'index($0, key) == 1 { on = 1; next } /^\[/ { on = 0 } on && /^"/' "$prefix/$1"; }
shortcuts() { find "$c" -name 'Tavorin.lnk' -path '*Start Menu*' 2>/dev/null; }
# Every trace of the program: its folders, shortcuts and entries.
traces() {
    find "$c" -path "$c/windows" -prune -o \( -iname 'tavorin*' -o -name 'Uninstall.exe' \) -print 2>/dev/null
    entry system.reg | sed 's/^/HKLM: /'; entry user.reg | sed 's/^/HKCU: /'
}
# The traces an uninstall leaves once it is over, for 30 s at most: the
# uninstaller removes its own file from a copy of itself that outlives it.
traces_left() {
    local left
    for _ in $(seq 60); do left=$(traces); [ -z "$left" ] && break; sleep 0.5; wineserver -w; done
    printf '%s' "$left"
}

# What it is.
nsi=$(find "$build/_CPack_Packages" -name project.nsi | head -n 1)
langs=$(grep -o 'MUI_LANGUAGE "[A-Za-z]*"' "$nsi" | sort -u | tr '\n' ' ')
[ "$langs" = 'MUI_LANGUAGE "French" ' ]; ok "the installer speaks French only ($langs)" $?
# (file 5.44 says "PE32+ executable (GUI) x86-64, for MS Windows", 5.46
# "PE32+ executable for MS Windows 6.00 (GUI), x86-64".)
kind=$(file -b "$installer")
grep -q '^PE32+ executable' <<<"$kind" && grep -q '(GUI)' <<<"$kind" && grep -qw 'x86-64' <<<"$kind"
ok "a 64-bit Windows program, like the one it installs ($kind)" $?
block=$(wrestool -x --raw -t 16 "$installer" 2>/dev/null | tr -d '\0')
for pair in "CompanyName|Tavorin" "ProductName|Tavorin" "FileDescription|Installation de Tavorin" \
            "FileVersion|$version" "ProductVersion|$version" "LegalCopyright|Copyright (C) "; do
    grep -qF "${pair%%|*}${pair#*|}" <<<"$block"; ok "its version block: ${pair%%|*} \"${pair#*|}\"" $?
done
manifest=$(wrestool -x --raw -t 24 "$installer" 2>/dev/null)
grep -q '<assemblyIdentity [^>]*name="Tavorin.Installation"' <<<"$manifest" &&
    grep -q '<description>Installation de Tavorin</description>' <<<"$manifest"
ok "its manifest is in the program's name" $?
grep -q 'requestedExecutionLevel level="highestAvailable"' <<<"$manifest"
ok "it asks for administrator rights only of a user who has them (highestAvailable)" $?
wrestool -l -t 14 "$installer" 2>/dev/null | grep -q group_icon; ok "it carries the program's icon" $?

# The screen as tesseract reads it, saved as the named screenshot: the
# whole screen, in black and white, then each of the installer's windows
# alone (a message box reads better apart from the page behind it).
screen_text() { # name
    import -window root "$shots/$1.png" 2>/dev/null || return 0
    convert "$shots/$1.png" -colorspace Gray -resize 300% -threshold 60% png:- | tesseract -l fra+eng - - 2>/dev/null
    local id
    for id in $(xdotool search --onlyvisible --name 'Tavorin' 2>/dev/null); do
        import -window "$id" png:- 2>/dev/null | convert - -colorspace Gray -resize 300% png:- |
            tesseract -l fra+eng - - 2>/dev/null
    done
}
# Reads the screen until it shows every pattern given, for 60 s at most;
# the text in $text.
text=""
wait_text() { # screenshot name, pattern...
    local name=$1 until=$(( $(date +%s) + 60 )) p missing
    shift
    while :; do
        text=$(screen_text "$name")
        missing=0
        for p in "$@"; do grep -q "$p" <<<"$text" || missing=1; done
        [ "$missing" -eq 0 ] && return 0
        [ "$(date +%s)" -lt "$until" ] || { echo "    the screen, read back ($shots/$name.png):"; grep -v '^\s*$' <<<"$text" | sed 's/^/    | /'; return 1; }
        sleep 0.5
    done
}

. "$here/window-shows.sh"

# The pages, each once it shows, then Return for "Suivant" / "J'accepte".
wine "$installer" & setup=$!
window_shows 60 '^Installation de Tavorin$'; ok "the installer opens its window, \"Installation de Tavorin\"" $?
wait_text welcome 'Bienvenue'; ok "its first page welcomes the user (\"Bienvenue\")" $?
xdotool key Return
wait_text licence 'Licence utilisateur' 'GNU GENERAL PUBLIC LICENSE' 'Version 3'
ok "the next page is the licence: \"Licence utilisateur\", the GNU GPL version 3" $?
xdotool key Return
wait_text users 'Installer pour tous les utilisateurs' 'Installer seulement pour moi'
ok "then the choice: \"Installer pour tous les utilisateurs\" or \"Installer seulement pour moi\"" $?
wineserver -k; wait $setup 2>/dev/null
[ -z "$(traces)" ]; ok "leaving there installs nothing" $?

# A silent install, checked, started, uninstalled. <mode> is CurrentUser or AllUsers.
install_and_remove() { # mode, folder, registry file, Start menu folder, description
    local mode=$1 dir=$2 regfile=$3 menu=$4 who=$5 reg win_dir lnk quiet
    wine "$installer" /S "/$mode"; wineserver -w
    [ -f "$dir/tavorin.exe" ] && cmp -s "$dir/tavorin.exe" "$build/tavorin.exe"
    ok "$who: tavorin.exe in ${dir#"$c"/}" $?
    [ -f "$dir/Uninstall.exe" ]; ok "$who: its uninstaller beside it" $?
    cmp -s "$dir/LICENSE.txt" "$build/LICENSE.txt" && cmp -s "$dir/THIRD-PARTY-NOTICES.txt" "$build/THIRD-PARTY-NOTICES.txt"
    ok "$who: LICENSE.txt and THIRD-PARTY-NOTICES.txt beside it" $?
    lnk=$(shortcuts)
    [ "$lnk" = "$menu/Tavorin.lnk" ]; ok "$who: one Start menu entry, ${menu#"$c"/}/Tavorin.lnk (${lnk#"$c"/})" $?
    grep -aq 'tavorin.exe' <<<"$(tr -d '\0' <"$lnk" 2>/dev/null)"; ok "$who: the entry starts tavorin.exe" $?
    reg=$(entry "$regfile")
    echo "    the entry among installed programs ($regfile):"; sed 's/^/    | /' <<<"$reg"
    win_dir=$(sed 's|^.*/drive_c|C:|; s|/|\\\\\\\\|g' <<<"$dir")
    local expected=(
        "\"DisplayName\"=\"Tavorin\""
        "\"DisplayIcon\"=\"$win_dir\\\\\\\\tavorin.exe\""
        "\"DisplayVersion\"=\"$version\""
        "\"Publisher\"=\"Tavorin\""
        "\"InstallLocation\"=\"$win_dir\""
        "\"URLInfoAbout\"=\"https://[^\"]+\""
        "\"HelpLink\"=\"https://[^\"]+\""
        "\"NoModify\"=dword:00000001"
        "\"NoRepair\"=dword:00000001"
        "\"UninstallString\"=\"\\\\\"$win_dir\\\\\\\\Uninstall.exe\\\\\" /$mode\""
        "\"EstimatedSize\"=dword:[0-9a-f]{8}")
    local line
    for line in "${expected[@]}"; do
        grep -Eqx -- "$line" <<<"$reg"; ok "$who: ${line%%=*} as expected" $?
    done
    local kib=$(( 16#$(sed -n 's/^"EstimatedSize"=dword://p' <<<"$reg") ))
    local real=$(du -sk --apparent-size "$dir" | cut -f1)
    [ "$kib" -ge $(( real * 9 / 10 )) ] && [ "$kib" -le $(( real * 11 / 10 + 4 )) ]
    ok "$who: EstimatedSize is the folder's size ($kib KiB, the folder $real KiB)" $?
    [ -z "$(entry "$([ "$regfile" = system.reg ] && echo user.reg || echo system.reg)")" ]
    ok "$who: no entry for the other users" $?

    if [ "$mode" = CurrentUser ]; then
        wine "$dir/tavorin.exe" & local pid=$!
        window_shows 60 '^Tavorin !$'
        ok "the installed program starts and shows its window" $?
        wineserver -k; wait $pid 2>/dev/null
    fi

    quiet=$(sed -n 's/^"QuietUninstallString"="\\"\(.*\)\\" \(.*\)"$/\1|\2/p' <<<"$reg" | sed 's/\\\\/\\/g')
    [ -n "$quiet" ]; ok "$who: a silent uninstall command ($quiet)" $?
    # shellcheck disable=SC2086 # the switches, split as Windows would
    wine "${quiet%%|*}" ${quiet#*|}; wineserver -w
    local left
    left=$(traces_left)
    [ -z "$left" ]; ok "$who: the uninstaller leaves no file, shortcut or registry entry" $?
    [ -z "$left" ] || sed 's/^/    left: /' <<<"$left"
}
install_and_remove CurrentUser "$user_dir/AppData/Local/Programs/Tavorin" user.reg \
    "$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" "for this user"
install_and_remove AllUsers "$c/Program Files/Tavorin" system.reg \
    "$c/ProgramData/Microsoft/Windows/Start Menu/Programs" "for all users"

# An upgrade: an older version installed for all users, then this installer
# run by hand over it.
old_version=0.9.0.0
old=$shots/old
# (zlib, which packs five times faster than the release's lzma)
if (cd "$build" && TZ=UTC "$cpack" -G NSIS -B "$old" -D CPACK_PACKAGE_VERSION=$old_version \
        -D CPACK_PACKAGE_FILE_NAME=tavorin-$old_version-win64 -D CPACK_NSIS_COMPRESSOR=zlib \
        >"$shots/old-cpack.log" 2>&1); then
    ok "an installer of version $old_version, built by CPack" 0
else
    ok "an installer of version $old_version, built by CPack" 1; tail -n 20 "$shots/old-cpack.log"
fi
wine "$old/tavorin-$old_version-win64.exe" /S /AllUsers; wineserver -w
grep -qx "\"DisplayVersion\"=\"$old_version\"" <<<"$(entry system.reg)"; ok "version $old_version installed" $?
wine "$installer" & setup=$!
window_shows 60 '^Installation de Tavorin'
wait_text upgrade-welcome 'Bienvenue' && xdotool key Return
wait_text upgrade-licence 'GNU GENERAL PUBLIC LICENSE' && xdotool key Return
# The users of the installed version are already chosen.
wait_text upgrade-users 'Installer pour tous les utilisateurs' && xdotool key Return
wait_text upgrade-prompt "Tavorin $old_version est déjà installé" 'remplacer par la version' "$version"
ok "the upgrade asks first: \"Tavorin $old_version est déjà installé … le remplacer par la version $version\"" $?
xdotool key Return
wait_text upgrade-folder "Program Files" && xdotool key Return
wait_text upgrade-done 'Fin de l.installation' 'Fermer'
ok "the upgrade ends on its last page (\"Fin de l'installation\")" $?
xdotool key Return
wait $setup 2>/dev/null; wineserver -w
reg=$(entry system.reg)
grep -qx "\"DisplayVersion\"=\"$version\"" <<<"$reg" && [ "$(grep -c '^"DisplayName"' <<<"$reg")" -eq 1 ] &&
    [ -z "$(entry user.reg)" ]
ok "after the upgrade, one entry, of version $version" $?
[ "$(find "$c" -path "$c/windows" -prune -o -name tavorin.exe -print | wc -l)" -eq 1 ] &&
    cmp -s "$c/Program Files/Tavorin/tavorin.exe" "$build/tavorin.exe"
ok "and one program, the new one, where the old one was" $?
[ "$(shortcuts | wc -l)" -eq 1 ]; ok "and one Start menu entry" $?
# The uninstaller by hand, as from Apps & Features: its pages in French too.
wine "$c/Program Files/Tavorin/Uninstall.exe" & setup=$!
wait_text uninstall-confirm 'Désinstaller Tavorin' 'Supprimer Tavorin de votre ordinateur'
ok "the uninstaller asks first: \"Désinstaller Tavorin\", \"Supprimer Tavorin de votre ordinateur\"" $?
xdotool key Return
wait_text uninstall-done 'Désinstallation terminée' 'Fermer'
ok "and ends on \"Désinstallation terminée\"" $?
xdotool key Return
wait $setup 2>/dev/null; wineserver -w
left=$(traces_left)
[ -z "$left" ]; ok "after which nothing is left" $?
[ -z "$left" ] || sed 's/^/    left: /' <<<"$left"
echo "screenshots: $shots"
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
