#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The hall view on a second screen: weston's X11 backend with two outputs,
a 1366 x 768 laptop beside a projector (1920 x 1080 unless told), and the
program through Xwayland, which shows them as two RandR monitors side by
side. It runs in an X server of its own (xvfb-run), which holds weston's two
output windows. Where the view puts each part comes from the program's own
layout (the hall-layout tool), never worked out here.

- F5 in the game window opens the hall view, covering the other monitor;
- at "Oui", tesseract reads every empty cell's number back, and no count of
  the balls drawn shows;
- the whole game is then played with the keys, which stay with the game
  window: after each draw the hall view's number, read back by tesseract,
  is the game's, its ball shows, and the count beneath the plate reads
  "k / 90" after the k-th draw; after each of the first six draws the
  last calls read back in order, newest first; each collect fills one cell
  of its board, the number's own;
- F5 closes it again.

Usage: hall.py <program> --layout <hall-layout tool> [--projector WxH] [<folder for the screenshots>]
"""
import argparse
import os
import subprocess
import sys

import pyatspi
from PIL import ImageChops
from Xlib import display
from Xlib import Xutil
from Xlib.ext import randr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, give_up, started, wait_until
import a11y
import hallscreen
import weston
import xdesktop

arguments = argparse.ArgumentParser()
arguments.add_argument("program")
arguments.add_argument("--layout", required=True)
arguments.add_argument("--projector", default="1920x1080")
arguments.add_argument("keep", nargs="?")
arguments = arguments.parse_intermixed_args()
program, keep = arguments.program, arguments.keep
LAPTOP, PROJECTOR = (1366, 768), tuple(int(v) for v in arguments.projector.split("x"))

work, env = weston.home(("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"))
bus_pid = weston.accessibility_bus(env)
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
game = subprocess.Popen([program], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
started.append(game)


def app():
    return a11y.application(os.path.basename(program))


def find_where(match):
    """The first control showing in the tree for which match(control) holds."""
    return a11y.first_showing(app(), match)


def plate():
    label = find_where(lambda c: c.description == "Dernier numéro tiré")
    return None if label is None else (label.name or "")


def ball_named():
    ball = find_where(lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and (c.name or "").startswith("Boule "))
    return None if ball is None else ball.name


def live(label):
    c = find_where(lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and (c.name or "") == label)
    return c is not None and c.getState().contains(pyatspi.STATE_SENSITIVE)


def tops():
    return [xdesktop.rect_of(d, w) for w in xdesktop.shown_tops(d)]


if not wait_until(lambda: find_where(lambda c: (c.name or "") == "Nouveau") is not None, 60):
    give_up("the game window comes up in the accessibility tree")
win = xdesktop.game_window(d, 20)
if win is None:
    give_up("the game window shows on X")
gx, gy, gw, gh = xdesktop.rect_of(d, win)
centre = (gx + gw // 2, gy + gh // 2)
on = next((m for m in monitors if m[0] <= centre[0] < m[0] + m[2] and m[1] <= centre[1] < m[1] + m[3]), None)
other = next(m for m in monitors if m != on)
print("game window at %s on %s; the hall view goes to %s" % ((gx, gy, gw, gh), on, other), flush=True)
# Where the hall view puts things, at the other monitor's size, in its
# pixels: from the program's own layout.
screen = hallscreen.HallScreen(arguments.layout, other, work)


def key(name):
    xdesktop.key(d, name)


def game_has_keyboard():
    focus = d.get_input_focus().focus
    return hasattr(focus, "id") and focus.id in (win.id, xdesktop.frame_of(d, win).id)


def windows_on_the_bus():
    a = app()
    return None if a is None else [(c.getRoleName(), c.name) for c in a if c is not None]


check(wait_until(game_has_keyboard, 20), "the game window has the keyboard")
listed = windows_on_the_bus()
key("F5")
image = wait_until(lambda: (lambda s: s if screen.shows(s) else None)(settled()), 30)
if not check(image is not None, "F5 opens the hall view, which covers the other monitor %s" % (other,)):
    if keep:
        settled().save(os.path.join(keep, "hall-failed.png"))
    give_up("the hall view to follow")
# (Xwayland places the X windows of weston's own choosing: only their sizes tell.)
hall = next((w for w in xdesktop.shown_tops(d) if xdesktop.rect_of(d, w)[2:] == other[2:]), None)
if check(hall is not None, "a window as large as the other monitor shows (%s)" % tops()):
    # The program's own window, in the frame the window manager made for it.
    clients = [w for w in [hall] + list(hall.query_tree().children) if w.get_wm_hints() is not None]
    hints = clients[0].get_wm_hints() if clients else None
    check(hints is not None and hints.flags & Xutil.InputHint and not hints.input,
          "the hall view asks the window manager never to give it the keyboard (%s: %s)"
          % (clients[0] if clients else None, hints))
check(windows_on_the_bus() == listed,
      "the accessibility bus lists the same windows as before F5: the game is not heard twice (%s)" % listed)
# Weston's X window manager gives the X focus to every window it maps, that
# one too: the keys must reach the game all the same, which the rest of the
# game, played by keys, shows.
print("X focus after F5: %s (the game window: %s)" % (d.get_input_focus().focus, win), flush=True)

# The game, by keys only: Ctrl+N, then "Oui" by its accessible action
# (the bar has no key of its own), then Space for each draw and collect.
key("ctrl+n")
if not check(wait_until(lambda: find_where(lambda c: (c.name or "") == "Oui") is not None, 20),
             "with the hall view open, Ctrl+N reaches the game window"):
    give_up("the game to follow")
oui = find_where(lambda c: (c.name or "") == "Oui")
oui.queryAction().doAction(0)
if not wait_until(lambda: live("Tirer un numéro"), 20):
    give_up("\"Oui\" starts a game")
before = settled()
if keep:
    before.save(os.path.join(keep, "hall-new-game.png"))
rows = screen.empty_rows_read(before)
unread = [(row + 1, read) for row, read in enumerate(rows)
          if read != "".join(str(n) for n in range(10 * row + 1, 10 * row + 11))]
check(not unread, "\"Oui\": tesseract reads the 90 empty cells' numbers, row by row (misread rows: %s)" % unread)
check(screen.read_count(before) == "", "\"Oui\": no count shows before the first draw (%r)" % screen.read_count(before))

misread, unfilled, unshown, out_of_order, miscounted = [], [], [], [], []
called = []


def filled(earlier, later, number):
    """Whether the board changed from `earlier` to `later` in the number's cell alone."""
    found = screen.changed_cell(earlier, later)
    if found != int(number):
        unfilled.append((number, found))


