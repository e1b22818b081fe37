#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows executable under Wine keeps the display awake while it is
full screen, read from Wine's own log of the calls (WINEDEBUG=warn+ntdll
logs each NtSetThreadExecutionState and its flags): nothing asked in the
window; at F11, ES_CONTINUOUS | ES_DISPLAY_REQUIRED (0x80000002); at F11
again, ES_CONTINUOUS alone (0x80000000), which gives the power plan its
idle time back; each from the GUI thread, the one whose state it is.

Usage: wine_awake.py <wine-run.sh> <prefix> <tavorin.exe>
"""
import os
import re
import subprocess
import sys
import tempfile

from Xlib import display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, close_and_wait, finish, give_up, started, stop_started, wait_until
import xdesktop

wine_run, prefix, exe = sys.argv[1:4]

d = display.Display()
screen_w, screen_h = d.screen().width_in_pixels, d.screen().height_in_pixels
log_path = os.path.join(tempfile.mkdtemp(), "wine.log")
env = dict(os.environ, TAVORIN_WINE_DEBUG="warn+ntdll", TAVORIN_WINE_LOG=log_path)
game = subprocess.Popen([wine_run, prefix, exe], env=env)
started.append(game)

CALL = re.compile(r"^(?:([0-9a-f]+):)?([0-9a-f]+):warn:ntdll:NtSetThreadExecutionState \((0x[0-9a-f]+),")


def calls():
    """Each NtSetThreadExecutionState in Wine's log so far: (thread, flags)."""
    try:
        with open(log_path, errors="replace") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    found = []
    for line in lines:
        m = CALL.match(line)
        if m:
            found.append((m[2], int(m[3], 16)))
    return found


def shown():
    return ", ".join("thread %s: 0x%08x" % c for c in calls()) or "none"


def game_window():
    return next((w for w in xdesktop.shown_tops(d) if xdesktop.title(d, w) == "Tavorin !"), None)


def settled_rect():
    win = game_window()
    return xdesktop.settled_rect(d, win) if win is not None else None


window = xdesktop.wait_for(d, game_window, 90)
if window is None:
    give_up("the game window shows")
before = xdesktop.wait_for(d, settled_rect, LIMIT)
check(calls() == [], "in the window, the execution state is left alone (%s)" % shown())

ES_CONTINUOUS, ES_DISPLAY_REQUIRED = 0x80000000, 0x00000002
xdesktop.key(d, "F11")
covers = xdesktop.wait_for(d, lambda: settled_rect() == (0, 0, screen_w, screen_h), LIMIT)
if not check(covers, "after F11 the window covers the screen (%s)" % (settled_rect(),)):
    give_up("full screen")
check(wait_until(lambda: len(calls()) >= 1, LIMIT)
      and [f for _, f in calls()] == [ES_CONTINUOUS | ES_DISPLAY_REQUIRED],
      "F11 sets ES_CONTINUOUS | ES_DISPLAY_REQUIRED, once (%s)" % shown())

xdesktop.key(d, "F11")
back = xdesktop.wait_for(d, lambda: settled_rect() == before, LIMIT)
check(back, "F11 again gives the window back (%s)" % (settled_rect(),))
check(wait_until(lambda: len(calls()) >= 2, LIMIT)
      and [f for _, f in calls()] == [ES_CONTINUOUS | ES_DISPLAY_REQUIRED, ES_CONTINUOUS],
      "F11 again sets ES_CONTINUOUS alone (%s)" % shown())
check(len({thread for thread, _ in calls()}) == 1, "both from the same thread (%s)" % shown())

# Full screen once more, and the window closed meanwhile: the state goes
# back as the program ends.
xdesktop.key(d, "F11")
if not xdesktop.wait_for(d, lambda: settled_rect() == (0, 0, screen_w, screen_h), LIMIT):
    give_up("F11 makes the window full screen again")
code = close_and_wait(game, lambda: xdesktop.close(d, game_window()) if game_window() else None,
                      lambda: False, LIMIT)
check(code == 0, "the program ends when its window is closed while full screen (%s)" % code)
flags = [f for _, f in calls()]
check(flags[2:] == [ES_CONTINUOUS | ES_DISPLAY_REQUIRED, ES_CONTINUOUS],
      "closed while full screen: ES_CONTINUOUS alone as it ends (%s)" % shown())
stop_started()
finish()
