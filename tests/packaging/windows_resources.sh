#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the Windows resources back with binutils' windres and icoutils'
# wrestool, and checks the manifest they carry by XPath: from the resource
# script compiled with the MinGW resource compiler (and linked into a DLL of
# resources alone, which the tools read like the program), or from a built
# executable, which is also checked as a PE image.
# Usage: windows_resources.sh res <tavorin.rc> <version> <MinGW binutils prefix, such as x86_64-w64-mingw32-> [<art folder>]
#        windows_resources.sh exe <tavorin.exe> <version> <MinGW binutils prefix, such as x86_64-w64-mingw32->
set -u
mode=$1 input=$2 version=$3 binutils=$4 art=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pass=0 fail=0
ok() { # description, status
    if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi
}

case "$mode" in
res)
    "${binutils}windres" --preprocessor=cpp --preprocessor-arg=-DTAVORIN_RC_MANIFEST -I "$(dirname "$input")" \
        -O coff -i "$input" -o "$work/tavorin.o" || { echo "windres failed"; exit 1; }
    "${binutils}ld" --dll -e 0 -o "$work/resources.dll" "$work/tavorin.o" || { echo "ld failed"; exit 1; }
    image=$work/resources.dll
    if [ -n "$art" ]; then
        # The icon file in art/ is the one icotool makes of the PNGs there.
        icotool -c -o "$work/expected.ico" $(for s in 16 24 32 48 128 256; do echo "-r $art/icons/tavorin-$s.png"; done)
        cmp -s "$work/expected.ico" "$art/tavorin.ico"
        ok "art/tavorin.ico is icotool's file of the six icon PNGs" $?
    fi ;;
exe)
    image=$input
    headers=$("${binutils}objdump" -p "$input") || { echo "objdump cannot read $input"; exit 1; }
    grep -q 'file format pei-x86-64' <<<"$headers"; ok "a 64-bit x86 PE image" $?
    grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]+\(Windows GUI\)' <<<"$headers"; ok "the Windows GUI subsystem" $?
    dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
    echo "imports: $(tr '\n' ' ' <<<"$dlls")"
    # Windows' own DLLs, present on every installation since Windows 10.
    system='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|imm32|winmm|ws2_32|uxtheme|dwmapi|shcore|shlwapi|version|netapi32|userenv|wtsapi32|setupapi|d3d9|d3d11|dxgi|dwrite|d2d1|opengl32|mpr|authz|rpcrt4|crypt32|bcrypt|uiautomationcore|msvcrt|api-ms-win-[a-z0-9-]+)\.dll$'
    others=$(grep -Ev "$system" <<<"$dlls")
    [ -n "$dlls" ] && [ -z "$others" ]; status=$?
    ok "imports only Windows system DLLs${others:+ (not: $(tr '\n' ' ' <<<"$others"))}" $status
    ;;
*) echo "usage: see the head of $0"; exit 2 ;;
esac

