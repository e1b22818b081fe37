#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lintian on the Debian packages of an upload, source and binary, and
# fails on any error, warning or informational tag, naming it. lintian's
# whole output, overridden tags too, goes to the log.
# Usage: lintian.sh <.changes>
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
lintian --version
lintian --info --display-info --show-overrides --color never "$@" >"$log" 2>&1
status=$?
grep -v '^running with root privileges is not recommended!$' "$log"
grep -q '^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* tavorin_[^ ]*\.dsc$' "$1" ||
    { echo "FAILED: $1 names no source package"; exit 1; }
tags=$(grep -E '^[EWI]: ' "$log" | sed -E 's/^([EWI]): [^:]+: ([^ ]+).*/\1 \2/' | sort -u)
if [ -n "$tags" ]; then
    echo "FAILED: lintian has something to report:"
    sed 's/^E /    error: /; s/^W /    warning: /; s/^I /    info: /' <<<"$tags"
    exit 1
fi
if [ "$status" -ne 0 ]; then echo "FAILED: lintian exited with $status"; exit 1; fi
echo "ok: nothing to report from lintian on the source and binary packages of $*"
