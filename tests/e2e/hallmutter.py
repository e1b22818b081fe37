#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The hall view on GNOME's window manager: mutter headless with two virtual
monitors side by side, the program an X client of its Xwayland. The laptop
is the first monitor, 1920 x 1080, mutter's primary one, where mutter puts
a new window; the projector is the second, 1366 x 768, at its right.

- F5 opens the hall view, and it covers the whole of the projector: its
  window's frame is the monitor's rectangle as RandR tells it, drawn
  without a decoration, full screen as mutter tells it, and no window above
  it reaches that monitor;
- the game window stays where it was: the same frame, at the same place,
  before F5, with the view open, and once F5 has closed it;
- in between, a whole game is played through the view as hallgame.py says,
  judged from the X screen as its windows show it.

Usage: hallmutter.py <program> --layout <hall-layout tool> [<folder for the screenshots>]
"""
import argparse
import os
import sys

from Xlib import Xatom
from Xlib.ext import randr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, give_up
import hallgame
import mutter
import session
import xdesktop

arguments = argparse.ArgumentParser()
arguments.add_argument("program")
arguments.add_argument("--layout", required=True)
arguments.add_argument("keep", nargs="?")
arguments = arguments.parse_intermixed_args()
LAPTOP, PROJECTOR = (1920, 1080), (1366, 768)

work, env = session.home(("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY", "XAUTHORITY"))
session.accessibility_bus(env)
compositor = mutter.Mutter(work, env, "tavorin-hall-mutter", (LAPTOP, PROJECTOR),
                           "mutter starts headless with two virtual monitors, with Xwayland")
d = compositor.d


def settled(seconds=30):
    return compositor.settled(seconds, "the X screen settles")


# The two monitors, as Xwayland tells the program of them.
monitors = sorted((m.x, m.y, m.width_in_pixels, m.height_in_pixels)
                  for m in randr.get_monitors(d.screen().root, True).monitors)
check(monitors == [(0, 0, *LAPTOP), (LAPTOP[0], 0, *PROJECTOR)],
      "Xwayland shows two monitors side by side, 1920 x 1080 and 1366 x 768 (%s)" % monitors)
if len(monitors) != 2:
    give_up("two monitors to play on")

hall = hallgame.HallGame(arguments.program, env, d, monitors, arguments.layout, work, settled, arguments.keep)
check(hall.on == monitors[0], "mutter puts the game window on the laptop, its primary monitor (%s)" % (hall.on,))
projector = hall.other


def game_frame():
    """The game window's frame on the screen, once it holds still."""
    return xdesktop.settled_rect(d, xdesktop.frame_of(d, hall.win))


placed = game_frame()
if placed is None:
    give_up("the game window's frame holds still")
print("the game window's frame: %s" % (placed,), flush=True)
view = hall.open_view()
if view is not None:
    frame = xdesktop.frame_of(d, view)
    check(xdesktop.settled_rect(d, frame) == projector,
          "the hall view's frame is the projector's rectangle %s (%s)" % (projector, xdesktop.rect_of(d, frame)))
    check(xdesktop.rect_of(d, view) == projector,
          "the hall view draws on the whole of it, without a decoration (its window: %s)"
          % (xdesktop.rect_of(d, view),))
    state = view.get_full_property(d.intern_atom("_NET_WM_STATE"), Xatom.ATOM)
    check(state is not None and d.intern_atom("_NET_WM_STATE_FULLSCREEN") in state.value,
          "mutter has the hall view full screen (_NET_WM_STATE: %s)"
          % ([d.get_atom_name(a) for a in state.value] if state else None))
    # The shown top-level windows, bottom to top.
    tops = [w.id for w in xdesktop.shown_tops(d)]
    above = [xdesktop.rect_of(d, d.create_resource_object("window", w)) for w in tops[tops.index(frame.id) + 1:]] \
        if frame.id in tops else None

    def overlaps(r):
        return r[0] < projector[0] + projector[2] and projector[0] < r[0] + r[2] and \
            r[1] < projector[1] + projector[3] and projector[1] < r[1] + r[3]
    check(above is not None and not any(overlaps(r) for r in above),
          "no window above the hall view reaches the projector (above it: %s)" % above)
check(game_frame() == placed, "with the hall view open, the game window stays where it was, %s (now %s)"
      % (placed, xdesktop.rect_of(d, xdesktop.frame_of(d, hall.win))))

hall.play()
hall.close_view()
check(game_frame() == placed, "once F5 has closed the hall view, the game window is where it was, %s (now %s)"
      % (placed, xdesktop.rect_of(d, xdesktop.frame_of(d, hall.win))))

d.close()
session.end(work)
