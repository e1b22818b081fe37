# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the game window's controls lie, in the window's own pixels at scale
1, as its layout puts them: the points to click, and the rectangles
(x, y, width, height) that the scripts read from the screen. While the
confirmation bar is up, everything below the title band lies BAR_SHIFT
lower."""

PLACES = {"nouveau": (689, 24), "aide": (771, 24), "oui": (670, 72), "non": (745, 72),
          "draw": (399, 568), "ball": (400, 296)}
NEUTRAL = (4, 300)  # on the background, left of the board

TITLE = (10, 0, 249, 48)         # the title band's text
NOUVEAU = (654, 10, 70, 28)      # the face of "Nouveau"
DRAW = (309, 552, 180, 32)       # the face of "Tirer un numéro"
BAR = (10, 48, 415, 48)          # the confirmation bar's question
BALL_POPUP = (350, 246, 100, 100)
BAR_SHIFT = 24

CELL = 40
BOARD = (200, 116)               # the board's top left corner

DESIGN = (800, 640)              # the window's design, which full screen scales


def cell(n, dy=0, inset=2):
    """Cell n's square (1 ... 90), `inset` pixels inside its edges."""
    col, row = (n - 1) % 10, (n - 1) // 10
    return (BOARD[0] + col * CELL + inset, BOARD[1] + row * CELL + inset + dy, CELL - 2 * inset, CELL - 2 * inset)


def full_screen(screen_w, screen_h):
    """Where full screen draws the design on a screen of that size: the
    factor, the largest at which it fits inside the central 90 % of the
    screen's width and height (5 % of each side, rounded up to a whole
    pixel, left out), and its offset there, centred, in whole pixels."""
    mx, my = -(-screen_w // 20), -(-screen_h // 20)
    k = min((screen_w - 2 * mx) / DESIGN[0], (screen_h - 2 * my) / DESIGN[1])
    return k, (screen_w - round(DESIGN[0] * k)) // 2, (screen_h - round(DESIGN[1] * k)) // 2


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
