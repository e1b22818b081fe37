#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release and prints their tables.
# Usage: bench/run.sh [start-up runs] [games] [games of the evening] [an earlier build-bench folder]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTAVORIN_BENCHMARKS=ON >/dev/null
cmake --build build-bench --target bench_startup_tavorin bench_startup_bare bench_startup_label bench_startup_runner bench_handlers bench_evening bench_steps bench_fullscreen bench_hall bench_keyframe bench_cells tavorin
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
runs=${1:-15}
games=${2:-60}
evening=${3:-1000}
earlier=()
if [ -n "${4:-}" ]; then
    earlier=("$4/bench/bench_startup_tavorin")
fi
echo "$(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo '?')"
echo
xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/bench_startup_runner "$runs" \
    build-bench/bench/bench_startup_tavorin build-bench/bench/bench_startup_bare build-bench/tavorin \
    build-bench/bench/bench_startup_label "${earlier[@]}"
echo
xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/bench_handlers "$games"
echo
xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/bench_evening "$evening"
echo
build-bench/bench/bench_hall
echo
taskset -c 0,1 build-bench/bench/bench_keyframe
echo
bench/steps.sh build-bench
echo
# From F11 to the first whole frame, on a screen of 3840 x 2160 under openbox.
xvfb-run -a -s "-screen 0 3840x2160x24" sh -c 'openbox --sm-disable 2>/dev/null & sleep 2; build-bench/bench/bench_fullscreen 10'
echo
# The memory full screen with a new game's blank board, at scales 1.5 and 2.
for scale in 1.5 2; do
    QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=offscreen:configfile=bench/cells-screen.json build-bench/bench/bench_cells
done
