# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts read of the accessibility bus."""
import pyatspi


def application(name):
    """The running application called `name` on the bus, or None. Another
    application may leave the bus while the list is read (the game itself,
    once its window is closed): it is passed over, not raised."""
    try:
        apps = list(pyatspi.Registry.getDesktop(0))
    except Exception:
        return None
    for a in apps:
        try:
            if a is not None and a.name == name:
                return a
        except Exception:
            continue
    return None
