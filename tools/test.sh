#!/usr/bin/env bash
# Installs what is missing, builds Tavorin with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIN_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2
