#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The hall view of the Windows executable under Wine, with two monitors: a
1366 x 768 laptop and a 1920 x 1080 projector beside it, the two outputs of
an X server with the dummy video driver, side by side by RandR, under
openbox. Wine takes its monitors from RandR's outputs and CRTCs (Wine 10
from nothing else: on screens joined by Xinerama alone it puts the second
monitor over the first); openbox puts each window where the program and
Wine ask.

- the game window opens on the laptop and has the keyboard;
- F5 opens the hall view full screen on the projector, as a window of the
  projector's rectangle; the game window stays where it was, with the
  keyboard; the pointer moved over the view shows nothing;
- a few draws and collects by the keys, which reach the game: after each
  draw tesseract reads the game's number in the hall view, and each collect
  fills the number's cell of the hall view's board and of the game's;
- F5 closes the view; the game window moved to the projector, F5 opens it
  on the laptop, with the last number and the balls collected;
- F5 closes it again, and closing the game window ends the program.

Judged from the screen, the X windows and the keyboard focus; where the
view puts each part comes from the program's own layout (the hall-layout
tool), never worked out here.
Usage: wine_hall.py <wine-run.sh> <prefix> <tavorin.exe> --layout <hall-layout tool> --xorg <Xorg> [<screenshot.png>]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import ImageChops
from Xlib import X, Xatom, display
from Xlib.ext import randr, xinerama, xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, close_and_wait, finish, give_up, started, stop_started
import hallscreen
import layout
import xdesktop

arguments = argparse.ArgumentParser()
for name in ("wine_run", "prefix", "exe"):
    arguments.add_argument(name)
arguments.add_argument("--layout", required=True)
arguments.add_argument("--xorg", required=True)
arguments.add_argument("keep", nargs="?")
arguments = arguments.parse_intermixed_args()
wine_run, prefix, exe, keep = arguments.wine_run, arguments.prefix, arguments.exe, arguments.keep
LAPTOP, PROJECTOR = (0, 0, 1366, 768), (1366, 0, 1920, 1080)
DRAWS = 6

work = tempfile.mkdtemp()
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
os.makedirs(env["XDG_CONFIG_HOME"])

# The X server, on a display number of its own: one screen with an output
# for each monitor, enabled at start by its Monitor section, and no input
# devices but the server's own (XTest's), whatever the machine has.
MODES = {(1366, 768): "85.50 1366 1436 1579 1792 768 771 774 798 +hsync -vsync",
         (1920, 1080): "148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync"}
monitors = [("laptop", LAPTOP), ("projector", PROJECTOR)]
config = ['Section "ServerFlags"', '    Option "AutoAddDevices" "false"', '    Option "AutoEnableDevices" "false"',
          '    Option "DontVTSwitch" "true"', 'EndSection',
          'Section "Device"', '    Identifier "dummy"', '    Driver "dummy"', '    VideoRam 65536']
config += ['    Option "Monitor-DUMMY%d" "%s"' % (i, name) for i, (name, _) in enumerate(monitors)]
config += ['EndSection']
for i, (name, (x, y, width, height)) in enumerate(monitors):
    mode = "%dx%d" % (width, height)
    config += ['Section "Monitor"', '    Identifier "%s"' % name, '    HorizSync 5.0 - 1000.0',
               '    VertRefresh 5.0 - 200.0', '    Modeline "%s" %s' % (mode, MODES[(width, height)]),
               '    Option "PreferredMode" "%s"' % mode, '    Option "Position" "%d %d"' % (x, y),
               '    Option "%s" "true"' % ("Primary" if i == 0 else "Enable"), 'EndSection']
config += ['Section "Screen"', '    Identifier "screen"', '    Device "dummy"', '    Monitor "laptop"',
           '    DefaultDepth 24', '    SubSection "Display"', '        Depth 24',
           '        Modes %s' % " ".join('"%dx%d"' % m[2:] for _, m in monitors),
           '        Virtual %d %d' % (max(m[0] + m[2] for _, m in monitors), max(m[1] + m[3] for _, m in monitors)),
           '    EndSubSection', 'EndSection']
with open(os.path.join(work, "xorg.conf"), "w") as f:
    f.write("\n".join(config) + "\n")
os.makedirs(os.path.join(work, "xorg.conf.d"))
read_end, write_end = os.pipe()
server = subprocess.Popen([arguments.xorg, "-displayfd", str(write_end), "-config", os.path.join(work, "xorg.conf"),
                           "-configdir", os.path.join(work, "xorg.conf.d"), "-logfile", os.path.join(work, "xorg.log"),
                           "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts"], pass_fds=(write_end,),
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=open(os.path.join(work, "xorg.err"), "w"))
started.append(server)
os.close(write_end)
with os.fdopen(read_end) as f:
    number = f.readline().strip()
if not number:
    give_up("the X server starts (%s)" % open(os.path.join(work, "xorg.err")).read()[-2000:])
