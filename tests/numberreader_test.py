#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The suites' number reader on every number the program draws, at every
size the suites read: the program plays a whole game on a projector of each
size, shown by the hall view and by the game window full screen
(take-screenshots ... hall|full), and the reader reads back, from each
picture, the number drawn, as the suites read it: the hall view's plate,
its last calls, its count of the balls drawn and its 90 empty cells, the
full-screen window's plate. Each
must read right, and from the glyphs alone, tesseract never asked.

Usage: numberreader_test.py <take-screenshots> <hall-layout> <hall sizes> -- <full-screen sizes>
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish
import hallscreen
import layout
import numberreader
from PIL import Image

shots, tool = sys.argv[1], sys.argv[2]
sizes = sys.argv[3:]
split = sizes.index("--")
hall_sizes, full_sizes = sizes[:split], sizes[split + 1:]
work = tempfile.mkdtemp()


def game(size, how):
    """The pictures of a whole game shown `how` on a projector of `size`:
    {number: picture path}, "board" the board's before the first draw; and
    the numbers in the order drawn."""
    folder = os.path.join(work, "%s-%s" % (how, size))
    out = subprocess.run([shots, folder, size, how], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                         check=True, capture_output=True, text=True).stdout
    found, order = {}, []
    for path in re.findall(r"^(.*\.png):", out, re.M):
        m = re.fullmatch(r"%s-(\d+|board)\.png" % how, os.path.basename(path))
        if m:
            found[m.group(1)] = path
            if m.group(1) != "board":
                order.append(m.group(1))
    return found, order


def badly(reader, ink, number, wrong):
    """Notes in `wrong` where the reader is not sure of `number`, or reads
    another."""
    sure = reader.sure(ink)
    if sure != number:
        wrong.append((number, sure))


for size in hall_sizes:
    start = time.monotonic()
    pictures, order = game(size, "hall")
    w, h = map(int, size.split("x"))
    screen = hallscreen.HallScreen(tool, (0, 0, w, h), work)
    drawn = sorted(int(k) for k in pictures if k != "board")
    if not check(drawn == list(range(1, 91)), "%s: the program's game draws the 90 numbers (%s)" % (size, drawn)):
        continue
    board = Image.open(pictures["board"]).convert("RGB")
    wrong = []
    for n in range(1, 91):
        x0, y0, x1, y1 = screen.cell(n)
        inset = 2 * screen.layout["frame"]
        ink = numberreader.ink_of(board.crop((x0 + inset, y0 + inset, x1 - inset, y1 - inset)), lambda p: min(p) < 215)
        badly(screen.cell_numbers, ink, str(n), wrong)
    check(not wrong, "%s: the 90 empty cells read right, %d px digits (otherwise: %s)"
          % (size, screen.layout["cellNumberPixels"], wrong))
    # After each draw, the plate shows the number drawn, and the last calls
    # the five drawn before it, newest first.
    plate_wrong, calls_wrong, count_wrong = [], [], []
    if screen.read_count(board) != "":
        count_wrong.append((0, screen.read_count(board)))
    for k, n in enumerate(order):
        image = Image.open(pictures[n]).convert("RGB")
        if screen.read_count(image) != "%d/90" % (k + 1):
            count_wrong.append((k + 1, screen.read_count(image)))
        badly(screen.numbers, numberreader.ink_of(screen.plate_inside(image), lambda p: sum(p) < 3 * 140),
              n, plate_wrong)
        for i, called in enumerate(reversed(order[max(0, k - 5):k])):
            badly(screen.numbers, numberreader.ink_of(screen.disc_inside(image, i), lambda p: max(p) < 140),
                  called, calls_wrong)
    check(not plate_wrong, "%s: the plate reads right after each of the 90 draws, %d px digits (otherwise: %s)"
          % (size, screen.layout["numberPixels"], plate_wrong))
    check(not calls_wrong, "%s: the last calls read right after each draw, each number in 5 places (otherwise: %s)"
          % (size, calls_wrong))
    check(not count_wrong, "%s: the count reads right, none before the first draw and k / 90 after the k-th, "
          "%d px type (otherwise: %s)" % (size, screen.layout["countPixels"], count_wrong[:10]))
    print("%s: hall view read in %.1f s" % (size, time.monotonic() - start), flush=True)

for size in full_sizes:
    start = time.monotonic()
    pictures, _ = game(size, "full")
    w, h = map(int, size.split("x"))
    design = layout.FullScreen(w, h)
    x, y, bw, bh = design.box(layout.PLATE_DIGITS, 1)
    reader = numberreader.NumberReader(hallscreen.layout_of(tool, w, h)["numberFont"])
    wrong = []
    for n in range(1, 91):
        if str(n) not in pictures:
            wrong.append((n, "not drawn"))
            continue
        image = Image.open(pictures[str(n)]).convert("L").crop((x, y, x + bw, y + bh))
        badly(reader, image.point(lambda v: 0 if v < 170 else 255), str(n), wrong)
    check(not wrong, "%s full screen: the plate reads right after each of the 90 draws (otherwise: %s)"
          % (size, wrong))
    print("%s: full screen read in %.1f s" % (size, time.monotonic() - start), flush=True)
finish()
