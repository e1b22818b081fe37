# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the numbers the program draws off a picture of the screen, sure of
each: the picture's ink is cut into glyphs at the columns without ink, and
each glyph is matched against the ten digits drawn in the program's own font
at the glyph's height. A number whose glyphs do not each match one digit
clearly (glyphs that touch, a picture that is not a number) is matched whole
against the numbers of the game, 1 to 90, drawn the same way; only if that
is not clear either does tesseract have its say. A count of the balls drawn,
"28 / 90", is read glyph by glyph the same way, its slash among the models.

The font is the one fontconfig gives for a pattern (FONTCONFIG_FILE, which
the suites share with the program, decides)."""
import math
import os
import subprocess
import tempfile

from PIL import Image, ImageChops, ImageDraw, ImageFont, ImageStat

# A glyph matches a digit when it differs from it by less than this (the
# mean difference of their pixels, 0 to 1), and from every other digit by at
# least MARGIN more. The program's own glyphs differ from its font's by
# a few hundredths; two digits, by a quarter or more.
CLEAR = 0.16
MARGIN = 0.06


def font_file(pattern):
    """The font file fontconfig gives for `pattern` ("DejaVu Sans:bold")."""
    out = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True, check=True)
    if not out.stdout or not os.path.isfile(out.stdout):
        raise RuntimeError("fontconfig has no font for %r" % pattern)
    return out.stdout


def ink_of(image, dark):
    """`image` as ink: black where dark(pixel) holds, white elsewhere."""
    out = Image.new("L", image.size, 255)
    out.putdata([0 if dark(p) else 255 for p in image.convert("RGB").getdata()])
    return out


def _cut(ink):
    """`ink` (black on white) cut to its ink, or None if it has none."""
    box = ImageChops.invert(ink).getbbox()
    return None if box is None else ink.crop(box)


def _difference(glyph, model):
    """How far `glyph` is from `model`, 0 to 1: the model at the glyph's
    height, its proportions kept, both centred on the wider's width."""
    h = glyph.height
    w = max(1, round(model.width * h / model.height))
    model = model.resize((w, h), Image.BILINEAR)
    width = max(glyph.width, w)
    a, b = Image.new("L", (width, h), 255), Image.new("L", (width, h), 255)
    a.paste(glyph, ((width - glyph.width) // 2, 0))
    b.paste(model, ((width - w) // 2, 0))
    return ImageStat.Stat(ImageChops.difference(a, b)).mean[0] / 255


class NumberReader:
    """The numbers drawn in the font fontconfig gives for `pattern`."""

    def __init__(self, pattern):
        self.file = font_file(pattern)
        self._sizes = {}
        self._digits = {}
        self._numbers = {}
        # The digits' height per pixel of font size.
        self._per_pixel = self._drawn("0123456789", 200).height / 200

    def _drawn(self, text, size):
        font = ImageFont.truetype(self.file, size)
        left, top, right, bottom = font.getbbox(text)
        picture = Image.new("L", (right - left + 4, bottom - top + 4), 255)
        ImageDraw.Draw(picture).text((2 - left, 2 - top), text, font=font, fill=0)
        return _cut(picture.point(lambda v: 0 if v < 128 else 255))

    def _size_for(self, height):
        return max(1, round(height / self._per_pixel))

    def digits(self, height):
        """The ten digits, each cut to its ink, drawn for ink `height` px high."""
        if height not in self._digits:
            self._digits[height] = [self._drawn(str(d), self._size_for(height)) for d in range(10)]
        return self._digits[height]

    def numbers(self, height):
        """The numbers 1 to 90 so drawn."""
        if height not in self._numbers:
            self._numbers[height] = [self._drawn(str(n), self._size_for(height)) for n in range(1, 91)]
        return self._numbers[height]

    @staticmethod
    def glyphs(ink):
        """The glyphs of `ink` (black on white), left to right, each cut to
        its ink: the runs of columns with ink, each as high as its own."""
        ink = ink.point(lambda v: 0 if v < 128 else 255)
        whole = ImageChops.invert(ink).getbbox()
        if whole is None:
            return []
        x0, y0, x1, y1 = whole
        band = ink.crop(whole)
        # A column has ink where its darkest pixel is black.
        columns = [band.crop((x, 0, x + 1, band.height)).getextrema()[0] == 0 for x in range(band.width)]
        runs, start = [], None
        for x, inked in enumerate(columns + [False]):
            if inked and start is None:
                start = x
            elif not inked and start is not None:
                runs.append((start, x))
                start = None
        found = [_cut(band.crop((a, 0, b, band.height))) for a, b in runs]
        # Specks (a stray pixel of the ground's edge) are no glyphs.
        return [g for g in found if g.height * 3 >= band.height]

    def digit(self, glyph):
        """The digit `glyph` is, and how clearly: (digit, difference, margin)."""
        scores = sorted((_difference(glyph, model), d) for d, model in enumerate(self.digits(glyph.height)))
        return scores[0][1], scores[0][0], scores[1][0] - scores[0][0]

    def slash(self):
        """The slash, cut to its ink (compared at any height)."""
        if "/" not in self._sizes:
            self._sizes["/"] = self._drawn("/", 200)
        return self._sizes["/"]

    def count(self, ink):
        """The count `ink` (black on white) shows, as "28/90", each glyph a
        clear digit or the slash; None if one is not clear."""
        out = []
        for glyph in self.glyphs(ink):
            scores = sorted([(_difference(glyph, model), str(d)) for d, model in enumerate(self.digits(glyph.height))]
                            + [(_difference(glyph, self.slash()), "/")])
            if not (scores[0][0] < CLEAR and scores[1][0] - scores[0][0] >= MARGIN):
                return None
            out.append(scores[0][1])
        return "".join(out) or None

    def whole(self, ink):
        """The number 1 to 90 that `ink` is, matched whole, and how clearly."""
        cut = _cut(ink.point(lambda v: 0 if v < 128 else 255))
        if cut is None:
            return None, 1.0, 0.0
        scores = sorted((_difference(cut, model), n) for n, model in enumerate(self.numbers(cut.height), 1))
        return scores[0][1], scores[0][0], scores[1][0] - scores[0][0]

    def sure(self, ink):
        """The number `ink` (black on white) shows, as its digits, or None
        where neither its glyphs nor the whole match clearly."""
        glyphs = self.glyphs(ink)
        if glyphs:
            read = [self.digit(g) for g in glyphs]
            if all(diff < CLEAR and margin >= MARGIN for _, diff, margin in read):
                return "".join(str(d) for d, _, _ in read)
        n, diff, margin = self.whole(ink)
        if n is not None and diff < CLEAR and margin >= MARGIN:
            return str(n)
        return None

    def read(self, ink):
        """The number `ink` shows: sure, or else what tesseract reads there."""
        sure = self.sure(ink)
        return sure if sure is not None else tesseract(ink)


def tesseract(ink):
    """What tesseract reads in `ink` as one word of digits, scaled so that
    they are some 60 px high, with a margin."""
    cut = _cut(ink.point(lambda v: 0 if v < 128 else 255))
    if cut is None:
        return ""
    h = 60
    cut = cut.resize((max(1, round(cut.width * h / cut.height)), h), Image.LANCZOS)
    framed = Image.new("L", (cut.width + h, 2 * h), 255)
    framed.paste(cut, (h // 2, h // 2))
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "number.png")
        framed.save(path)
        out = subprocess.run(["tesseract", path, "-", "--psm", "8", "-c", "tessedit_char_whitelist=0123456789"],
                             capture_output=True, text=True)
    return "".join(out.stdout.split())
