#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays a game the way a blind player does, with Orca running, and checks
what Orca said after each step: the drawn ball's number, the confirmation's
question and answer, the next step after a collect, the end of the game. Also
walks the accessibility tree: nothing inside a hidden control may say it is
showing, and the draw pool must not be reachable.

Each step waits for its effect in the accessibility tree, then for Orca to
have said what it should; the next step starts only then. What Orca says for
a step is what its debug file records from the step's start to the next
step's, so speech is judged by its order against the steps.

Usage (from screenreader.sh): screenreader_game.py <tavorin> <folder for Orca's debug files>
"""
import datetime
import os
import re
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, finish, give_up, started, stop_started, wait_until
import a11y
import layout

program, logs = sys.argv[1], sys.argv[2]

# Orca writes its debug file through a buffer. Its customizations file,
# which it loads as it starts, makes each line reach the file at once, so
# that the script can follow what it says. It also keeps Orca off the
# machine's speech server: Orca waits on that server from its event loop,
# and one that cannot reach a sound server (speech-dispatcher's espeak-ng
# module with pulseaudio, in this private session) stops Orca at its first
# interruption, along with the key events it holds. Without a server, Orca
# still writes each thing it says to its debug file.
customizations = os.path.join(os.environ["XDG_DATA_HOME"], "orca")
os.makedirs(customizations, exist_ok=True)
with open(os.path.join(customizations, "orca-customizations.py"), "w") as f:
    f.write('''import orca.debug as debug
import orca.settings as settings

settings.speechServerFactory = None
settings.speechFactoryModules = []

class _LineByLine:
    def __init__(self, f):
        self._f = f

    def writelines(self, lines):
        self._f.writelines(lines)
        self._f.flush()

    def __getattr__(self, name):
        return getattr(self._f, name)

if debug.debugFile is not None:
    debug.debugFile.flush()
    debug.debugFile = _LineByLine(debug.debugFile)
''')

SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)")


def now():
    t = datetime.datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


class Orca:
    """Orca with a debug file; what it has said so far, with the times."""

    def __init__(self, name):
        self.path = os.path.join(logs, name)
        self.proc = subprocess.Popen(["orca", "--debug-file=" + self.path],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started.append(self.proc)
        # Listening: its event listeners are registered and its event loop runs.
        if not wait_until(lambda: self.proc.poll() is None and "ORCA: Starting registry" in self.text(), LIMIT):
            give_up("Orca starts and listens (%s)" % ("it quit" if self.proc.poll() is not None else "not within %d s" % LIMIT))

    def text(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def said(self):
        found = []
        for line in self.text().splitlines():
            m = SPEECH.match(line)
            if m:
                found.append((int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3]), m[4]))
        return found

    def stop(self):
        """Lets Orca shut down by itself, as it does on SIGTERM."""
        self.proc.terminate()
        try:
            self.proc.wait(LIMIT)
        except subprocess.TimeoutExpired:
            check(False, "Orca quits when asked to (within %d s)" % LIMIT)
            self.proc.kill()
            self.proc.wait()


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("xdotool %s: exit %d: %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.stdout


def application():
    return a11y.application(os.path.basename(program))


def find(predicate):
    app = application()
    return pyatspi.findDescendant(app, predicate) if app is not None else None


def states(acc):
    try:
        return acc.getState()
    except Exception:  # gone from the tree meanwhile
        return None


def showing(acc):
    s = states(acc) if acc is not None else None
    return s is not None and s.contains(pyatspi.STATE_SHOWING)


def focused(acc):
    s = states(acc) if acc is not None else None
    return s is not None and s.contains(pyatspi.STATE_FOCUSED)


orca = Orca("orca-1.debug")
orcas = [orca]
game = subprocess.Popen([program])
started.append(game)
window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Tavorin !$").split()[0]
xdotool("windowactivate", "--sync", window)

def active_window():
    app = application()
    return app is not None and any(w is not None and w.name == "Tavorin !" and states(w) is not None
                                   and states(w).contains(pyatspi.STATE_ACTIVE) for w in app)


if not wait_until(active_window, LIMIT):
    give_up("the game window is active in the accessibility tree")
# The controls the steps look at, found once.
draw_button = find(lambda a: a.getRoleName() == "push button" and a.name == "Tirer un numéro")
no_button = find(lambda a: a.getRoleName() == "push button" and a.name == "Non")
plate_label = find(lambda a: a.description == "Dernier numéro tiré")
ball_button = find(lambda a: a.getRoleName() == "push button" and a.description == "Cliquez pour la ranger")
if not (draw_button and no_button and plate_label and ball_button):
    give_up("the tree has the draw button, \"Non\", the number plate and the ball (%s)"
            % [bool(x) for x in (draw_button, no_button, plate_label, ball_button)])


def plate():
    try:
        return plate_label.name
    except Exception:
        return ""


def ball_out():
    return showing(ball_button) and ball_button.name == "Boule " + plate() and plate() != ""


def ball_in():
    return not showing(ball_button)


def help_shown():
    return find(lambda a: a.getRoleName() in ("dialog", "alert") and showing(a))


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return


def click(place):
    x, y = layout.PLACES[place]
    xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")


steps = []  # (what, start, expected words)


def heard_since(t):
    return " | ".join(s for when, s in orca.said() if when >= t)


def step(what, expect, act, effect):
    """Acts; waits for the effect in the tree, then for Orca's words."""
    t = now()
    act()
    if not wait_until(effect, LIMIT):
        check(False, "%s: the step shows in the accessibility tree (within %d s)" % (what, LIMIT))
    words = expect() if callable(expect) else expect
    wait_until(lambda: all(e in heard_since(t) for e in words), LIMIT, pause=0.1)
    steps.append((what, t, words))


