# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts ask of weston: weston started with Xwayland
(in a session of session.py's), its screenshots, and its screens once they
hold still."""
import os
import re
import subprocess

from checks import LIMIT, give_up, started, wait_until
import session
import xdesktop


class Weston:
    """weston with Xwayland, started with `options` in the environment `env`
    (see session.home()) on the socket `socket`; gives up, saying `what`, if
    it does not come up. `env` then names its Wayland socket and Xwayland's display."""

    def __init__(self, work, env, socket, options, what):
        self.env, self.log = env, os.path.join(work, "weston.log")
        self.shots = os.path.join(work, "shots")
        os.makedirs(self.shots, exist_ok=True)
        session.x11_socket_folder()
        started.append(subprocess.Popen(["weston"] + options + ["--xwayland", "--socket=" + socket,
                                                                "--log=" + self.log],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT))
        xserver = wait_until(lambda: re.search(r"xserver listening on display (:\d+)", self.said()), LIMIT)
        if not xserver or not os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], socket)):
            give_up("%s (its log: %s)" % (what, self.said()[-2000:]))
        env.update(WAYLAND_DISPLAY=socket, DISPLAY=xserver.group(1))

    def said(self):
        """What weston has logged so far."""
        try:
            with open(self.log) as f:
                return f.read()
        except OSError:
            return ""

    def shot(self):
        """All of weston's outputs, as its screenshooter gives them, or None."""
        for name in os.listdir(self.shots):
            os.remove(os.path.join(self.shots, name))
        done = subprocess.run(["weston-screenshooter"], cwd=self.shots, env=self.env, capture_output=True,
                              timeout=30)
        names = os.listdir(self.shots)
        if done.returncode != 0 or not names:
            return None
        from PIL import Image
        with Image.open(os.path.join(self.shots, names[0])) as image:
            return image.convert("RGB")

    def settled(self, below, seconds, what):
        """The screenshot once two in a row agree below the top `below` rows,
        where the panel's clock may tick: nothing drawn mid-way is judged.
        Gives up, saying `what`, if they do not within `seconds`."""
        from PIL import ImageChops

        def same(a, b):
            a, b = a[0], b[0]
            return a is not None and b is not None and a.size == b.size and \
                ImageChops.difference(a.crop((0, below, *a.size)), b.crop((0, below, *b.size))).getbbox() is None
        found = xdesktop.settled(lambda: [self.shot()], seconds, same, pause=0)
        if found is None:
            give_up("%s (within %d s)" % (what, seconds))
        return found[0]
