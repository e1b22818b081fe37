#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each Windows program that ships, read back with objdump: tavorin.exe in the
# zip, tavorin.exe as the installer puts it in place and its uninstaller
# (installed under Wine for this), and the installer.
# - What each imports at start: every DLL must be among Windows' KnownDLLs,
#   which come from System32 whatever the folder, or an API set, a name that
#   the loader maps to System32's DLLs; the installers' comctl32 is taken
#   from WinSxS instead, by the Common Controls 6.0 dependency of their
#   manifest, which must be there.
# - tavorin.exe: its entry point is the program's own (startup.cpp), which
#   sets the DLL search to System32 before the C runtime starts; the DLLs it
#   delay-loads, whose import address tables must stay writable for the
#   delay-load helper (in .didat, not in .idata, read-only since binutils
#   2.44); its hardening (hardening.sh pe), the stack protector in its
#   own code among it.
# - The installer and the uninstaller are NSIS's stub, which restricts its own
#   loads to System32 (SetDefaultDllDirectories) and preloads the DLLs it
#   needs from there; that planted-dlls.sh shows at work.
# Usage: shipped-exes.sh <wine prefix> <work folder> <Windows build folder> <version> <objdump> <wrestool>
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 work=$2 build=$3 version=$4 objdump=$5 wrestool=$6
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }
rm -rf "$work" "$prefix"; mkdir -p "$work"
known=$(grep -v '^#' "$here/known-dlls.txt")
exe=$build/tavorin.exe map=$build/tavorin.map

# The installed files.
"$here/wine-prefix.sh" "$prefix" 96 >/dev/null || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine "$build/tavorin-$version-win64.exe" /S /CurrentUser; wineserver -w
dir=$(find "$prefix/drive_c/users" -type d -path '*/Programs/Tavorin' | head -n 1)
ok "the installer installs the program (${dir#"$prefix"/})" "$([ -f "$dir/tavorin.exe" ] && [ -f "$dir/Uninstall.exe" ]; echo $?)"
unzip -q -o "$build/tavorin-$version-win64.zip" -d "$work/zip"
zipped=$(find "$work/zip" -name tavorin.exe | head -n 1)