def showing(number, seconds=20):
    """The screens once the hall view shows the draw of `number`: settled,
    its plate reading the number. The ball's name in the tree comes first, and
    a settled frame from before the view has drawn the draw (its plate still
    empty, or the last number) is not the draw's; the last settled frame if
    none reads so within `seconds`, reached only by a failure."""
    seen = []

    def look():
        seen[:] = [settled()]
        return seen[0] if screen.read_plate(seen[0]) == number else None
    return wait_until(look, seconds) or seen[0]


last = None
for k in range(1, 91):
    key("space")
    number = wait_until(lambda: (lambda b: b[len("Boule "):] if b else None)(ball_named()), 20)
    if not number:
        give_up("Space draws ball %d" % k)
    drawn = showing(number)
    read = screen.read_plate(drawn)
    if read != number:
        misread.append((number, read))
    counted = screen.read_count(drawn)
    if counted != "%d/90" % k:
        miscounted.append((k, counted))
    if k <= 6:
        expected = number + "".join(list(reversed(called))[:5])
        got = screen.last_calls_read(drawn, min(5, len(called))) if called else number
        if got != expected:
            out_of_order.append((k, expected, got))
        if k == 6 and keep:
            drawn.save(os.path.join(keep, "hall-six-draws.png"))
    called.append(number)
    if ImageChops.difference(drawn.crop(screen.ball), before.crop(screen.ball)).getbbox() is None:
        unshown.append(number)
    if last is not None:
        filled(last[0], drawn, last[1])
    if keep and k in (1, 45, 60):
        drawn.save(os.path.join(keep, "hall-ball-%d.png" % k))
    key("space")
    if not wait_until(lambda: ball_named() is None, 20):
        give_up("Space collects ball %d" % k)
    last = (drawn, number)
over = settled()
filled(last[0], over, last[1])
check(not misread, "after each draw, tesseract reads the game's number in the hall view (misread: %s)" % misread[:10])
check(not unshown, "after each draw, the hall view shows the ball (not shown: %s)" % unshown[:10])
check(not miscounted, "after the k-th draw, the count reads k / 90 (otherwise: %s)" % miscounted[:10])
check(not out_of_order, "after each of the first six draws, the last calls read back newest first (otherwise: %s)"
      % out_of_order)
check(not unfilled, "each collect fills exactly the number's cell in the hall view (otherwise: %s)" % unfilled[:10])
if keep:
    over.save(os.path.join(keep, "hall-game-over.png"))
check(not live("Tirer un numéro"), "the game is over after 90 balls")
check(all(ImageChops.difference(over.crop(screen.cell(n)), before.crop(screen.cell(n))).getbbox() is not None
          for n in range(1, 91)), "the hall view's board is full")

key("F5")
check(wait_until(lambda: not screen.shows(settled()), 30), "F5 closes the hall view")
check(game.poll() is None, "the game runs on")

d.close()
weston.end(work, bus_pid)
