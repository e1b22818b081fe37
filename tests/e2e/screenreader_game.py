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

Before the steps, the bus must tell of F11 and F5 as the game window's keys.
With --fullscreen, F11 first puts the window full screen, where the same
steps are played, the clicks landing where the scaled design draws the
controls; the window must stay full screen. With --hall, the X screen is
first cut into two monitors side by side, a 1366 x 768 laptop and a
1920 x 1080 projector, which the program sees as two screens, and F5 opens
the hall view on the projector: the bus must still list one window of the
program, and Orca must say no line twice within a step.

Usage (from screenreader.sh):
    screenreader_game.py <tavorin> <folder for Orca's debug files> [--fullscreen | --hall]
"""
import datetime
import os
import re
import shutil
import subprocess
import sys

import pyatspi
from gi.repository import Gio, GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, finish, give_up, started, stop_started, wait_until
import a11y
import layout

program, logs = sys.argv[1], sys.argv[2]
mode = sys.argv[3] if len(sys.argv) > 3 else None
if mode not in (None, "--fullscreen", "--hall"):
    give_up("an option this script knows (%s)" % mode)
LAPTOP, PROJECTOR = (0, 0, 1366, 768), (1366, 0, 1920, 1080)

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

# Orca's launcher quits at once ("Another screen reader process is already
# running for this session") if any other process called orca belongs to the
# same user anywhere on the machine: it asks `pgrep -u <uid> -x orca`. Another
# desktop's Orca, the player's own or another test run's, is none of this
# one's business, so each Orca here starts in a process session of its own,
# and finds first on its PATH a pgrep that looks in that session only.
own_pgrep = os.path.join(os.environ["XDG_DATA_HOME"], "orca-path")
os.makedirs(own_pgrep, exist_ok=True)
with open(os.path.join(own_pgrep, "pgrep"), "w") as f:
    f.write('#!/bin/sh\nexec %s --session 0 "$@"\n' % shutil.which("pgrep"))
os.chmod(os.path.join(own_pgrep, "pgrep"), 0o755)
orca_env = dict(os.environ, PATH=own_pgrep + os.pathsep + os.environ["PATH"])

def accessibility_bus():
    """A connection of our own to the desktop's accessibility bus."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def listened_events(bus, pid):
    """The events that the process `pid` has asked the accessibility
    registry for: the registry sends them on to it from then on."""
    def call(name, path, interface, method, args, reply):
        return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                             Gio.DBusCallFlags.NONE, -1, None).unpack()
    try:
        registered = call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                          "GetRegisteredEvents", None, "(a(ss))")[0]
        events = []
        for sender, event in registered:
            owner = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetConnectionUnixProcessID", GLib.Variant("(s)", (sender,)), "(u)")[0]
            if owner == pid:
                events.append(event)
        return events
    except GLib.Error:  # a listener gone meanwhile
        return []


SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)")


def now():
    t = datetime.datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


