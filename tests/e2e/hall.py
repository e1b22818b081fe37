#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The hall view on a second screen: weston's X11 backend with two outputs,
a 1366 x 768 laptop beside a projector (1920 x 1080 unless told), and the
program through Xwayland, which shows them as two RandR monitors side by
side. It runs in an X server of its own (xvfb-run), which holds weston's two
output windows. Where the view puts each part comes from the program's own
layout (the hall-layout tool), never worked out here.

- F5 in the game window opens the hall view, covering the other monitor;
- at "Oui", tesseract reads every empty cell's number back;
- the whole game is then played with the keys, which stay with the game
  window: after each draw the hall view's number, read back by tesseract,
  is the game's, and its ball shows; after each of the first six draws the
  last calls read back in order, newest first; each collect fills one cell
  of its board, the number's own;
- F5 closes it again.

Usage: hall.py <program> --layout <hall-layout tool> [--projector WxH] [<folder for the screenshots>]
"""
import argparse
import json
import os
import subprocess
import sys

import pyatspi
from PIL import Image, ImageChops
from Xlib import display
from Xlib import Xutil
from Xlib.ext import randr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, give_up, started, wait_until
import a11y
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
    ball = find_where(lambda c: c.getRoleName() == "push button" and (c.name or "").startswith("Boule "))
    return None if ball is None else ball.name


def live(label):
    c = find_where(lambda c: c.getRoleName() == "push button" and (c.name or "") == label)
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


def key(name):
    xdesktop.key(d, name)


def hall_shows(image):
    """Whether `other` shows the hall view: the band's colour at its right
    edge, top to bottom, and the board's white on its left."""
    x, y, w, h = other
    band = (0x8E, 0x05, 0x19)
    near = lambda p, c: all(abs(p[i] - c[i]) <= 3 for i in range(3))
    return image is not None and all(near(image.getpixel((x + w - 3, y + v)), band) for v in (2, h // 2, h - 3)) \
        and near(image.getpixel((x + 3, y + h // 2)), (255, 255, 255))


def game_has_keyboard():
    focus = d.get_input_focus().focus
    return hasattr(focus, "id") and focus.id in (win.id, xdesktop.frame_of(d, win).id)


def windows_on_the_bus():
    a = app()
    return None if a is None else [(c.getRoleName(), c.name) for c in a if c is not None]


check(wait_until(game_has_keyboard, 20), "the game window has the keyboard")
listed = windows_on_the_bus()
key("F5")
image = wait_until(lambda: (lambda s: s if hall_shows(s) else None)(settled()), 30)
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

# Where the hall view puts things, at the other monitor's size, in its
# pixels: from the program's own layout.
ox, oy, ow, oh = other
layout = json.loads(subprocess.run([arguments.layout, "%dx%d" % (ow, oh)], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                   capture_output=True, text=True, check=True).stdout)


def on_screen(box):
    """A box of the layout, [x, y, width, height], as PIL's box on the screens."""
    x, y, w, h = box
    return (ox + x, oy + y, ox + x + w, oy + y + h)


def cell_box(n):
    return on_screen(layout["cells"][n - 1])


PLATE_BOX = on_screen(layout["plate"])
BALL = on_screen(layout["ball"])
band_x = ox + layout["band"][0]


def read_all(images, scale_to, mode="7"):
    """What tesseract reads in each of `images`, one line of digits each
    (one word with mode 8): each, black on white, scaled so that its digits
    are some `scale_to` px high, then all read in one run."""
    paths = []
    for i, (image, digits) in enumerate(images):
        factor = scale_to / max(1, digits)
        big = image.resize((max(1, round(image.width * factor)), max(1, round(image.height * factor))), Image.LANCZOS)
        path = os.path.join(work, "read-%d.png" % i)
        big.save(path)
        paths.append(path)
    listing = os.path.join(work, "read.txt")
    with open(listing, "w") as f:
        f.write("\n".join(paths) + "\n")
    out = subprocess.run(["tesseract", listing, "-", "--psm", mode, "-c", "tessedit_char_whitelist=0123456789"],
                         capture_output=True, text=True)
    pages = out.stdout.split("\f")
    return [p.strip() for p in pages[:len(paths)]] + [""] * (len(paths) - len(pages))


def black_on_white(image, dark):
    """`image` in black where dark(pixel) holds, white elsewhere."""
    out = Image.new("L", image.size, 255)
    out.putdata([0 if dark(p) else 255 for p in image.convert("RGB").getdata()])
    return out


def ocr(image):
    """The digits tesseract reads on the plate in `image`, as one line: the
    plate's inside, its outline left out, in black on white."""
    from PIL import ImageDraw
    x0, y0, x1, y1 = PLATE_BOX
    inset = 3 + layout["plateStroke"]
    mask = Image.new("L", (x1 - x0, y1 - y0), 0)
    ImageDraw.Draw(mask).rounded_rectangle((inset, inset, x1 - x0 - inset, y1 - y0 - inset),
                                           radius=(y1 - y0) // 2 - inset, fill=255)
    plate = Image.new("RGB", mask.size, (255, 255, 255))
    plate.paste(image.crop(PLATE_BOX), (0, 0), mask)
    grey = plate.convert("L").point(lambda v: 255 if v > 160 else 0)
    factor = max(1, round(layout["numberPixels"] / 60))  # digits some 45 px high
    small = grey.resize((max(1, grey.width // factor), max(1, grey.height // factor)))
    path = os.path.join(work, "ocr.png")
    small.save(path)
    out = subprocess.run(["tesseract", path, "-", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789"],
                         capture_output=True, text=True)
    return out.stdout.strip()


def empty_rows_read(image):
    """The digits tesseract reads on each row of an empty board in `image`,
    in order: each cell's quiet number made black, cut to its ink, and the
    ten set on one line a digit's height apart, which tesseract reads far
    better than a number alone. (It may drop the spaces: the digits are
    what is compared.)"""
    inset, height = 2 * layout["frame"], 32
    lines = []
    for row in range(9):
        numbers = []
        for n in range(10 * row + 1, 10 * row + 11):
            x0, y0, x1, y1 = cell_box(n)
            # The number's light tone against the white ground.
            ink = black_on_white(image.crop((x0 + inset, y0 + inset, x1 - inset, y1 - inset)), lambda p: min(p) < 215)
            numbers.append(tight(ink, height))
        # Each with half a digit's height each side: a digit's height apart.
        line = Image.new("L", (sum(i.width for i in numbers) + 2 * height, 2 * height), 255)
        x = height
        for i in numbers:
            line.paste(i, (x, 0))
            x += i.width
        lines.append((line, height))
    return ["".join(r.split()) for r in read_all(lines, 32)]


def tight(ink, height):
    """`ink`, black on white, cut to its ink and scaled to `height`, with a
    margin of half that: tesseract reads digits of one height far more
    steadily than digits of whatever size the layout gives."""
    box = ImageChops.invert(ink).getbbox()
    if box is None:
        return Image.new("L", (2 * height, 2 * height), 255)
    ink = ink.crop(box)
    ink = ink.resize((max(1, round(ink.width * height / ink.height)), height), Image.LANCZOS)
    framed = Image.new("L", (ink.width + height, 2 * height), 255)
    framed.paste(ink, (height // 2, height // 2))
    return framed


def last_calls_read(image, count):
    """The digits tesseract reads on the discs of the first `count` last
    calls, set on one line as the board's rows are, in order."""
    from PIL import ImageDraw
    crops = []
    for box in layout["lastCallDiscs"][:count]:
        disc = on_screen(box)
        mask = Image.new("L", (disc[2] - disc[0], disc[3] - disc[1]), 0)
        ImageDraw.Draw(mask).ellipse((1, 1, mask.width - 2, mask.height - 2), fill=255)
        plain = Image.new("RGB", mask.size, (255, 255, 255))
        plain.paste(image.crop(disc), (0, 0), mask)
        crops.append(tight(black_on_white(plain, lambda p: max(p) < 140), 32))
    line = Image.new("L", (sum(c.width for c in crops) + 64, 64), 255)
    x = 32
    for c in crops:
        line.paste(c, (x, 0))
        x += c.width
    return "".join(read_all([(line, 32)], 32)[0].split())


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
rows = empty_rows_read(before)
unread = [(row + 1, read) for row, read in enumerate(rows)
          if read != "".join(str(n) for n in range(10 * row + 1, 10 * row + 11))]
check(not unread, "\"Oui\": tesseract reads the 90 empty cells' numbers, row by row (misread rows: %s)" % unread)

misread, unfilled, unshown, out_of_order = [], [], [], []
called = []
board_area = (ox, oy, band_x, oy + oh)


def filled(earlier, later, number):
    """Whether the board changed from `earlier` to `later` in the number's cell alone."""
    changed = ImageChops.difference(earlier.crop(board_area), later.crop(board_area)).getbbox()
    found = None if changed is None else (ox + changed[0], oy + changed[1], ox + changed[2], oy + changed[3])
    if found != cell_box(int(number)):
        unfilled.append((number, found))


last = None
for k in range(1, 91):
    key("space")
    number = wait_until(lambda: (lambda b: b[len("Boule "):] if b else None)(ball_named()), 20)
    if not number:
        give_up("Space draws ball %d" % k)
    drawn = settled()
    read = ocr(drawn)
    if read != number:
        misread.append((number, read))
    if k <= 6:
        expected = "".join(list(reversed(called))[:5])
        got = last_calls_read(drawn, min(5, len(called))) if called else ""
        if got != expected:
            out_of_order.append((k, expected, got))
        if k == 6 and keep:
            drawn.save(os.path.join(keep, "hall-six-draws.png"))
    called.append(number)
    if ImageChops.difference(drawn.crop(BALL), before.crop(BALL)).getbbox() is None:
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
check(not out_of_order, "after each of the first six draws, the last calls read back newest first (otherwise: %s)"
      % out_of_order)
check(not unfilled, "each collect fills exactly the number's cell in the hall view (otherwise: %s)" % unfilled[:10])
if keep:
    over.save(os.path.join(keep, "hall-game-over.png"))
check(not live("Tirer un numéro"), "the game is over after 90 balls")
check(all(ImageChops.difference(over.crop(cell_box(n)), before.crop(cell_box(n))).getbbox() is not None
          for n in range(1, 91)), "the hall view's board is full")

key("F5")
check(wait_until(lambda: not hall_shows(settled()), 30), "F5 closes the hall view")
check(game.poll() is None, "the game runs on")

d.close()
weston.end(work, bus_pid)
