# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the game window's controls lie, in the window's own pixels at scale
1, as its design puts them: the points to click, and the rectangles
(x, y, width, height) that the scripts read from the screen. While the
confirmation bar is up, everything below the title band lies BAR_SHIFT
lower.

The one policy for where the tests look: the game window has one fixed
design, 800 x 640, and full screen draws it scaled by one factor, the
largest that fits, centred. That design is written here, by hand, as an
oracle that owes nothing to the program: the scripts take every place in
the window from this file and write none of their own, and tst_gamewindow
holds the program's controls to the design's rectangles, which the places
here lie in. The hall view has no
fixed design: the program lays it out for each screen from a table of
proportions, so the tests take its places from the program (the scripts
from tools/halllayout.cpp, through hallscreen.py; the suites from
HallLayout itself) and never work them out again; tst_hallview holds that
layout to what any screen needs of it (the board 80 % of the height or
more, the digits 15 %, every part on the screen) on every shape from 4:3
to 21:9."""

PLACES = {"nouveau": (689, 24), "aide": (771, 24), "oui": (670, 72), "non": (745, 72),
          "draw": (399, 568), "ball": (400, 296)}
NEUTRAL = (4, 300)  # on the background, left of the board

TITLE = (10, 0, 249, 48)         # the title band's text
NOUVEAU = (654, 10, 70, 28)      # the face of "Nouveau"
DRAW = (309, 552, 180, 32)       # the face of "Tirer un numéro"
BAR = (10, 48, 415, 48)          # the confirmation bar's question
BALL_POPUP = (350, 246, 100, 100)
PLATE_DIGITS = (330, 598, 140, 36)  # the number plate's digits
BAR_SHIFT = 24

# Patches of the window the size of the title's text and of the bar's
# question, where neither is drawn (UNDER_TITLE is where the question shows
# while the bar is up): a script compares one of those with its patch to
# see that it has been drawn.
UNDER_TITLE = (10, 48, 249, 48)
UNDER_BAR = (10, 500, 415, 48)

CELL = 40
BOARD = (200, 116)               # the board's top left corner

DESIGN = (800, 640)              # the window's design, which full screen scales


def cell(n, dy=0, inset=2):
    """Cell n's square (1 ... 90), `inset` pixels inside its edges."""
    col, row = (n - 1) % 10, (n - 1) // 10
    return (BOARD[0] + col * CELL + inset, BOARD[1] + row * CELL + inset + dy, CELL - 2 * inset, CELL - 2 * inset)


def full_screen(screen_w, screen_h):
    """Where full screen draws the design on a screen of that size: the
    factor, the largest at which it fits, and its offset there, centred."""
    k = min(screen_w / DESIGN[0], screen_h / DESIGN[1])
    return k, (screen_w - DESIGN[0] * k) / 2, (screen_h - DESIGN[1] * k) / 2


class FullScreen:
    """The design full screen on a screen of that size: a point of it, and a
    rectangle of it `inset` pixels inside its edges, on the screen."""

    def __init__(self, screen_w, screen_h):
        self.k, self.ox, self.oy = full_screen(screen_w, screen_h)

    def at(self, x, y):
        return self.ox + x * self.k, self.oy + y * self.k

    def box(self, rect, inset):
        x, y, w, h = rect
        sx, sy = self.at(x, y)
        return (round(sx) + inset, round(sy) + inset, max(1, round(w * self.k) - 2 * inset),
                max(1, round(h * self.k) - 2 * inset))