imports() { # exe: the DLLs it imports at start, in lower case
    "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u
}
# The pieces of the delay-loaded DLLs' import address tables in the link map:
# "address size" of each input section *$5 of a delay-import library.
delay_tables() {
    awk '$1 ~ /\$5$/ && NF == 4 && $2 ~ /^0x/ && $4 ~ /delay-import\/lib[a-z0-9_]+\.a\(/ && $3 != "0x0" { print $2, $3 }' "$map"
}
# For each "address size" on standard input: "address section writable|read-only",
# or "address -" outside every section (objdump -h: the flags of each section).
in_sections() { # exe
    local sections
    sections=$("$objdump" -h -w "$1" | awk '$1 ~ /^[0-9]+$/ && NF >= 7 {
        print $2, $3, $4, (index($0, "READONLY") ? "read-only" : "writable") }')
    local at size name len vma flags found
    while read -r at size; do
        found=0
        while read -r name len vma flags; do
            if [ $((at)) -ge $((16#$vma)) ] && [ $((at + size)) -le $((16#$vma + 16#$len)) ]; then
                echo "$at $name $flags"; found=1; break
            fi
        done <<<"$sections"
        [ "$found" -eq 1 ] || echo "$at -"
    done
}
read_back() { # description, exe, kind (program or stub)
    local what=$1 file=$2 kind=$3 headers dlls others entry base lc manifest
    echo "== $what"
    headers=$("$objdump" -p "$file") || { ok "$what: objdump reads it" 1; return; }
    dlls=$(imports "$file")
    echo "    imports: $(tr '\n' ' ' <<<"$dlls")"
    others=$(grep -vxFf <(echo "$known") <<<"$dlls")
    # API sets are names, not files: the loader maps them to System32's DLLs.
    local sets
    sets=$(grep -E '^(api|ext)-ms-win-[a-z0-9-]+\.dll$' <<<"$others")
    if [ -n "$sets" ]; then
        echo "    API sets, which the loader resolves to System32's DLLs: $(tr '\n' ' ' <<<"$sets")"
        others=$(grep -vxFf <(echo "$sets") <<<"$others")
    fi
    manifest=$("$wrestool" -x --raw -t 24 "$file" 2>/dev/null)
    if [ "$kind" = stub ] && [ "$others" = comctl32.dll ]; then
        grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest"
        ok "$what: comctl32.dll comes from WinSxS (its manifest's Common Controls 6.0 dependency)" $?
        others=""
    fi
    ok "$what: imports only KnownDLLs at start${others:+; not among them: $(tr '\n' ' ' <<<"$others")}" "$([ -n "$dlls" ] && [ -z "$others" ]; echo $?)"
    lc=$(awk '/^Entry a / { print $3 "/" $4 }' <<<"$headers")
    echo "    load configuration directory (RVA/size): $lc$([ "$lc" = 0000000000000000/00000000 ] && echo ', none')"
    if [ "$kind" = program ]; then
        cmp -s "$file" "$exe"; ok "$what: the build's tavorin.exe, to the bit" $?
        entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' <<<"$headers")
        base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$headers")
        local at startup
        at=$(printf '%x' $((16#$base + 16#$entry)))
        startup=$(awk '$2 == "tavorinStartup" { print $1 }' "$map" | sed 's/^0x0*//')
        [ -n "$startup" ] && [ "$at" = "$startup" ]
        ok "$what: its entry point (0x$at) is the program's own tavorinStartup, ahead of the C runtime" $?
        local delayed
        delayed=$(grep -oE 'delay-import/lib[a-z0-9_]+\.a\(' "$map" | sed 's|.*/lib||; s|\.a($||' | sort -u | tr '\n' ' ')
        [ -n "$delayed" ]; ok "$what: delay-loads ${delayed:-nothing}" "$([ -n "$delayed" ]; echo $?)"
        # The delay-load helper writes each function's address into the
        # delay-loaded DLLs' import address tables at its first call: those
        # must lie in a section that stays writable once the loader is done.
        local tables where
        tables=$(delay_tables)
        where=$(in_sections "$file" <<<"$tables")
        echo "    delay-load tables: $(wc -l <<<"$tables") pieces, in $(awk '{ print $2 " (" $3 ")" }' <<<"$where" | sort -u | tr '\n' ' ')"
        local unwritable
        unwritable=$(awk '$3 != "writable" { printf " (not so at %s, in %s)", $1, $2; exit }' <<<"$where")
        ok "$what: the delay-loaded DLLs' import address tables are writable$unwritable" \
            "$([ -n "$tables" ] && [ -z "$unwritable" ]; echo $?)"
        "$here/../packaging/hardening.sh" pe "$file" "$objdump" "$map" "$build/compile_commands.json" | sed 's/^/    /'
        ok "$what: hardening.sh pe" "${PIPESTATUS[0]}"
    else
        grep -aq 'SetDefaultDllDirectories' "$file"
        ok "$what: NSIS's stub, which asks for SetDefaultDllDirectories at start" $?
        local chars
        chars=$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$headers")
        if grep -aq '__stack_chk_fail\|stack smashing detected' "$file"; then
            echo "    a stack protector: yes"
        else
            echo "    note: no stack protector in NSIS's stub (NSIS builds it without one); DllCharacteristics 0x$chars"
        fi
    fi
}
read_back "tavorin.exe in the zip" "$zipped" program
read_back "tavorin.exe as installed" "$dir/tavorin.exe" program
read_back "the installer" "$build/tavorin-$version-win64.exe" stub
read_back "the uninstaller as installed" "$dir/Uninstall.exe" stub
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ] && rm -rf "$work"
[ "$fail" -eq 0 ]
