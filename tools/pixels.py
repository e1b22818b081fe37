#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns a PNG into the pixels the program draws, stored as they stand in
memory, so that the program shows them without decoding anything: a header
of three 32-bit little-endian words (width, height, and 1 if every pixel is
opaque, else 0), then each row of 32-bit premultiplied ARGB pixels in
little-endian order, as Qt's QImage::Format_ARGB32_Premultiplied holds them
on x86 and ARM (and Format_RGB32, for an opaque picture). Premultiplied as Qt
does it (qPremultiply), which the program's tests check.

Reads 8-bit RGB or RGBA PNGs, not interlaced, with any row filter.
Usage: pixels.py <in.png> <out.argb>"""
import struct
import sys
import zlib


def premultiply(r, g, b, a):
    def times(c):
        t = c * a
        return (t + (t >> 8) + 0x80) >> 8
    return times(r), times(g), times(b)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, header, idat = 8, None, bytearray()
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB or RGBA PNGs, not interlaced")
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(bytes(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[x] = (row[x] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise ValueError("unknown row filter %d" % kind)
        rows.append(row)
        previous = row
    return width, height, channels, rows


def main(source, target):
    with open(source, "rb") as f:
        width, height, channels, rows = decode(f.read())
    opaque = channels == 3 or all(row[x] == 0xFF for row in rows for x in range(3, len(row), 4))
    out = bytearray(struct.pack("<III", width, height, 1 if opaque else 0))
    for row in rows:
        for x in range(0, len(row), channels):
            r, g, b = row[x], row[x + 1], row[x + 2]
            a = row[x + 3] if channels == 4 else 0xFF
            r, g, b = premultiply(r, g, b, a)
            out += bytes((b, g, r, a))
    with open(target, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
