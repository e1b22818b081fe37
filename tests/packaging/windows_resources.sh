#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW resource compiler, reads
# the result back, and checks the manifest it carries by XPath.
# Usage: windows_resources.sh <windres> <tavorin.rc> <winres_check> <version>
set -u
windres=$1 rc=$2 checker=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$windres" --preprocessor=cpp --preprocessor-arg=-DTAVORIN_RC_MANIFEST -I "$(dirname "$rc")" \
    -O res -i "$rc" -o "$work/tavorin.res" || { echo "windres failed"; exit 1; }
report=$("$checker" "$work/tavorin.res" "$work/manifest.xml" "$version")
status=$?
grep -v ' passed, ' <<<"$report"
[ -s "$work/manifest.xml" ] || { echo "no manifest read back"; exit 1; }

pass=0 fail=0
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
