#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The display kept awake while the room watches, on the current X display
(3286 x 1080, cut into a 1366 x 768 laptop and a 1920 x 1080 projector side
by side), under openbox.

Without --dbus, the session has no bus: the X server's own screen saver,
set to come on after 3 s (xset s 3 0), is read through its extension. In
the window it comes on; with the game full screen (F11), then with the hall
view (F5), it stays off while no key is pressed for three times its
timeout, as the server counts idleness; F11 again, F5 again, and the
program's end each let it come on again.

With --dbus freedesktop or --dbus gnome, on the session bus this runs on
(dbus-run-session), a desktop's service of that kind (saverservice.py)
takes the calls: one Inhibit at F11, none more while the hall view shows
as well, its cookie given back once both have gone; and given back when
the program ends while both show.

Usage: awake.py [--dbus freedesktop|gnome] <program>"""
import os
import re
import subprocess
import sys
import tempfile
import time

from Xlib import display
from Xlib.ext import screensaver

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import LIMIT, check, finish, give_up, started, stop_started, wait_until
import xdesktop

LAPTOP, PROJECTOR = (0, 0, 1366, 768), (1366, 0, 1920, 1080)
SAVER_TIMEOUT = 3

args = sys.argv[1:]
service = None
if args[:1] == ["--dbus"]:
    service, args = args[1], args[2:]
program = args

d = display.Display()
work = tempfile.mkdtemp()
env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
env.pop("QT_QPA_PLATFORM", None)
if service is None:
    # No session bus: the program must neither find one nor start one.
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
elif not env.get("DBUS_SESSION_BUS_ADDRESS"):
    sys.exit("awake.py --dbus runs on a session bus of its own (dbus-run-session)")

wm, said = xdesktop.start_window_manager(d, "openbox", env, os.path.join(work, "wm.log"))
if wm is None:
    give_up("openbox manages the screen (%s)" % said)
started.append(wm)


def monitors():
    found = []
    for line in subprocess.run(["xrandr", "--listactivemonitors"], capture_output=True, text=True).stdout.splitlines():
        m = re.search(r" (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+) ", line + " ")
        if m:
            found.append((int(m[3]), int(m[4]), int(m[1]), int(m[2])))
    return sorted(found)


output = subprocess.run(["xrandr", "--listmonitors"], capture_output=True, text=True).stdout.split()[-1]
for name, (x, y, w, h), outputs in (("laptop", LAPTOP, output), ("projector", PROJECTOR, "none")):
    subprocess.run(["xrandr", "--setmonitor", name, "%d/%dx%d/%d+%d+%d" % (w, w * 254 // 960, h, h * 254 // 960, x, y),
                    outputs], capture_output=True, check=True)
if not wait_until(lambda: monitors() == [LAPTOP, PROJECTOR], LIMIT):
    give_up("the X screen shows two monitors side by side (%s)" % monitors())

calls_path = os.path.join(work, "calls.log")
if service:
    saver = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "saverservice.py"), service, calls_path], env=env)
    started.append(saver)
    if not wait_until(lambda: os.path.exists(calls_path) and open(calls_path).read().startswith("ready\n"), LIMIT):
        give_up("the %s screen-saver service is on the session bus" % service)

game = subprocess.Popen(program, env=env)
started.append(game)
win = xdesktop.game_window(d, LIMIT)
if not win:
    give_up("the game window shows")
normal = xdesktop.settled_rect(d, win)
root = d.screen().root


def hall_view():
    """The hall view's window, once it covers the projector, or None."""
    for w in xdesktop.windows_titled(d):
        if w.id != win.id and xdesktop.rect_of(d, w) == PROJECTOR:
            return w
    return None


def full_screen():
    return xdesktop.rect_of(d, win) == LAPTOP


def windowed():
    return xdesktop.settled_rect(d, win) == normal


def step(key, state, what):
    xdesktop.key(d, key)
    if not xdesktop.wait_for(d, state, LIMIT):
        give_up(what)


# The keys' own idleness comes after their release; a key the game ignores
# (Shift) ends the saver's time without changing the game.
def wake():
    xdesktop.key(d, "Shift_L")


