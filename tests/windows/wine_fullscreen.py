#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""F11 on the Windows executable under Wine, on the current X display (a
screen of 1920 x 1080), judged from the screen: the window covers the
screen, its title and number bands run from edge to edge and nothing else
lies outside the central 90 % of the screen, the pointer hides once still
and shows at the next move, "Nouveau", "Oui", "Tirer un numéro" and the ball
answer clicks where the scaled design draws them, and F11 again gives the
window back its place and size.

Usage: wine_fullscreen.py <wine-run.sh> <prefix> <tavorin.exe>
"""
import os
import subprocess
import sys

from Xlib import display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, close_and_wait, finish, give_up, started, stop_started
import layout
import xdesktop

wine_run, prefix, exe = sys.argv[1:4]

d = display.Display()
screen_w, screen_h = d.screen().width_in_pixels, d.screen().height_in_pixels
game = subprocess.Popen([wine_run, prefix, exe])
started.append(game)


def game_window():
    return next((w for w in xdesktop.shown_tops(d) if xdesktop.title(d, w) == "Tavorin !"), None)


def settled_rect():
    win = game_window()
    return xdesktop.settled_rect(d, win) if win is not None else None


window = xdesktop.wait_for(d, game_window, 90)
if window is None:
    give_up("the game window shows")
before = xdesktop.wait_for(d, settled_rect, LIMIT)
print("window at %s on a %d x %d screen" % (before, screen_w, screen_h), flush=True)

design = layout.FullScreen(screen_w, screen_h)
K, OX = design.k, design.ox


def at(x, y):
    return tuple(round(v) for v in design.at(x, y))


def region(*rect):
    return design.box(rect, 2)


def settled(rect):
    return xdesktop.settled_picture(d, rect)


def changes(rect, since):
    from PIL import ImageChops
    return xdesktop.wait_for(d, lambda: ImageChops.difference(xdesktop.grab(d, *rect), since).getbbox() is not None,
                             LIMIT)


xdesktop.key(d, "F11")
covers = xdesktop.wait_for(d, lambda: settled_rect() == (0, 0, screen_w, screen_h), LIMIT)
if not check(covers, "after F11 the window covers the screen (%s)" % (settled_rect(),)):
    give_up("full screen")

RED = (0x8E, 0x05, 0x19)
edge = int(K) + 2
for what, y in (("title band", 24), ("number band", layout.DESIGN[1] - 4)):
    row = settled((0, at(0, y)[1], screen_w, 1))
    seen = [row.getpixel((x, 0)) for x in (edge, int(OX / 2), screen_w - 1 - int(OX / 2), screen_w - 1 - edge)]
    check(all(c == RED for c in seen), "the %s runs from edge to edge (%s)" % (what, seen))
wrong = layout.outside_safe_area(settled(None))
check(wrong is None, "outside the central 90 %% of the screen, only the ground and the bands (%s)" % wrong)

# The pointer over the game hides once still for two seconds; the next
# move shows it.
POINTER = at(*layout.NEUTRAL)
xdesktop.move(d, *POINTER)
check(xdesktop.wait_for(d, lambda: xdesktop.pointer_shown(d), LIMIT), "the pointer shows over the game once moved")
check(xdesktop.wait_for(d, lambda: not xdesktop.pointer_shown(d), LIMIT), "the pointer hides when it stays still")
xdesktop.move(d, POINTER[0] + 5, POINTER[1] + 5)
check(xdesktop.wait_for(d, lambda: xdesktop.pointer_shown(d), LIMIT), "the pointer shows again at the next move")

QUESTION = region(*layout.BAR)
quiet = settled(QUESTION)
xdesktop.click(d, *at(*layout.PLACES["nouveau"]))
check(changes(QUESTION, quiet), "a click where \"Nouveau\" is drawn asks the question")
BOARD = region(200, 68 + 24, 400, 360)
empty = settled(BOARD)
xdesktop.click(d, *at(*layout.PLACES["oui"]))
check(changes(BOARD, empty), "a click where \"Oui\" is drawn brings up the board")
BALL = region(*layout.BALL_POPUP)
board = settled(BALL)
xdesktop.click(d, *at(*layout.PLACES["draw"]))
check(changes(BALL, board), "a click where \"Tirer un numéro\" is drawn shows a ball")
shown = settled(BALL)
xdesktop.click(d, *at(*layout.PLACES["ball"]))
check(changes(BALL, shown), "a click on the ball puts it away")

xdesktop.key(d, "F11")
back = xdesktop.wait_for(d, lambda: settled_rect() == before, LIMIT)
check(back, "F11 again gives the window back its place and size %s (%s)" % (before, settled_rect()))
win = game_window()
code = None if win is None else close_and_wait(game, lambda: xdesktop.close(d, win), lambda: False, LIMIT)
check(code == 0, "closing the window ends the program with exit code 0 (%s)" % code)
stop_started()
finish()
