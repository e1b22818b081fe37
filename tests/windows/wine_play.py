#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the Windows executable under Wine on the current X display, with
real X input, and judges it from the screen: one top-level window "Tavorin !"
with its client area at the expected size and centred, a whole game by
clicks and by Space with each ball landing in its own cell, the help dialog
opening and closing, and exit code 0 when the window is closed.

Usage: wine_play.py <wine-run.sh> <prefix> <tavorin.exe> <art folder> <scale>
"""
import os
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageStat
from Xlib import X, display
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, finish
import xdesktop

wine_run, prefix, exe, art, scale = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5])

d = display.Display()
root = d.screen().root
screen_w, screen_h = d.screen().width_in_pixels, d.screen().height_in_pixels
root.change_attributes(event_mask=X.SubstructureNotifyMask)


def origin(win):
    pos = win.translate_coords(root, 0, 0)
    return -pos.x, -pos.y


def grab(win, x, y, w, h):
    """Pixels of a part of a window's client area, in unscaled coordinates."""
    ox, oy = origin(win)
    sx, sy, sw, sh = round(x * scale), round(y * scale), round(w * scale), round(h * scale)
    raw = root.get_image(ox + sx, oy + sy, sw, sh, X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (sw, sh), raw.data, "raw", "BGRX")


def click(win, x, y):
    ox, oy = origin(win)
    xtest.fake_input(d, X.MotionNotify, x=ox + round(x * scale), y=oy + round(y * scale))
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()


def press_space():
    code = d.keysym_to_keycode(0x20)
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()


def differs(a, b, level=20):
    """Whether two views differ clearly: a mean of `level` a channel."""
    stat = ImageStat.Stat(ImageChops.difference(a, b))
    return sum(stat.mean) / 3 > level


CELL = 40
BOARD = (200, 116)
BALL_POPUP = (350, 246, 100, 100)


def cell_view(win, n):
    col, row = (n - 1) % 10, (n - 1) // 10
    return grab(win, BOARD[0] + col * CELL + 2, BOARD[1] + row * CELL + 2, CELL - 4, CELL - 4)


def board(win):
    return [cell_view(win, n) for n in range(1, 91)]


def settled_board(win, seconds=5):
    """The board once two views in a row agree: nothing is being drawn."""
    last = board(win)
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        time.sleep(0.1)
        now = board(win)
        if not any(differs(a, b, 1) for a, b in zip(last, now)):
            return now
        last = now
    return last


def ball_view(n, size):
    """Ball n's picture as a cell view shows it, before the board's opacity."""
    ball = Image.open(os.path.join(art, "balls", f"ball{n}.png")).convert("RGB")
    full = round(CELL * scale)
    if full != CELL:
        ball = ball.resize((full, full), Image.BILINEAR)
    inset = round(2 * scale)
    return ball.crop((inset, inset, inset + size[0], inset + size[1]))


def nearest_ball(view, background, balls):
    """Which ball the view shows: the board lays its cells at 80 % over the card."""
    def distance(n):
        expected = Image.blend(background, balls[n], 0.8)
        return sum(ImageStat.Stat(ImageChops.difference(view, expected)).mean)
    return min(balls, key=distance)


start = time.monotonic()
game = subprocess.Popen([wine_run, prefix, exe])
window = xdesktop.wait_for(d, lambda: next((w for w in xdesktop.shown_tops(d) if xdesktop.title(d, w) == "Tavorin !"), None), 60)
if not check(window is not None, "a window titled \"Tavorin !\" is shown (%.1f s)" % (time.monotonic() - start)):
    game.kill()
    sys.exit(1)
time.sleep(2)  # any other window would show up by now
others = [xdesktop.title(d, w) for w in xdesktop.shown_tops(d) if w.id != window.id]
check(not others, "it is the only window shown (others: %s)" % others)

geo = window.get_geometry()
want_w, want_h = round(800 * scale), round(640 * scale)
check((geo.width, geo.height) == (want_w, want_h),
      "the client area is %d x %d (%d x %d)" % (want_w, want_h, geo.width, geo.height))
ox, oy = origin(window)
cx, cy = ox + geo.width / 2, oy + geo.height / 2
# Windows centres the whole window: the client area sits lower by half the
# title bar, which Wine counts in the frame without drawing it here.
check(abs(cx - screen_w / 2) <= 1 and 0 <= cy - screen_h / 2 <= 20 * scale,
      "the window is centred on the %d x %d screen (client area's centre at %d,%d)" % (screen_w, screen_h, cx, cy))


