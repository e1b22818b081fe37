# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts read of the accessibility bus: an application
by its name, and a control in its tree."""
import os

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


def first_showing(acc, match):
    """The first control below `acc` (None: there is none) that is showing
    and for which match(control) holds, or None."""
    if acc is None:
        return None
    for child in acc:
        if child is None:
            continue
        if child.getState().contains(pyatspi.STATE_SHOWING) and match(child):
            return child
        found = first_showing(child, match)
        if found is not None:
            return found
    return None


def program_application(program):
    """The application of the program started from the file `program`,
    named on the bus after the file, or None."""
    return application(os.path.basename(program))


def find_where(program, match):
    """The first control showing in the tree of the program started from
    the file `program` for which match(control) holds, or None."""
    return first_showing(program_application(program), match)