env["DISPLAY"] = ":" + number
d = display.Display(env["DISPLAY"])
heads = sorted((s.x, s.y, s.width, s.height) for s in xinerama.query_screens(d).screens)
shown = sorted((m.x, m.y, m.width_in_pixels, m.height_in_pixels)
               for m in randr.get_monitors(d.screen().root, is_active=True).monitors)
if not check(heads == [LAPTOP, PROJECTOR] and shown == heads,
             "the X server has two monitors side by side, by RandR (%s) and so by Xinerama (%s)" % (shown, heads)):
    give_up("two monitors")
wm, said = xdesktop.start_window_manager(d, "openbox", env, os.path.join(work, "openbox.log"))
if wm is None:
    give_up("openbox manages the screen (%s)" % said)
started.append(wm)


def on(rect, monitor):
    x, y, w, h = rect
    mx, my, mw, mh = monitor
    return mx <= x + w // 2 < mx + mw and my <= y + h // 2 < my + mh


def tops():
    return [(xdesktop.title(d, w), xdesktop.rect_of(d, w)) for w in xdesktop.windows_titled(d)]


# The game opens on the screen of the pointer: the laptop's.
xtest.fake_input(d, X.MotionNotify, x=LAPTOP[2] // 2, y=LAPTOP[3] - 10)
d.sync()
game = subprocess.Popen([wine_run, prefix, exe], env=env)
started.append(game)
win = xdesktop.game_window(d, 90)
if win is None:
    give_up("the game window shows")


def game_rect():
    found = xdesktop.settled(lambda: [xdesktop.rect_of(d, win)], 10, lambda a, b: a == b, agree=3)
    return found[0] if found else None


w = xdesktop.Window(d, win)
placed = xdesktop.wait_for(d, game_rect, LIMIT)
check(placed is not None and on(placed, LAPTOP), "the game window opens on the laptop (%s)" % (placed,))


def game_has_keyboard():
    focus = d.get_input_focus().focus
    return hasattr(focus, "id") and focus.id in (win.id, xdesktop.frame_of(d, win).id)


check(xdesktop.wait_for(d, game_has_keyboard, LIMIT), "the game window has the keyboard")


def hall_window():
    return next((o for o in xdesktop.windows_titled(d) if o.id != win.id), None)


def settled_screen():
    found = xdesktop.settled(lambda: [xdesktop.grab(d)], LIMIT,
                             lambda a, b: ImageChops.difference(a[0], b[0]).getbbox() is None)
    if found is None:
        give_up("the screen settles")
    return found[0]


def open_hall(monitor, where):
    """F5, and the checks of the hall view it opens on `monitor` (called
    `where`), the game window staying as it is: the view, or None."""
    before = game_rect()
    view = hallscreen.HallScreen(arguments.layout, monitor, work)
    xdesktop.key(d, "F5")
    hall = xdesktop.wait_for(d, hall_window, LIMIT)
    if not check(hall is not None, "F5 opens a second window (%s)" % tops()):
        return None
    rect = xdesktop.wait_for(d, lambda: (lambda r: r if r == monitor else None)(xdesktop.rect_of(d, hall)), LIMIT)
    check(rect == monitor, "the hall view covers the %s %s (%s)" % (where, monitor, xdesktop.rect_of(d, hall)))
    state = hall.get_full_property(d.intern_atom("_NET_WM_STATE"), Xatom.ATOM)
    check(state is not None and d.intern_atom("_NET_WM_STATE_FULLSCREEN") in state.value,
          "Wine asks the window manager for it full screen (_NET_WM_STATE %s)"
          % ([d.get_atom_name(a) for a in state.value] if state else None))
    shown = xdesktop.wait_for(d, lambda: view.shows(settled_screen()), LIMIT)
    check(shown, "the %s shows the hall view" % where)
    # The pointer from the game window, where it shows, onto the view: once
    # the view's cursor has settled, nothing.
    w.move(*layout.NEUTRAL)
    check(xdesktop.wait_for(d, lambda: xdesktop.pointer_shown(d), LIMIT), "the pointer shows over the game window")
    mx, my, mw, mh = monitor
    xdesktop.move(d, mx + mw // 2, my + mh // 2)
    over = xdesktop.settled(lambda: [xdesktop.pointer_shown(d)], LIMIT, lambda a, b: a == b, agree=5)
    check(over == [False], "the pointer moved over the hall view shows nothing (%s)" % over)
    check(game_rect() == before, "the game window stays where it was (%s, then %s)" % (before, game_rect()))
    check(xdesktop.wait_for(d, game_has_keyboard, LIMIT), "the game window keeps the keyboard (focus: %s, game: %s)"
          % (d.get_input_focus().focus, win))
    return view if shown else None


def close_hall():
    xdesktop.key(d, "F5")
    check(xdesktop.wait_for(d, lambda: hall_window() is None, LIMIT), "F5 closes the hall view (%s)" % tops())


def game_cell(n):
    gx, gy = w.origin()
    x, y, cw, ch = layout.cell(n)
    return (gx + x, gy + y, gx + x + cw, gy + y + ch)


def new_cells(before, after, box):
    return [n for n in range(1, 91) if ImageChops.difference(before.crop(box(n)), after.crop(box(n))).getbbox()]


view = open_hall(PROJECTOR, "projector")
if view is None:
    give_up("the hall view to follow")

# A game, by the keys but for "Oui" (the confirmation bar has no key of its own).
xdesktop.key(d, "ctrl+n")
bar = xdesktop.wait_for(d, lambda: xdesktop.mean_difference(w.grab(layout.BAR), w.grab(layout.UNDER_BAR)) > 5, LIMIT)
if not check(bar, "with the hall view open, Ctrl+N reaches the game window"):
    give_up("the game to follow")
w.click(*layout.PLACES["oui"])
EMPTY_ROWS = ["".join(str(n) for n in range(10 * row + 1, 10 * row + 11)) for row in range(9)]
rows = []


def empty_board():
    """The screen once the hall view's board shows its 90 empty cells, as
    tesseract reads them (in `rows`)."""
    s = settled_screen()
    rows[:] = view.empty_rows_read(s)
    return s if rows == EMPTY_ROWS else None


up = xdesktop.wait_for(d, empty_board, LIMIT)
if not check(up is not None, "\"Oui\": the hall view shows the board's 90 empty cells, each number read back by "
             "tesseract, row by row (misread rows: %s)"
             % [(row + 1, r) for row, r in enumerate(rows) if r != EMPTY_ROWS[row]]):
    give_up("a game in the hall view")
w.move(*layout.NEUTRAL)
check(xdesktop.wait_for(d, game_has_keyboard, LIMIT), "after the click on \"Oui\", the game window has the keyboard")

last = settled_screen()
misread, unfilled, numbers = [], [], []
for k in range(1, DRAWS + 1):
    plate = last.crop(view.plate)
    xdesktop.key(d, "space")
    drawn = xdesktop.wait_for(d, lambda: (lambda s: s if ImageChops.difference(s.crop(view.plate), plate).getbbox()
                                          else None)(settled_screen()), LIMIT)
    if drawn is None:
        give_up("Space draws ball %d, which the hall view shows" % k)
    read = view.read_plate(drawn)
    xdesktop.key(d, "space")

    def collected():
        """The screen once Space has put the ball into a cell of both boards."""
        s = settled_screen()
        mine, theirs = new_cells(last, s, game_cell), view.changed_cell(last, s)
        return (s, mine, theirs) if mine and theirs is not None else None
    found = xdesktop.wait_for(d, collected, LIMIT)
    if found is None:
        give_up("Space collects ball %d into both boards" % k)
    last, mine, theirs = found
    numbers.append(mine[0] if len(mine) == 1 else mine)
    if len(mine) != 1 or read != str(mine[0]):
        misread.append((mine, read))
    if [theirs] != mine:
        unfilled.append((mine, theirs))
    if keep and k == DRAWS:
        drawn.save(keep)
print("balls drawn: %s; the last read back: %s" % (numbers, read), flush=True)
check(not misread, "after each of %d draws, tesseract reads the game's number in the hall view "
      "(the cell the game filled, and what was read: %s)" % (DRAWS, misread))
check(not unfilled, "each collect fills the same one cell in the hall view as in the game, and only that "
      "(game, hall: %s)" % unfilled)
close_hall()

# The game window moved to the projector: the hall view goes to the laptop,
# with the game as it stands.
laptop_rect = game_rect()
win.configure(x=PROJECTOR[0] + 200, y=PROJECTOR[1] + 200)
d.sync()
moved = xdesktop.wait_for(d, lambda: (lambda r: r if r and on(r, PROJECTOR) else None)(game_rect()), LIMIT)
if not check(moved, "the game window goes to the projector when moved there (%s)" % (game_rect(),)):
    give_up("the game window on the projector")
view = open_hall(LAPTOP, "laptop")
if view is not None:
    s = settled_screen()
    check(view.read_plate(s) == read, "the hall view on the laptop shows the last number, %s (%s)"
          % (read, view.read_plate(s)))
    balls = [n for n in range(1, 91) if view.holds_ball(s, n)]
    check(balls == sorted(numbers), "its board shows the balls collected, and only those (%s)" % balls)
close_hall()
code = close_and_wait(game, lambda: xdesktop.close(d, win), lambda: False, LIMIT)
check(code == 0, "closing the game window ends the program with exit code 0 (%s)" % code)
# Wine's own processes gone before the X server they are connected to.
subprocess.run(["wineserver", "-w"], env=dict(env, WINEPREFIX=prefix), timeout=LIMIT)
d.close()
stop_started()
shutil.rmtree(work, ignore_errors=True)
finish()
