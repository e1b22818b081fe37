#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tavorin on a desktop whose work area may be smaller than the window: on the
current X display, under a window manager (openbox unless --wm names another:
openbox-frameless, openbox drawing neither title bar nor border; xfwm4;
lateframe, which resizes its frames late and publishes no frame extents; i3,
which publishes no work area at all) with a panel along the bottom edge that
reserves its height (a dock window with a strut), the game window is judged
from outside, by the window tree and the screen. The work area is the window
manager's, or, where it publishes none, the screen less the panel's strut:

- its frame lies inside the work area and its client area is the largest
  that fits, up to 800 x 640 at the scale;
- the number plate and the draw button are whole on the screen;
- a few draws, one of them while the confirmation bar is up, each show the
  whole ball, and a click on it puts it away;
- moved by the window manager where it still fits, it stays there, with the
  confirmation bar up and answered (--move);
- the panel grows, and the window is fitted to the smaller work area; it
  shrinks back, and the window has its full size again (--workarea-change);
- where the work area is the screen less the strut, the dock goes away and
  comes back later, and the window is fitted to each;
- closing the window ends the program with code 0.

A program under Wine knows its frame by Windows' metrics, which Wine gives
at the prefix's DPI whatever the window manager draws: there (--wine
<frame tool>, a Windows program that prints the frame Wine tells the
program, run in the program's prefix) the client area must lie inside the
work area and the title bar begin inside it, and the client area be the most
that fits with that frame.

Usage: screens.py [--workarea-change] [--move] [--wm NAME] [--wine <framesize.exe>] <scale> <panel height> <program> [arguments...]
       (under --wine, <program> is wine-run.sh <prefix> <tavorin.exe>)
