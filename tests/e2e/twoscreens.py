#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tavorin on two screens side by side, a 1366 x 768 laptop and a 1920 x 1080
projector: weston's X11 backend with two outputs, on the current X display
(which holds both output windows, placed side by side here), with its
desktop shell and Xwayland; the program runs there as an X client. The
window is dragged from one screen to the other and back by the pointer, as
a user does (the Super key held with the first button, weston's own move),
and judged by its geometry on Xwayland:

- it starts fitted to the screen weston put it on;
- moved onto the other screen, it fits that one within the limit: the whole
  800 x 640 on the projector, the laptop's own fit (shorter than designed,
  weston's panel and its frame taken) on the laptop;
- moved back, it has the first screen's fit again.

Usage: twoscreens.py <program>"""
import os
import re
import subprocess
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, give_up, settled, started, wait_until
import layout
import session
import weston
import xdesktop

LAPTOP, PROJECTOR = (0, 0, 1366, 768), (1366, 0, 1920, 1080)
program = sys.argv[1]

host = display.Display()
work, env = session.home(("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"))
with open(os.path.join(work, "weston.ini"), "w") as f:
    f.write("[core]\nidle-time=0\n[output]\nname=X1\nmode=1366x768\n[output]\nname=X2\nmode=1920x1080\n")
weston.Weston(work, env, "tavorin-two", ["--backend=x11-backend.so", "--output-count=2", "--use-pixman",
                                         "--config=" + os.path.join(work, "weston.ini")],
              "weston starts, with Xwayland")


def outputs():
    found = {}
    for win in host.screen().root.query_tree().children:
        name = xdesktop.title(host, win)
        if name.startswith("Weston Compositor - "):
            found[name.rsplit(" ", 1)[1]] = win
    return found if len(found) == 2 else None


windows = xdesktop.wait_for(host, outputs, LIMIT)
if not windows:
    give_up("weston shows its two outputs")
# Side by side on the host as they are in weston.
windows["X1"].configure(x=LAPTOP[0], y=LAPTOP[1])
windows["X2"].configure(x=PROJECTOR[0], y=PROJECTOR[1])
host.sync()

game = subprocess.Popen([program], env=env)
started.append(game)


def client():
    """The game window's client rectangle on Xwayland's root, or None.
    (A second python-xlib display in one process breaks on RandR: xwininfo
    reads this one.)"""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    found = re.search(r'"' + re.escape(xdesktop.GAME_TITLE) + r'".*?(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)', tree)
    return None if not found else tuple(int(found.group(i)) for i in (3, 4, 1, 2))


def inside(r, area):
    return r[0] >= area[0] and r[1] >= area[1] and r[0] + r[2] <= area[0] + area[2] and r[1] + r[3] <= area[1] + area[3]


def screen_of(r):
    x = r[0] + r[2] // 2
    return "projector" if x >= PROJECTOR[0] else "laptop"


def steady():
    """The client rectangle once it has stayed the same for a second (as it
    stands after the limit, if it never did)."""
    return settled(client, LIMIT, agree=11) or client()


def fits(r, where, laptop_fit):
    """Whether the window fits the screen `where`."""
    if where == "projector":
        return r[2:] == layout.DESIGN and inside(r, PROJECTOR)
    return inside(r, LAPTOP) and (r[2:] == laptop_fit if laptop_fit else r[2] == layout.DESIGN[0] and r[3] < layout.DESIGN[1])


SUPER = host.keysym_to_keycode(XK.string_to_keysym("Super_L"))


def drag(x, y, dx, dy=0):
    """The pointer drags with Super held and the first button down, from
    (x, y) on the host by (dx, dy)."""
    xtest.fake_input(host, X.MotionNotify, x=x, y=y)
    host.sync()
    xdesktop.wait_for(host, lambda: False, 0.3)  # weston sees the pointer there before the press
    xtest.fake_input(host, X.KeyPress, SUPER)
    xtest.fake_input(host, X.ButtonPress, 1)
    host.sync()
    xdesktop.wait_for(host, lambda: False, 0.3)
    for step in range(1, 31):
        xtest.fake_input(host, X.MotionNotify, x=x + step * dx // 30, y=y + step * dy // 30)
        host.sync()
        time.sleep(0.02)
    xtest.fake_input(host, X.ButtonRelease, 1)
    xtest.fake_input(host, X.KeyRelease, SUPER)
    host.sync()


# Weston places its windows itself and leaves aside the moves an X client
# asks for: a window dropped on the laptop lower than this (where weston may
# have put it on the projector at start) would hang below the laptop at any
# height the program gives it. The drag onto the laptop lifts it there, as
# a user does, so that what it fits is only its size.
LAPTOP_HIGHEST = 100  # any fit, 640 px high at most, lies whole below it


def move_to(where):
    """Drags the window onto the other screen: weston keeps the pointer of
    one output's window on that output, so in two drags, one on either side
    of the border, its middle over the border after the first."""
    x, y, w, h = steady()
    border = PROJECTOR[0]
    middle = y + min(h, 300) // 2
    if where == "projector":
        drag(x + w // 2, middle, border - 60 - (x + w // 2))
        steady()
        drag(border + 60, middle, 60 + 500)
    else:
        drag(x + w // 2, middle, border + 60 - (x + w // 2))
        steady()
        drag(border - 60, middle, -60 - 500, min(0, LAPTOP_HIGHEST - y))


first = xdesktop.wait_for(host, lambda: (lambda r: r if r and r[2] > 1 else None)(client()), 60)
if first is None:
    give_up("the game window comes up on Xwayland")
start = steady()
home = screen_of(start)
other = "laptop" if home == "projector" else "projector"
laptop_fit = start[2:] if home == "laptop" else None
check(fits(start, home, laptop_fit), "at start: the window %s fits the %s" % (start, home))

def fitted_on(where):
    """The window's rectangle once it fits the screen `where`, or None."""
    def look():
        r = steady()
        return r if r and screen_of(r) == where and fits(r, where, laptop_fit) else None
    return wait_until(look, LIMIT)


move_to(other)
moved = fitted_on(other)
now = steady()
check(moved is not None, "moved onto the %s: the window %s fits it" % (other, now))
if other == "laptop":
    laptop_fit = now[2:]

move_to(home)
back = fitted_on(home)
check(back is not None, "back on the %s: the window %s fits it as at start (%s)" % (home, steady(), start))

session.end(work)
