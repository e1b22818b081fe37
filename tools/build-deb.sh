#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds the Debian package of this source tree
# with debhelper (packaging/debian), into build-deb/ or the folder given: the
# source package (tavorin_<version>.dsc and its tarball) and
# tavorin_<version>_amd64.deb, with its debug symbols, .buildinfo and
# .changes beside it.
# Usage: tools/build-deb.sh [<output folder>]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build-deb}")
tools/setup-debian.sh deb
# The files' times are the commit's: two builds of one commit are the same
# to the bit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}

# The changelog holds the version, for the build as for the package.
version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)

# The package is built from a copy of the tree (what git tracks, and new
# files it does not ignore) with packaging/debian as its debian/ folder.
rm -rf "$out"
src=$out/src/tavorin-$version
mkdir -p "$src"
tools/copy-tree.sh "$root" "$src"
cp -r "$src/packaging/debian" "$src/debian"
# packaging/debian/control names the newest version of Debian's policy that
# the package has been checked against. A release whose policy is older
# (Debian 12's is 4.6.2) knows no such version, and its lintian says so: the
# source package built there names the newest one that the release's lintian
# knows, from lintian's own list of the policy's versions.
standards=$(sed -n 's/^Standards-Version: *//p' "$src/debian/control")
policy=/usr/share/lintian/data/debian-policy/releases.json
if [ -f "$policy" ]; then
    known=$(python3 -c 'import json, sys
versions = [tuple(map(int, r["version"].split(".")))[:3] for r in json.load(open(sys.argv[1]))["releases"]]
print(".".join(map(str, max(versions))))' "$policy")
    if dpkg --compare-versions "$known" lt "$standards"; then
        sed -i "s/^Standards-Version: .*/Standards-Version: $known/" "$src/debian/control"
        echo "Standards-Version: $known, this release's policy (packaging/debian/control has $standards)"
    fi
fi
find "$src" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The source package and the binary ones; the QtTest suites run in between
# unless DEB_BUILD_OPTIONS has nocheck.
(cd "$src" && dpkg-buildpackage -us -uc) > "$out/build.log" 2>&1 || {
    tail -n 60 "$out/build.log"; echo "dpkg-buildpackage failed; the whole log is $out/build.log" >&2; exit 1; }
mv "$out"/src/*.dsc "$out"/src/*.tar.* "$out"/src/*.deb "$out"/src/*.buildinfo "$out"/src/*.changes "$out"/
ls -l "$out"/*.dsc "$out"/*.deb
