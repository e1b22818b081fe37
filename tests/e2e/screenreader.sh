#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts what a blind player has on a Linux desktop, on the current X display:
# a session bus, the accessibility bus, a window manager and the Orca screen
# reader, which screenreader_game.py starts with a debug file of what it says,
# plays the game with and judges. Another script given runs on the same
# desktop instead, with the program, the log folder and its own arguments.
# Usage: screenreader.sh <tavorin> <at-spi-bus-launcher> [<script> [arguments...]]
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1 bus_launcher=$2 script=${3:-$here/screenreader_game.py}
shift $(( $# < 3 ? $# : 3 ))
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" "$work/logs" && chmod 700 "$XDG_RUNTIME_DIR"
eval "$(dbus-launch --sh-syntax)"
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    [ -n "${TAVORIN_KEEP_ORCA_LOGS:-}" ] && cp "$work"/logs/*.debug "$TAVORIN_KEEP_ORCA_LOGS"
    rm -rf "$work"
}
trap cleanup EXIT

"$bus_launcher" --launch-immediately & pids+=($!)
# The game's script, once openbox manages the screen: without it nothing
# can be activated.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 "$here/../xdesktop.py" openbox \
    /usr/bin/python3 "$script" "$program" "$work/logs" "$@"
