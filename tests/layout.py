# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the game window's controls lie, in the window's own pixels at scale
1, as its design puts them: the points to click, and the rectangles
(x, y, width, height) that the scripts read from the screen; where full
screen puts the design, and what it may show outside the central 90 %.
While the confirmation bar is up, everything below the title band lies
BAR_SHIFT lower.

The one policy for where the tests look: the game window has one fixed
design, 800 x 640, and full screen draws it scaled by one factor, the
largest that fits inside the central 90 % of the screen, centred. That
design is written here, by hand, as an oracle that owes nothing to the
program: the scripts take every place in the window from this file and
write none of their own, and tst_gamewindow holds the program's controls to
the design's rectangles, which the places here lie in. The hall view has no
fixed design: the program lays it out for each screen from a table of
proportions, so the tests take its places from the program (the scripts
from tools/halllayout.cpp, through hallscreen.py; the suites from
HallLayout itself) and never work them out again; tst_hallview holds that
layout to what any screen needs of it (everything the room reads inside the
central 90 %, the board 80 % of the height or more, the digits 15 %) on
every shape from 4:3 to 21:9."""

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


# What full screen may show outside the central 90 % of the screen, which a
# television that crops 5 % of each side loses: the ground and the bands'
# fills (the title and number bands' red, the draw band's white, the
# toolbars' grey), and the outlines that frame the bands (the title band's
# black, the toolbars' darker grey) at the screen's very edges or along a band.
RED, WHITE = (0x8E, 0x05, 0x19), (0xFF, 0xFF, 0xFF)
FILLS = {RED, WHITE, (0xF0, 0xF0, 0xF0)}
OUTLINES = {(0, 0, 0), (0xD9, 0xD9, 0xD9)}


def outside_safe_area(picture):
    """The first pixel out of place outside the central 90 % of a picture of
    the whole screen (RGB), or None. Each row there is one colour from edge
    to edge, the band's or the ground's, but for an outline in the
    outermost columns."""
    w, h = picture.size
    px = picture.load()
    frame = -(-w // DESIGN[0])  # wider than a design pixel at any factor that fits
    left, right, top, bottom = w // 20, -(-19 * w // 20), h // 20, -(-19 * h // 20)
    for y in range(h):
        whole = y < top or y >= bottom
        colour = px[w // 2 if whole else frame, y]
        if colour not in FILLS | OUTLINES:
            return "row %d is %s" % (y, colour)
        for x in (range(w) if whole else [*range(left), *range(right, w)]):
            c = px[x, y]
            if c != colour and not ((x < frame or x >= w - frame) and c in OUTLINES):
                return "%s at %d,%d in a row of %s" % (c, x, y, colour)
    return None


def content_margins(picture):
    """How far what is neither the ground, a band nor an outline lies from
    the edges of a picture of the whole screen: left, top, right and bottom,
    in % of the width and the height."""
    from PIL import Image, ImageChops
    w, h = picture.size
    plain = Image.new("L", (w, h), 0)
    for colour in FILLS | OUTLINES:
        bands = ImageChops.difference(picture, Image.new("RGB", (w, h), colour)).split()
        same = ImageChops.lighter(ImageChops.lighter(bands[0], bands[1]), bands[2]).point(lambda v: 255 if v == 0 else 0)
        plain = ImageChops.lighter(plain, same)
    x0, y0, x1, y1 = ImageChops.invert(plain).getbbox()
    return 100 * x0 / w, 100 * y0 / h, 100 * (w - x1) / w, 100 * (h - y1) / h
