#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays a game the way a blind player does, with Orca running, and checks
what Orca said after each step: the drawn ball's number, the confirmation's
question and answer, the next step after a collect, the end of the game. Also
walks the accessibility tree: nothing inside a hidden control may say it is
showing, and the draw pool must not be reachable.

Usage (from screenreader.sh): screenreader_game.py <tavorin> <folder for Orca's debug files>
"""
import atexit
import datetime
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, finish

program, logs = sys.argv[1], sys.argv[2]

def now():
    t = datetime.datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("xdotool %s: exit %d: %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.stdout


def start_orca(name):
    path = os.path.join(logs, name)
    orca = subprocess.Popen(["orca", "--debug-file=" + path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(4)  # until it listens
    return orca, path


def stop_orca(orca):
    orca.terminate()  # Orca writes out its debug file as it quits
    try:
        orca.wait(10)
    except subprocess.TimeoutExpired:
        orca.kill()


orca, debug_file = start_orca("orca-1.debug")
game = subprocess.Popen([program])
# Whatever way this script ends, nothing it started outlives it.
atexit.register(lambda: [p.kill() for p in (game, orca) if p.poll() is None])
window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Tavorin !$").split()[0]
xdotool("windowactivate", "--sync", window)
time.sleep(1.5)


def find(predicate):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == os.path.basename(program):
            return pyatspi.findDescendant(app, predicate)
    return None


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def plate():
    label = find(lambda a: a.description == "Dernier numéro tiré")
    return label.name if label else ""


def ball():
    return find(lambda a: a.getRoleName() == "push button" and a.name.startswith("Boule ") and showing(a))


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return


# Controls at their places in the window, as laid out.
PLACES = {"Nouveau": (689, 24), "Oui": (670, 72), "Tirer": (399, 568), "ball": (400, 296)}


def click(place):
    x, y = PLACES[place]
    xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")


steps = []  # (what, time, expected words)


def step(what, expect, act, settle=1.2):
    t = now()
    act()
    time.sleep(settle)
    steps.append((what, t, expect() if callable(expect) else expect))


problems = []


def walk_tree(when):
    """Nothing inside a hidden control reports itself showing or visible."""
    desktop = pyatspi.Registry.getDesktop(0)
    app = next((a for a in desktop if a is not None and a.name == os.path.basename(program)), None)
    found = []
    count = 0

    def walk(acc, hidden):
        nonlocal count
        for child in acc:
            if child is None:
                continue
            count += 1
            states = child.getState()
            here = states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)
            if hidden and here:
                found.append("%s '%s'" % (child.getRoleName(), child.name))
            if re.fullmatch(r"[0-9]{1,2}", child.name or "") and child.getRoleName() in ("list item", "table cell"):
                found.append("pool item '%s'" % child.name)
            walk(child, hidden or not states.contains(pyatspi.STATE_SHOWING))
    if app is not None:
        walk(app, False)
    check(app is not None and count > 90 and not found,
          "%s: nothing hidden reads as showing, the pool is out of reach (%d objects%s)"
          % (when, count, "; " + ", ".join(found[:8]) if found else ""))


walk_tree("before a game")
step("Ctrl+N", ["Nouvelle partie ?", "Non"], lambda: xdotool("key", "ctrl+n"))
step("Oui", ["Tirer un numéro"], lambda: click("Oui"))
walk_tree("game on")
step("Space draws", lambda: ["Boule " + plate()], lambda: xdotool("key", "space"))
step("Space collects", ["Tirer un numéro"], lambda: xdotool("key", "space"))
step("a click draws", lambda: ["Boule " + plate()], lambda: click("Tirer"))
step("the ball's press action collects", ["Tirer un numéro"], lambda: press(ball()))
step("the draw button's press action draws", lambda: ["Boule " + plate()],
     lambda: press(find(lambda a: a.name == "Tirer un numéro")))
walk_tree("ball out")
step("a click collects", ["Tirer un numéro"], lambda: click("ball"))
step("F1 opens the help", ["COMMENT ÇA MARCHE"], lambda: xdotool("key", "F1"))
step("Return closes it", ["Tirer un numéro"], lambda: xdotool("key", "Return"))
step("Ctrl+N asks", ["Nouvelle partie ?"], lambda: xdotool("key", "ctrl+n"))
step("Escape says where the game is", ["Tirer un numéro"], lambda: xdotool("key", "Escape"))

# The ordinary click path up to the 89th ball, quickly and with Orca away (it
# would still be reading the focus moves a minute later), then the last one
# by keyboard with Orca back.
stop_orca(orca)
debug_files = [debug_file]
for _ in range(86):
    click("Tirer")
    time.sleep(0.05)
    click("ball")
    time.sleep(0.05)
time.sleep(0.5)
app = next(a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == os.path.basename(program))
collected = len(pyatspi.findAllDescendants(app, lambda a: a.getRoleName() == "image" and a.name.startswith("Boule ")))
check(collected == 89, "the click path collected 89 balls (%d)" % collected)
orca, debug_file = start_orca("orca-2.debug")
debug_files.append(debug_file)
step("Space draws the 90th ball", lambda: ["Boule " + plate()], lambda: xdotool("key", "space"))
step("Space collects it: the game is over", ["Partie terminée"], lambda: xdotool("key", "space"))
walk_tree("game over")

game.terminate()
game.wait(10)
stop_orca(orca)

said = []
line = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)")
for path in debug_files:
    with open(path, encoding="utf-8", errors="replace") as log:
        for text in log:
            m = line.match(text)
            if m:
                said.append((int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3]), m[4]))
check(bool(said), "Orca's debug file records its speech (%d utterances)" % len(said))

for i, (what, t, expected) in enumerate(steps):
    until = min(t + 1.0, steps[i + 1][1] if i + 1 < len(steps) else t + 1.0)
    heard = " | ".join(s for when, s in said if t <= when <= until)
    check(all(e in heard for e in expected), "%s: Orca says %s within a second (heard: %s)"
          % (what, " + ".join("'%s'" % e for e in expected), heard[:160]))

finish()
