#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A window manager that frames each window as a busy compositor's X window
manager does: it gives a window the size it asks for at once, but resizes the
frame around it only a while later (--delay seconds, 0.5 by default), and it
does not publish _NET_FRAME_EXTENTS, so that a client can know its frame only
from the frame window itself. The frame is a plain border, with a title bar
at the top. Docks keep their place and reserve their struts in _NET_WORKAREA;
_NET_CLIENT_LIST lists them and the framed windows; a pager may move a window
(_NET_MOVERESIZE_WINDOW).

Usage: lateframe.py [--delay SECONDS]"""
import select
import sys
import time

from Xlib import X, Xatom, Xutil, display, error, protocol

TITLE, BORDER = 24, 4

delay = 0.5
if "--delay" in sys.argv:
    delay = float(sys.argv[sys.argv.index("--delay") + 1])

d = display.Display()
screen = d.screen()
root = screen.root
atom = d.intern_atom
W, H = screen.width_in_pixels, screen.height_in_pixels

caught = error.CatchError()
root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask, onerror=caught)
d.sync()
if caught.get_error():
    sys.exit("another window manager runs")

check = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
for win in (root, check):
    win.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"lateframe")
root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                     [atom(n) for n in ("_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_WORKAREA",
                                        "_NET_WM_STRUT", "_NET_WM_STRUT_PARTIAL", "_NET_WM_WINDOW_TYPE",
                                        "_NET_MOVERESIZE_WINDOW")])

frames = {}  # client id: frame window
docks = {}   # dock id: window
due = []     # (when, client id, width, height): frame resizes to come


def publish():
    root.change_property(atom("_NET_CLIENT_LIST"), Xatom.WINDOW, 32, list(docks) + list(frames))
    left = top = right = bottom = 0
    for dock in docks.values():
        try:
            strut = dock.get_full_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL) \
                or dock.get_full_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL)
        except error.BadWindow:
            continue
        if strut and len(strut.value) >= 4:
            left, right = max(left, strut.value[0]), max(right, strut.value[1])
            top, bottom = max(top, strut.value[2]), max(bottom, strut.value[3])
    root.change_property(atom("_NET_WORKAREA"), Xatom.CARDINAL, 32, [left, top, W - left - right, H - top - bottom])


def is_dock(win):
    kind = win.get_full_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM)
    return bool(kind) and atom("_NET_WM_WINDOW_TYPE_DOCK") in kind.value


def static_gravity(win):
    hints = win.get_wm_normal_hints()
    return bool(hints) and hints.flags & Xutil.PWinGravity and hints.win_gravity == X.StaticGravity


def frame_origin(win, x, y):
    """Where the frame goes for a client that asks to be at (x, y)."""
    return (x - BORDER, y - TITLE) if static_gravity(win) else (x, y)


def tell_place(win, frame):
    """The synthetic ConfigureNotify that tells a client where it is on the screen."""
    f = frame.get_geometry()
    g = win.get_geometry()
    win.send_event(protocol.event.ConfigureNotify(event=win, window=win, above_sibling=X.NONE,
                                                  x=f.x + BORDER, y=f.y + TITLE, width=g.width, height=g.height,
                                                  border_width=0, override=False),
                   event_mask=X.StructureNotifyMask)


def manage(win):
    g = win.get_geometry()
    x, y = frame_origin(win, g.x, g.y)
    frame = root.create_window(x, y, g.width + 2 * BORDER, g.height + TITLE + BORDER, 0, screen.root_depth,
                               X.InputOutput, X.CopyFromParent, background_pixel=0x3c6e9f,
                               event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    win.change_save_set(X.SetModeInsert)
    win.reparent(frame, BORDER, TITLE)
    win.map()
    frame.map()
    frames[win.id] = frame
    publish()
    tell_place(win, frame)


def unmanage(win):
    frame = frames.pop(win.id, None)
    if frame is not None:
        try:  # the client stays, if it is still there, when its frame goes
            win.reparent(root, 0, 0)
        except error.BadWindow:
            pass
        frame.destroy()
        publish()


def configure(e):
    win = e.window
    if win.id in frames:
        frame = frames[win.id]
        m = e.value_mask
        size = {}
        if m & X.CWWidth:
            size["width"] = e.width
        if m & X.CWHeight:
            size["height"] = e.height
        if size:
            win.configure(**size)
            g = win.get_geometry()
            due.append((time.monotonic() + delay, win.id, g.width, g.height))
        if m & (X.CWX | X.CWY):
            f = frame.get_geometry()
            x = e.x if m & X.CWX else f.x + (BORDER if static_gravity(win) else 0)
            y = e.y if m & X.CWY else f.y + (TITLE if static_gravity(win) else 0)
            fx, fy = frame_origin(win, x, y)
            frame.configure(x=fx, y=fy)
        tell_place(win, frame)
        return
    values = {}
    for flag, name in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"), (X.CWHeight, "height"),
                       (X.CWBorderWidth, "border_width")):
        if e.value_mask & flag:
            values[name] = getattr(e, name)
    if values:
        win.configure(**values)


def move(win, flags, x, y):
    """A pager's move (_NET_MOVERESIZE_WINDOW): the client's place, in the
    gravity the request names."""
    frame = frames[win.id]
    f = frame.get_geometry()
    static = flags & 0xFF == X.StaticGravity
    fx = (x - BORDER if static else x) if flags & 1 << 8 else f.x
    fy = (y - TITLE if static else y) if flags & 1 << 9 else f.y
    frame.configure(x=fx, y=fy)
    tell_place(win, frame)


publish()
d.sync()
while True:
    now = time.monotonic()
    for when, wid, w, h in [r for r in due if r[0] <= now]:
        due.remove((when, wid, w, h))
        if wid in frames:
            try:
                frames[wid].configure(width=w + 2 * BORDER, height=h + TITLE + BORDER)
            except error.BadWindow:
                pass
    d.flush()
    if not d.pending_events():
        wait = min((r[0] for r in due), default=now + 1) - now
        select.select([d], [], [], max(0.0, wait))
    while d.pending_events():
        e = d.next_event()
        try:
            if e.type == X.MapRequest:
                if e.window.id in frames:
                    e.window.map()
                elif is_dock(e.window):
                    docks[e.window.id] = e.window
                    e.window.change_attributes(event_mask=X.PropertyChangeMask)
                    e.window.map()
                    publish()
                else:
                    manage(e.window)
            elif e.type == X.ConfigureRequest:
                configure(e)
            elif e.type == X.ClientMessage and e.client_type == atom("_NET_MOVERESIZE_WINDOW") \
                    and e.window.id in frames:
                move(e.window, *e.data[1][:3])
            elif e.type == X.PropertyNotify and e.window.id in docks:
                publish()
            elif e.type in (X.UnmapNotify, X.DestroyNotify):
                if e.window.id in docks and e.type == X.DestroyNotify:
                    del docks[e.window.id]
                    publish()
                if e.window.id in frames and (e.type == X.DestroyNotify or e.event.id != root.id):
                    unmanage(e.window)
        except (error.BadWindow, error.BadDrawable, error.BadMatch):
            pass
