# SPDX-License-Identifier: GPL-3.0-or-later
"""The game played through the hall view, as the hall-view suites judge it
whatever the desktop: the program started on an X display with two
monitors, its game window found, F5 opening the view over the other
monitor, a whole game played with the keys, which stay with the game
window, and F5 closing the view. What the view shows is judged from
pictures of the screens that the suite's `settled()` gives once they hold
still; where it puts each part comes from the program's own layout (the
hall-layout tool, see hallscreen), never worked out here.

- at "Oui", every empty cell's number reads back, and no count of the
  balls drawn shows;
- after each draw the view's number reads back as the game's, its ball
  shows, and the count beneath the plate reads "k / 90" after the k-th
  draw; after each of the first six draws the last calls read back in
  order, newest first; each collect fills one cell of its board, the
  number's own;
- after the 90th ball the game is over and the view's board full."""
import os
import subprocess

import pyatspi
from PIL import ImageChops
from Xlib import Xutil

from checks import check, give_up, started, wait_until
import a11y
import hallscreen
import xdesktop


class HallGame:
    """The program `program` started in `env` on the X display `d`, which
    shows `monitors` (x, y, width, height each); `layout`, the hall-layout
    tool; `work`, a folder of the suite's own; `settled()`, a picture of all
    the screens once it holds still; `keep`, a folder for screenshots, or
    None. Gives up if the game window does not come up."""

    def __init__(self, program, env, d, monitors, layout, work, settled, keep=None):
        self.program, self.d, self.settled, self.keep = program, d, settled, keep
        self.game = subprocess.Popen([program], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        started.append(self.game)
        if not wait_until(lambda: self.find_where(lambda c: (c.name or "") == "Nouveau") is not None, 60):
            give_up("the game window comes up in the accessibility tree")
        self.win = xdesktop.game_window(d, 20)
        if self.win is None:
            give_up("the game window shows on X")
        gx, gy, gw, gh = xdesktop.rect_of(d, self.win)
        centre = (gx + gw // 2, gy + gh // 2)
        self.on = next((m for m in monitors if m[0] <= centre[0] < m[0] + m[2] and m[1] <= centre[1] < m[1] + m[3]),
                       None)
        self.other = next(m for m in monitors if m != self.on)
        print("game window at %s on %s; the hall view goes to %s" % ((gx, gy, gw, gh), self.on, self.other),
              flush=True)
        # Where the hall view puts things, at the other monitor's size, in its
        # pixels: from the program's own layout.
        self.screen = hallscreen.HallScreen(layout, self.other, work)

    def app(self):
        return a11y.application(os.path.basename(self.program))

    def find_where(self, match):
        """The first control showing in the tree for which match(control) holds."""
        return a11y.first_showing(self.app(), match)

    def ball_named(self):
        ball = self.find_where(lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON
                               and (c.name or "").startswith("Boule "))
        return None if ball is None else ball.name

    def live(self, label):
        c = self.find_where(lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and (c.name or "") == label)
        return c is not None and c.getState().contains(pyatspi.STATE_SENSITIVE)

    def tops(self):
        return [xdesktop.rect_of(self.d, w) for w in xdesktop.shown_tops(self.d)]

    def key(self, name):
        xdesktop.key(self.d, name)

    def game_has_keyboard(self):
        focus = self.d.get_input_focus().focus
        return hasattr(focus, "id") and focus.id in (self.win.id, xdesktop.frame_of(self.d, self.win).id)

    def windows_on_the_bus(self):
        a = self.app()
        return None if a is None else [(c.getRoleName(), c.name) for c in a if c is not None]

    def save(self, image, name):
        if self.keep:
            image.save(os.path.join(self.keep, name))

    def open_view(self):
        """F5 in the game window, which has the keyboard: the hall view shows
        on the other monitor, asks never to be given the keyboard, and adds
        no window to the accessibility bus. Its client window (the first
        one as large as the other monitor), or None; gives up if the view
        does not show."""
        check(wait_until(self.game_has_keyboard, 20), "the game window has the keyboard")
        listed = self.windows_on_the_bus()
        self.key("F5")
        image = wait_until(lambda: (lambda s: s if self.screen.shows(s) else None)(self.settled()), 30)
        if not check(image is not None, "F5 opens the hall view, which covers the other monitor %s" % (self.other,)):
            self.save(self.settled(), "hall-failed.png")
            give_up("the hall view to follow")
        hall = next((w for w in xdesktop.shown_tops(self.d) if xdesktop.rect_of(self.d, w)[2:] == self.other[2:]),
                    None)
        client = None
        if check(hall is not None, "a window as large as the other monitor shows (%s)" % self.tops()):
            # The program's own window, in the frame the window manager made for it.
            clients = [w for w in [hall] + list(hall.query_tree().children) if w.get_wm_hints() is not None]
            client = clients[0] if clients else None
            hints = client.get_wm_hints() if client else None
            check(hints is not None and hints.flags & Xutil.InputHint and not hints.input,
                  "the hall view asks the window manager never to give it the keyboard (%s: %s)" % (client, hints))
        check(self.windows_on_the_bus() == listed,
              "the accessibility bus lists the same windows as before F5: the game is not heard twice (%s)" % listed)
        # A window manager may give the X focus to the view all the same: the
        # keys must reach the game, which the game played by keys shows.
        print("X focus after F5: %s (the game window: %s)" % (self.d.get_input_focus().focus, self.win), flush=True)
        return client

    def play(self):
        """The game, by keys only: Ctrl+N, then "Oui" by its accessible
        action (the bar has no key of its own), then Space for each draw and
        collect, each step judged in the hall view."""
        screen, settled = self.screen, self.settled
        self.key("ctrl+n")
        if not check(wait_until(lambda: self.find_where(lambda c: (c.name or "") == "Oui") is not None, 20),
                     "with the hall view open, Ctrl+N reaches the game window"):
            give_up("the game to follow")
        oui = self.find_where(lambda c: (c.name or "") == "Oui")
        oui.queryAction().doAction(0)
        if not wait_until(lambda: self.live("Tirer un numéro"), 20):
            give_up("\"Oui\" starts a game")
        before = settled()
        self.save(before, "hall-new-game.png")
        rows = screen.empty_rows_read(before)
        unread = [(row + 1, read) for row, read in enumerate(rows)
                  if read != "".join(str(n) for n in range(10 * row + 1, 10 * row + 11))]
        check(not unread,
              "\"Oui\": tesseract reads the 90 empty cells' numbers, row by row (misread rows: %s)" % unread)
        check(screen.read_count(before) == "",
              "\"Oui\": no count shows before the first draw (%r)" % screen.read_count(before))

        misread, unfilled, unshown, out_of_order, miscounted = [], [], [], [], []
        called = []

        def filled(earlier, later, number):
            """Whether the board changed from `earlier` to `later` in the number's cell alone."""
            found = screen.changed_cell(earlier, later)
            if found != int(number):
                unfilled.append((number, found))

        def showing(number, seconds=20):
            """The screens once the hall view shows the draw of `number`:
            settled, its plate reading the number. The ball's name in the
            tree comes first, and a settled frame from before the view has
            drawn the draw (its plate still empty, or the last number) is
            not the draw's; the last settled frame if none reads so within
            `seconds`, reached only by a failure."""
            seen = []

            def look():
                seen[:] = [settled()]
                return seen[0] if screen.read_plate(seen[0]) == number else None
            return wait_until(look, seconds) or seen[0]

        last = None
        for k in range(1, 91):
            self.key("space")
            number = wait_until(lambda: (lambda b: b[len("Boule "):] if b else None)(self.ball_named()), 20)
            if not number:
                give_up("Space draws ball %d" % k)
            drawn = showing(number)
            read = screen.read_plate(drawn)
            if read != number:
                misread.append((number, read))
            counted = screen.read_count(drawn)
            if counted != "%d/90" % k:
                miscounted.append((k, counted))
            if k <= 6:
                expected = number + "".join(list(reversed(called))[:5])
                got = screen.last_calls_read(drawn, min(5, len(called))) if called else number
                if got != expected:
                    out_of_order.append((k, expected, got))
                if k == 6:
                    self.save(drawn, "hall-six-draws.png")
            called.append(number)
            if ImageChops.difference(drawn.crop(screen.ball), before.crop(screen.ball)).getbbox() is None:
                unshown.append(number)
            if last is not None:
                filled(last[0], drawn, last[1])
            if k in (1, 45, 60):
                self.save(drawn, "hall-ball-%d.png" % k)
            self.key("space")
            if not wait_until(lambda: self.ball_named() is None, 20):
                give_up("Space collects ball %d" % k)
            last = (drawn, number)
        over = settled()
        filled(last[0], over, last[1])
        check(not misread, "after each draw, tesseract reads the game's number in the hall view (misread: %s)"
              % misread[:10])
        check(not unshown, "after each draw, the hall view shows the ball (not shown: %s)" % unshown[:10])
        check(not miscounted, "after the k-th draw, the count reads k / 90 (otherwise: %s)" % miscounted[:10])
        check(not out_of_order,
              "after each of the first six draws, the last calls read back newest first (otherwise: %s)"
              % out_of_order)
        check(not unfilled,
              "each collect fills exactly the number's cell in the hall view (otherwise: %s)" % unfilled[:10])
        self.save(over, "hall-game-over.png")
        check(not self.live("Tirer un numéro"), "the game is over after 90 balls")
        check(all(ImageChops.difference(over.crop(screen.cell(n)), before.crop(screen.cell(n))).getbbox()
                  is not None for n in range(1, 91)), "the hall view's board is full")

    def close_view(self):
        """F5 again: the view goes, and the game runs on."""
        self.key("F5")
        check(wait_until(lambda: not self.screen.shows(self.settled()), 30), "F5 closes the hall view")
        check(self.game.poll() is None, "the game runs on")
