#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The game full screen on the current X display, under openbox, judged from
the screen: F11 makes the window cover the screen; the design, scaled by the
largest factor that fits inside the central 90 % of the screen and centred,
shows its bands from one edge of the screen to the other, and nothing else
lies outside that 90 %; the pointer hides once still for two seconds and
shows at the next move; a whole game is played by clicks where the scaled
design draws the buttons and the ball, the number plate as shown after each
draw read back against the digits of the plate's own face (the hall-layout
tool's "numberFont"); F11 again gives the window back its place and size, from
where the player had put it, and the pointer at once. With --shots FOLDER,
pictures of the screen go there.

Usage: fullscreen.py [--shots FOLDER] --layout <hall-layout> <scale> <program> [arguments...]
"""
import os
import subprocess
import sys
import tempfile
import time

from Xlib import display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, finish, give_up, started, stop_started
import hallscreen
import layout
import numberreader
import xdesktop

args = sys.argv[1:]
shots = None
if args[:1] == ["--shots"]:
    shots, args = args[1], args[2:]
if args[:1] != ["--layout"]:
    sys.exit(__doc__)
plate_face, args = args[1], args[2:]
scale, program = float(args[0]), args[1:]

d = display.Display()
screen_w, screen_h = d.screen().width_in_pixels, d.screen().height_in_pixels
work = tempfile.mkdtemp()
env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), QT_SCALE_FACTOR=str(scale))
env.pop("QT_QPA_PLATFORM", None)

wm, said = xdesktop.start_window_manager(d, "openbox", env, os.path.join(work, "wm.log"))
if wm is None:
    give_up("openbox manages the screen (%s)" % said)
started.append(wm)
game = subprocess.Popen(program, env=env)
started.append(game)
print("screen %d x %d, scale %g" % (screen_w, screen_h, scale), flush=True)


win = xdesktop.game_window(d, 30)
if not win:
    give_up("the game window shows")


def settled_rect():
    return xdesktop.settled_rect(d, win)


# Put somewhere else than where it was centred, as a player does: F11 twice
# must bring it back there, not centre it again. An odd device column and
# row, which the program's own pixels do not reach at a scale of 2: back
# from full screen, the window is where the player left it to the pixel.
def centred_rect():
    """The window's rectangle once its frame is centred on the screen (up to
    rounding at the scale), or None."""
    r = settled_rect()
    frame = xdesktop.rect_of(d, xdesktop.frame_of(d, win))
    off = 1 + 2 * scale
    ok = r and abs(frame[0] + frame[2] / 2 - screen_w / 2) <= off and abs(frame[1] + frame[3] / 2 - screen_h / 2) <= off
    return r if ok else None


centred = xdesktop.wait_for(d, centred_rect, LIMIT)
if centred is None:
    give_up("the window is centred on the screen (%s)" % (xdesktop.rect_of(d, win),))
win.configure(x=centred[0] // 2 | 1, y=centred[1] // 2 | 1)
d.sync()
before = xdesktop.wait_for(d, lambda: (lambda r: r if r and r[:2] != centred[:2] else None)(settled_rect()), LIMIT)
if before is None:
    give_up("the window moves from %s when asked to" % (centred,))
print("window at %s" % (before,), flush=True)

# The design at the screen's pixels.
design = layout.FullScreen(screen_w, screen_h)
K, OX = design.k, design.ox
at = design.at


def box(*rect):
    """A rectangle of the design on the screen, a pixel inside its edges."""
    return design.box(rect, 1)


def screen_settled(rect):
    return xdesktop.settled_picture(d, rect, 20)


def shot(name):
    if shots:
        os.makedirs(shots, exist_ok=True)
        path = os.path.join(shots, "fullscreen-%dx%d-%g-%s.png" % (screen_w, screen_h, scale, name))
        subprocess.run(["import", "-window", "root", path], check=True)
        print("picture: %s" % path, flush=True)


xdesktop.key(d, "F11")
covers = xdesktop.wait_for(d, lambda: settled_rect() == (0, 0, screen_w, screen_h), 20)
check(covers, "after F11 the window covers the screen (%s)" % (xdesktop.rect_of(d, win),))
if not covers:
    give_up("full screen")

# The bands from edge to edge: the title and number bands' red, the draw
# band's white, at the screen's edges and beside the design.
RED, WHITE = (0x8E, 0x05, 0x19), (0xFF, 0xFF, 0xFF)
edge = int(K) + 2
columns = [edge, screen_w - 1 - edge]
if OX >= 4:
    columns += [int(OX / 2), screen_w - 1 - int(OX / 2)]
for what, y, colour in (("title band", 24, RED), ("draw band", layout.DESIGN[1] - 72, WHITE),
                        ("number band", layout.DESIGN[1] - 4, RED)):
    row = screen_settled((0, round(at(0, y)[1]), screen_w, 1))
    seen = [row.getpixel((x, 0)) for x in columns]
    check(all(c == colour for c in seen), "the %s reaches the screen's edges (%s)" % (what, seen))
shot("first-screen")



# What a television that crops 5 % of each side loses, from the screen's
# pixels: nothing but the ground and the bands (layout.outside_safe_area).
def safe_area(picture, when):
    """Checks the screen's picture, and tells the content's margins."""
    wrong = layout.outside_safe_area(picture)
    check(wrong is None, "%s, only the ground and the bands outside the central 90 %% of the screen (%s)"
          % (when, wrong))
    print("%s, the content's distance from the screen's edges: left %.1f %%, top %.1f %%, right %.1f %%, "
          "bottom %.1f %%" % (when, *layout.content_margins(picture)), flush=True)


safe_area(screen_settled(None), "before a game")

# The pointer over the game, still for two seconds, hides; the next move
# shows it. XFixes tells the cursor's picture, whatever window it is over.
POINTER = at(*layout.NEUTRAL)
xdesktop.move(d, *POINTER)
check(xdesktop.wait_for(d, lambda: xdesktop.pointer_shown(d), LIMIT), "the pointer shows over the game once moved")
still = time.monotonic()
hidden = xdesktop.wait_for(d, lambda: not xdesktop.pointer_shown(d), LIMIT)
check(hidden, "the pointer over the game hides when it stays still (after %.1f s)" % (time.monotonic() - still))
xdesktop.move(d, POINTER[0] + 5, POINTER[1] + 5)
check(xdesktop.wait_for(d, lambda: xdesktop.pointer_shown(d), LIMIT), "the pointer shows again at the next move")


def click(x, y):
    xdesktop.click(d, *at(x, y))


def plate_picture():
    """The number plate as shown, its brown digits as ink."""
    picture = screen_settled(box(*layout.PLATE_DIGITS))
    return picture.convert("L").point(lambda v: 0 if v < 170 else 255)


BALL = box(*layout.BALL_POPUP)


def differs(a, b):
    from PIL import ImageChops
    return ImageChops.difference(a, b).getbbox() is not None


click(*layout.PLACES["nouveau"])
question = xdesktop.wait_for(d, lambda: xdesktop.grab(d, *box(*layout.BAR)).getpixel((2, 2)) != WHITE, 10)
check(question, "a click on \"Nouveau\" asks the question")
shot("question")
click(*layout.PLACES["oui"])
board = xdesktop.wait_for(d, lambda: xdesktop.grab(d, *box(200, 68, 400, 360)).getpixel((5, 5)) != (255, 255, 255),
                          10)
check(board, "a click on \"Oui\" brings up the board")

def new_plate(previous, seconds=10):
    """The plate once it shows other than `previous`: the ball may reach the
    screen before the plate does, and a settled plate from before the draw
    is not the draw's. The plate as it stands if it does not change within
    `seconds`, reached only by a failure."""
    seen = []

    def look():
        seen[:] = [plate_picture()]
        return seen[0] if differs(seen[0], previous) else None
    return xdesktop.wait_for(d, look, seconds) or seen[0]


plates = []
empty = screen_settled(BALL)
plate = plate_picture()
for draw in range(1, 91):
    click(*layout.PLACES["draw"])
    ball = xdesktop.wait_for(d, lambda: differs(xdesktop.grab(d, *BALL), empty), 10)
    if not ball:
        give_up("draw %d shows the ball" % draw)
    plate = new_plate(plate)
    plates.append(plate)
    if draw == 45:
        shot("ball")
        safe_area(screen_settled(None), "a ball drawn")
    shown = screen_settled(BALL)
    click(*layout.PLACES["ball"])
    if not xdesktop.wait_for(d, lambda: differs(xdesktop.grab(d, *BALL), shown), 10):
        give_up("draw %d: a click on the ball puts it away" % draw)
    empty = screen_settled(BALL)
reader = numberreader.NumberReader(hallscreen.layout_of(plate_face, screen_w, screen_h)["numberFont"])
numbers = [int(r) if r.isdigit() else None for r in (reader.read(p) for p in plates)]
misread = [(draw, n) for draw, n in enumerate(numbers, 1) if n is None or not 1 <= n <= 90 or n in numbers[:draw - 1]]
check(not misread, "the number plate reads back a new number from 1 to 90 after each of the 90 draws%s"
      % (" (misread: %s)" % misread if misread else ""))
check(sorted(n for n in numbers if n) == list(range(1, 91)), "the 90 numbers are drawn once each")
shot("game-over")

# The pointer left still where the window comes back, hidden by then: F11
# shows it over the window at once, without a move.
xdesktop.move(d, before[0] + 20, before[1] + before[3] // 2)
hidden = xdesktop.wait_for(d, lambda: not xdesktop.pointer_shown(d), LIMIT)
check(hidden, "the pointer hides again, still over the game")
xdesktop.key(d, "F11")
back = xdesktop.wait_for(d, lambda: settled_rect() == before, 20)
check(back, "F11 again gives the window back its place and size %s (%s)" % (before, xdesktop.rect_of(d, win)))
check(xdesktop.wait_for(d, lambda: xdesktop.pointer_shown(d), LIMIT),
      "back in the window, the pointer shows where it rests")
stop_started()
finish()