if service is None:
    subprocess.run(["xset", "s", str(SAVER_TIMEOUT), "0"], check=True, env=env)
    timeout = d.get_screen_saver().timeout
    check(timeout == SAVER_TIMEOUT, "the X server's screen saver comes on after %d s (%d)" % (SAVER_TIMEOUT, timeout))

    def saver_on():
        return root.screensaver_query_info().state == screensaver.StateOn

    def stays_off(what):
        """Off from now until the server has counted three times the
        saver's timeout without input (its own count, not a guess)."""
        while True:
            info = root.screensaver_query_info()
            if info.state == screensaver.StateOn:
                return check(False, "%s: the screen saver stays off (on after %.1f s idle)" % (what, info.idle / 1000))
            if info.idle >= 3 * timeout * 1000:
                return check(True, "%s: the screen saver stays off through %.1f s idle" % (what, info.idle / 1000))
            time.sleep(0.1)

    def comes_on(what):
        # The saver's timeout plus the limit that only a failure reaches.
        check(wait_until(saver_on, timeout + LIMIT), "%s: the screen saver comes on again" % what)

    wake()
    check(wait_until(saver_on, timeout + LIMIT), "in the window, the screen saver comes on (this server's saver works)")

    wake()
    step("F11", full_screen, "F11 makes the game full screen on the laptop")
    stays_off("full screen")
    step("F11", windowed, "F11 again gives the window back")
    comes_on("back in the window")

    wake()
    step("F5", hall_view, "F5 shows the hall view on the projector")
    stays_off("the hall view")
    step("F5", lambda: hall_view() is None, "F5 again puts the hall view away")
    comes_on("the hall view put away")

    wake()
    step("F11", full_screen, "F11 makes the game full screen again")
    step("F5", hall_view, "F5 shows the hall view beside it")
    xdesktop.close(d, win)
    try:
        code = game.wait(LIMIT)
    except subprocess.TimeoutExpired:
        give_up("the program ends when its window is closed while full screen")
    check(code == 0, "the program ends (%s)" % code)
    comes_on("the program ended while full screen and the hall view showed")
    # libdbus, asked for the session bus without its address, would start
    # one for the display (dbus-launch --autolaunch), which owns this
    # selection on it.
    machine = next((open(p).read().strip() for p in ("/var/lib/dbus/machine-id", "/etc/machine-id")
                    if os.path.exists(p)), None)
    if machine:
        import pwd
        from Xlib import X
        selection = d.intern_atom("_DBUS_SESSION_BUS_SELECTION_%s_%s" % (pwd.getpwuid(os.getuid()).pw_name, machine))
        check(d.get_selection_owner(selection) == X.NONE, "no session bus was started for the display")
else:
    inhibit, uninhibit = "Inhibit", ("Uninhibit" if service == "gnome" else "UnInhibit")

    def calls():
        with open(calls_path) as f:
            return [line.split("\t") for line in f.read().splitlines()[1:]]

    def calls_are(n):
        return lambda: len(calls()) >= n

    step("F11", full_screen, "F11 makes the game full screen on the laptop")
    check(wait_until(calls_are(1), LIMIT), "F11: the service is called")
    first = calls()
    check(len(first) == 1 and first[0][0] == inhibit, "F11: the program calls Inhibit (%s)" % first)
    if service == "gnome" and first and len(first[0]) == 6:
        # Idleness, for the game window.
        check(first[0][5] == "8" and first[0][3] == str(win.id),
              "GNOME's Inhibit asks about idleness (8) for the game window 0x%x (%s)" % (win.id, first[0]))
    step("F5", hall_view, "F5 shows the hall view beside full screen")
    step("F11", windowed, "F11 again gives the window back, the hall view still shown")
    step("F5", lambda: hall_view() is None, "F5 again puts the hall view away")
    check(wait_until(calls_are(2), LIMIT), "the last view gone: the service is called again")
    cookie = first[0][1] if first else None
    check(first and calls() == [first[0], [uninhibit, cookie]],
          "one Inhibit while either view showed, its cookie %s given back once neither does (%s)" % (cookie, calls()))

    step("F5", hall_view, "F5 shows the hall view")
    step("F11", full_screen, "F11 makes the game full screen beside it")
    check(wait_until(calls_are(3), LIMIT), "F5: the service is called")
    xdesktop.close(d, win)
    try:
        code = game.wait(LIMIT)
    except subprocess.TimeoutExpired:
        give_up("the program ends when its window is closed while full screen")
    check(code == 0, "the program ends (%s)" % code)
    check(wait_until(calls_are(4), LIMIT), "the program's end: the service is called")
    seen = calls()
    second = seen[2][1] if len(seen) > 2 else None
    check(len(seen) == 4 and seen[2][0] == inhibit and seen[3] == [uninhibit, second],
          "the program ended while both showed: its cookie %s given back (%s)" % (second, seen[2:]))

stop_started()
finish()
