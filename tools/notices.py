#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Third-party notices of the Windows executable, from what its link used.

  notices.py collect <qtbase source> <folder>
      Keeps what the notices need of Qt's source: its licence texts and every
      qt_attribution.json with the licence files it names.
  notices.py write --attributions <folder> --map <linker map> --out <file>
      Reads the linker map of tavorin.exe and writes the notices of all that
      went into it: Qt, the third-party code built into the Qt modules and
      bundled libraries it linked, the compiler's and MinGW-w64's runtimes
      and the font built in for the balls' numbers (their Debian copyright
      files). Stops with an error when the
      map names an archive this script does not know, so that a new library
      cannot slip into the executable without its notice.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

QT_LICENCES = ["LGPL-3.0-only.txt", "GPL-3.0-only.txt", "GPL-2.0-only.txt"]

# Qt archives and the attribution files' QDocModule of the code they hold.
QT_MODULES = {"Qt6Core": "qtcore", "Qt6Gui": "qtgui", "Qt6Widgets": "qtwidgets",
              "Qt6EntryPoint": "qtcore", "qwindows": "qtgui", "qwindowsvistastyle": "qtwidgets",
              "Qt6Test": "qttestlib", "qgif": "qtgui", "qico": "qtgui"}
# Objects of Qt's own that a static link loads directly (resources and
# plugin registrations): their CMake target, and its module.
QT_OBJECT_TARGETS = {"Core": "qtcore", "Gui": "qtgui", "Widgets": "qtwidgets",
                     "QWindowsIntegrationPlugin": "qtgui", "QWindowsVistaStylePlugin": "qtwidgets",
                     "QGifPlugin": "qtgui", "QICOPlugin": "qtgui"}
# Bundled libraries: archive name, and the 3rdparty folder of their sources.
QT_BUNDLED = {"Qt6BundledFreetype": "freetype", "Qt6BundledHarfbuzz": "harfbuzz-ng",
              "Qt6BundledLibpng": "libpng", "Qt6BundledPcre2": "pcre2", "Qt6BundledZLIB": "zlib",
              "Qt6BundledLibjpeg": "libjpeg"}
# Attributions of Qt modules that this build cannot contain, with the reason.
NOT_BUILT = {
    "extra-cmake-modules": "build system only", "kwin": "build system only",
    "android-gradle-wrapper": "Android only", "android-native-style": "Android only",
    "forkfd": "Unix only", "qeventdispatcher_cf": "macOS only",
    "cocoa-platform-plugin": "macOS only", "xcb-xinput": "X11 only",
    "vera_font": "WebAssembly only", "dejayvu": "WebAssembly only",
    "pixman": "ARM NEON only", "VulkanMemoryAllocator": "Vulkan, not configured",
    "vulkan-xml-spec": "Vulkan, not configured",
    "catch2": "Qt's own tests", "valgrind": "Linux and macOS only",
    "linuxperf": "Linux and Android only",
}


