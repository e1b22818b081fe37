# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts ask of an X display: a window's title, and
waiting for something to come true while the display's events are drained,
and closing a window as its close button does."""
import time

from Xlib import X, protocol


def title(d, win):
    """A window's title, as _NET_WM_NAME or else WM_NAME gives it."""
    try:
        prop = win.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
        if prop:
            return prop.value.decode("utf-8", "replace")
        return win.get_wm_name() or ""
    except Exception:
        return ""


def wait_for(d, predicate, seconds):
    """predicate()'s first true value within `seconds`, or its last value."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        while d.pending_events():
            d.next_event()
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return predicate()


def close(d, win):
    """Asks a window to close, as its title bar's close button does."""
    event = protocol.event.ClientMessage(window=win, client_type=d.intern_atom("WM_PROTOCOLS"),
                                         data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    win.send_event(event, event_mask=X.NoEventMask)
    d.sync()