"""
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops
from Xlib import X, Xatom, Xutil, display, protocol

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, finish, give_up, started, stop_started
import checks
import layout
import xdesktop

xdesktop.WINDOW_MANAGERS.setdefault("i3", lambda config: [sys.executable, os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "i3.py"), config])

args = sys.argv[1:]
wm = "openbox"
if "--wm" in args:
    at = args.index("--wm")
    wm = args[at + 1]
    del args[at:at + 2]
frame_tool = None
if "--wine" in args:
    at = args.index("--wine")
    frame_tool = args[at + 1]
    del args[at:at + 2]
workarea_change = "--workarea-change" in args
move = "--move" in args
wine = frame_tool is not None
args = [a for a in args if a not in ("--workarea-change", "--move")]
scale, panel_height, program = float(args[0]), int(args[1]), args[2:]

d = display.Display()
screen = d.screen()
root = screen.root
screen_w, screen_h = screen.width_in_pixels, screen.height_in_pixels
atom = d.intern_atom
NET_WORKAREA = atom("_NET_WORKAREA")
NET_CLIENT_LIST = atom("_NET_CLIENT_LIST")

work = tempfile.mkdtemp()
env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))


def published_workarea():
    # The first desktop's, the one everything here is on.
    prop = root.get_property(NET_WORKAREA, Xatom.CARDINAL, 0, 4)
    if not prop or len(prop.value) < 4:
        return None
    return tuple(int(v) for v in prop.value[:4])


reserved = [0]  # the panel's strut as set last


def workarea():
    """The window manager's work area, or the screen less the panel's strut
    where it publishes none."""
    return published_workarea() or (0, 0, screen_w, screen_h - reserved[0])


# The window manager, with the panel's strut as the only thing that narrows the desktop.
wm_proc, wm_said = xdesktop.start_window_manager(d, wm, env, os.path.join(work, "wm.log"))
if wm_proc is None:
    give_up("%s manages the screen (its output: %s)" % (wm, wm_said))
started.append(wm_proc)
without_workarea = wm == "i3"

panel = root.create_window(0, screen_h - panel_height, screen_w, panel_height, 0, screen.root_depth,
                           X.InputOutput, X.CopyFromParent, background_pixel=screen.black_pixel)
panel.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [atom("_NET_WM_WINDOW_TYPE_DOCK")])


def set_strut(height):
    panel.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                          [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, screen_w - 1])
    panel.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, height])
    reserved[0] = height


def reserve(height):
    """The panel along the bottom edge, `height` high, with its strut."""
    panel.configure(y=screen_h - height, height=height)
    set_strut(height)
    d.sync()
    if not without_workarea:
        return xdesktop.wait_for(d, lambda: published_workarea() == (0, 0, screen_w, screen_h - height), 10)
    # Nothing to wait for but the panel in its place.
    return xdesktop.wait_for(d, lambda: xdesktop.rect_of(d, panel) == (0, screen_h - height, screen_w, height), 10)


def managed(win):
    prop = root.get_full_property(NET_CLIENT_LIST, Xatom.WINDOW)
    if prop is not None and win.id in prop.value:
        return True
    # i3 leaves docks out of the list, in frames of their own.
    return without_workarea and win.query_tree().parent.id != root.id


set_strut(panel_height)
# openbox owns the screen a moment before it takes in new windows: map the
# panel again until it has been taken in.
for attempt in range(5):
    panel.map()
    d.sync()
    if xdesktop.wait_for(d, lambda: managed(panel), 3):
        break
    panel.unmap()
    d.sync()
if not reserve(panel_height):
    give_up("the panel reserves %d px at the bottom (work area %s)" % (panel_height, workarea()))
print("screen %d x %d, scale %g, work area %s, under %s" % (screen_w, screen_h, scale, workarea(), wm))

game = subprocess.Popen(program, env=dict(env, QT_SCALE_FACTOR=str(scale)) if program[0].endswith("tavorin") else env)
started.append(game)


window = xdesktop.game_window(d, 60, managed=True)
if window is None:
    give_up("the game window comes up")


def frame_of(win):
    return xdesktop.frame_of(d, win)


def rect_of(win):
    return xdesktop.rect_of(d, win)


def inside(r, area):
    return r[0] >= area[0] and r[1] >= area[1] and r[0] + r[2] <= area[0] + area[2] and r[1] + r[3] <= area[1] + area[3]


def shot():
    return xdesktop.grab(d)


def box(image, region, match):
    """The bounding box, in screen coordinates, of the pixels of `region` of
    the screen (clipped to it) for which match(r, g, b) holds."""
    x0, y0 = max(0, region[0]), max(0, region[1])
    x1, y1 = min(screen_w, region[0] + region[2]), min(screen_h, region[1] + region[3])
    if x1 <= x0 or y1 <= y0:
        return None
    part = image.crop((x0, y0, x1, y1))
    mask = Image.new("L", part.size)
    mask.putdata([255 if match(*p) else 0 for p in part.getdata()])
    found = mask.getbbox()
    return None if found is None else (x0 + found[0], y0 + found[1], found[2] - found[0], found[3] - found[1])


def changed(before, after, region):
    """The bounding box of what changed in `region` between two screens."""
    x0, y0 = max(0, region[0]), max(0, region[1])
    x1, y1 = min(screen_w, region[0] + region[2]), min(screen_h, region[1] + region[3])
    if x1 <= x0 or y1 <= y0:
        return None
    diff = ImageChops.difference(before.crop((x0, y0, x1, y1)), after.crop((x0, y0, x1, y1))).convert("L")
    found = diff.point(lambda v: 255 if v > 24 else 0).getbbox()
    return None if found is None else (x0 + found[0], y0 + found[1], found[2] - found[0], found[3] - found[1])


def near(colour, tolerance):
    return lambda r, g, b: abs(r - colour[0]) <= tolerance and abs(g - colour[1]) <= tolerance and abs(b - colour[2]) <= tolerance


def sized(found, w, h, slack):
    return found is not None and abs(found[2] - w) <= slack and abs(found[3] - h) <= slack


S = lambda v: round(v * scale)
SLACK = 3 + round(scale)


def click_at(x, y):
    xdesktop.click(d, x, y)


def settled():
    return xdesktop.settled_picture(d, pause=0.15)


def windows_frame():
    """The frame Wine tells the program its window has, (left, top, right,
    bottom) in device pixels, once the client area it reports is the one on
    the X screen; None if it never is."""
    def read():
        said = subprocess.run([program[0], program[1], frame_tool, xdesktop.title(d, window)], env=env,
                              capture_output=True, text=True, timeout=LIMIT).stdout.split()
        if len(said) != 6:
            return None
        size, frame = tuple(int(v) for v in said[:2]), tuple(int(v) for v in said[2:])
        return frame if size == rect_of(window)[2:] else None
    return xdesktop.wait_for(d, read, LIMIT)


def placed(label, area, full=True):
    """Checks the window against the work area `area`, once it is fitted to
    it (or, failing that, as it is after LIMIT); returns the client
    rectangle and the number plate and draw button as found on the screen."""
    def look():
        client = rect_of(window)
        frame = rect_of(frame_of(window))
        verdicts = []
        if wine:
            verdicts.append((inside(client, area) and frame[1] >= area[1],
                             "%s: the client area %s lies inside the work area %s, and the title bar begins inside it (frame %s)"
                             % (label, client, area, frame)))
        else:
            verdicts.append((inside(frame, area), "%s: the frame %s lies inside the work area %s" % (label, frame, area)))
        if wine:
            # The frame of Windows' metrics, which the window manager's need not be.
            left, top, right, bottom = known_frame
            want_w, want_h = min(S(layout.DESIGN[0]), area[2] - left - right), min(S(layout.DESIGN[1]), area[3] - top - bottom)
        else:
            want_w = min(S(layout.DESIGN[0]), area[2] - (frame[2] - client[2]))
            want_h = min(S(layout.DESIGN[1]), area[3] - (frame[3] - client[3]))
        if full:
            # Under Wine, the program works in its own pixels, rounded, with
            # a pixel more of frame each side at a fractional scale.
            slack = SLACK + (S(2) if wine else 0)
            verdicts.append((want_w - slack <= client[2] <= want_w + SLACK and want_h - slack <= client[3] <= want_h + SLACK,
                             "%s: the client area is %d x %d, the most that fits up to 800 x 640 (wanted %d x %d)"
                             % (label, client[2], client[3], want_w, want_h)))
        if not wine:
            # A window manager keeping to the size increment Qt declares
            # (its scale, rounded) from a base it does not count from cuts
            # the size asked for by a device row, left unpainted.
            hints = window.get_wm_normal_hints()
            asked = (hints.min_width, hints.min_height) if hints and hints.flags & Xutil.PMinSize else None
            verdicts.append((asked == (client[2], client[3]),
                             "%s: the client area is %d x %d, the fixed size the window asks for (%s)"
                             % (label, client[2], client[3], asked)))
        screen_now = settled()
        if rect_of(window) != client:  # it moved while the screen was read
            return None
        cx, cy, cw, ch = client
        # The number band is the bottom 48 of the client area, the draw band the 48 above it.
        # (Regions kept 2 px off the bands' edges, which a fractional scale blurs.)
        plate = box(screen_now, (cx, cy + ch - S(48) + 2, cw, S(48) - 2), near((0xFD, 0xFD, 0xFE), 1))
        verdicts.append((sized(plate, S(191), S(39), SLACK) and inside(plate, area),
                         "%s: the number plate is whole on the screen (%s)" % (label, plate)))
        button = box(screen_now, (cx, cy + ch - S(96) + 2, cw, S(48) - 4), lambda r, g, b: min(r, g, b) < 232)
        verdicts.append((sized(button, S(201), S(38), SLACK) and inside(button, area),
                         "%s: the draw button is whole on the screen (%s)" % (label, button)))
        return verdicts, (client, plate, button), screen_now

    until = time.monotonic() + LIMIT
    found = None
    while True:
        found = look() or found
        if (found and all(ok for ok, _ in found[0])) or time.monotonic() > until:
            break
        xdesktop.wait_for(d, lambda: False, 0.2)  # a pause that drains the display's events
    if found is None:
        give_up("%s: the window holds still long enough to be read" % label)
    for ok, what in found[0]:
        check(ok, what)
    if not all(ok for ok, _ in found[0]):
        # The screen that was judged, kept in the test's folder.
        step = "-".join("".join(c if c.isalnum() else " " for c in label).split())
        path = os.path.abspath("screens-%s-%dx%d-%g-%s.png" % (wm, screen_w, screen_h, scale, step))
        found[2].save(path)
        print("  the screen judged: %s" % path)
    return found[1]


def bar_changes(label, send):
    """Sends a key that brings the confirmation bar up or takes it away, and
    waits for the bar's place to change on the screen."""
    cx, cy, cw, ch = rect_of(window)
    bar = (cx, cy + S(48), cw, S(48))
    before = settled()
    send()
    return check(xdesktop.wait_for(d, lambda: changed(before, settled(), bar), LIMIT) is not None,
                 "%s: the bar changes on the screen" % label)


