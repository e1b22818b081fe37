# SPDX-License-Identifier: GPL-3.0-or-later
"""The pass/fail report shared by the end-to-end scripts: each check prints
one line, and finish() prints the totals and exits non-zero on any failure.
Also the limit of a wait, waiting for a state or for readings that hold
still, seeds, stopping what a script started, and the rules every state of
the game window holds, which the monkeys judge."""
import sys
import time

LIMIT = 30  # seconds: what only a failure waits for

_checks = 0
_failures = 0


def check(ok, what):
    global _checks, _failures
    _checks += 1
    _failures += not ok
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    return ok


def finish():
    print("%d passed, %d failed" % (_checks - _failures, _failures))
    sys.exit(1 if _failures else 0)


def wait_until(predicate, seconds, pause=0.05):
    """predicate()'s first true value within `seconds`, or its last value.
    (`pause` only paces the looks.)"""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        value = predicate()
        if value:
            return value
        time.sleep(pause)
    return predicate()


def settled(read, seconds, same=None, pause=0.1, agree=2):
    """read()'s value once `agree` readings in a row, `pause` apart, agree:
    what it reads has stopped changing. None if it never held still within
    `seconds`, so that nothing read mid-way is judged. `same(a, b)` says
    whether two readings agree (by default: equal, and not None)."""
    same = same or (lambda a, b: a is not None and a == b)
    last, alike = read(), 1
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        time.sleep(pause)
        now = read()
        alike = alike + 1 if same(last, now) else 1
        if alike >= agree:
            return now
        last = now
    return None


def seeded(seed, what="seed"):
    """A random generator from `seed`, or from a new seed if it is None;
    the seed is printed, to replay the run with it."""
    import os
    import random
    if seed is None:
        seed = int.from_bytes(os.urandom(4), "little")
    print("%s %d (replay with --seed %d)" % (what, seed, seed), flush=True)
    return seed, random.Random(seed)


# The processes a script started, stopped when it gives up or ends.
started = []


def stop(proc):
    """Stops a process: asked, then made to after 10 s. One started in a
    session of its own and marked `group` goes with its whole process group:
    what it started in turn, a session bus among them, goes with it."""
    import os
    import signal
    import subprocess

    group = getattr(proc, "group", False)

    def signal_group(sig):
        try:
            os.killpg(proc.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass

    if group:
        signal_group(signal.SIGTERM)
    elif proc.poll() is None:
        proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    if group:
        signal_group(signal.SIGKILL)


def stop_started():
    """Stops what the script started, the last first."""
    for proc in reversed(started):
        stop(proc)


def give_up(why):
    """Fails `why`, and ends the script there."""
    check(False, why)
    stop_started()
    finish()


def close_and_wait(game, close, dialog_up, seconds, pause=0.2):
    """The exit code of the program `game` once close() has closed its
    window. A window under a modal dialog does not take a close request: a
    dialog that comes up after all (a key still on its way opened it) is
    seen by dialog_up() and close() is asked again, twice at most. None when
    the program still runs `seconds` after the last close. (`pause` only
    paces the looks.)"""
    import subprocess
    close()
    closed, closes = time.monotonic(), 1
    while True:
        try:
            return game.wait(pause)
        except subprocess.TimeoutExpired:
            pass
        if time.monotonic() - closed > seconds:
            return None
        if closes < 3 and dialog_up():
            print("a dialog came up as the window closed: dismissed, and the window closed again", flush=True)
            close()
            closed, closes = time.monotonic(), closes + 1


def game_rules(s):
    """What every state of the game window breaks of the game's rules, however
    it was read (from the accessibility tree or from the screen): s["cells"]
    the balls on the board, s["ball"] the ball out (None when none is), and
    whether the confirmation bar (s["bar"]), "Nouveau" (s["nouveau"]) and the
    draw button (s["draw"]) are live. A list of sentences, empty when none."""
    cells = s["cells"]
    problems = []
    if len(set(cells)) != len(cells):
        problems.append("a ball is on the board twice: %s" % sorted(cells))
    if s["bar"] and s["nouveau"]:
        problems.append("the confirmation bar and \"Nouveau\" are both live")
    if s["ball"] is not None and s["draw"]:
        problems.append("ball %d is out and the draw button is on" % s["ball"])
    if len(cells) == 90 and s["draw"]:
        problems.append("90 balls on the board and the draw button is on")
    return problems
