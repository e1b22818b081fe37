#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gives the installer header's manifest the program's name.

The installer compiler writes a manifest naming itself into the header that
every installer and uninstaller starts from. This rewrites that manifest in
place, in the header file the compiler hands over, with the same length:
what is left over becomes spaces after the root element, which XML allows.
Usage: nsis-manifest.py <header file>
"""
import re
import sys

NAME = b"Tavorin.Installation"
DESCRIPTION = "Installation de Tavorin".encode()


def main(path):
    data = bytearray(open(path, "rb").read())
    start = data.find(b"<?xml")
    end = data.find(b"</assembly>", start)
    if start < 0 or end < 0:
        sys.exit(f"{path}: no manifest in the installer header")
    end += len(b"</assembly>")
    old = bytes(data[start:end])
    new, names = re.subn(rb'(<assemblyIdentity\b[^>]*\bname=")[^"]*(")', rb"\g<1>" + NAME + rb"\2", old, count=1)
    new, descriptions = re.subn(rb"<description>[^<]*</description>", b"<description>" + DESCRIPTION + b"</description>", new)
    if names != 1 or descriptions != 1:
        sys.exit(f"{path}: the manifest has no assembly name or description where expected")
    if len(new) > len(old):
        sys.exit(f"{path}: the new manifest is {len(new) - len(old)} bytes longer than the room it has")
    data[start:end] = new + b" " * (len(old) - len(new))
    open(path, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1])
