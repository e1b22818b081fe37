#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The hall view on a second screen: weston's X11 backend with two outputs,
a 1366 x 768 laptop beside a projector (1920 x 1080 unless told), and the
program through Xwayland, which shows them as two RandR monitors side by
side. It runs in an X server of its own (xvfb-run), which holds weston's two
output windows, and judges weston's screenshots of them. F5 in the game
window opens the hall view, covering the other monitor; a whole game is
played through it with the keys, and F5 closes it again, judged as
hallgame.py says.

Usage: hall.py <program> --layout <hall-layout tool> [--projector WxH] [<folder for the screenshots>]
"""
import argparse
import os
import subprocess
import sys

from Xlib import display
from Xlib.ext import randr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, give_up
import hallgame
import session
import weston

arguments = argparse.ArgumentParser()
arguments.add_argument("program")
arguments.add_argument("--layout", required=True)
arguments.add_argument("--projector", default="1920x1080")
arguments.add_argument("keep", nargs="?")
arguments = arguments.parse_intermixed_args()
program, keep = arguments.program, arguments.keep
LAPTOP, PROJECTOR = (1366, 768), tuple(int(v) for v in arguments.projector.split("x"))

work, env = session.home(("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"))
session.accessibility_bus(env)
config = os.path.join(work, "weston.ini")
with open(config, "w") as f:
    f.write("[core]\nidle-time=0\n\n")
    for i, (w, h) in enumerate((LAPTOP, PROJECTOR)):
        f.write("[output]\nname=screen%d\nmode=%dx%d\n\n" % (i, w, h))
compositor = weston.Weston(work, env, "tavorin-hall",
                           ["--backend=x11-backend.so", "--output-count=2", "--use-pixman", "--debug",
                            "--config=" + config], "weston starts with two outputs, with Xwayland")


def settled(seconds=30):
    """The screens once two looks in a row agree below the panels."""
    return compositor.settled(40, seconds, "weston's screens settle")


# The two monitors, as Xwayland tells the program of them.
d = display.Display(env["DISPLAY"])
monitors = sorted((m.x, m.y, m.width_in_pixels, m.height_in_pixels)
                  for m in randr.get_monitors(d.screen().root, True).monitors)
check(monitors == [(0, 0, *LAPTOP), (LAPTOP[0], 0, *PROJECTOR)],
      "Xwayland shows two monitors side by side, 1366 x 768 and %d x %d (%s)" % (*PROJECTOR, monitors))
if len(monitors) != 2:
    give_up("two monitors to play on")

# The pointer away from the plate, in the X server that holds weston's outputs.
subprocess.run(["xdotool", "mousemove", "0", "0"], env=os.environ, check=False)
hall = hallgame.HallGame(program, env, d, monitors, arguments.layout, work, settled, keep)
# (Xwayland places the X windows of weston's own choosing: only their sizes tell.)
hall.open_view()
hall.play()
hall.close_view()

d.close()
session.end(work)
