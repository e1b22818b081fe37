# SPDX-License-Identifier: GPL-3.0-or-later
"""The hall view as the end-to-end scripts see it on a monitor: where it puts
each part, from the program's own layout (the hall-layout tool, a function
of the monitor's size in device pixels, never worked out here), and what
tesseract reads there."""
import json
import os
import subprocess

from PIL import Image, ImageChops, ImageDraw

BAND = (0x8E, 0x05, 0x19)


def black_on_white(image, dark):
    """`image` in black where dark(pixel) holds, white elsewhere."""
    out = Image.new("L", image.size, 255)
    out.putdata([0 if dark(p) else 255 for p in image.convert("RGB").getdata()])
    return out


def tight(ink, height):
    """`ink`, black on white, cut to its ink and scaled to `height`, with a
    margin of half that: tesseract reads digits of one height far more
    steadily than digits of whatever size the layout gives."""
    box = ImageChops.invert(ink).getbbox()
    if box is None:
        return Image.new("L", (2 * height, 2 * height), 255)
    ink = ink.crop(box)
    ink = ink.resize((max(1, round(ink.width * height / ink.height)), height), Image.LANCZOS)
    framed = Image.new("L", (ink.width + height, 2 * height), 255)
    framed.paste(ink, (height // 2, height // 2))
    return framed


def one_line(pieces, height):
    """`pieces` side by side on one line `height` px high, with half that
    before the first and after the last."""
    line = Image.new("L", (sum(p.width for p in pieces) + height, height), 255)
    x = height // 2
    for p in pieces:
        line.paste(p, (x, 0))
        x += p.width
    return line


class HallScreen:
    """The hall view full screen on `monitor` (x, y, width, height), as
    `tool` (the hall-layout tool) lays it out; `work`, a folder for the
    pictures handed to tesseract."""

    def __init__(self, tool, monitor, work):
        self.monitor = ox, oy, ow, oh = monitor
        self.work = work
        self.layout = json.loads(subprocess.run([tool, "%dx%d" % (ow, oh)],
                                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                                capture_output=True, text=True, check=True).stdout)
        self.plate = self.on_screen(self.layout["plate"])
        self.ball = self.on_screen(self.layout["ball"])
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

    def read_all(self, images, scale_to, mode="7"):
        """What tesseract reads in each of `images`, (picture, digits' height)
        pairs, one line of digits each (one word with mode 8): each, black on
        white, scaled so that its digits are some `scale_to` px high, then
        all read in one run."""
        paths = []
        for i, (image, digits) in enumerate(images):
            factor = scale_to / max(1, digits)
            big = image.resize((max(1, round(image.width * factor)), max(1, round(image.height * factor))),
                               Image.LANCZOS)
            path = os.path.join(self.work, "read-%d.png" % i)
            big.save(path)
            paths.append(path)
        listing = os.path.join(self.work, "read.txt")
        with open(listing, "w") as f:
            f.write("\n".join(paths) + "\n")
        out = subprocess.run(["tesseract", listing, "-", "--psm", mode, "-c", "tessedit_char_whitelist=0123456789"],
                             capture_output=True, text=True)
        pages = out.stdout.split("\f")
        return [p.strip() for p in pages[:len(paths)]] + [""] * (len(paths) - len(pages))

    def plate_inside(self, image):
        """The plate's inside in `image`, its outline left out, on white."""
        x0, y0, x1, y1 = self.plate
        inset = 3 + self.layout["plateStroke"]
        mask = Image.new("L", (x1 - x0, y1 - y0), 0)
        ImageDraw.Draw(mask).rounded_rectangle((inset, inset, x1 - x0 - inset, y1 - y0 - inset),
                                               radius=(y1 - y0) // 2 - inset, fill=255)
        plate = Image.new("RGB", mask.size, (255, 255, 255))
        plate.paste(image.crop(self.plate), (0, 0), mask)
        return plate

    def read_plate(self, image):
        """The digits tesseract reads on the plate in `image`, as one line:
        the plate's inside, its outline left out, in black on white."""
        plate = self.plate_inside(image)
        grey = plate.convert("L").point(lambda v: 255 if v > 160 else 0)
        factor = max(1, round(self.layout["numberPixels"] / 60))  # digits some 45 px high
        small = grey.resize((max(1, grey.width // factor), max(1, grey.height // factor)))
        path = os.path.join(self.work, "ocr.png")
        small.save(path)
        out = subprocess.run(["tesseract", path, "-", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789"],
                             capture_output=True, text=True)
        return out.stdout.strip()

    def empty_rows_read(self, image):
        """The digits tesseract reads on each row of an empty board in
        `image`, in order: each cell's quiet number made black, cut to its
        ink, and the ten set on one line a digit's height apart, which
        tesseract reads far better than a number alone. (It may drop the
        spaces: the digits are what is compared.)"""
        inset, height = 2 * self.layout["frame"], 32
        lines = []
        for row in range(9):
            numbers = []
            for n in range(10 * row + 1, 10 * row + 11):
                x0, y0, x1, y1 = self.cell(n)
                # The number's light tone against the white ground.
                ink = black_on_white(image.crop((x0 + inset, y0 + inset, x1 - inset, y1 - inset)),
                                     lambda p: min(p) < 215)
                numbers.append(tight(ink, height))
            lines.append((one_line(numbers, 2 * height), height))
        return ["".join(r.split()) for r in self.read_all(lines, 32)]

    def last_calls_read(self, image, count):
        """The digits tesseract reads on the plate and then on the discs of
        the first `count` last calls, set on one line as the board's rows
        are, in order. The plate's number comes first because tesseract,
        given a line of one digit alone, reads an 8 as nothing at all."""
        plate = self.plate_inside(image)
        crops = [tight(black_on_white(plate, lambda p: sum(p) < 3 * 140), 32)]
        for box in self.layout["lastCallDiscs"][:count]:
            disc = self.on_screen(box)
            mask = Image.new("L", (disc[2] - disc[0], disc[3] - disc[1]), 0)
            ImageDraw.Draw(mask).ellipse((1, 1, mask.width - 2, mask.height - 2), fill=255)
            plain = Image.new("RGB", mask.size, (255, 255, 255))
            plain.paste(image.crop(disc), (0, 0), mask)
            crops.append(tight(black_on_white(plain, lambda p: max(p) < 140), 32))
        return "".join(self.read_all([(one_line(crops, 64), 32)], 32)[0].split())
