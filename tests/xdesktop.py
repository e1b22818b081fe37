# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts ask of an X display: a window manager started
on it, a window's title, the top-level windows shown, the game window found
by its title, waiting for something to come true while the display's events
are drained, closing a window as its close button does, a key pressed and
the pointer moved by XTest, whether the pointer shows, and pictures of the
screen."""
import os
import subprocess
import sys
import time

from Xlib import X, XK, Xatom, protocol
from Xlib.ext import xtest

import checks
from checks import wait_until

GAME_TITLE = "Tavorin !"


def _frameless_openbox(config):
    """openbox's own settings, but no title bar and no border on any window."""
    with open("/etc/xdg/openbox/rc.xml") as f:
        rc = f.read()
    rc = rc.replace("<keepBorder>yes</keepBorder>", "<keepBorder>no</keepBorder>")
    rc = rc.replace("<applications>", '<applications><application class="*"><decor>no</decor></application>', 1)
    os.makedirs(os.path.join(config, "openbox"), exist_ok=True)
    with open(os.path.join(config, "openbox", "rc.xml"), "w") as f:
        f.write(rc)
    return ["openbox", "--sm-disable"]


WINDOW_MANAGERS = {
    "openbox": lambda config: ["openbox", "--sm-disable"],
    "openbox-frameless": _frameless_openbox,  # draws neither title bar nor border
    "xfwm4": lambda config: ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"],
    # resizes its frames only a while after their windows, and publishes no frame extents
    "lateframe": lambda config: [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e",
                                                              "lateframe.py")],
}


def start_window_manager(d, name, env, log_path, seconds=20):
    """Starts the window manager `name` (a key of WINDOW_MANAGERS) with the
    settings folder env["XDG_CONFIG_HOME"]; returns its process once it
    manages the screen, or (None, what it said)."""
    log = open(log_path, "w+")
    # In a process group of its own, stopped whole: xfwm4's session bus and
    # what that bus starts go with it.
    proc = subprocess.Popen(WINDOW_MANAGERS[name](env["XDG_CONFIG_HOME"]), env=env, stdout=log,
                            stderr=subprocess.STDOUT, start_new_session=True)
    proc.group = True
    root = d.screen().root
    check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
    if wait_for(d, lambda: proc.poll() is None and root.get_full_property(check, Xatom.WINDOW), seconds):
        return proc, ""
    log.seek(0)
    checks.stop(proc)
    return None, log.read().strip()


def grab(d, x=0, y=0, w=None, h=None):
    """A part of the screen (all of it by default) as an RGB picture."""
    from PIL import Image
    screen = d.screen()
    w = screen.width_in_pixels - x if w is None else w
    h = screen.height_in_pixels - y if h is None else h
    raw = screen.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")


def title(d, win):
    """A window's title, as _NET_WM_NAME or else WM_NAME gives it."""
    try:
        prop = win.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
        if prop:
            return prop.value.decode("utf-8", "replace")
        return win.get_wm_name() or ""
    except Exception:
        return ""


def shown_tops(d):
    """The top-level windows that are mapped and not override-redirect."""
    tops = []
    for win in d.screen().root.query_tree().children:
        try:
            attrs = win.get_attributes()
        except Exception:
            continue
        if attrs.map_state == X.IsViewable and not attrs.override_redirect:
            tops.append(win)
    return tops


def _viewable(win):
    try:
        return win.get_attributes().map_state == X.IsViewable
    except Exception:  # gone meanwhile
        return False


