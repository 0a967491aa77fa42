#!/usr/bin/env python3
"""Writes the metafile fixtures: picture.emf and picture.wmf, the same 40 x 30 pixel picture.

Both draw, at 96 pixels per inch: a red box without outline over (2, 2)-(20, 14), a blue ellipse
in (22, 4)-(38, 20) and a green line along row 28. The enhanced one is written record by record
here (not by the program's recorder), the Windows one is placeable, in units of a tenth of a
pixel, and reuses a deleted object's slot for its pen.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RED, BLUE, GREEN = 0x0000FF, 0xFF0000, 0x00FF00


def emf():
    records = []

    def rec(kind, *words):
        records.append(struct.pack("<II", kind, 8 + 4 * len(words)) + struct.pack("<%di" % len(words), *words))

    rec(39, 1, 0, RED, 0)            # EMR_CREATEBRUSHINDIRECT
    rec(37, 1)                       # EMR_SELECTOBJECT
    rec(37, -0x80000000 | 8)         # the stock null pen
    rec(43, 2, 2, 20, 14)            # EMR_RECTANGLE
    rec(39, 2, 0, BLUE, 0)
    rec(37, 2)
    rec(42, 22, 4, 38, 20)           # EMR_ELLIPSE
    rec(38, 3, 0, 0, 0, GREEN)       # EMR_CREATEPEN
    rec(37, 3)
    rec(27, 0, 28)                   # EMR_MOVETOEX
    rec(54, 40, 28)                  # EMR_LINETO
    rec(14, 0, 16, 20)               # EMR_EOF
    body = b"".join(records)
    w, h = 40, 30
    header = struct.pack("<II4i4iIIIIHHIII2i2iIII2i", 1, 108, 2, 2, 39, 28,
                         0, 0, round(w * 2540 / 96) - 1, round(h * 2540 / 96) - 1,
                         0x464D4520, 0x10000, 108 + len(body), len(records) + 1, 4, 0,
                         0, 0, 0, w, h, w * 254 // 960, h * 254 // 960, 0, 0, 0,
                         w * 25400 // 96, h * 25400 // 96)
    assert len(header) == 108
    return header + body


def wmf():
    records = []

    def rec(function, *words, raw=b""):
        params = struct.pack("<%dh" % len(words), *words) + raw
        records.append(struct.pack("<IH", 3 + len(params) // 2, function) + params)

    def colour(c):
        return struct.pack("<I", c)

    rec(0x020B, 0, 0)                              # META_SETWINDOWORG (y, x)
    rec(0x020C, 300, 400)                          # META_SETWINDOWEXT (y, x)
    rec(0x02FC, 0, raw=colour(RED) + b"\0\0")      # META_CREATEBRUSHINDIRECT: slot 0
    rec(0x012D, 0)                                 # META_SELECTOBJECT
    rec(0x02FA, 5, 0, 0, raw=colour(0))            # META_CREATEPENINDIRECT, PS_NULL: slot 1
    rec(0x012D, 1)
    rec(0x041B, 140, 200, 20, 20)                  # META_RECTANGLE (bottom, right, top, left)
    rec(0x02FC, 0, raw=colour(BLUE) + b"\0\0")     # slot 2
    rec(0x012D, 2)
    rec(0x0418, 200, 380, 40, 220)                 # META_ELLIPSE
    rec(0x01F0, 0)                                 # META_DELETEOBJECT: slot 0 is free again
    rec(0x02FA, 0, 0, 0, raw=colour(GREEN))        # the pen takes slot 0
    rec(0x012D, 0)
    rec(0x0214, 280, 0)                            # META_MOVETO (y, x)
    rec(0x0213, 280, 400)                          # META_LINETO
    rec(0x0000)                                    # META_EOF
    body = b"".join(records)
    words = (18 + len(body)) // 2
    largest = max(len(r) // 2 for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 3, largest, 0)
    placeable = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, 0, 0, 400, 300, 960, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body


for name, data in (("picture.emf", emf()), ("picture.wmf", wmf())):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
