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
openbox --sm-disable >"$work/openbox.log" 2>&1 & openbox=$!; pids+=($openbox)
openbox_said() { echo "$1; openbox's output:" >&2; cat "$work/openbox.log" >&2; }
# Until openbox manages the screen: without it nothing can be activated.
tries=100
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    kill -0 "$openbox" 2>/dev/null || { openbox_said "openbox quit"; exit 1; }
    tries=$((tries - 1))
    [ $tries -gt 0 ] || { openbox_said "openbox did not take the screen in 20 s"; exit 1; }
    sleep 0.2
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 "$script" "$program" "$work/logs" "$@"
status=$?
if [ $status -ne 0 ] && kill -0 "$openbox" 2>/dev/null; then
    openbox_said "openbox is still running"
elif [ $status -ne 0 ]; then
    openbox_said "openbox has quit"
fi
exit $status
