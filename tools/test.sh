#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tavorin with its tests and runs them all.
# Linux first: the program as shipped (with valgrind and the packaging checks
# on the Debian package), then built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Then the Windows build, which makes the static
# Qt for Windows the first time: the checks of its executable, installer and
# builds, and its suites under Wine. Every stage runs; the command fails if
# any test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh test
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
failed=()
stage() { echo; echo "=== $1"; }

stage "Linux: the Debian package, the build and its suites"
tools/build-deb.sh
deb=$PWD/build-deb/tavorin_$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)_$(dpkg --print-architecture).deb
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIN_WERROR=ON -DBUILD_TESTING=ON -DTAVORIN_ALL_TESTS=ON \
    -DTAVORIN_WINDOWS_BUILD="$PWD/build-windows" -DTAVORIN_DEB="$deb" >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2 -LE windows || failed+=("Linux")

stage "Linux, under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIN_WERROR=ON -DBUILD_TESTING=ON -DTAVORIN_ALL_TESTS=ON \
    -DTAVORIN_SANITIZE=address,undefined -DTAVORIN_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j2 || failed+=("sanitizers")

stage "Windows: the build, its executable, installer and reproducibility, and its suites under Wine"
tools/build-windows.sh --tests
ctest --test-dir build --output-on-failure -j2 -L windows || failed+=("Windows checks")
ctest --test-dir build-windows --output-on-failure || failed+=("Windows suites")

if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
echo "All stages passed."
