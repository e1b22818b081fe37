#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tavorin under a desktop colour scheme, judged from the screen: on the
current X display, under openbox, the program is started with the scheme's
variables; F1 opens the help dialog, whose text and "OK" caption are read
back with tesseract and measured against their background (WCAG's contrast,
at least 4.5:1), and so are the title band's texts. A high-contrast scheme
(--high-contrast) must also show the dialog in the desktop's colours: a
dark background where the scheme's is dark (--dark).

Each text's contrast is taken in the box tesseract found it in, between the
box's most common colour (its background) and the colour that stands out
most from it (the text's core, where smoothing has not blended it).

Usage: colours.py [--high-contrast] [--dark] [--env NAME=VALUE]... <program> [arguments...]
"""
import os
import subprocess
import sys
import tempfile

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from checks import check, finish, give_up, started, stop_started
import layout
import xdesktop

args = sys.argv[1:]
high_contrast = "--high-contrast" in args
dark = "--dark" in args
args = [a for a in args if a not in ("--high-contrast", "--dark")]
extra = {}
while args and args[0] == "--env":
    name, _, value = args[1].partition("=")
    extra[name] = value
    args = args[2:]
program = args

d = display.Display()
root = d.screen().root
work = tempfile.mkdtemp()
env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), **extra)
HELP_WORDS = ["COMMENT", "MARCHE", "Cliquez", "Nouveau", "pour", "commencer", "une", "nouvelle", "partie",
              "Tirer", "numéro", "afficher", "boule", "sur", "la", "ranger", "dans", "le", "tableau", "Visite"]


wm, said = xdesktop.start_window_manager(d, "openbox", env, os.path.join(work, "wm.log"))
if wm is None:
    give_up("openbox manages the screen (%s)" % said)
started.append(wm)
print("scheme: %s" % (" ".join("%s=%s" % kv for kv in extra.items()) or "Qt's own"), flush=True)
game = subprocess.Popen(program, env=env)
started.append(game)


def settled(rect):
    return xdesktop.settled_picture(d, rect)


def read(image, psm=6):
    """The words tesseract reads in `image` (a block of text, or with psm 7 a
    single line), each with its box in it."""
    big = image.resize((image.width * 3, image.height * 3))
    path = os.path.join(work, "ocr.png")
    big.save(path)
    out = subprocess.run(["tesseract", path, "-", "-l", "fra", "--psm", str(psm), "tsv"], capture_output=True, text=True)
    words = []
    for line in out.stdout.splitlines()[1:]:
        cells = line.split("\t")
        if len(cells) == 12 and cells[11].strip():
            x, y, w, h = (int(v) // 3 for v in cells[6:10])
            words.append((cells[11].strip(), (x, y, max(1, w), max(1, h))))
    return words


def luminance_8bit(rgb):
    """The grey level PIL gives the colour."""
    return (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) // 1000


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(rgb[0]) + 0.7152 * channel(rgb[1]) + 0.0722 * channel(rgb[2])


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_contrast(image, box):
    """The contrast of the text in `box` of `image` with its background, and
    the background's colour."""
    x, y, w, h = box
    part = image.crop((x, y, x + w, y + h))
    colours = part.getcolors(w * h)
    background = max(colours)[1]
    return max(contrast(background, c) for _, c in colours), background


def judge_words(label, image, wanted, share, psm=6):
    """Checks that `share` of the `wanted` words read back from `image`, and
    that each word read stands out from its background."""
    words = read(image, psm)
    said = " ".join(w for w, _ in words)
    boxes = [b for w, b in words if w.strip(".,:;\"'«»!?") in wanted]
    found = {w.strip(".,:;\"'«»!?") for w, _ in words} & set(wanted)
    check(len(found) >= share * len(wanted),
          "%s: %d of its %d words read back (%s)" % (label, len(found), len(wanted), said or "nothing"))
    if boxes:
        worst = min(text_contrast(image, b)[0] for b in boxes)
        check(worst >= 4.5, "%s: each text stands out from its background by %.1f:1 at the least" % (label, worst))


window = xdesktop.game_window(d, 60)
if window is None:
    give_up("the game window comes up")
client = xdesktop.rect_of(d, window)
scale = client[2] / layout.DESIGN[0]

band = settled((client[0], client[1], client[2], round(48 * scale)))
judge_words("title band", band, ["Tavorin", "Nouveau"], 1.0)

window.set_input_focus(X.RevertToParent, X.CurrentTime)
d.sync()
xdesktop.key(d, "F1")
dialogs = xdesktop.wait_for(d, lambda: [c for c in xdesktop.windows_titled(d) if c.id != window.id], 30)
if not dialogs:
    give_up("F1 opens the help dialog")
dialog = dialogs[0]
box = xdesktop.rect_of(d, dialog)
image = settled(box)
image.save(os.environ.get("TAVORIN_COLOURS_SHOT", os.path.join(work, "dialog.png")))
# The text, right of the icon and above the button row; the button, bottom right.
text_part = image.crop((round(image.width * 0.12), 0, image.width, image.height - round(48 * scale)))
buttons = image.crop((image.width // 2, image.height - round(40 * scale), image.width, image.height))
whole, background = text_contrast(text_part, (0, 0, text_part.width, text_part.height))
print("dialog: background #%02x%02x%02x, the most contrast in its text area %.1f:1" % (*background, whole), flush=True)
judge_words("help text", text_part, HELP_WORDS, 0.8)
# The button: what differs from the row's background, read inside its frame.
row_background = max(buttons.getcolors(buttons.width * buttons.height))[1]
found = buttons.convert("L").point(lambda v: 255 if abs(v - luminance_8bit(row_background)) > 24 else 0).getbbox()
if check(found is not None, "the dialog's button row holds a button (%s)" % (found,)):
    x0, y0, x1, y1 = found
    judge_words("OK button", buttons.crop((x0 + 3, y0 + 3, x1 - 3, y1 - 3)), ["OK"], 1.0, psm=7)
if high_contrast:
    check((luminance(background) < 0.2) == dark,
          "high contrast: the dialog takes the desktop's %s background (#%02x%02x%02x)"
          % ("dark" if dark else "light", *background))

xdesktop.key(d, "Return")
check(xdesktop.wait_for(d, lambda: not [c for c in xdesktop.windows_titled(d) if c.id != window.id], 30),
      "Return closes the dialog")
xdesktop.close(d, window)
try:
    code = game.wait(60)
except subprocess.TimeoutExpired:
    code = None
check(code == 0, "closing the window ends the program with code 0 (%s)" % code)
stop_started()
finish()
