#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end, screen reader and Wine tests, run N times over (5 by
# default) with ctest -j2 while stress-ng keeps both cores busy: a check
# that judges by time rather than by state shows up here. Runs on the builds
# the test command made (build/, with the Windows build's tests, and
# build-sanitize/), and prints each test's runs and failures; exits non-zero
# if any failed. Each run's log and results stay in build/logs/stress/.
# Usage: tools/stress-tests.sh [N] [ctest regular expression]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
regex=${2:-'^(e2e_|wine_|windows_installer$)'}
tools/setup-debian.sh stress
for dir in build build-sanitize; do
    [ -f "$dir/CTestTestfile.cmake" ] || { echo "no $dir/: run tools/test.sh first" >&2; exit 2; }
done
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
results=$PWD/build/logs/stress
rm -rf "$results"; mkdir -p "$results"
stress-ng --cpu 2 --quiet & load=$!
trap 'kill $load 2>/dev/null; wait $load 2>/dev/null' EXIT

start=$(date +%s)
for run in $(seq "$runs"); do
    for dir in build build-sanitize; do
        echo "=== run $run of $runs: $dir"
        ctest --test-dir "$dir" -R "$regex" -j2 --output-on-failure \
            --output-junit "$results/$run-$dir.xml" >"$results/$run-$dir.log" 2>&1 || true
        grep -E '^ *[0-9]+/[0-9]+ Test' "$results/$run-$dir.log" | grep -v ' Passed ' || true
    done
done
echo "=== $runs runs in $(( $(date +%s) - start )) s, both cores kept busy by stress-ng --cpu 2"
python3 - "$results" "$runs" <<'PY'
import collections, glob, os, sys
import xml.etree.ElementTree as ET
folder, runs = sys.argv[1], int(sys.argv[2])
tally = collections.OrderedDict()
for path in sorted(glob.glob(os.path.join(folder, "*.xml"))):
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        seen = tally.setdefault(name, [0, 0, 0.0])
        seen[0] += 1
        seen[1] += case.get("status") not in ("run", "passed") or case.find("failure") is not None
        seen[2] = max(seen[2], float(case.get("time") or 0))
print("%-40s %5s %9s %9s" % ("test", "runs", "failures", "longest"))
for name, (n, failed, longest) in tally.items():
    print("%-40s %5d %9d %8.0fs" % (name, n, failed, longest))
total = sum(f for _, f, _ in tally.values())
print("%d tests, %d runs, %d failures" % (len(tally), sum(n for n, _, _ in tally.values()), total))
sys.exit(1 if total else 0)
PY
