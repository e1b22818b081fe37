#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The software centres' listing, as built: appstreamcli finds nothing to
say about it, pedantic; it names the window's three screenshots, then the
game in full screen and the hall view; each is in the source tree, a PNG
of the size it states, with a French caption; the releases come from the changelog, newest
first, each with notes; the branding is the title band's colour; the
language is French. The manual carries the same version and date.
Usage: metainfo.py <built metainfo> <source folder> <version> <release date> <built manual>
"""
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

metainfo, src, version, date, manual = sys.argv[1:6]
passed = failed = 0


def ok(what, good):
    global passed, failed
    print(("ok: " if good else "FAILED: ") + what)
    if good:
        passed += 1
    else:
        failed += 1


# appstreamcli: only the hint on the capital letters of the id, which the
# launchers and icon names already use; and, from a validator older than
# AppStream 1.0, that it does not know <developer> yet.
run = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo],
                     capture_output=True, text=True)
report = run.stdout + run.stderr
print("    | " + report.strip().replace("\n", "\n    | "))
tool = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True).stdout
tool_version = tuple(int(n) for n in re.findall(r"(\d+)\.(\d+)", tool)[-1]) if re.search(r"\d+\.\d+", tool) else (0, 0)
allowed = [r"^P: [^:]+:\d+: cid-contains-uppercase-letter "]
if tool_version < (1, 0):
    allowed.append(r"^I: [^:]+:\d+: unknown-tag developer$")
issues = [line for line in report.splitlines() if re.match(r"^[EWIP]: ", line)]
unexpected = [line for line in issues if not any(re.match(a, line) for a in allowed)]
ok(f"appstreamcli {'.'.join(map(str, tool_version))} validates it, pedantic, with nothing more to say"
   + (f" (not: {unexpected})" if unexpected else ""), run.returncode == 0 and not unexpected)

root = ET.parse(metainfo).getroot()
site = root.findtext("url[@type='homepage']")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


shots = root.findall("screenshots/screenshot")
ok(f"five screenshots, the first the default one ({len(shots)})",
   len(shots) == 5 and shots[0].get("type") == "default" and all(s.get("type") is None for s in shots[1:]))
names = [(s.findtext("image") or "").rsplit("/", 1)[-1] for s in shots]
ok(f"the window's three, then the game in full screen and the hall view ({names})",
   names == ["first-screen.png", "drawn-ball.png", "confirmation.png", "full-screen.png", "hall-view.png"])
for shot in shots:
    image = shot.find("image")
    url = image.text or ""
    name = url[len(site) + len("/screenshots/"):] if url.startswith(site + "/screenshots/") else None
    ok(f"{url}: under the project's site", name is not None and "/" not in name)
    if name is None:
        continue
    try:
        size = png_size(f"{src}/packaging/linux/screenshots/{name}")
    except OSError:
        size = None
    stated = (int(image.get("width", 0)), int(image.get("height", 0)))
    ok(f"{name}: in packaging/linux/screenshots/, a PNG of the stated {stated[0]} x {stated[1]} ({size})",
       size == stated)
    caption = (shot.findtext("caption") or "").strip()
    # French: the captions are sentences of the game's own words, in French
    # typography; a word of English or a straight apostrophe gives it away.
    ok(f"{name}: a caption in French ({caption})", bool(caption) and "'" not in caption
       and not re.search(r"\b(the|of|and|screen|board|game|view)\b", caption, re.IGNORECASE))

releases = root.findall("releases/release")
ok(f"the newest release is this version, {version} of {date}",
   bool(releases) and releases[0].get("version") == version and releases[0].get("date") == date)
ok("every release has notes",
   bool(releases) and all(r.findall("description/ul/li") and all((li.text or "").strip() for li in r.findall("description/ul/li"))
                          for r in releases))
dates = [r.get("date") for r in releases]
ok("newest first", dates == sorted(dates, reverse=True))

ui = open(f"{src}/src/Bingo.ui", encoding="utf-8").read()
band = re.search(r'name="Rectangle1">\s*<property name="fillColor"><color><red>(\d+)</red><green>(\d+)</green><blue>(\d+)</blue>', ui)
colour = "#%02x%02x%02x" % tuple(int(c) for c in band.groups()) if band else None
branding = {c.get("scheme_preference"): c.text for c in root.findall("branding/color[@type='primary']")}
ok(f"the branding is the title band's colour {colour}, light and dark ({branding})",
   colour is not None and branding == {"light": colour, "dark": colour})
ok("the interface is French", root.get("{http://www.w3.org/XML/1998/namespace}lang") == "fr"
   and [l.text for l in root.findall("languages/lang")] == ["fr"])
developer = root.find("developer")
ok("a developer with an id and a name", developer is not None and bool(developer.get("id"))
   and bool((developer.findtext("name") or "").strip()))
ok("keyboard and pointer", sorted(c.text for c in root.findall("supports/control")) == ["keyboard", "pointing"])
ok("a display that holds the window", any(int(d.text) >= 640 for d in root.findall("requires/display_length")))

th = next((line for line in open(manual, encoding="utf-8") if line.startswith(".TH ")), "")
ok(f"the manual is of the same release ({th.strip()})", f' {date} "Tavorin {version}" ' in th)

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
