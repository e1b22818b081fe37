#!/usr/bin/env bash
# Installs what is missing, builds Tavorin with its tests and runs them all:
# once as shipped (with valgrind, the packaging checks and the Windows build
# under Wine), once built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh test
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# The Windows build first: the Linux suites check its executable and installer.
tools/build-windows.sh --tests

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIN_WERROR=ON -DBUILD_TESTING=ON -DTAVORIN_ALL_TESTS=ON \
    -DTAVORIN_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2

# The game's suites built for Windows, on Wine.
ctest --test-dir build-windows --output-on-failure

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIN_WERROR=ON -DBUILD_TESTING=ON -DTAVORIN_ALL_TESTS=ON \
    -DTAVORIN_SANITIZE=address,undefined -DTAVORIN_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j2
