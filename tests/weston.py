# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts ask of weston: a folder of the run's own for
it, a session bus with the accessibility bus on it, weston started with
Xwayland, its screenshots, and its screens once they hold still."""
import os
import re
import shutil
import signal
import subprocess
import tempfile

from checks import LIMIT, finish, give_up, started, stop_started, wait_until
import xdesktop


def home(drop):
    """A new folder for the run, and the environment for its processes:
    HOME, the settings, the cache and the runtime folder in it, and none of
    the variables `drop`."""
    work = tempfile.mkdtemp()
    runtime = os.path.join(work, "run")
    os.makedirs(runtime, mode=0o700)
    env = {k: v for k, v in os.environ.items() if k not in drop}
    env.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=runtime,
               XDG_CACHE_HOME=os.path.join(work, "cache"))
    return work, env


def accessibility_bus(env):
    """A session bus for `env`, with the accessibility bus on it; this
    script talks to the same. Returns the session bus's process id."""
    out = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, capture_output=True, text=True,
                         check=True).stdout
    for name in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID"):
        env[name] = re.search(name + r"='?([^';]*)'?;", out).group(1)
    launcher = next(p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                    if os.path.exists(p))
    started.append(subprocess.Popen([launcher, "--launch-immediately"], env=env))
    os.environ.update({k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME")})
    return int(env["DBUS_SESSION_BUS_PID"])


def end(work, bus_pid=None):
    """Stops what the script started and the session bus, removes the
    run's folder and reports."""
    stop_started()
    if bus_pid is not None:
        try:
            os.kill(bus_pid, signal.SIGTERM)
        except OSError:
            pass
    shutil.rmtree(work, ignore_errors=True)
    finish()


class Weston:
    """weston with Xwayland, started with `options` in the environment `env`
    (see home()) on the socket `socket`; gives up, saying `what`, if it does
    not come up. `env` then names its Wayland socket and Xwayland's display."""

    def __init__(self, work, env, socket, options, what):
        self.env, self.log = env, os.path.join(work, "weston.log")
        self.shots = os.path.join(work, "shots")
        os.makedirs(self.shots, exist_ok=True)
        # Xwayland's sockets go in the folder every X server shares; weston 14
        # does not make it, and on a machine where no X server has run yet it
        # is missing.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            os.chmod("/tmp/.X11-unix", 0o1777)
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
