# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts ask of mutter: mutter started headless with
virtual monitors and its Xwayland (in a session of session.py's), and the
X screen as its windows show it, once it holds still."""
import os
import subprocess

from PIL import Image
from Xlib import X, Xatom, display, error

from checks import LIMIT, give_up, started, wait_until
import session
import xdesktop


class Mutter:
    """mutter as a headless Wayland compositor with a virtual monitor of
    each size in `monitors` ((width, height) each, left to right, the first
    the primary one) and Xwayland, in the environment `env` (see
    session.home()) on the Wayland socket `socket`; gives up, saying `what`,
    if it does not come up. `env` then names its Wayland socket, Xwayland's
    display and its authority file, and self.d is a connection to that
    display, once mutter manages it."""

    def __init__(self, work, env, socket, monitors, what):
        self.env, self.log = env, os.path.join(work, "mutter.log")
        session.x11_socket_folder()
        # mutter tells its Xwayland's display and authority file (a file of
        # its own choosing, in the runtime folder) only to what it runs: the
        # command it is given writes them down, and waits.
        told = os.path.join(work, "mutter.env")
        command = ["sh", "-c", 'printf "%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" >"$0.new" && mv "$0.new" "$0" '
                               '&& exec sleep infinity', told]
        sizes = [a for w, h in monitors for a in ("--virtual-monitor", "%dx%d" % (w, h))]
        with open(self.log, "w") as log:
            proc = subprocess.Popen(["mutter", "--headless", "--wayland", "--sm-disable",
                                     "--wayland-display=" + socket] + sizes + ["--"] + command,
                                    env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        # Stopped whole: Xwayland and the command go with it.
        proc.group = True
        started.append(proc)
        if not wait_until(lambda: proc.poll() is None and os.path.exists(told), LIMIT):
            give_up("%s (its log: %s)" % (what, self.said()[-2000:]))
        with open(told) as f:
            name, authority = f.read().split("\n")[:2]
        env.update(WAYLAND_DISPLAY=socket, DISPLAY=name, XAUTHORITY=authority)
        os.environ["XAUTHORITY"] = authority
        self.d = display.Display(name)
        root = self.d.screen().root
        managed = self.d.intern_atom("_NET_SUPPORTING_WM_CHECK")
        if not xdesktop.wait_for(self.d, lambda: root.get_full_property(managed, Xatom.WINDOW), LIMIT):
            give_up("%s: it manages Xwayland's screen (its log: %s)" % (what, self.said()[-2000:]))

    def said(self):
        """What mutter has logged so far."""
        try:
            with open(self.log) as f:
                return f.read()
        except OSError:
            return ""

    def shot(self):
        """The X screen as its windows show it. Xwayland without a root
        window of its own has no picture of the screen (GetImage of the root
        fails): each top-level window shown gives its own, pasted where it
        is, in their stacking order, on black."""
        d = self.d
        screen = d.screen()
        size = (screen.width_in_pixels, screen.height_in_pixels)
        picture = Image.new("RGB", size)
        for win in xdesktop.shown_tops(d):
            try:
                x, y, w, h = xdesktop.rect_of(d, win)
                # Only its part on the screen.
                left, top = max(0, -x), max(0, -y)
                right, bottom = min(w, size[0] - x), min(h, size[1] - y)
                if right <= left or bottom <= top:
                    continue
                raw = win.get_image(left, top, right - left, bottom - top, X.ZPixmap, 0xFFFFFFFF)
            except error.XError:  # gone meanwhile
                continue
            part = Image.frombytes("RGB", (right - left, bottom - top), raw.data, "raw", "BGRX")
            picture.paste(part, (x + left, y + top))
        return picture

    def settled(self, seconds, what):
        """The screen once two pictures in a row agree, pixel for pixel:
        nothing drawn mid-way is judged. Gives up, saying `what`, if they do
        not within `seconds`."""
        from PIL import ImageChops

        def same(a, b):
            return a[0].size == b[0].size and ImageChops.difference(a[0], b[0]).getbbox() is None
        found = xdesktop.settled(lambda: [self.shot()], seconds, same, pause=0)
        if found is None:
            give_up("%s (within %d s)" % (what, seconds))
        return found[0]
