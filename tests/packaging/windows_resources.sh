#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the Windows resources back and checks the manifest they carry by
# XPath: from the resource script compiled with the MinGW resource compiler,
# or from a built executable, which is also checked as a PE image.
# Usage: windows_resources.sh res <tavorin.rc> <winres_check> <version> <windres>
#        windows_resources.sh exe <tavorin.exe> <winres_check> <version> <objdump>
set -u
mode=$1 input=$2 checker=$3 version=$4 tool=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pass=0 fail=0
ok() { # description, status
    if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi
}

case "$mode" in
res)
    "$tool" --preprocessor=cpp --preprocessor-arg=-DTAVORIN_RC_MANIFEST -I "$(dirname "$input")" \
        -O res -i "$input" -o "$work/tavorin.res" || { echo "windres failed"; exit 1; }
    resources=$work/tavorin.res ;;
exe)
    resources=$input
    headers=$("$tool" -p "$input") || { echo "objdump cannot read $input"; exit 1; }
    grep -q 'file format pei-x86-64' <<<"$headers"; ok "a 64-bit x86 PE image" $?
    grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]+\(Windows GUI\)' <<<"$headers"; ok "the Windows GUI subsystem" $?
    dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
    echo "imports: $(tr '\n' ' ' <<<"$dlls")"
    # Windows' own DLLs, present on every installation since Windows 10.
    system='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|imm32|winmm|ws2_32|uxtheme|dwmapi|shcore|shlwapi|version|netapi32|userenv|wtsapi32|setupapi|d3d9|d3d11|dxgi|dwrite|d2d1|opengl32|mpr|authz|rpcrt4|crypt32|bcrypt|uiautomationcore|msvcrt|api-ms-win-[a-z0-9-]+)\.dll$'
    others=$(grep -Ev "$system" <<<"$dlls")
    [ -n "$dlls" ] && [ -z "$others" ]; status=$?
    ok "imports only Windows system DLLs${others:+ (not: $(tr '\n' ' ' <<<"$others"))}" $status
    # The icon once more, through icoutils' own reader of PE resources.
    wrestool -x --type=group_icon --name=IDI_ICON1 -o "$work/icon.ico" "$input" 2>/dev/null
    sizes=$(icotool -l "$work/icon.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
    [ "$sizes" = "16 24 32 48 128 256 " ]; ok "wrestool and icotool read the icon group at 16 to 256 px ($sizes)" $?
    ;;
*) echo "usage: see the head of $0"; exit 2 ;;
esac

report=$("$checker" "$resources" "$work/manifest.xml" "$version")
status=$?
grep -v ' passed, ' <<<"$report"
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

checks=$(tail -n 1 <<<"$report")
cpass=${checks%% passed*}; cfail=${checks#*passed, }; cfail=${cfail%% failed*}
echo "$((pass + cpass)) passed, $((fail + cfail)) failed"
[ "$status" -eq 0 ] && [ "$fail" -eq 0 ]