# The resources as windres writes them back as a script.
"${binutils}windres" -J coff -O rc -i "$image" -o "$work/back.rc" 2>"$work/windres.log"
read_back=$?
ok "windres reads the resources back" $read_back
[ $read_back -eq 0 ] || cat "$work/windres.log"
rc=$(cat "$work/back.rc")
value() { sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"\$/\1/p" <<<"$rc"; }
is() { # description, got, want
    if [ "$2" = "$3" ]; then ok "$1 \"$2\"" 0; else ok "$1 \"$2\", not \"$3\"" 1; fi
}
grep -q '^1 VERSIONINFO$' <<<"$rc"; ok "a version block" $?
grep -q '^    BLOCK "040c04b0"$' <<<"$rc"; ok "its strings in French, Unicode (040c04b0)" $?
is FileDescription "$(value FileDescription)" Tavorin
is ProductName "$(value ProductName)" Tavorin
is CompanyName "$(value CompanyName)" Tavorin
copyright=$(value LegalCopyright)
[[ $copyright == "Copyright (C) 20"*Tavorin*GPL-3.0-or-later* ]]; ok "LegalCopyright \"$copyright\"" $?
is FileVersion "$(value FileVersion)" "$version"
is ProductVersion "$(value ProductVersion)" "$version"
grep -q '^    VALUE "Translation", 0x40c, 1200$' <<<"$rc"; ok "the translation: French, Unicode" $?
numbers=${version//./, }
grep -qx " FILEVERSION $numbers" <<<"$rc" && grep -qx " PRODUCTVERSION $numbers" <<<"$rc"
ok "numeric file and product versions $numbers" $?
grep -qx ' FILEOS 0x40004' <<<"$rc" && grep -qx ' FILETYPE 0x1' <<<"$rc"; ok "a Windows NT application" $?

# The icon group and its images, through wrestool.
wrestool -x --type=group_icon --name=IDI_ICON1 -o "$work/icon.ico" "$image" 2>/dev/null
ok "an icon group named IDI_ICON1" $?
sizes=$(icotool -l "$work/icon.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 24 32 48 128 256 " ]; ok "icon sizes 16 to 256 ($sizes)" $?
pngs=0 images=0
while read -r id; do
    images=$((images + 1))
    width=$(icotool -l "$work/icon.ico" | sed -n "s/.*--index=$images --width=\([0-9]*\).*/\1/p")
    wrestool -x --raw --type=icon --name="$id" "$image" 2>/dev/null | file -b - |
        grep -q "^PNG image data, $width x $width," && pngs=$((pngs + 1))
done < <(wrestool -l --type=icon "$image" 2>/dev/null | sed -n 's/^--type=3 --name=\([0-9]*\) .*/\1/p')
[ "$images" -eq 6 ] && [ "$pngs" -eq "$images" ]; ok "every icon image is a PNG of its stated width ($pngs of $images)" $?

# The manifest, by XPath.
manifests=$(wrestool -l --type=24 "$image" 2>/dev/null)
[ "$(wc -l <<<"$manifests")" -eq 1 ] && grep -q '^--type=24 --name=1 ' <<<"$manifests"
ok "exactly one manifest, with id 1" $?
wrestool -x --raw --type=24 --name=1 -o "$work/manifest.xml" "$image" 2>/dev/null
[ -s "$work/manifest.xml" ] || { echo "no manifest read back"; exit 1; }

xpath() { # description, expression, expected
    local got
    got=$(xmllint --xpath "$2" "$work/manifest.xml" 2>/dev/null)
    if [ "$got" = "$3" ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1 (got '$got', want '$3')"; fail=$((fail + 1)); fi
}
xmllint --noout "$work/manifest.xml" && { echo "ok: the manifest is well-formed XML"; pass=$((pass + 1)); } \
    || { echo "FAILED: the manifest is not well-formed"; fail=$((fail + 1)); }
ws05='http://schemas.microsoft.com/SMI/2005/WindowsSettings'
ws16='http://schemas.microsoft.com/SMI/2016/WindowsSettings'
asm1='urn:schemas-microsoft-com:asm.v1'
asm3='urn:schemas-microsoft-com:asm.v3'
compat='urn:schemas-microsoft-com:compatibility.v1'
xpath "per-monitor DPI awareness" \
    "string(//*[local-name()='dpiAware' and namespace-uri()='$ws05'])" "true/pm"
xpath "DPI awareness PerMonitorV2" \
    "string(//*[local-name()='dpiAwareness' and namespace-uri()='$ws16'])" "PerMonitorV2"
xpath "Common Controls 6.0 dependency" \
    "count(/*[local-name()='assembly' and namespace-uri()='$asm1']/*[local-name()='dependency']/*[local-name()='dependentAssembly']/*[local-name()='assemblyIdentity' and @type='win32' and @name='Microsoft.Windows.Common-Controls' and @version='6.0.0.0' and @publicKeyToken='6595b64144ccf1df'])" "1"
xpath "requested execution level asInvoker" \
    "string(//*[local-name()='trustInfo' and namespace-uri()='$asm3']//*[local-name()='requestedExecutionLevel']/@level)" "asInvoker"
xpath "no UI access" \
    "string(//*[local-name()='requestedExecutionLevel']/@uiAccess)" "false"
for id in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
          4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
          8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    xpath "supported OS {$id}" \
        "count(//*[local-name()='compatibility' and namespace-uri()='$compat']/*[local-name()='application']/*[local-name()='supportedOS' and @Id='{$id}'])" "1"
done
xpath "five supported OS entries" "count(//*[local-name()='supportedOS'])" "5"
xpath "assembly version" "string(/*[local-name()='assembly']/*[local-name()='assemblyIdentity']/@version)" "$version"

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
