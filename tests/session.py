# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts that start a Wayland compositor of their own
ask first and last: a folder of the run's own for it, a session bus with the
accessibility bus on it, the folder of the X servers' sockets for its
Xwayland, and everything stopped and removed at the end."""
import os
import shutil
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
    script talks to the same. Both are among the processes the script
    started, stopped when it gives up as well as at its end: a bus left
    running keeps what it started on it (the accessibility registry, which
    holds the script's output open) running too."""
    # Its address on a pipe of its own: its output, and that of what it
    # starts, is the script's.
    read, write = os.pipe()
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write], env=env,
                           pass_fds=(write,))
    os.close(write)
    # Stopped last, after everything that talks on it.
    started.insert(0, bus)
    with os.fdopen(read) as told:
        env["DBUS_SESSION_BUS_ADDRESS"] = told.readline().strip()
    launcher = next(p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                    if os.path.exists(p))
    started.append(subprocess.Popen([launcher, "--launch-immediately"], env=env))
    os.environ.update({k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME")})


def x11_socket_folder():
    """Makes the folder every X server puts its socket in, where none has
    yet: on a machine where no X server has run, it is missing, and neither
    weston 14 nor mutter makes it as Xwayland needs it (mutter 48 refuses
    one that is not writable by all, and sticky)."""
    if not os.path.isdir("/tmp/.X11-unix"):
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        os.chmod("/tmp/.X11-unix", 0o1777)


def end(work):
    """Stops what the script started, the session bus last, removes the
    run's folder and reports."""
    stop_started()
    shutil.rmtree(work, ignore_errors=True)
    finish()