def windows_titled(d, name=GAME_TITLE, managed=False):
    """The client windows titled `name` that are shown: top-level windows,
    or the clients inside a window manager's frames. With `managed`, only
    those the window manager lists as its clients (_NET_CLIENT_LIST)."""
    if managed:
        prop = d.screen().root.get_full_property(d.intern_atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        candidates = [d.create_resource_object("window", wid) for wid in (prop.value if prop else [])]
    else:
        candidates = []
        for top in shown_tops(d):
            candidates.append(top)
            try:
                candidates.extend(top.query_tree().children)
            except Exception:
                pass
    return [w for w in candidates if title(d, w) == name and _viewable(w)]


def _has_wm_state(d, win):
    try:
        return win.get_full_property(d.intern_atom("WM_STATE"), X.AnyPropertyType) is not None
    except Exception:  # gone meanwhile
        return False


def game_window(d, seconds, managed=False):
    """The game window, once it is shown (see windows_titled), or None if it
    is not within `seconds`. Where the window manager's frame around it bears
    its title too (mutter 44 and later draw their frames in an X client of
    their own, which names each frame after its window), the client: the
    one the window manager has given a WM_STATE."""
    found = wait_for(d, lambda: windows_titled(d, managed=managed), seconds)
    clients = [w for w in found or [] if _has_wm_state(d, w)]
    return (clients or found or [None])[0]


def wait_for(d, predicate, seconds):
    """predicate()'s first true value within `seconds`, or its last value,
    the display's events drained before each look."""
    def look():
        while d.pending_events():
            d.next_event()
        return predicate()
    return wait_until(look, seconds)


def frame_of(d, win):
    """The window manager's frame around a client: its ancestor below the root."""
    root = d.screen().root
    while True:
        parent = win.query_tree().parent
        if parent.id == root.id:
            return win
        win = parent


def rect_of(d, win):
    """A window's rectangle on the screen: x, y, width, height."""
    geo = win.get_geometry()
    pos = win.translate_coords(d.screen().root, 0, 0)
    return (-pos.x, -pos.y, geo.width, geo.height)


def click(d, x, y):
    """A click of the first button at (x, y) on the screen, by XTest."""
    xtest.fake_input(d, X.MotionNotify, x=round(x), y=round(y))
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()


def move(d, x, y):
    """The pointer moved to (x, y) on the screen, by XTest."""
    xtest.fake_input(d, X.MotionNotify, x=round(x), y=round(y))
    d.sync()


_xfixes_told = set()  # the displays that have told XFixes their version, which it asks first


def pointer_shown(d):
    """Whether the pointer shows on the screen: the cursor's picture, as
    XFixes tells it, has a pixel that is not wholly transparent."""
    if id(d) not in _xfixes_told:
        d.xfixes_query_version()
        _xfixes_told.add(id(d))
    return any(pixel >> 24 for pixel in d.xfixes_get_cursor_image(d.screen().root).cursor_image)


def close(d, win):
    """Asks a window to close, as its title bar's close button does."""
    event = protocol.event.ClientMessage(window=win, client_type=d.intern_atom("WM_PROTOCOLS"),
                                         data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    win.send_event(event, event_mask=X.NoEventMask)
    d.sync()


def key(d, name, hold=0.0):
    """Presses and releases a key by XTest: a keysym name, after "ctrl+" or
    "shift+" for a modifier held with it; held `hold` seconds, while the
    server repeats it."""
    mods = []
    for prefix, modifier in (("ctrl+", "Control_L"), ("shift+", "Shift_L")):
        if name.startswith(prefix):
            mods, name = [d.keysym_to_keycode(XK.string_to_keysym(modifier))], name[len(prefix):]
    code = d.keysym_to_keycode(XK.string_to_keysym(name))
    for m in mods:
        xtest.fake_input(d, X.KeyPress, m)
    xtest.fake_input(d, X.KeyPress, code)
    d.sync()
    if hold:
        time.sleep(hold)
    xtest.fake_input(d, X.KeyRelease, code)
    for m in reversed(mods):
        xtest.fake_input(d, X.KeyRelease, m)
    d.sync()


class Window:
    """A top-level window's client area, in the window's own pixels at
    `scale` (what the layout gives at scale 1): pictures of its parts, and
    the pointer moved and clicked there by XTest."""

    def __init__(self, d, win, scale=1.0):
        self.d, self.win, self.scale = d, win, scale

    def origin(self):
        x, y, _, _ = rect_of(self.d, self.win)
        return x, y

    def _at(self, x, y):
        ox, oy = self.origin()
        return ox + round(x * self.scale), oy + round(y * self.scale)

    def grab(self, rect):
        x, y, w, h = rect
        sx, sy = self._at(x, y)
        return grab(self.d, sx, sy, round(w * self.scale), round(h * self.scale))

    def move(self, x, y):
        sx, sy = self._at(x, y)
        xtest.fake_input(self.d, X.MotionNotify, x=sx, y=sy)
        self.d.sync()

    def click(self, x, y):
        click(self.d, *self._at(x, y))


def mean_difference(a, b):
    """How far apart two pictures of one size are: the mean of a channel's
    difference, 0 ... 255."""
    from PIL import ImageChops, ImageStat
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def settled(read, seconds, same=None, pause=0.1, agree=2):
    """A reading of the screen once it has stopped changing (checks.settled):
    nothing is being drawn there any more. `read` gives a list of pictures;
    two agree by default with a mean difference under 0.5 in each."""
    same = same or (lambda a, b: all(mean_difference(x, y) < 0.5 for x, y in zip(a, b)))
    return checks.settled(read, seconds, same, pause, agree)


def settled_picture(d, rect=None, seconds=checks.LIMIT, pause=0.1):
    """The picture of `rect` (x, y, width, height) on the screen, or of the
    whole screen, once two looks in a row agree pixel for pixel: nothing
    drawn mid-way is judged. Gives up when it does not settle."""
    from PIL import ImageChops
    found = settled(lambda: [grab(d, *(rect or ()))], seconds,
                    lambda a, b: ImageChops.difference(a[0], b[0]).getbbox() is None, pause)
    if found is None:
        checks.give_up("the screen%s settles (within %d s)" % (" at %s" % (rect,) if rect else "", seconds))
    return found[0]


def settled_rect(d, win, seconds=10):
    """A window's rectangle on the screen once three looks in a row agree;
    None if it does not settle within `seconds`."""
    found = settled(lambda: [rect_of(d, win)], seconds, lambda a, b: a == b, agree=3)
    return found[0] if found else None


if __name__ == "__main__":
    # xdesktop.py <window manager> <command> [arguments...]: runs the command
    # on the current X display once the window manager manages it; passes
    # its exit code on, with the window manager's output if it failed.
    import sys
    from Xlib import display
    wm, command = sys.argv[1], sys.argv[2:]
    d = display.Display()
    env = dict(os.environ)
    env.setdefault("XDG_CONFIG_HOME", os.path.join(env.get("HOME", "/tmp"), ".config"))
    log_path = os.path.join(env["XDG_CONFIG_HOME"], "window-manager.log")
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    proc, said = start_window_manager(d, wm, env, log_path)
    if proc is None:
        print("%s did not take the screen; its output: %s" % (wm, said), file=sys.stderr)
        sys.exit(1)
    checks.started.append(proc)
    status = subprocess.call(command)
    if status != 0:
        with open(log_path) as log:
            print("%s %s; its output: %s" % (wm, "is still running" if proc.poll() is None else "has quit",
                                            log.read().strip()), file=sys.stderr)
    checks.stop_started()
    sys.exit(status)