def foot_to_stem(view):
    """For white text on a dark band: how much wider the first letter's stem
    is at its foot than halfway up, about 1 in a sans serif face."""
    w, h = view.size
    ink = [[min(view.getpixel((x, y))) > 200 for x in range(w)] for y in range(h)]
    rows = [y for y in range(h) if any(ink[y])]
    if not rows:
        return 0

    def first_run(y):
        xs = [x for x in range(w) if ink[y][x]]
        if not xs:
            return 0
        end = xs[0]
        while end + 1 < w and ink[y][end + 1]:
            end += 1
        return end - xs[0] + 1

    stem = first_run((rows[0] + rows[-1]) // 2)
    return first_run(rows[-1]) / stem if stem else 0


# The title's "T" in the face Windows' UI font stands for, with no serifs.
ratio = foot_to_stem(grab(window, 10, 0, 249, 48))
check(0.6 < ratio < 1.5, "the title is drawn in a sans serif face (its T is %.2f times wider at its foot)" % ratio)

# The pictures are drawn at the window's scale: a cell's frame is as wide as the cell.
first = board(window)
click(window, 689, 24)  # "Nouveau"
bar = xdesktop.wait_for(d, lambda: differs(grab(window, 10, 48, 415, 48), grab(window, 10, 500, 415, 48), 5), 5)
check(bar, "\"Nouveau\" shows the confirmation bar")
click(window, 670, 72)  # "Oui"
up = xdesktop.wait_for(d, lambda: differs(cell_view(window, 45), first[44], 8), 5)
check(up, "\"Oui\" brings the board up")
empty = settled_board(window)

balls = {n: ball_view(n, first[0].size) for n in range(1, 91)}
filled = set()
placed_right = True
steps_ok = True
for draw in range(90):
    by_key = draw % 2 == 1
    before = grab(window, *BALL_POPUP)
    if by_key:
        press_space()
    else:
        click(window, 399, 568)  # "Tirer un numéro"
    shown = xdesktop.wait_for(d, lambda: differs(grab(window, *BALL_POPUP), before, 10), 5)
    if by_key:
        press_space()
    else:
        click(window, 400, 296)  # the ball
    def new_cell():
        now = settled_board(window, 1)
        changed = [n for n in range(1, 91) if n not in filled and differs(now[n - 1], empty[n - 1], 12)]
        return changed if changed else None
    changed = xdesktop.wait_for(d, new_cell, 5) or []
    if not shown or len(changed) != 1:
        steps_ok = False
        print("  draw %d (%s): ball shown %s, new cells %s" % (draw + 1, "Space" if by_key else "click", bool(shown), changed))
        if len(changed) != 1:
            break
    n = changed[0]
    filled.add(n)
    got = nearest_ball(cell_view(window, n), first[n - 1], balls)
    if got != n:
        placed_right = False
        print("  cell %d shows the ball nearest to %d" % (n, got))
check(steps_ok and len(filled) == 90,
      "90 draws, by click and by Space in turn, each show the ball and fill exactly one new cell (%d filled)" % len(filled))
check(placed_right and len(filled) == 90, "every cell shows its own ball")

done = settled_board(window)
press_space()
time.sleep(1)
click(window, 399, 568)
time.sleep(1)
after = settled_board(window)
check(not any(differs(a, b, 3) for a, b in zip(done, after)), "after the 90th ball, neither Space nor the button draws")

click(window, 771, 24)  # "?"
dialog = xdesktop.wait_for(d, lambda: next((w for w in xdesktop.shown_tops(d) if w.id != window.id), None), 10)
check(dialog is not None and xdesktop.title(d, dialog) == "Tavorin !",
      "\"?\" shows the help dialog (\"%s\")" % (xdesktop.title(d, dialog) if dialog else ""))
if dialog is not None:
    dgeo = dialog.get_geometry()
    print("  help dialog: %d x %d" % (dgeo.width, dgeo.height))
    xdesktop.close(d, dialog)
    gone = xdesktop.wait_for(d, lambda: all(w.id != dialog.id for w in xdesktop.shown_tops(d)), 10)
    check(gone, "the help dialog closes")

xdesktop.close(d, window)
try:
    code = game.wait(20)
except subprocess.TimeoutExpired:
    game.kill()
    code = None
check(code == 0, "closing the window ends the program with exit code 0 (%s)" % code)
finish()
