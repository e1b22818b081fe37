#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tavorin's licence, as the sources and the packages state it: the GPL v3
# text at the root, the SPDX line in every source file, and the same licence
# in the AppStream metainfo and the Debian copyright file.
# Usage: licensing.sh <source folder> <built metainfo>
set -u
src=$1 metainfo=$2
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }
spdx='SPDX-License-Identifier: GPL-3.0-or-later'

head -n 2 "$src/LICENSE" | tr -s ' ' | grep -qx ' Version 3, 29 June 2007' &&
    grep -q 'GNU GENERAL PUBLIC LICENSE' "$src/LICENSE" &&
    grep -q 'END OF TERMS AND CONDITIONS' "$src/LICENSE"
ok "LICENSE is the GNU General Public License version 3, whole" $?

# Source files of every kind the tree has; pictures, data tables, the
# Debian control data and the documents are covered by debian/copyright.
cd "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files --cached --others --exclude-standard)
else
    files=$(find . -type f ! -path './build*' ! -path './.git/*' | sed 's|^\./||')
fi
missing=()
while IFS= read -r f; do
    [ -f "$f" ] || continue
    case "$f" in
        *.cpp|*.h|*.ui|*.qrc|*.qss|*.sh|*.py|*.cmake|*CMakeLists.txt|*.rc.in|*.manifest|*.xml.in|*.desktop|*.supp|*.6|.ci/run|packaging/debian/rules) ;;
        *) continue ;;
    esac
    head -n 3 "$f" | grep -qF "$spdx" || missing+=("$f")
done <<<"$files"
[ ${#missing[@]} -eq 0 ]
ok "every source file carries \"$spdx\"${missing:+ (not: ${missing[*]})}" $?

grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "$metainfo"
ok "the metainfo's project_license is GPL-3.0-or-later" $?
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null 2>&1
ok "appstreamcli validates the metainfo, pedantic" $?
grep -q '^License: GPL-3+$' packaging/debian/copyright &&
    ! grep -E '^License: ' packaging/debian/copyright | grep -vqx 'License: GPL-3+'
ok "debian/copyright gives every file GPL-3+" $?

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
