# SPDX-License-Identifier: GPL-3.0-or-later
"""The hall view as the end-to-end scripts see it on a monitor: where it puts
each part, from the program's own layout (the hall-layout tool, a function
of the monitor's size in device pixels, never worked out here), and the
numbers read there, against the digits of the program's own fonts
(numberreader)."""
import json
import os
import subprocess

from PIL import Image, ImageChops, ImageDraw

import numberreader

BAND = (0x8E, 0x05, 0x19)


def layout_of(tool, width, height):
    """The hall view's layout on a monitor of `width` x `height`, as the
    hall-layout tool prints it (its "numberFont" is the game window's
    number plate's face too)."""
    return json.loads(subprocess.run([tool, "%dx%d" % (width, height)],
                                     env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                     capture_output=True, text=True, check=True).stdout)


class HallScreen:
    """The hall view full screen on `monitor` (x, y, width, height), as
    `tool` (the hall-layout tool) lays it out; `work`, a folder of the
    suite's own."""

    def __init__(self, tool, monitor, work):
        self.monitor = ox, oy, ow, oh = monitor
        self.work = work
        self.layout = layout_of(tool, ow, oh)
        # The plate's number and the balls' are drawn in one bold face, the
        # empty cells' in its plain one.
        self.numbers = numberreader.NumberReader(self.layout["numberFont"])
        self.cell_numbers = numberreader.NumberReader(self.layout["cellFont"])
        self.plate = self.on_screen(self.layout["plate"])
        self.ball = self.on_screen(self.layout["ball"])
        self.count_box = self.on_screen(self.layout["countBox"])
        self.band_x = ox + self.layout["band"][0]
        self.board_area = (ox, oy, self.band_x, oy + oh)

    def on_screen(self, box):
        """A box of the layout, [x, y, width, height], as PIL's box on the screens."""
        x, y, w, h = box
        return (self.monitor[0] + x, self.monitor[1] + y, self.monitor[0] + x + w, self.monitor[1] + y + h)

    def cell(self, n):
        return self.on_screen(self.layout["cells"][n - 1])

    def shows(self, image):
        """Whether the monitor shows the hall view: the band's colour at its
        right edge, top to bottom, and the board's white on its left."""
        x, y, w, h = self.monitor
        near = lambda p, c: all(abs(p[i] - c[i]) <= 3 for i in range(3))
        return image is not None and all(near(image.getpixel((x + w - 3, y + v)), BAND) for v in (2, h // 2, h - 3)) \
            and near(image.getpixel((x + 3, y + h // 2)), (255, 255, 255))

    def board_change(self, earlier, later):
        """The box, on the screens, in which the board changed from `earlier`
        to `later`; None if it did not."""
        ox, oy = self.board_area[:2]
        changed = ImageChops.difference(earlier.crop(self.board_area), later.crop(self.board_area)).getbbox()
        return None if changed is None else (ox + changed[0], oy + changed[1], ox + changed[2], oy + changed[3])

    def changed_cell(self, earlier, later):
        """The number whose cell alone changed from `earlier` to `later`, or
        the box that changed if it is not one cell's (None: nothing did)."""
        found = self.board_change(earlier, later)
        return next((n for n in range(1, 91) if self.cell(n) == found), found)

    def holds_ball(self, image, n):
        """Whether cell n shows a ball: the black of its number, inside the
        frame, where an empty cell has its number in a light tone alone."""
        x0, y0, x1, y1 = self.cell(n)
        inset = 2 * self.layout["frame"]
        inside = image.crop((x0 + inset, y0 + inset, x1 - inset, y1 - inset)).convert("RGB")
        return any(max(p) < 90 for p in inside.getdata())

    def plate_inside(self, image):
        """The plate's inside in `image`, its outline left out, on white."""
        x0, y0, x1, y1 = self.plate
        inset = 3 + self.layout["plateStroke"]
        mask = Image.new("L", (x1 - x0, y1 - y0), 0)
        # Its corners round less than a pill's where the band is narrow.
        ImageDraw.Draw(mask).rounded_rectangle((inset, inset, x1 - x0 - inset, y1 - y0 - inset),
                                               radius=max(0, int(self.layout["plateRadius"]) - inset), fill=255)
        plate = Image.new("RGB", mask.size, (255, 255, 255))
        plate.paste(image.crop(self.plate), (0, 0), mask)
        return plate

    def read_plate(self, image):
        """The number on the plate in `image`: its brown digits, inside the
        outline, as ink."""
        return self.numbers.read(numberreader.ink_of(self.plate_inside(image), lambda p: sum(p) < 3 * 140))

    def count_ink(self, image):
        """The count beneath the plate in `image`, in the plate's light fill
        on the band, as ink."""
        return numberreader.ink_of(image.crop(self.count_box), lambda p: min(p) > 150)

    def read_count(self, image):
        """The count of the balls drawn in `image`, as "28/90"; "" where it
        shows none; None where it is not clear."""
        ink = self.count_ink(image)
        if ImageChops.invert(ink).getbbox() is None:
            return ""
        return self.numbers.count(ink)

    def disc_inside(self, image, i):
        """The white disc of last call i (0 for the newest) in `image`, on white."""
        disc = self.on_screen(self.layout["lastCallDiscs"][i])
        mask = Image.new("L", (disc[2] - disc[0], disc[3] - disc[1]), 0)
        ImageDraw.Draw(mask).ellipse((1, 1, mask.width - 2, mask.height - 2), fill=255)
        plain = Image.new("RGB", mask.size, (255, 255, 255))
        plain.paste(image.crop(disc), (0, 0), mask)
        return plain

    def empty_cell_read(self, image, n):
        """The number an empty cell n shows in `image`, in its light tone."""
        inset = 2 * self.layout["frame"]
        x0, y0, x1, y1 = self.cell(n)
        inside = image.crop((x0 + inset, y0 + inset, x1 - inset, y1 - inset))
        return self.cell_numbers.read(numberreader.ink_of(inside, lambda p: min(p) < 215))

    def empty_rows_read(self, image):
        """The numbers of each row of an empty board in `image`, in order,
        each row's run together."""
        return ["".join(self.empty_cell_read(image, n) for n in range(10 * row + 1, 10 * row + 11))
                for row in range(9)]

    def last_calls_read(self, image, count):
        """The plate's number and then those of the first `count` last
        calls, newest first, run together."""
        discs = [numberreader.ink_of(self.disc_inside(image, i), lambda p: max(p) < 140) for i in range(count)]
        return self.read_plate(image) + "".join(self.numbers.read(d) for d in discs)
