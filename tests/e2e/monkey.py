#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A monkey on the real window: random X input, by XTest, anywhere in the
window and on its controls (clicks, presses and releases apart, keys with
auto-repeat bursts, the help dialog opened and dismissed), seeded. At
checkpoints it reads the game from the accessibility tree and checks that it
is a state the game can be in:

- no ball is on the board twice, and the ball out is not on the board;
- while the ball is out, the draw button is off; while a game runs with
  neither the ball out nor the confirmation bar up, it is on;
- the confirmation bar and "Nouveau" are never both live;
- with 90 balls on the board the game is over.

At the end it closes the window: the program must end with code 0 and say
nothing on its standard error (where the sanitizers report). A failure
prints the seed and the last events, to replay it with --seed.

Usage (from screenreader.sh): monkey.py <tavorin> <log folder> [--events N] [--seed N]
"""
import argparse
import collections
import os
import subprocess
import sys
import time

import pyatspi
from Xlib import X, display
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, close_and_wait, finish, game_rules, seeded, settled, started, stop_started
import a11y
import xdesktop

parser = argparse.ArgumentParser()
parser.add_argument("program")
parser.add_argument("logs")
parser.add_argument("--events", type=int, default=20000)
parser.add_argument("--seed", type=int, default=None)
parser.add_argument("--checkpoint", type=int, default=250, help="events between checkpoints")
args = parser.parse_args()
seed, rng = seeded(args.seed, "monkey seed")

d = display.Display()
root = d.screen().root
stderr_path = os.path.join(args.logs, "tavorin.stderr")
game = subprocess.Popen([args.program], stderr=open(stderr_path, "w"))
started.append(game)
last = collections.deque(maxlen=40)
name = os.path.basename(args.program)


def give_up(why):
    check(False, why)
    print("seed %d; the last events:\n  %s" % (seed, "\n  ".join(last)))
    stop_started()
    with open(stderr_path, errors="replace") as f:
        err = f.read()
    if err.strip():
        print("the program's standard error:\n" + err[-6000:])
    finish()


win = xdesktop.game_window(d, LIMIT)
if not win:
    give_up("the game window shows")
win.set_input_focus(X.RevertToParent, X.CurrentTime)
d.sync()


def app():
    return a11y.application(name)


def states(acc):
    s = acc.getState()
    return s.contains(pyatspi.STATE_SHOWING), s.contains(pyatspi.STATE_SENSITIVE) or s.contains(pyatspi.STATE_ENABLED)


def read_state():
    """What the tree shows of the game, or None while it cannot be read."""
    a = app()
    if a is None:
        return None
    s = {"cells": [], "blank": 0, "ball": None, "draw": None, "nouveau": None, "bar": False, "over": False,
         "dialog": False, "places": {}, "objects": {}}
    def walk(acc, depth):
        for child in acc:
            if child is None:
                continue
            role, label = child.getRole(), child.name or ""
            shown, live = states(child)
            if role in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and shown:
                s["dialog"] = True
            if role == pyatspi.ROLE_PUSH_BUTTON:
                if (child.description or "") == "Cliquez pour la ranger":
                    s["objects"]["ball"] = child
                elif label in ("Tirer un numéro", "Nouveau", "Oui", "Non"):
                    s["objects"][label] = child
            if role == pyatspi.ROLE_IMAGE and label.startswith("Boule ") and shown:
                s["cells"].append(int(label[6:]))
            elif role == pyatspi.ROLE_IMAGE and label == "Case vide" and shown:
                s["blank"] += 1
            elif role == pyatspi.ROLE_PUSH_BUTTON and shown:
                if label.startswith("Boule "):
                    s["ball"] = int(label[6:])
                    s["places"]["ball"] = child
                elif label == "Tirer un numéro":
                    s["draw"] = live
                    s["places"]["draw"] = child
                elif label == "Nouveau":
                    s["nouveau"] = live
                    s["places"]["nouveau"] = child
                elif label in ("Oui", "Non", "Aide", "OK"):
                    s["places"][label] = child
                    if label in ("Oui", "Non") and live:
                        s["bar"] = True
            if (child.description or "") == "Partie terminée":
                s["over"] = True
            if depth < 12:
                walk(child, depth + 1)
    try:
        walk(a, 0)
    except Exception:
        return None
    return s


def centre(acc):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x + e.width // 2, e.y + e.height // 2
    except Exception:
        return None


def geometry():
    g = win.get_geometry()
    t = win.translate_coords(root, 0, 0)
    return -t.x, -t.y, g.width, g.height


KEYS = ["space", "Return", "Tab", "shift+Tab", "Escape", "F1", "ctrl+n"] + list("anqzo19") + ["KP_Enter"]


def key(name, hold=0.0):
    xdesktop.key(d, name, hold)


def move(x, y):
    xtest.fake_input(d, X.MotionNotify, x=int(x), y=int(y))


def button(down):
    xtest.fake_input(d, X.ButtonPress if down else X.ButtonRelease, 1)


places = {}
objects = {}
quick_checks = 0
sent = 0
checkpoints = 0
start = time.monotonic()
balls_seen = 0
games_over = 0
dialogs = 0
bursts = 0


# The monkey takes turns: chaos (input of every kind, anywhere), and play
# (mostly the draw button, the ball and Space, with some chaos), so that
# whole games come to their end too.
AIM = {"draw": 5, "ball": 5, "nouveau": 1, "Oui": 1, "Non": 1, "Aide": 0.5, "OK": 2}
PLAY = {"draw": 8, "ball": 8, "nouveau": 0.1, "Oui": 0.5, "Non": 1, "Aide": 0.1, "OK": 1}
mode = "chaos"


def aimed():
    names = sorted(p for p in places if places[p])
    weights = PLAY if mode == "play" else AIM
    return rng.choices(names, weights=[weights.get(n, 1) for n in names])[0] if names else None


def event():
    global sent, bursts
    x0, y0, w, h = geometry()
    r = rng.random()
    if mode == "play":
        r = rng.random() * 0.4 if r < 0.15 else r  # some chaos
        if r >= 0.4:
            what = aimed() if rng.random() < 0.75 else None
            if what:
                x, y = places[what]
                move(x, y); button(True); button(False)
                last.append("click on %s" % what); sent += 3
            else:
                k = "Return" if rng.random() < 0.2 else "space"  # Return closes the help
                key(k); last.append("key %s" % k); sent += 2
            d.flush()
            return
    if r < 0.30:  # anywhere in the window, dead areas too
        x, y = x0 + rng.randrange(w), y0 + rng.randrange(h)
        move(x, y); button(True); button(False)
        last.append("click at %d,%d" % (x - x0, y - y0)); sent += 3
    elif r < 0.58 and places:  # on a control, as a player aims
        what = aimed()
        p = places.get(what)
        if p:
            x, y = p[0] + rng.randint(-6, 6), p[1] + rng.randint(-4, 4)
            move(x, y); button(True); button(False)
            last.append("click on %s at %d,%d" % (what, x - x0, y - y0)); sent += 3
    elif r < 0.64:  # pressed on one spot, released on another
        ax, ay = x0 + rng.randrange(w), y0 + rng.randrange(h)
        bx, by = x0 + rng.randrange(w), y0 + rng.randrange(h)
        if places and rng.random() < 0.5:
            p = places.get(aimed())
            if p:
                ax, ay = p
        move(ax, ay); button(True); move(bx, by); button(False)
        last.append("press at %d,%d, release at %d,%d" % (ax - x0, ay - y0, bx - x0, by - y0)); sent += 4
    elif r < 0.66:  # a key held down: the server's auto-repeat
        k = rng.choice(["space", "Return", "Tab", "Escape", "F1", "ctrl+n"])
        key(k, hold=rng.uniform(0.3, 0.8))
        last.append("%s held" % k); sent += 2; bursts += 1
    else:
        k = rng.choice(KEYS)
        key(k)
        last.append("key %s" % k); sent += 2
    d.flush()
    if rng.random() < 0.3:
        time.sleep(0.002)


def settled_state():
    """Two readings alike but for the places, a moment apart: the program
    has caught up. None if the tree never held still within LIMIT."""
    def read():
        d.sync()
        return read_state()

    def alike(a, b):
        return a is not None and b is not None and \
            {k: v for k, v in a.items() if k != "places"} == {k: v for k, v in b.items() if k != "places"}
    return settled(read, LIMIT, alike, pause=0.15)


def quick_state():
    """The controls' states alone, read twice alike: between two events the
    handlers have run to their end. None if they never held still within LIMIT."""
    def read():
        try:
            return {k: states(v) for k, v in objects.items()}
        except Exception:
            return None
    return settled(read, LIMIT, pause=0.02)


def quick_judge(q):
    problems = []
    ball, draw = q.get("ball", (False, False)), q.get("Tirer un numéro", (False, False))
    bar = any(q.get(k, (False, False)) == (True, True) for k in ("Oui", "Non"))
    nouveau = q.get("Nouveau", (False, False))[1]
    if ball[0] and draw[1]:
        problems.append("the ball is out and the draw button is on")
    if bar == nouveau:
        problems.append("the confirmation bar is %s and \"Nouveau\" %s" % (
            "up" if bar else "down", "live" if nouveau else "off"))
    return problems


def judge(s):
    global balls_seen, games_over
    cells = s["cells"]
    problems = game_rules(s)
    if any(not 1 <= n <= 90 for n in cells):
        problems.append("a cell shows no ball of 1 to 90: %s" % sorted(cells))
    if s["ball"] is not None and s["ball"] in cells:
        problems.append("the ball out, %d, is on the board already" % s["ball"])
    if len(cells) + (s["ball"] is not None) > 90:
        problems.append("more than 90 balls drawn")
    board = len(cells) + s["blank"]
    if board not in (0, 90):
        problems.append("the board shows %d cells, not 90" % board)
    running = board == 90 and not s["over"]
    if running and s["ball"] is None and not s["bar"] and not s["dialog"] \
            and s["draw"] is False and len(cells) < 90:
        problems.append("a game runs, nothing is up, and the draw button is off")
    if len(cells) == 90 and not s["over"]:
        problems.append("90 balls on the board and the game is not over")
    balls_seen = max(balls_seen, len(cells))
    games_over += s["over"] and len(cells) == 90
    return problems


while sent < args.events:
    if game.poll() is not None:
        give_up("the program is still running after %d events (it ended with %s)" % (sent, game.returncode))
    mode = "chaos" if sent % 4000 < 1000 else "play"
    if sent // args.checkpoint >= checkpoints:
        s = settled_state()
        if s is None:
            give_up("checkpoint %d: the accessibility tree can be read, and holds still" % checkpoints)
        problems = judge(s)
        if problems:
            give_up("checkpoint %d after %d events: %s (state: %s)" % (
                checkpoints, sent, "; ".join(problems), {k: v for k, v in s.items() if k != "places"}))
        dialogs += s["dialog"]
        places.update({k: centre(v) for k, v in s["places"].items()})  # the ball's place stays known
        objects = s["objects"]
        checkpoints += 1
    elif sent // 20 > quick_checks:
        quick_checks = sent // 20
        q = quick_state()
        problems = quick_judge(q) if q is not None else ["the controls' states did not settle"]
        if problems:
            give_up("after %d events: %s (controls: %s)" % (sent, "; ".join(problems), q))
    event()

s = settled_state()
check(s is not None and not judge(s), "the last checkpoint (%d in all) finds a state the game can be in" % (checkpoints + 1))
elapsed = time.monotonic() - start
print("%d events sent in %.0f s (seed %d): %d checkpoints passed, %d quick checks of the controls, %d auto-repeat bursts, "
      "the help dialog up at %d of them, up to %d balls on the board, a full board at %d"
      % (sent, elapsed, seed, checkpoints + 1, quick_checks, bursts, dialogs, balls_seen, games_over), flush=True)

# Out of any dialog, as the settled tree shows it, then the window closed as
# its close button does. A window under a modal dialog ignores its close
# button: if one comes up after all (a key still on its way opened it), it
# is dismissed and the window closed again.
def close_without_dialog():
    for attempt in range(5):
        s = settled_state()
        if s is not None and not s["dialog"]:
            xdesktop.close(d, win)
            return
        if s is not None:
            key("Escape")
    give_up("no settled state without a dialog before the close (last: %s)" % s)


closed = time.monotonic()
code = close_and_wait(game, close_without_dialog, lambda: (read_state() or {}).get("dialog", False), 4 * LIMIT)
if code is None:
    s = read_state()
    give_up("the program ends within %d s of its window's close (the tree then: %s)"
            % (4 * LIMIT, "unreadable" if s is None else "a dialog shown" if s["dialog"] else "no dialog"))
print("the program ended %.1f s after its window's close" % (time.monotonic() - closed))
with open(stderr_path, errors="replace") as f:
    err = f.read()
reports = [l for l in err.splitlines() if "Sanitizer" in l or "runtime error" in l]
check(code == 0, "the program ends with code 0 (%s)" % code)
check(not reports, "no sanitizer report (%d lines on standard error%s)"
      % (len(err.splitlines()), ": " + reports[0] if reports else ""))
if code != 0 or reports:
    print("seed %d; the last events:\n  %s\n%s" % (seed, "\n  ".join(last), err[-6000:]))
finish()