def walk_tree(when):
    """Nothing inside a hidden control reports itself showing or visible."""
    app = application()
    found = []
    count = 0

    def walk(acc, hidden):
        nonlocal count
        for child in acc:
            if child is None:
                continue
            count += 1
            s = child.getState()
            here = s.contains(pyatspi.STATE_SHOWING) or s.contains(pyatspi.STATE_VISIBLE)
            if hidden and here:
                found.append("%s '%s'" % (child.getRoleName(), child.name))
            if re.fullmatch(r"[0-9]{1,2}", child.name or "") and child.getRoleName() in ("list item", "table cell"):
                found.append("pool item '%s'" % child.name)
            walk(child, hidden or not s.contains(pyatspi.STATE_SHOWING))
    if app is not None:
        walk(app, False)
    check(app is not None and count > 90 and not found,
          "%s: nothing hidden reads as showing, the pool is out of reach (%d objects%s)"
          % (when, count, "; " + ", ".join(found[:8]) if found else ""))


def asking():
    return showing(no_button)


def ready_to_draw():
    return not asking() and focused(draw_button) and ball_in()


walk_tree("before a game")
step("Ctrl+N", ["Nouvelle partie ?", "Non"], lambda: xdotool("key", "ctrl+n"), asking)
step("Oui", ["Tirer un numéro"], lambda: click("oui"), ready_to_draw)
walk_tree("game on")
step("Space draws", lambda: ["Boule " + plate()], lambda: xdotool("key", "space"), ball_out)
step("Space collects", ["Tirer un numéro"], lambda: xdotool("key", "space"), ready_to_draw)
step("a click draws", lambda: ["Boule " + plate()], lambda: click("draw"), ball_out)
step("the ball's press action collects", ["Tirer un numéro"], lambda: press(ball_button), ready_to_draw)
step("the draw button's press action draws", lambda: ["Boule " + plate()], lambda: press(draw_button), ball_out)
walk_tree("ball out")
step("a click collects", ["Tirer un numéro"], lambda: click("ball"), ready_to_draw)
step("F1 opens the help", ["COMMENT ÇA MARCHE"], lambda: xdotool("key", "F1"), help_shown)
step("Return closes it", ["Tirer un numéro"], lambda: xdotool("key", "Return"),
     lambda: not help_shown() and ready_to_draw())
step("Ctrl+N asks", ["Nouvelle partie ?"], lambda: xdotool("key", "ctrl+n"), asking)
step("Escape says where the game is", ["Tirer un numéro"], lambda: xdotool("key", "Escape"), ready_to_draw)

# The ordinary click path up to the 89th ball, with Orca away (it would
# still be reading the focus moves a minute later), then the last one by
# keyboard with Orca back.
orca.stop()
path_ok = True
for _ in range(86):
    click("draw")
    path_ok = path_ok and bool(wait_until(ball_out, LIMIT))
    click("ball")
    path_ok = path_ok and bool(wait_until(ball_in, LIMIT))
    if not path_ok:
        break
app = application()
collected = len(pyatspi.findAllDescendants(app, lambda a: a.getRoleName() == "image" and a.name.startswith("Boule ")))
check(path_ok and collected == 89, "the click path draws and collects up to 89 balls (%d)" % collected)
orca = Orca("orca-2.debug")
orcas.append(orca)
step("Space draws the 90th ball", lambda: ["Boule " + plate()], lambda: xdotool("key", "space"), ball_out)
step("Space collects it: the game is over", ["Partie terminée"], lambda: xdotool("key", "space"), ball_in)
walk_tree("game over")

# Orca is let go while the game still runs, as in the middle: once the game
# has gone, it can be busy for a long while with the events the game left.
orca.stop()
game.terminate()
game.wait(LIMIT)

said = sorted(s for o in orcas for s in o.said())
check(bool(said), "Orca's debug files record its speech (%d utterances)" % len(said))
for i, (what, t, expected) in enumerate(steps):
    until = steps[i + 1][1] if i + 1 < len(steps) else float("inf")
    heard = [(when, s) for when, s in said if t <= when < until]
    text = " | ".join(s for _, s in heard)
    first = "%.2f s after the step's start" % (heard[0][0] - t) if heard else "nothing"
    check(all(e in text for e in expected), "%s: Orca says %s before the next step (heard, from %s: %s)"
          % (what, " + ".join("'%s'" % e for e in expected), first, text[:160]))

stop_started()
finish()
