#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tavorin in a Wayland session: weston's headless backend with its desktop
shell, whose panel takes the top 32 px, and Xwayland beside it, as a desktop
has them. Weston's X window manager publishes no work area and Qt on Wayland
is told of none. The program picks its platform itself (--native: Wayland,
as a user may ask with QT_QPA_PLATFORM). It is driven through the
accessibility tree, which works on both, and judged from weston's
screenshots:

- the window is whole on the screen below the panel, title bar included;
- the title band and the number band are whole, at their heights, and the
  number plate with them; the client area is as tall as the screen allows,
  less at most what is kept for a panel the program cannot see;
- the same with the confirmation bar up, after a draw (the ball whole in the
  content area, which scrolls), and once the bar is answered.

Usage: wayland.py [--native] <width>x<height> <scale> <program>
"""
import os
import shutil
import subprocess
import sys

import pyatspi
from PIL import ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, give_up, started, wait_until
import a11y
import layout
import session
import weston
import xdesktop

args = sys.argv[1:]
native = "--native" in args
args = [a for a in args if a != "--native"]
size, scale, program = args[0], float(args[1]), args[2]
screen_w, screen_h = (int(v) for v in size.split("x"))
PANEL = 32  # weston's desktop shell, at output scale 1
S = lambda v: round(v * scale)
SLACK = 3 + round(scale)

work, env = session.home(("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"))
session.accessibility_bus(env)
compositor = weston.Weston(work, env, "tavorin-wayland",
                           ["--backend=headless-backend.so", "--use-pixman", "--debug", "--idle-time=0",
                            "--width=%d" % screen_w, "--height=%d" % screen_h], "weston starts, with Xwayland")


def settled(seconds=30):
    """The screen once two looks in a row agree below the panel: nothing
    drawn mid-way is judged."""
    return compositor.settled(PANEL, seconds, "weston's screen settles")


def drawn(image):
    """Whether the shell has drawn its panel and background."""
    return image is not None and image.getpixel((screen_w // 2, PANEL // 2)) != (0, 0, 0) and \
        image.getpixel((screen_w // 2, screen_h // 2)) != (0, 0, 0)


desktop = wait_until(lambda: (lambda s: s if drawn(s) else None)(settled()), 30)
if desktop is None:
    give_up("weston-screenshooter takes the screen")
check(desktop.size == (screen_w, screen_h), "the screen is %d x %d (%s)" % (screen_w, screen_h, desktop.size))

if native:
    env["QT_QPA_PLATFORM"] = "wayland"
game = subprocess.Popen([program], env=dict(env, QT_SCALE_FACTOR=str(scale), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
started.append(game)


def platform():
    """The platform plugin the program has loaded."""
    try:
        with open("/proc/%d/maps" % game.pid) as f:
            maps = f.read()
    except OSError:
        return None
    for plugin, name in (("libqxcb.so", "xcb"), ("libqwayland-", "wayland")):
        if plugin in maps:
            return name
    return None


def find_where(match):
    return a11y.find_where(program, match)


def find(role, label):
    """The first control of `role` named `label` that is showing."""
    return find_where(lambda c: c.getRole() == role and (c.name or "") == label)


def find_ball():
    """The ball to put away, while it shows."""
    return find_where(lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and (c.name or "").startswith("Boule "))


def live(control):
    return control is not None and control.getState().contains(pyatspi.STATE_SENSITIVE)


def press(label):
    control = find(pyatspi.ROLE_PUSH_BUTTON, label)
    if control is None:
        return False
    action = control.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            return action.doAction(i)
    return action.doAction(0)


def near(colour, tolerance):
    return lambda p: all(abs(p[i] - colour[i]) <= tolerance for i in range(3))


# The panel's height the program keeps free where it cannot see one.
KEPT_PANEL = 44
BAND = near((0x8E, 0x05, 0x19), 3)
PLATE = near((0xFD, 0xFD, 0xFE), 1)


def rows_of(image, box, match, share):
    """The rows of `box` in which at least `share` of the pixels match."""
    x0, y0, x1, y1 = box
    part = image.crop(box)
    data, w = list(part.getdata()), x1 - x0
    return [y0 + y for y in range(y1 - y0) if sum(1 for p in data[y * w:(y + 1) * w] if match(p)) >= share * w]


def runs(rows):
    out = []
    for y in rows:
        if out and y == out[-1][1] + 1:
            out[-1][1] = y
        else:
            out.append([y, y])
    return [(a, b - a + 1) for a, b in out]


def window_box(image):
    """What differs from the bare desktop below the panel: the window with its
    frame, as (x0, y0, x1, y1)."""
    diff = ImageChops.difference(desktop.crop((0, PANEL, screen_w, screen_h)), image.crop((0, PANEL, screen_w, screen_h)))
    found = diff.convert("L").point(lambda v: 255 if v > 16 else 0).getbbox()
    return None if found is None else (found[0], found[1] + PANEL, found[2], found[3] + PANEL)


def x_frame_height():
    """Through Xwayland: the height the X window manager's frame adds to the
    game window's, or None."""
    from Xlib import display
    d = display.Display(env["DISPLAY"])
    try:
        clients = xdesktop.windows_titled(d)
        if not clients:
            return None
        return xdesktop.frame_of(d, clients[0]).get_geometry().height - clients[0].get_geometry().height
    finally:
        d.close()


