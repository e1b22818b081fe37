#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""i3, a tiling window manager that publishes no _NET_WORKAREA, with settings
of the tests' own: no bar of its own (the tests bring their dock), and
nothing else that keeps part of the screen. It floats a window of fixed size,
which then places itself; it takes a dock in wherever the dock's strut says,
reparented into a frame of its own and left out of _NET_CLIENT_LIST.

Usage: i3.py <settings folder>"""
import os
import sys

config = os.path.join(sys.argv[1], "i3", "config")
os.makedirs(os.path.dirname(config), exist_ok=True)
with open(config, "w") as f:
    f.write("# i3 config file (v4)\n"
            "font pango:monospace 8\n"
            "focus_follows_mouse no\n")
os.execvp("i3", ["i3", "-c", config])
