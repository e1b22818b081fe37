#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tavorin and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target tavorin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tavorin on a virtual X display."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/tavorin
fi
exec build/tavorin