def content_region(client, bar):
    cx, cy, cw, ch = client
    top = S(96 if bar else 48)
    return (cx, cy + top, cw, ch - top - S(96))


def draw_and_look(label, client, button, bar, area):
    """Draws by clicking the draw button; checks the ball is whole on the
    screen; returns its box."""
    before = settled()
    click_at(button[0] + button[2] / 2, button[1] + button[3] / 2)
    region = content_region(client, bar)
    ball = xdesktop.wait_for(d, lambda: (lambda b: b if sized(b, S(100), S(100), SLACK) else None)(changed(before, settled(), region)), LIMIT)
    if ball is None:
        ball = changed(before, settled(), region)
    check(sized(ball, S(100), S(100), SLACK) and inside(ball, area) and inside(ball, region),
          "%s: the drawn ball is whole on the screen, inside the content area (%s)" % (label, ball))
    return ball


def collect(label, ball):
    if ball is None:
        return
    before = settled()
    click_at(ball[0] + ball[2] / 2, ball[1] + ball[3] / 2)
    gone = xdesktop.wait_for(d, lambda: changed(before, settled(), ball), LIMIT)
    check(gone is not None, "%s: a click on the ball puts it away" % label)


def steady():
    """The frame's rectangle once it has stayed put for half a second (six
    looks alike), or as it is after 10 s."""
    return checks.settled(lambda: rect_of(frame_of(window)), 10, agree=6) or rect_of(frame_of(window))


