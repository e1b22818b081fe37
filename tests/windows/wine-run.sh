#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine in a test's prefix, on a virtual X
# display when there is none, and passes its exit code on. The prefix is made
# first if need be, for the screen DPI TAVORIN_WINE_DPI (96 by default) and
# the colour scheme TAVORIN_WINE_SCHEME (see wine-prefix.sh). A test may add
# Wine debug channels (TAVORIN_WINE_DEBUG), DLL load orders
# (TAVORIN_WINE_DLL_OVERRIDES) and a file for Wine's messages (TAVORIN_WINE_LOG).
# Usage: wine-run.sh <prefix folder> <program.exe> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1; shift
"$here/wine-prefix.sh" "$prefix" "${TAVORIN_WINE_DPI:-96}" ${TAVORIN_WINE_SCHEME:+"$TAVORIN_WINE_SCHEME"}
export WINEPREFIX=$prefix WINEDEBUG=${TAVORIN_WINE_DEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=${TAVORIN_WINE_DLL_OVERRIDES:+;$TAVORIN_WINE_DLL_OVERRIDES}"
[ -z "${TAVORIN_WINE_LOG:-}" ] || exec 2>>"$TAVORIN_WINE_LOG"
command=("$@")
# Wine keeps QT_* variables from Windows programs: the platform goes as an argument.
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
    command+=(-platform "$QT_QPA_PLATFORM")
fi
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" wine "${command[@]}"
fi
exec wine "${command[@]}"
