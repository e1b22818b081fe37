#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The monkey on the Windows executable under Wine: random X input by XTest
(clicks anywhere in the window and on its controls, presses and releases
apart, keys with auto-repeat bursts, the help dialog opened and dismissed),
seeded, judged from the screen at checkpoints:

- every cell shows the blank cell or its own ball, and no ball is on the
  board twice;
- the confirmation bar and a live "Nouveau" are never both up;
- while the ball is out, the draw button is off; with 90 balls on the board
  it is off too.

At the end the window is closed: the program must end with code 0. A
failure prints the seed and the last events.

Usage: wine_monkey.py <wine-run.sh> <prefix> <tavorin.exe> <art folder> [--events N] [--seed N]
"""
import argparse
import collections
import os
import subprocess
import sys
import time

from PIL import Image
from Xlib import X, display
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, close_and_wait, finish, game_rules, seeded, started, stop_started
import layout
import xdesktop

parser = argparse.ArgumentParser()
parser.add_argument("wine_run")
parser.add_argument("prefix")
parser.add_argument("exe")
parser.add_argument("art")
parser.add_argument("--events", type=int, default=3000)
parser.add_argument("--seed", type=int, default=None)
parser.add_argument("--checkpoint", type=int, default=100)
parser.add_argument("--shot", default=None, help="where a failure saves the screen")
args = parser.parse_args()
seed, rng = seeded(args.seed, "monkey seed")

d = display.Display()
root = d.screen().root
last = collections.deque(maxlen=40)
game = subprocess.Popen([args.wine_run, args.prefix, args.exe])
started.append(game)


def give_up(why):
    check(False, why)
    if args.shot:
        xdesktop.grab(d).save(args.shot)
        print("the screen: %s" % args.shot)
    print("seed %d; the last events:\n  %s" % (seed, "\n  ".join(last)))
    stop_started()
    finish()


win = xdesktop.game_window(d, 90)
if win is None:
    give_up("the game window shows")
w = xdesktop.Window(d, win)


def dialogs_shown():
    """Windows over the game window the size of a dialog: without a window
    manager Wine shows the help as an override-redirect window."""
    found = []
    for w in root.query_tree().children:
        try:
            a, g = w.get_attributes(), w.get_geometry()
        except Exception:
            continue
        if w.id != win.id and a.map_state == X.IsViewable and g.width >= 200 and g.height >= 100:
            found.append(w)
    return found


def grab(x, y, width, height):
    return w.grab((x, y, width, height))


mean_distance = xdesktop.mean_difference


def move(x, y):
    w.move(int(x), int(y))


def click(x, y):
    w.click(int(x), int(y))


def key(name, hold=0.0):
    xdesktop.key(d, name, hold)


# The layout at scale 1 (the prefix's 96 DPI).
PLACES, NEUTRAL = layout.PLACES, layout.NEUTRAL
NOUVEAU, DRAW, BAR = layout.NOUVEAU, layout.DRAW, layout.BAR


def settled(region_list, agree=2):
    """The regions once Wine has stopped drawing them (`agree` looks in a row alike)."""
    found = xdesktop.settled(lambda: [grab(*r) for r in region_list], LIMIT, agree=agree)
    if found is None:
        give_up("the screen settles (within %d s)" % LIMIT)
    return found


def changed_from(region, view):
    """Waits until `region` no longer looks like `view`: the program has drawn its new state."""
    if not xdesktop.wait_for(d, lambda: mean_distance(grab(*region), view) > 3, LIMIT):
        give_up("the screen changes at %s (within %d s)" % (region, LIMIT))


def cell_region(n, dy):
    return layout.cell(n, dy)


# References, taken by playing the first steps by hand, each once the
# program has drawn the step's new state.
move(*NEUTRAL)
ref = {}
# Drawn: the title band has its text.
if not xdesktop.wait_for(d, lambda: mean_distance(grab(*layout.TITLE), grab(*layout.UNDER_TITLE)) > 5, LIMIT):
    give_up("the window draws its title band")
ref["nouveau on"], ref["draw off"], ref["bar down"] = settled([NOUVEAU, DRAW, BAR], agree=3)
background = settled([cell_region(n, 0) for n in range(1, 91)])
click(*PLACES["nouveau"]); move(*NEUTRAL)
changed_from(BAR, ref["bar down"])
ref["nouveau off"], ref["bar up"] = settled([NOUVEAU, BAR], agree=3)
click(*PLACES["oui"]); move(*NEUTRAL)
changed_from(DRAW, ref["draw off"])
ref["draw on"], = settled([DRAW], agree=3)
blank = settled([cell_region(n, 0) for n in range(1, 91)], agree=3)
size = blank[0].size
balls = {}
for n in range(1, 91):
    pic = Image.open(os.path.join(args.art, "balls", f"ball{n}.png")).convert("RGB")
    balls[n] = pic.crop((2, 2, 2 + size[0], 2 + size[1]))
popup_pics = {n: Image.open(os.path.join(args.art, "balls", f"ball{n}.png")).convert("RGB").resize((100, 100), Image.BILINEAR)
              for n in range(1, 91)}
check(mean_distance(ref["nouveau on"], ref["nouveau off"]) > 3 and mean_distance(ref["draw on"], ref["draw off"]) > 3
      and mean_distance(ref["bar up"], ref["bar down"]) > 3,
      "the references tell a live button from an off one, and the bar up from down")


def nearest(view, refs):
    return min(refs, key=lambda k: mean_distance(view, ref[k]))


def read_screen():
    move(*NEUTRAL)
    # One settled view of everything the judgement reads: keys sent in a
    # burst may still be arriving, and parts read at different moments
    # could belong to different states, so it is taken once the screen has
    # stayed the same over four looks. The board lies 24 lower while the
    # bar is up; both places are read.
    cells = [cell_region(n, 0) for n in range(1, 91)]
    popup = layout.BALL_POPUP
    popup_up = (popup[0], popup[1] + layout.BAR_SHIFT, popup[2], popup[3])
    snapshot = settled([NOUVEAU, DRAW, BAR, popup, popup_up] + cells, agree=4)
    nouveau_v, draw_v, bar_v, pop_down, pop_up = snapshot[:5]
    dialog = bool(dialogs_shown())
    bar = nearest(bar_v, ["bar up", "bar down"]) == "bar up"
    dy = 24 if bar else 0
    s = {"dialog": dialog, "bar": bar,
         "nouveau": nearest(nouveau_v, ["nouveau on", "nouveau off"]) == "nouveau on",
         "draw": nearest(draw_v, ["draw on", "draw off"]) == "draw on"}
    # The ball out: the pop-up's square shows a ball picture.
    pop = pop_up if bar else pop_down
    best = min(popup_pics, key=lambda n: mean_distance(pop, popup_pics[n]))
    s["ball"] = best if mean_distance(pop, popup_pics[best]) < 12 else None
    cells, unknown = [], []
    if bar:  # the board moved down over another part of the card
        s["cells"], s["unknown"] = [], []
        return s
    views = snapshot[5:]
    for n, view in enumerate(views, 1):
        x, y, w, h = cell_region(n, dy)
        if s["ball"] is not None and x < 450 and x + w > 350 and y < 346 + dy and y + h > 246 + dy:
            continue  # under the ball out
        # The board lays its cells at 80 % over the card; ball n goes to cell n.
        seen = {b: mean_distance(view, Image.blend(background[n - 1], balls[b], 0.8)) for b in balls}
        got = min(seen, key=seen.get)
        if mean_distance(view, blank[n - 1]) <= seen[got]:
            continue
        cells.append(got)
        if got != n:
            unknown.append((n, got))
    s["cells"], s["unknown"] = cells, unknown
    s["dialog"] = s["dialog"] or bool(dialogs_shown())  # one may have come up meanwhile
    return s


def judge(s):
    if s["dialog"]:
        return []  # the board is partly behind it
    problems = game_rules(s)
    if s["unknown"] and s["ball"] is None:
        problems.append("cells show another ball than their own (cell, ball): %s" % s["unknown"][:10])
    if not s["bar"] and not s["nouveau"]:
        problems.append("no confirmation bar, and \"Nouveau\" is off")
    return problems


AIM = {"draw": 6, "ball": 6, "nouveau": 0.5, "oui": 0.5, "non": 1, "aide": 0.15}
KEYS = ["space", "Return", "Tab", "shift+Tab", "Escape", "F1", "ctrl+n", "a", "7"]
sent = checkpoints = bursts = dialogs = 0
most = 0
start = time.monotonic()
while sent < args.events:
    if game.poll() is not None:
        give_up("the program is still running after %d events (it ended with %s)" % (sent, game.returncode))
    if sent // args.checkpoint >= checkpoints:
        s = read_screen()
        problems = judge(s)
        if problems:
            give_up("checkpoint %d after %d events: %s (%s)" % (checkpoints, sent, "; ".join(problems), s))
        dialogs += s["dialog"]
        most = max(most, len(s["cells"]))
        checkpoints += 1
    elif sent % 20 < 2 and dialogs_shown() and rng.random() < 0.5:
        # The help is up: dismissed as a player would, often soon.
        key(rng.choice(["Return", "Escape", "space"])); last.append("the help dismissed by a key"); sent += 2
        continue
    r = rng.random()
    if r < 0.25:
        x, y = rng.randrange(layout.DESIGN[0]), rng.randrange(layout.DESIGN[1])
        click(x, y); last.append("click at %d,%d" % (x, y)); sent += 3
    elif r < 0.70:
        what = rng.choices(sorted(AIM), weights=[AIM[k] for k in sorted(AIM)])[0]
        x, y = PLACES[what]
        click(x + rng.randint(-5, 5), y + rng.randint(-4, 4)); last.append("click on %s" % what); sent += 3
    elif r < 0.74:
        width, height = layout.DESIGN
        ax, ay, bx, by = rng.randrange(width), rng.randrange(height), rng.randrange(width), rng.randrange(height)
        move(ax, ay); xtest.fake_input(d, X.ButtonPress, 1); move(bx, by); xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync(); last.append("press at %d,%d, release at %d,%d" % (ax, ay, bx, by)); sent += 4
    elif r < 0.76:
        k = rng.choice(["space", "Return", "Escape", "F1"])
        key(k, rng.uniform(0.3, 0.7)); last.append("%s held" % k); sent += 2; bursts += 1
    else:
        k = "space" if rng.random() < 0.4 else rng.choice(KEYS)
        key(k); last.append("key %s" % k); sent += 2
    if rng.random() < 0.5:
        time.sleep(0.005)

s = read_screen()
problems = judge(s)
check(not problems, "the last checkpoint (%d in all) finds a state the game can be in%s"
      % (checkpoints + 1, ": " + "; ".join(problems) if problems else ""))
print("%d events sent in %.0f s (seed %d): %d checkpoints, %d auto-repeat bursts, the help dialog up at %d, "
      "up to %d balls on the board" % (sent, time.monotonic() - start, seed, checkpoints + 1, bursts, dialogs, most),
      flush=True)
# A window under a modal dialog does not take a close request: the window
# is closed once no dialog is up; if one comes up after all (a key still on
# its way opened it), it is dismissed and the window closed again.
def close_without_dialog():
    for _ in range(3):
        if not dialogs_shown():
            break
        key("Escape")
        xdesktop.wait_for(d, lambda: not dialogs_shown(), LIMIT)
    if dialogs_shown():
        give_up("the help dialog goes away on Escape, before the window is closed")
    xdesktop.close(d, win)


code = close_and_wait(game, close_without_dialog, dialogs_shown, LIMIT, pause=1)
if code is None:
    give_up("closing the window ends the program (still running %d s after%s)"
            % (LIMIT, ", a dialog up over it" if dialogs_shown() else ", no dialog up"))
check(code == 0, "closing the window ends the program with code 0 (%s)" % code)
if code != 0:
    print("seed %d; the last events:\n  %s" % (seed, "\n  ".join(last)))
finish()
