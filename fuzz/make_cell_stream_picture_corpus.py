#!/usr/bin/env python3
"""Writes seed inputs of the GridCellStream fuzz target whose cells carry a picture, an icon or a
file picture (the first byte chooses the target's mode: 0 read, 1 paste). Run from anywhere:
python3 fuzz/make_cell_stream_picture_corpus.py."""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus", "GridCellStream")


def short(s):
    return bytes([len(s)]) + s


def prop(name, kind, value=b""):
    return short(name) + bytes([kind]) + value


def integer(name, v):
    return prop(name, 2, struct.pack("<b", v)) if -128 <= v <= 127 else prop(name, 4, struct.pack("<i", v))


def text(name, s):
    return prop(name, 6, short(s))


def boolean(name, v):
    return prop(name, 9 if v else 8)


def binary(name, data):
    return prop(name, 10, struct.pack("<I", len(data)) + data)


def record(cls, props):
    return b"TPF0" + short(cls) + b"\0" + b"".join(props) + b"\0\0"


def png(width, height):
    rows = b"".join(b"\0" + b"".join(bytes([(x * 40) & 255, (y * 80) & 255, 90, 255]) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def ico(image):
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 3, 2, 0, 0, 1, 32, len(image), 22) + image


def stream(kind, obj):
    out = record(b"TGridPropIO", [integer(b"ColCount", 1), integer(b"RowCount", 1), text(b"ColWidths", b"64"),
                                   text(b"RowHeights", b"20"), boolean(b"FullGrid", False), integer(b"ID", 0)])
    out += record(b"TGridCellIO", [integer(b"Col", 1), integer(b"Row", 1), text(b"Cell", b"pic"), boolean(b"HasProp", True)])
    out += record(b"TGridCellPropIO", [boolean(b"HasGraphic", True)])
    out += record(b"TGridGraphicIO", [prop(b"CellGraphic.CellType", 7, short(kind)), boolean(b"CellGraphic.CellCreated", True)])
    return out + obj


def main():
    image = png(3, 2)
    packed_png = struct.pack("<I", len(image)) + image
    seeds = {
        "picture": stream(b"ctPicture", record(b"TGridPicIO", [binary(b"Picture.Data", short(b"TPngImage") + packed_png)])),
        "icon": stream(b"ctIcon", record(b"TGridIconIO", [binary(b"Icon.Data", struct.pack("<I", len(ico(image))) + ico(image))])),
        "file-picture": stream(b"ctFilePicture", record(b"TGridFilePicIO", [text(b"Picture.Filename", b"/nonexistent/a.png")])),
    }
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds.items():
        for mode in (0, 1):
            with open(os.path.join(OUT, "%s-%d" % (name, mode)), "wb") as f:
                f.write(bytes([mode]) + data)


if __name__ == "__main__":
    main()
