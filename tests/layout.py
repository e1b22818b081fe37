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


def cell(n, dy=0, inset=2):
    """Cell n's square (1 ... 90), `inset` pixels inside its edges."""
    col, row = (n - 1) % 10, (n - 1) // 10
    return (BOARD[0] + col * CELL + inset, BOARD[1] + row * CELL + inset + dy, CELL - 2 * inset, CELL - 2 * inset)