def judge(label, image):
    """The window's bands and plate on the screen; returns the client area's
    (x0, y0, x1, y1), or None."""
    win = window_box(image)
    if not check(win is not None, "%s: the window shows" % label):
        return None
    check(win[1] >= PANEL and win[3] <= screen_h and win[0] >= 0 and win[2] <= screen_w,
          "%s: the window lies whole on the screen below the panel (%s)" % (label, win))
    bands = runs(rows_of(image, win, BAND, 0.6))
    if not check(len(bands) >= 2, "%s: the title band and the number band show (%s)" % (label, bands)):
        return None
    (top, top_h), (bottom, bottom_h) = bands[0], bands[-1]
    check(abs(top_h - S(48)) <= SLACK and top - win[1] >= 20,
          "%s: the title band is whole, %d px high, below the whole title bar (band at %d, window from %d)"
          % (label, top_h, top, win[1]))
    check(abs(bottom_h - S(48)) <= SLACK and bottom + bottom_h <= screen_h,
          "%s: the number band is whole, %d px high (at %d)" % (label, bottom_h, bottom))
    plate_rows = rows_of(image, (win[0], bottom, win[2], bottom + bottom_h), PLATE, 0.1)
    check(abs(len(plate_rows) - S(39)) <= SLACK, "%s: the number plate is whole (%d rows)" % (label, len(plate_rows)))
    # As tall as fits under the panel with the frame, less at most the part
    # of the kept panel's height that weston's panel does not take. Through
    # Xwayland the frame is what the X window manager says it is (weston's
    # counts its shadow); on Wayland, Qt draws it.
    client_h = bottom + bottom_h - top
    frame_h = x_frame_height() if on == "xcb" else None
    if frame_h is None:
        frame_h = (top - win[1]) + (win[3] - (bottom + bottom_h))
    room = screen_h - PANEL - (top - win[1])
    want = min(S(layout.DESIGN[1]), screen_h - max(S(KEPT_PANEL), PANEL) - frame_h)
    # At a fractional scale the program keeps a pixel more on each side of
    # the frame, and the screen and the frame round to whole pixels of its own.
    rounding = 0 if scale == int(scale) else S(4)
    check(want - SLACK - rounding <= client_h <= room,
          "%s: the client area is %d px high: it fits in %d and takes at least %d" % (label, client_h, room, want))
    return (win[0], top, win[2], bottom + bottom_h)


if not wait_until(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Nouveau") is not None, 60):
    give_up("the game window comes up in the accessibility tree")
on = wait_until(platform, 10)
if native:
    check(on == "wayland", "the program runs on Wayland, as asked (%s)" % on)
else:
    check(on == "xcb", "the program runs through Xwayland, as it chooses there (%s)" % on)

def shows_window(image):
    win = window_box(image) if image is not None else None
    return win is not None and len(runs(rows_of(image, win, BAND, 0.6))) >= 2


image = wait_until(lambda: (lambda s: s if s is not None and shows_window(s) else None)(settled()), 30)
if image is None:
    give_up("the window shows on the screen")
judge("at start", image)

check(press("Nouveau"), "the accessible action presses \"Nouveau\"")
if not check(wait_until(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Oui") is not None, 20), "the confirmation bar comes up"):
    give_up("the game goes on")
judge("confirmation bar up", settled())
press("Oui")
check(wait_until(lambda: live(find(pyatspi.ROLE_PUSH_BUTTON, "Tirer un numéro")), 20), "\"Oui\" starts a game")
before = settled()
press("Tirer un numéro")

ball = wait_until(find_ball, 20)
if check(ball is not None, "a draw shows the ball"):
    after = settled()
    client = judge("ball drawn", after)
    if client is not None:
        diff = ImageChops.difference(before.crop(client), after.crop(client)).convert("L")
        # The content area: between the title band and the draw band.
        content = (0, S(48) + 2, client[2] - client[0], client[3] - client[1] - S(96) - 2)
        found = diff.crop(content).point(lambda v: 255 if v > 24 else 0).getbbox()
        check(found is not None and abs(found[2] - found[0] - S(100)) <= SLACK and abs(found[3] - found[1] - S(100)) <= SLACK,
              "ball drawn: the ball is whole in the content area (%s)" % (found,))
    action = ball.queryAction()
    action.doAction(0)
    check(wait_until(lambda: find_ball() is None, 20), "the ball's action puts it away")
press("Nouveau")
if check(wait_until(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Non") is not None, 20), "the bar comes up again"):
    press("Non")
    check(wait_until(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Non") is None, 20), "\"Non\" answers the bar")
    judge("bar answered", settled())

if os.environ.get("TAVORIN_WAYLAND_SHOT"):
    shots = compositor.shots
    shutil.copy(max((os.path.join(shots, n) for n in os.listdir(shots)), default=None) or "/dev/null",
                os.environ["TAVORIN_WAYLAND_SHOT"])
session.end(work)
