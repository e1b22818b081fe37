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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, finish, give_up, started, wait_until
import layout
import xdesktop

wine_run, prefix, exe, art, scale = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5])

d = display.Display()
root = d.screen().root
screen_w, screen_h = d.screen().width_in_pixels, d.screen().height_in_pixels
root.change_attributes(event_mask=X.SubstructureNotifyMask)


def press_space():
    xdesktop.key(d, "space")


def differs(a, b, level=20):
    """Whether two views differ clearly: a mean of `level` a channel."""
    return xdesktop.mean_difference(a, b) > level


CELL = layout.CELL


def cell_view(w, n):
    return w.grab(layout.cell(n))


def cell_box(n):
    """Where cell n lies in a picture of the board."""
    x, y, cw, ch = layout.cell(n)
    x, y = round((x - layout.BOARD[0]) * scale), round((y - layout.BOARD[1]) * scale)
    return x, y, x + round(cw * scale), y + round(ch * scale)


def board(w):
    """The 90 cells' views, from one picture of the board."""
    whole = w.grab((layout.BOARD[0], layout.BOARD[1], 10 * CELL, 9 * CELL))
    return [whole.crop(cell_box(n)) for n in range(1, 91)]


def board_picture(views):
    """The board put back together from its 90 cells' views."""
    picture = Image.new("RGB", (cell_box(90)[2], cell_box(90)[3]))
    for n, view in enumerate(views, 1):
        picture.paste(view, cell_box(n)[:2])
    return picture


def settled_board(w):
    """The board once two views in a row agree: nothing is being drawn."""
    return xdesktop.settled(lambda: board(w), LIMIT, lambda a, b: not any(differs(x, y, 1) for x, y in zip(a, b)))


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
started.append(game)
window = xdesktop.game_window(d, 90)
if not check(window is not None, "a window titled \"Tavorin !\" is shown (%.1f s)" % (time.monotonic() - start)):
    give_up("the game window shows")
w = xdesktop.Window(d, window, scale)
# Drawn: the title band has its text, and the window is still.
if not xdesktop.wait_for(d, lambda: differs(w.grab(layout.TITLE), w.grab(layout.UNDER_TITLE), 5), LIMIT) \
        or settled_board(w) is None:
    give_up("the window draws its title band and board")
others = [xdesktop.title(d, o) for o in xdesktop.shown_tops(d) if o.id != window.id]
check(not others, "it is the only window shown (others: %s)" % others)

geo = window.get_geometry()
want_w, want_h = round(layout.DESIGN[0] * scale), round(layout.DESIGN[1] * scale)
check((geo.width, geo.height) == (want_w, want_h),
      "the client area is %d x %d (%d x %d)" % (want_w, want_h, geo.width, geo.height))
ox, oy = w.origin()
cx, cy = ox + geo.width / 2, oy + geo.height / 2
# Windows centres the whole window: the client area sits lower by half the
# title bar, which Wine counts in the frame without drawing it here.
check(abs(cx - screen_w / 2) <= 1 and 0 <= cy - screen_h / 2 <= 20 * scale,
      "the window is centred on the %d x %d screen (client area's centre at %d,%d)" % (screen_w, screen_h, cx, cy))