class Orca:
    """Orca with a debug file; what it has said so far, with the times."""

    def __init__(self, name):
        self.path = os.path.join(logs, name)
        # What it prints says why, should it quit.
        self.output = os.path.join(logs, name + ".out")
        with open(self.output, "w") as out:
            self.proc = subprocess.Popen(["orca", "--debug-file=" + self.path], env=orca_env,
                                         stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        started.append(self.proc)
        # Listening: the registry sends it the focus changes, whatever its
        # log calls that moment; what comes before its event loop runs
        # waits on the bus for it.
        bus = accessibility_bus()
        wait_until(lambda: self.proc.poll() is not None or self.listening(bus), LIMIT)
        if self.proc.poll() is not None:
            with open(self.output, encoding="utf-8", errors="replace") as out:
                said = " ".join(out.read().split())[-400:]
            give_up("Orca starts and listens (it quit, exit %d: %s)" % (self.proc.returncode, said))
        if not self.listening(bus):
            give_up("Orca starts and listens (not within %d s)" % LIMIT)
        bus.close_sync(None)

    def listening(self, bus):
        # In the bus's own words: the focus changes, alone or among all the
        # state changes.
        return any(e.lower() in ("object:statechanged:focused", "object:statechanged:")
                   for e in listened_events(bus, self.proc.pid))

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


def monitors():
    """The X screen's monitors, as (x, y, width, height)."""
    found = []
    for line in subprocess.run(["xrandr", "--listactivemonitors"], capture_output=True, text=True).stdout.splitlines():
        m = re.search(r" (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+) ", line + " ")
        if m:
            found.append((int(m[3]), int(m[4]), int(m[1]), int(m[2])))
    return sorted(found)


if mode == "--hall":
    # The window manager, already running, follows the change, as it does
    # when a projector is plugged in.
    output = subprocess.run(["xrandr", "--listmonitors"], capture_output=True, text=True).stdout.split()[-1]
    for name, (x, y, w, h), outputs in (("laptop", LAPTOP, output), ("projector", PROJECTOR, "none")):
        subprocess.run(["xrandr", "--setmonitor", name, "%d/%dx%d/%d+%d+%d" % (w, w * 254 // 960, h, h * 254 // 960, x, y),
                        outputs], capture_output=True, check=True)
    if not check(wait_until(lambda: monitors() == [LAPTOP, PROJECTOR], LIMIT),
                 "the X screen shows two monitors side by side, 1366 x 768 and 1920 x 1080 (%s)" % monitors()):
        give_up("two screens")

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
draw_button = find(lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Tirer un numéro")
no_button = find(lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Non")
plate_label = find(lambda a: a.description == "Dernier numéro tiré")
ball_button = find(lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.description == "Cliquez pour la ranger")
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
    return find(lambda a: a.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and showing(a))


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return


# Where the design lies in the window: at its own size, or scaled and
# centred in full screen.
design = (1.0, 0.0, 0.0)


def click(place):
    x, y = layout.PLACES[place]
    k, ox, oy = design
    xdotool("mousemove", "--window", window, str(round(ox + x * k)), str(round(oy + y * k)), "click", "1")


def geometry(win):
    """An X window's place and size, as (x, y, width, height)."""
    shell = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", win).split())
    return tuple(int(shell[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def screen_size():
    return tuple(int(v) for v in xdotool("getdisplaygeometry").split())


def windows_on_the_bus():
    """The program's windows on the bus, as (role, name, showing)."""
    app = application()
    return None if app is None else [(w.getRole(), w.name, showing(w)) for w in app if w is not None]


# The game window's keys, as the bus tells them: its toggle action's key
# bindings, ";" between two, and the first action's, which Orca reads.
frame = next((w for w in application() if w is not None and w.name == "Tavorin !"), None)
actions = frame.queryAction() if frame is not None else None
bindings = [(actions.getName(i), actions.getKeyBinding(i)) for i in range(actions.nActions)] if actions else []
check([k.strip() for k in dict(bindings).get("Toggle", "").split(";")] == ["F11", "F5"]
      and [k.strip() for k in bindings[0][1].split(";")] == ["F11", "F5"],
      "the game window tells of F11 and F5 as its keys (%s)" % bindings)

if mode == "--fullscreen":
    size = screen_size()
    xdotool("key", "F11")
    if not check(wait_until(lambda: geometry(window) == (0, 0, *size), LIMIT),
                 "F11 puts the game window full screen (%s on %s)" % (geometry(window), size)):
        give_up("full screen")
    design = layout.full_screen(*size)
    print("full screen at %d x %d: the design at %.3f, from (%.1f, %.1f)" % (*size, *design), flush=True)


def hall_view():
    """The hall view's X window, once it shows on the projector, or None."""
    for win in xdotool("search", "--onlyvisible", "--name", "^Tavorin !$").split():
        if win != window and geometry(win) == PROJECTOR:
            return win
    return None


if mode == "--hall":
    gx, gy, gw, gh = geometry(window)
    check(gx + gw <= LAPTOP[2] and gy + gh <= LAPTOP[3] and (gw, gh) == layout.DESIGN,
          "the game window is whole on the laptop (%s)" % ((gx, gy, gw, gh),))
    listed = windows_on_the_bus()
    xdotool("key", "F5")
    if not check(wait_until(hall_view, LIMIT), "F5 opens the hall view over the projector"):
        give_up("the hall view")
    # The game window keeps the keyboard: the hall view never takes it.
    if not wait_until(active_window, LIMIT):
        give_up("the game window is still active in the accessibility tree")
    check(windows_on_the_bus() == listed and [w for w in listed if w[2]] == [(pyatspi.ROLE_FRAME, "Tavorin !", True)],
          "with the hall view open, the bus lists one window of the program, as before F5 (%s)" % windows_on_the_bus())


steps = []  # (what, start, expected words, the Orca that heard it)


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
    steps.append((what, t, words, orca))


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
            if re.fullmatch(r"[0-9]{1,2}", child.name or "") and child.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL):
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
collected = len(pyatspi.findAllDescendants(app, lambda a: a.getRole() == pyatspi.ROLE_IMAGE and a.name.startswith("Boule ")))
check(path_ok and collected == 89, "the click path draws and collects up to 89 balls (%d)" % collected)
if mode == "--fullscreen":
    check(geometry(window) == (0, 0, *screen_size()), "the game window stays full screen (%s)" % (geometry(window),))
if mode == "--hall":
    check(hall_view() and [w for w in windows_on_the_bus() if w[2]] == [(pyatspi.ROLE_FRAME, "Tavorin !", True)],
          "the hall view stays open, and the bus lists one window showing (%s)" % windows_on_the_bus())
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
for i, (what, t, expected, heard_by) in enumerate(steps):
    until = steps[i + 1][1] if i + 1 < len(steps) else float("inf")
    heard = [(when, s) for when, s in said if t <= when < until]
    text = " | ".join(s for _, s in heard)
    first = "%.2f s after the step's start" % (heard[0][0] - t) if heard else "nothing"
    check(all(e in text for e in expected), "%s: Orca says %s before the next step (heard, from %s: %s)"
          % (what, " + ".join("'%s'" % e for e in expected), first, text[:160]))
    if mode == "--hall":
        # What that Orca said: the next one says where it starts.
        lines = [s for when, s in heard_by.said() if t <= when < until]
        twice = sorted({s for s in lines if lines.count(s) > 1})
        check(not twice, "%s: Orca says no line twice with the hall view open (twice: %s)" % (what, twice))

stop_started()
finish()
