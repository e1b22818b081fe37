#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies a source tree's files as they are into a folder: what git tracks
# (but files deleted from the tree), and new files it does not ignore.
# Usage: tools/copy-tree.sh <source tree> <folder>
set -euo pipefail
root=$1 dest=$2
mkdir -p "$dest"
git -C "$root" ls-files -z --cached --others --exclude-standard |
    (cd "$root" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _) |
    tar -C "$root" --null -T - -cf - | tar -C "$dest" -xf -