def qt_attributions(root):
    for folder, _, files in sorted(os.walk(root)):
        if "qt_attribution.json" not in files:
            continue
        with open(os.path.join(folder, "qt_attribution.json"), encoding="utf-8") as f:
            data = json.loads(f.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            yield os.path.relpath(folder, root), entry


# An attribution names its licence in LicenseFile, or in LicenseFiles when
# there are several (Qt 6.8); its copyright is a text or a list of lines, or
# is in a file of its own (CopyrightFile).
def licence_files(entry):
    files = entry.get("LicenseFiles", entry.get("LicenseFile", []))
    return [files] if isinstance(files, str) else list(files)


def copyright_lines(entry, folder):
    text = entry.get("Copyright", "")
    lines = [text] if isinstance(text, str) else list(text)
    if "CopyrightFile" in entry:
        with open(os.path.join(folder, entry["CopyrightFile"]), encoding="utf-8", errors="replace") as f:
            lines.append(f.read())
    return "\n".join(line.strip() for line in lines if line.strip())


def collect(source, dest):
    if os.path.exists(dest):
        shutil.rmtree(dest)
    os.makedirs(os.path.join(dest, "LICENSES"))
    for name in QT_LICENCES:
        shutil.copy(os.path.join(source, "LICENSES", name), os.path.join(dest, "LICENSES", name))
    for folder, entry in qt_attributions(source):
        os.makedirs(os.path.join(dest, folder), exist_ok=True)
        shutil.copy(os.path.join(source, folder, "qt_attribution.json"), os.path.join(dest, folder))
        for name in licence_files(entry) + ([entry["CopyrightFile"]] if "CopyrightFile" in entry else []):
            target = os.path.normpath(os.path.join(dest, folder, name))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(os.path.join(source, folder, name), target)
    with open(os.path.join(dest, ".complete"), "w"):
        pass


def linked_files(map_path):
    """The archives that gave members to the link, and the objects loaded."""
    archives, objects = set(), set()
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    head, _, rest = text.partition("Discarded input sections")
    for m in re.finditer(r"^(\S+\.a)\(([^)]+)\)$", head, re.M):
        archives.add(os.path.normpath(m.group(1)))
    for m in re.finditer(r"^LOAD (\S+\.o(?:bj)?)$", rest, re.M):
        objects.add(os.path.normpath(m.group(1)))
    return archives, objects


def owning_package(path):
    out = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return out.stdout.split(":")[0].strip()


def write(args):
    archives, objects = linked_files(args.map)
    if not archives:
        sys.exit(f"{args.map}: no archive members listed; is this a GNU ld map?")
    modules, bundled, packages, unknown = set(), set(), {}, []
    for path in sorted(archives) + sorted(objects):
        name = os.path.basename(path)
        stem = re.sub(r"^lib|\.a$", "", name)
        target = re.search(r"/objects-[A-Za-z]+/(\w+?)_(?:resources_\d+|init)/", path)
        if stem in QT_MODULES:
            modules.add(QT_MODULES[stem])
        elif path.startswith(os.path.abspath(args.qt_prefix) + os.sep) and target \
                and target.group(1) in QT_OBJECT_TARGETS:
            modules.add(QT_OBJECT_TARGETS[target.group(1)])
        elif stem in QT_BUNDLED:
            bundled.add(QT_BUNDLED[stem])
        elif path.startswith(os.path.abspath(args.build) + os.sep) or not os.path.isabs(path):
            if "qrc_label_font" in name:
                packages.setdefault("fonts-dejavu-core", []).append("DejaVuSans-Bold.ttf")
            continue  # Tavorin's own objects
        else:
            package = owning_package(path)
            if package:
                packages.setdefault(package, []).append(name)
            else:
                unknown.append(path)
    if unknown:
        sys.exit("No notice known for these parts of the link:\n  " + "\n  ".join(unknown))
    if not modules:
        sys.exit(f"{args.map}: no Qt module in the link")

    out = []
    rule = "=" * 72
    def section(title):
        out.extend(["", rule, title, rule, ""])

    out += ["Tavorin for Windows: third-party notices", "",
            "tavorin.exe is Tavorin, free software under the GNU General Public License,",
            "version 3 or later (LICENSE.txt), linked statically with the parts of the",
            "following works listed below. Each keeps its own licence, given in full.",
            "The source of all of them, and Tavorin's own, which lets you relink",
            "tavorin.exe with a modified Qt, is available from the Tavorin project."]

    section(f"Qt {args.qt_version} (Qt Core, Qt GUI, Qt Widgets and the Windows platform plugin)")
    out += ["Copyright (C) The Qt Company Ltd. and other contributors.",
            "Used under the GNU Lesser General Public License version 3, which follows;",
            "it adds its terms to those of the GNU General Public License version 3,",
            "also given below. Source: Debian's qt6-base source package of this version.", ""]
    lic_dir = os.path.join(args.attributions, "LICENSES")
    for name in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        out.append(open(os.path.join(lic_dir, name), encoding="utf-8").read().rstrip())
        out.append("")

    seen_texts = {}
    for folder, entry in qt_attributions(args.attributions):
        ident = entry.get("Id", "")
        third = folder.split(os.sep)
        if len(third) >= 3 and third[0] == "src" and third[1] == "3rdparty" and third[2] in QT_BUNDLED.values():
            if third[2] not in bundled:
                continue
        elif entry.get("QDocModule") not in modules or ident in NOT_BUILT:
            continue
        if third[0] not in ("src", "util"):
            continue  # Qt's build system and tests
        title = entry.get("Name", ident) + (" " + entry["Version"] if entry.get("Version") else "")
        section(" ".join(title.split()))
        if entry.get("QtUsage"):
            out.append(entry["QtUsage"])
        if entry.get("Homepage"):
            out.append("Home page: " + entry["Homepage"])
        out.append("Licence: " + entry.get("LicenseId", entry.get("License", "see below")))
        out.append("")
        out.append(copyright_lines(entry, os.path.join(args.attributions, folder)))
        for name in licence_files(entry):
            path = os.path.normpath(os.path.join(args.attributions, folder, name))
            text = open(path, encoding="utf-8", errors="replace").read().rstrip()
            out.append("")
            if text in seen_texts:
                out.append(f"The licence text is the same as that of {seen_texts[text]}, above.")
            else:
                seen_texts[text] = entry.get("Name", ident)
                out.append(text)

    for package, names in sorted(packages.items()):
        section(f"{package}: {', '.join(sorted(set(names))[:6])}{' and others' if len(set(names)) > 6 else ''}")
        out.append(f"From Debian's {package} package; its copyright file follows.")
        out.append("")
        copyright_file = f"/usr/share/doc/{package}/copyright"
        if not os.path.exists(copyright_file):
            sys.exit(f"{copyright_file} is missing: no notice for {', '.join(names)}")
        text = open(copyright_file, encoding="utf-8", errors="replace").read().rstrip()
        if text in seen_texts:
            out.append(f"It is the same as that of {seen_texts[text]}, above.")
        else:
            seen_texts[text] = package
            out.append(text)

    with open(args.out, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("collect")
    c.add_argument("source")
    c.add_argument("dest")
    w = sub.add_parser("write")
    w.add_argument("--attributions", required=True)
    w.add_argument("--map", required=True)
    w.add_argument("--build", required=True, help="the build folder, whose objects are Tavorin's own")
    w.add_argument("--qt-version", required=True)
    w.add_argument("--qt-prefix", required=True)
    w.add_argument("--out", required=True)
    args = parser.parse_args()
    if args.command == "collect":
        collect(args.source, args.dest)
    else:
        write(args)


if __name__ == "__main__":
    main()
