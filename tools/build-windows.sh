#!/usr/bin/env bash
# Installs what is missing, builds the static Qt for Windows once (see
# cross-qt.sh), and cross-builds Tavorin with it into build-windows/:
# tavorin.exe, the installer tavorin-<version>-win64.exe and a portable .zip.
# With --tests, the build also has the suites that run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
tools/setup-debian.sh windows
qt=$(tools/cross-qt.sh)
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
# A build folder made with another Qt starts over.
if [ -f build-windows/CMakeCache.txt ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" build-windows/CMakeCache.txt; then
    rm -rf build-windows
fi

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVORIN_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/packaging/windows/mingw-w64-x86_64.cmake" \
    -DBUILD_TESTING=$tests -DTAVORIN_ALL_TESTS=$tests >/dev/null
cmake --build build-windows
(cd build-windows && cpack -G "NSIS;ZIP" >/dev/null)
ls -l build-windows/tavorin.exe build-windows/tavorin-*-win64.exe build-windows/tavorin-*-win64.zip
