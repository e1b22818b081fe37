#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the static Qt for Windows once (see
# cross-qt.sh), and cross-builds Tavorin with it into build-windows/:
# tavorin.exe, the installer tavorin-<version>-win64.exe and a portable .zip.
# With --tests, the build also has the suites that run under Wine. With
# TAVORIN_SIGN_PKCS12 naming a certificate, and its password in
# TAVORIN_SIGN_PASSWORD, the programs in the packages are signed.
# Usage: tools/build-windows.sh [--tests] [<build folder>]
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
[ "${1:-}" = --tests ] && { tests=ON; shift; }
build=${1:-build-windows}
# Files get the commit's time, not the build's: two builds of one commit are
# the same to the bit (rcc and the archives honour this).
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
tools/setup-debian.sh windows
qt=$(tools/cross-qt.sh)
tools/qt-attributions.sh "$qt"
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
# A build folder made with another Qt starts over.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVORIN_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/packaging/windows/mingw-w64-x86_64.cmake" \
    -DBUILD_TESTING=$tests -DTAVORIN_ALL_TESTS=$tests -DTAVORIN_SIGN_PKCS12="${TAVORIN_SIGN_PKCS12:-}" >/dev/null
cmake --build "$build"
# In UTC: the zip's DOS times are local times.
(cd "$build" && TZ=UTC cpack -G "NSIS;ZIP" >/dev/null)
ls -l "$build"/tavorin.exe "$build"/tavorin-*-win64.exe "$build"/tavorin-*-win64.zip
