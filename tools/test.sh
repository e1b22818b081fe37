#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tavorin with its tests and runs them all.
# Linux first: the program as shipped (with valgrind and the packaging checks
# on the Debian package), then built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Then the Windows build, which makes the static
# Qt for Windows the first time: the checks of its executable and installer, and
# its suites under Wine, in one run. The sanitizer and Windows builds compile
# at the lowest priority while the suites before them run, in the time those
# leave free; so, after them, does the reproducibility test, which builds
# both once more. Every stage runs; the command fails if any test failed.
# With --linux, only the first stage: the Debian package and the Linux suites
# (tools/other-release.sh runs that on the other Debian release).
set -euo pipefail
cd "$(dirname "$0")/.."
linux_only=false
case "${1:-}" in
    "") ;;
    --linux) linux_only=true ;;
    *) echo "usage: $0 [--linux]" >&2; exit 2 ;;
esac
tools/setup-debian.sh test
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
failed=()
stage() { echo; echo "=== $1 ($(( $(date +%s) - began )) s in)"; }
began=$(date +%s)

# A desktop's usual fonts beside the machine's own, unpacked, not installed
# (tools/setup-debian.sh): Noto Sans is the sans-serif there, and Cantarell
# stands in for "Segoe UI". The package's build runs its suites under them,
# and so does a stage below.
desktop_fonts=${TAVORIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavorin}/desktop-fonts
tools/setup-debian.sh desktop-fonts "$desktop_fonts"
desktop_fonts=$desktop_fonts/fonts.conf
face() { FONTCONFIG_FILE=$desktop_fonts fc-match -f '%{family[0]}' "$1"; }
if [ "$(face sans-serif)" != "Noto Sans" ] || [ "$(face "Segoe UI")" != Cantarell ]; then
    echo "Not a desktop's fonts: sans-serif is $(face sans-serif), \"Segoe UI\" $(face "Segoe UI")" >&2
    failed+=("desktop fonts")
fi

stage "Linux: the Debian package, built among a desktop's fonts, the build and its suites"
# The suites run in build/ next; the reproducibility build below makes the
# package once more, and must give the same .deb.
FONTCONFIG_FILE=$desktop_fonts DEB_BUILD_OPTIONS=parallel=2 tools/build-deb.sh
deb=$PWD/build-deb/tavorin_$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)_$(dpkg --print-architecture).deb
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIN_WERROR=ON -DBUILD_TESTING=ON -DTAVORIN_ALL_TESTS=ON \
    -DTAVORIN_WINDOWS_BUILD="$PWD/build-windows" -DTAVORIN_DEB="$deb" >/dev/null
cmake --build build

# The builds to come, meanwhile, one after the other, each with its log and
# a file that says how it ended.
mkdir -p build/logs
rm -f build/logs/*.ok build/logs/*.failed
if $linux_only; then
    ctest --test-dir build --output-on-failure -j2 -LE windows || failed+=("Linux")
    stage "Done"
    [ ${#failed[@]} -eq 0 ] || { echo "Failed: ${failed[*]}" >&2; exit 1; }
    echo "All stages passed."
    exit 0
fi
nice -n 19 bash -c '
    ended() { if [ "$2" -eq 0 ]; then touch "build/logs/$1.ok"; else touch "build/logs/$1.failed"; fi; }
    { cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIN_WERROR=ON -DBUILD_TESTING=ON \
          -DTAVORIN_ALL_TESTS=ON -DTAVORIN_SANITIZE=address,undefined -DTAVORIN_BENCHMARKS=OFF &&
      cmake --build build-sanitize; } >build/logs/build-sanitize.log 2>&1; ended build-sanitize $?
    tools/build-windows.sh --tests >build/logs/build-windows.log 2>&1; ended build-windows $?
    # From its own folder, so that its log and times stay apart from the
    # Windows run beside it.
    if [ -f build/logs/build-windows.ok ]; then
        ctest --test-dir build/tests -R "^reproducible_builds\$" --output-on-failure >build/logs/reproducible.log 2>&1
        ended reproducible $?
    fi' & builds=$!
built() { # name, log: waits for a build, and shows its log's end if it failed
    local ok=${2%.log}.ok failed=${2%.log}.failed
    while [ ! -f "$ok" ] && [ ! -f "$failed" ] && kill -0 "$builds" 2>/dev/null; do sleep 1; done
    [ -f "$ok" ] && return 0
    echo "The $1 build failed; the end of $2:" >&2
    tail -n 60 "$2" >&2
    return 1
}

ctest --test-dir build --output-on-failure -j2 -LE windows || failed+=("Linux")

stage "Linux, among a desktop's fonts: the suites that draw text"
FONTCONFIG_FILE=$desktop_fonts ctest --test-dir build --output-on-failure -j2 \
    -R '^(tst_|e2e_colours_|screenshots_tool$)' -E '^tst_(model|fairness)$' || failed+=("desktop fonts")

stage "Linux, under AddressSanitizer and UndefinedBehaviorSanitizer"
if built sanitizer build/logs/build-sanitize.log; then
    ctest --test-dir build-sanitize --output-on-failure -j2 || failed+=("sanitizers")
else
    failed+=("sanitizer build")
fi

stage "Windows: the build, its executable, installer and reproducibility, and its suites under Wine"
if built Windows build/logs/build-windows.log; then
    tail -n 3 build/logs/build-windows.log
    # The build's own suites run from build/ too, in the same run.
    ctest --test-dir build --output-on-failure -j2 -L windows -E "^reproducible_builds\$" || failed+=("Windows")
    if built reproducibility build/logs/reproducible.log; then
        grep -E "tests passed|Total Test time" build/logs/reproducible.log
    else
        failed+=("reproducibility")
    fi
else
    failed+=("Windows build")
fi

stage "Done"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
echo "All stages passed."