def foot_to_stem(view):
    """For white text on a dark band: how much wider the first letter's stem
    is at its foot than halfway up, about 1 in a sans serif face."""
    vw, vh = view.size
    ink = [[min(view.getpixel((x, y))) > 200 for x in range(vw)] for y in range(vh)]
    rows = [y for y in range(vh) if any(ink[y])]
    if not rows:
        return 0

    def first_run(y):
        xs = [x for x in range(vw) if ink[y][x]]
        if not xs:
            return 0
        end = xs[0]
        while end + 1 < vw and ink[y][end + 1]:
            end += 1
        return end - xs[0] + 1

    stem = first_run((rows[0] + rows[-1]) // 2)
    return first_run(rows[-1]) / stem if stem else 0


# The title's "T" in the face Windows' UI font stands for, with no serifs.
ratio = foot_to_stem(w.grab(layout.TITLE))
check(0.6 < ratio < 1.5, "the title is drawn in a sans serif face (its T is %.2f times wider at its foot)" % ratio)

# The pictures are drawn at the window's scale: a cell's frame is as wide as the cell.
first = board(w)
below_bar = (layout.BAR[0], 500, layout.BAR[2], layout.BAR[3])
w.click(*layout.PLACES["nouveau"])
bar = xdesktop.wait_for(d, lambda: differs(w.grab(layout.BAR), w.grab(below_bar), 5), LIMIT)
check(bar, "\"Nouveau\" shows the confirmation bar")
w.click(*layout.PLACES["oui"])
up = xdesktop.wait_for(d, lambda: differs(cell_view(w, 45), first[44], 8), LIMIT)
check(up, "\"Oui\" brings the board up")
empty = settled_board(w)
if empty is None:
    give_up("the board settles once up")

balls = {n: ball_view(n, first[0].size) for n in range(1, 91)}
filled = set()
placed_right = True
steps_ok = True
for draw in range(90):
    by_key = draw % 2 == 1
    before = xdesktop.settled(lambda: [w.grab(layout.BALL_POPUP)], LIMIT)
    if before is None:
        give_up("draw %d: the pop-up's place settles before the draw" % (draw + 1))
    if by_key:
        press_space()
    else:
        w.click(*layout.PLACES["draw"])
    # The ball out, and drawn whole.
    shown = xdesktop.wait_for(d, lambda: differs(w.grab(layout.BALL_POPUP), before[0], 10), LIMIT) \
        and xdesktop.settled(lambda: [w.grab(layout.BALL_POPUP)], LIMIT)
    if by_key:
        press_space()
    else:
        w.click(*layout.PLACES["ball"])
    # The ball gone from where it was shown, then the board as it stays.
    gone = shown and xdesktop.wait_for(d, lambda: differs(w.grab(layout.BALL_POPUP), shown[0], 10), LIMIT)
    now = settled_board(w) if gone else None
    changed = [n for n in range(1, 91) if n not in filled and differs(now[n - 1], empty[n - 1], 12)] if now else []
    if not shown or not gone or now is None or len(changed) != 1:
        steps_ok = False
        print("  draw %d (%s): ball shown %s, gone %s, board settled %s, new cells %s"
              % (draw + 1, "Space" if by_key else "click", bool(shown), bool(gone), now is not None, changed))
        if len(changed) != 1:
            # What was compared, kept beside the test's Wine prefix.
            for name, views in (("board-before", empty), ("board-after", now or [])):
                if views:
                    board_picture(views).save(os.path.join(prefix, "%s.png" % name))
            print("  the boards compared: %s/board-before.png and board-after.png" % prefix)
            break
    n = changed[0]
    filled.add(n)
    got = nearest_ball(cell_view(w, n), first[n - 1], balls)
    if got != n:
        placed_right = False
        print("  cell %d shows the ball nearest to %d" % (n, got))
check(steps_ok and len(filled) == 90,
      "90 draws, by click and by Space in turn, each show the ball and fill exactly one new cell (%d filled)" % len(filled))
check(placed_right and len(filled) == 90, "every cell shows its own ball")

# Space and the button after the 90th ball; then "?", which the program
# handles after them: once its dialog is up and gone, any draw would show.
with_popup = lambda: board(w) + [w.grab(layout.BALL_POPUP)]
quiet = lambda a, b: not any(differs(x, y, 1) for x, y in zip(a, b))
done = xdesktop.settled(with_popup, LIMIT, quiet)
press_space()
w.click(*layout.PLACES["draw"])
w.click(*layout.PLACES["aide"])
dialog = xdesktop.wait_for(d, lambda: next((o for o in xdesktop.shown_tops(d) if o.id != window.id), None), LIMIT)
check(dialog is not None and xdesktop.title(d, dialog) == "Tavorin !",
      "\"?\" shows the help dialog (\"%s\")" % (xdesktop.title(d, dialog) if dialog else ""))
if dialog is not None:
    dgeo = dialog.get_geometry()
    print("  help dialog: %d x %d" % (dgeo.width, dgeo.height))
    xdesktop.close(d, dialog)
    gone = xdesktop.wait_for(d, lambda: all(o.id != dialog.id for o in xdesktop.shown_tops(d)), LIMIT)
    check(gone, "the help dialog closes")
# Until the program has painted where the dialog was, a settled reading can
# still show what Wine left there: only a board that never comes back as it was
# fails.
unlike = []
def as_before():
    now = xdesktop.settled(with_popup, LIMIT, quiet)
    unlike[:] = ["unsettled"] if now is None else [
        "cell %d" % (i + 1) if i < 90 else "the ball" for i, (a, b) in enumerate(zip(done, now)) if differs(a, b, 3)]
    return not unlike
if not check(done is not None and wait_until(as_before, LIMIT),
             "after the 90th ball, neither Space nor the button draws"):
    print("  unlike the board before: %s" % ", ".join(unlike or ["no reading before"]))

xdesktop.close(d, window)
try:
    code = game.wait(LIMIT)
except subprocess.TimeoutExpired:
    game.kill()
    code = None
check(code == 0, "closing the window ends the program with exit code 0 (%s)" % code)
finish()
