# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts ask of an X display: a window's title, and
waiting for something to come true while the display's events are drained."""
import time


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
