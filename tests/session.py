# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts that start a Wayland compositor of their own
ask first and last: a folder of the run's own for it, a session bus with the
accessibility bus on it, the folder of the X servers' sockets for its
Xwayland, and everything stopped and removed at the end."""
import os
import re
import shutil
import signal
import subprocess
import tempfile

from checks import finish, started, stop_started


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


def x11_socket_folder():
    """Makes the folder every X server puts its socket in, where none has
    yet: on a machine where no X server has run, it is missing, and neither
    weston 14 nor mutter makes it as Xwayland needs it (mutter 48 refuses
    one that is not writable by all, and sticky)."""
    if not os.path.isdir("/tmp/.X11-unix"):
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        os.chmod("/tmp/.X11-unix", 0o1777)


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
