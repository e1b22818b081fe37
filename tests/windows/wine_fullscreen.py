#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""F11 on the Windows executable under Wine, on the current X display (a
screen of 1920 x 1080), judged from the screen: the window covers the
screen, its title and number bands run from edge to edge, "Nouveau", "Oui",
"Tirer un numéro" and the ball answer clicks where the scaled design draws
them, and F11 again gives the window back its place and size.

Usage: wine_fullscreen.py <wine-run.sh> <prefix> <tavorin.exe>
"""
import os
import subprocess
import sys

from Xlib import display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, finish, give_up, started, stop_started
import xdesktop

wine_run, prefix, exe = sys.argv[1:4]
LIMIT = 30  # seconds: what only a failure waits for

d = display.Display()
screen_w, screen_h = d.screen().width_in_pixels, d.screen().height_in_pixels
game = subprocess.Popen([wine_run, prefix, exe])
started.append(game)


def game_window():
    return next((w for w in xdesktop.shown_tops(d) if xdesktop.title(d, w) == "Tavorin !"), None)


def settled_rect():
    win = game_window()
    if win is None:
        return None
    found = xdesktop.settled(lambda: [xdesktop.rect_of(d, win)], 10, lambda a, b: a == b, agree=3)
    return found[0] if found else None


window = xdesktop.wait_for(d, game_window, 90)
if window is None:
    give_up("the game window shows")
before = xdesktop.wait_for(d, settled_rect, LIMIT)
print("window at %s on a %d x %d screen" % (before, screen_w, screen_h), flush=True)

K = min(screen_w / 800, screen_h / 640)
OX, OY = (screen_w - 800 * K) / 2, (screen_h - 640 * K) / 2


def at(x, y):
    return round(OX + x * K), round(OY + y * K)


def region(x, y, w, h):
    sx, sy = at(x, y)
    return (sx + 2, sy + 2, max(1, round(w * K) - 4), max(1, round(h * K) - 4))


def settled(rect):
    from PIL import ImageChops
    found = xdesktop.settled(lambda: [xdesktop.grab(d, *rect)], LIMIT,
                             lambda a, b: ImageChops.difference(a[0], b[0]).getbbox() is None)
    if found is None:
        give_up("the screen at %s settles" % (rect,))
    return found[0]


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
for what, y in (("title band", 24), ("number band", 640 - 4)):
    row = settled((0, at(0, y)[1], screen_w, 1))
    seen = [row.getpixel((x, 0)) for x in (edge, int(OX / 2), screen_w - 1 - int(OX / 2), screen_w - 1 - edge)]
    check(all(c == RED for c in seen), "the %s runs from edge to edge (%s)" % (what, seen))

QUESTION = region(10, 48, 415, 48)
quiet = settled(QUESTION)
xdesktop.click(d, *at(800 - 10 - 38 - 5 - 57.5, 24))     # "Nouveau"
check(changes(QUESTION, quiet), "a click where \"Nouveau\" is drawn asks the question")
BOARD = region(200, 68 + 24, 400, 360)
empty = settled(BOARD)
xdesktop.click(d, *at(800 - 10 - 73 - 10 - 36.5, 72))    # "Oui"
check(changes(BOARD, empty), "a click where \"Oui\" is drawn brings up the board")
BALL = region(350, 246, 100, 100)
board = settled(BALL)
xdesktop.click(d, *at(400, 568))                          # "Tirer un numéro"
check(changes(BALL, board), "a click where \"Tirer un numéro\" is drawn shows a ball")
shown = settled(BALL)
xdesktop.click(d, *at(400, 296))                          # the ball
check(changes(BALL, shown), "a click on the ball puts it away")

xdesktop.key(d, "F11")
back = xdesktop.wait_for(d, lambda: settled_rect() == before, LIMIT)
check(back, "F11 again gives the window back its place and size %s (%s)" % (before, settled_rect()))
win = game_window()
if win is not None:
    xdesktop.close(d, win)
try:
    code = game.wait(LIMIT)
except subprocess.TimeoutExpired:
    code = None
check(code == 0, "closing the window ends the program with exit code 0 (%s)" % code)
stop_started()
finish()