area = workarea()
steady()  # the window manager takes the window in, and the window is fitted to its frame
if wine:
    known_frame = windows_frame()
    if known_frame is None:
        give_up("Wine tells the frame of the window whose client area is on the screen")
    print("the frame by Windows' metrics (left, top, right, bottom): %s" % (known_frame,))
client, plate, button = placed("at start", area)
# Centred in the work area, frame and all, up to rounding at the scale.
frame = rect_of(frame_of(window))
dx = (frame[0] + frame[2] / 2) - (area[0] + area[2] / 2)
dy = (frame[1] + frame[3] / 2) - (area[1] + area[3] / 2)
off = S(16) if wine else 1 + 2 * scale
check(abs(dx) <= off and abs(dy) <= off,
      "at start: the frame is centred in the work area (off by %g, %g)" % (dx, dy))

bar_changes("Ctrl+N", lambda: xdesktop.key(d, "ctrl+n"))  # "Nouveau"
client, plate, button = placed("confirmation bar up", area)
cx, cy, cw, ch = client
click_at(cx + cw - S(10 + 73 + 10 + 36), cy + S(72))  # "Oui"
# The draw button's face lightens once it is enabled.
xdesktop.wait_for(d, lambda: min(shot().getpixel((button[0] + button[2] // 2, button[1] + S(4)))) > 215, LIMIT)
client, plate, button = placed("game started", area)

ball = draw_and_look("first draw", client, button, False, area)
collect("first draw", ball)
ball = draw_and_look("second draw", client, button, False, area)
bar_changes("Ctrl+N over a pending ball", lambda: xdesktop.key(d, "ctrl+n"))
client, plate, button = placed("ball pending, bar up", area)
region = content_region(client, True)
pending = changed(shot(), shot(), region)  # nothing moves by itself
check(pending is None, "ball pending, bar up: the screen is still")
# The ball moved down with the bar: find it by its place in the content area.
bx = ball[0] if ball else cx + (cw - S(100)) // 2
by = region[1] + (region[3] - S(100)) // 2
collect("ball pending, bar up", (bx, by, S(100), S(100)))
ball = draw_and_look("draw while the bar is up", client, button, True, area)
collect("draw while the bar is up", ball)
bar_changes("Escape", lambda: xdesktop.key(d, "Escape"))  # "Non"
client, plate, button = placed("bar answered", area)

if move:
    # Three quarters of the way towards the work area's corner, where the
    # frame still fits, as a pager asks the window manager (EWMH's
    # _NET_MOVERESIZE_WINDOW, the client's own position, static gravity).
    frame = steady()
    dx, dy = ((area[i] - frame[i]) * 3 // 4 for i in (0, 1))
    if check(dx or dy, "there is room to move the window (frame %s, work area %s)" % (frame, area)):
        cx, cy = rect_of(window)[:2]
        flags = 10 | 1 << 8 | 1 << 9 | 2 << 12
        request = protocol.event.ClientMessage(window=window, client_type=atom("_NET_MOVERESIZE_WINDOW"),
                                               data=(32, [flags, cx + dx, cy + dy, 0, 0]))
        root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        d.sync()
        moved = xdesktop.wait_for(d, lambda: (lambda r: r if r[:2] != frame[:2] else None)(steady()), 10)
        check(moved is not None and moved[:2] == (frame[0] + dx, frame[1] + dy),
              "the window manager moves the window by %d, %d (frame %s, was %s)" % (dx, dy, moved, frame))
        for label, name in (("moved, bar up", "ctrl+n"), ("moved, bar answered", "Escape")):
            bar_changes(label, lambda: xdesktop.key(d, name))  # "Nouveau"; "Non"
            # (At a fractional scale the frame's edge may be taken a pixel
            # further out, which at the work area's edge moves it that pixel.)
            now = steady()
            rounding = 0 if scale == int(scale) else S(1) + 1
            check(moved is not None and all(abs(now[i] - moved[i]) <= rounding for i in (0, 1)),
                  "%s: the window stays where it was moved (frame %s, moved to %s)" % (label, now, moved))
            placed(label, area)

if workarea_change:
    grown = panel_height + screen_h // 4
    check(reserve(grown), "the panel grows to %d px" % grown)
    small = workarea()
    placed("panel grown", small)
    check(reserve(panel_height), "the panel shrinks back to %d px" % panel_height)
    placed("panel back", workarea())

if without_workarea:
    # The dock goes, and comes back: while it is away nothing declares a
    # strut, and the window keeps a panel's height free along the top.
    panel.unmap()
    d.sync()
    check(xdesktop.wait_for(d, lambda: panel.get_attributes().map_state != X.IsViewable, 10), "the dock goes away")
    placed("dock gone", (0, S(44), screen_w, screen_h - S(44)), full=False)
    panel.map()
    d.sync()
    check(xdesktop.wait_for(d, lambda: managed(panel) and xdesktop.rect_of(d, panel)[1] == screen_h - panel_height, 10),
          "the dock comes back")
    placed("dock back", workarea())

xdesktop.close(d, window)
try:
    code = game.wait(30)
except subprocess.TimeoutExpired:
    game.kill()
    code = None
check(code == 0, "closing the window ends the program with code 0 (%s)" % code)
stop_started()
finish()
