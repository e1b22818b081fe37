#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lintian on the Debian packages and fails on any error or warning,
# naming its tag. lintian's whole output, informational tags too, goes to
# the log.
# Usage: lintian.sh <.deb>...
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
lintian --version
lintian --info --display-info --show-overrides --color never "$@" >"$log" 2>&1
status=$?
grep -v '^running with root privileges is not recommended!$' "$log"
tags=$(grep -E '^[EW]: ' "$log" | sed -E 's/^([EW]): [^:]+: ([^ ]+).*/\1 \2/' | sort -u)
if [ -n "$tags" ]; then
    echo "FAILED: lintian reports errors or warnings:"
    sed 's/^E /    error: /; s/^W /    warning: /' <<<"$tags"
    exit 1
fi
if [ "$status" -ne 0 ]; then echo "FAILED: lintian exited with $status"; exit 1; fi
echo "ok: no error and no warning from lintian on $*"
