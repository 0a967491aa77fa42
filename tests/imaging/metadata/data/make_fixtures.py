#!/usr/bin/env python3
"""Writes the small JPEG files of this folder: the same Exif entries in little- and big-endian
order, and IPTC captions with and without the coded character set (UTF-8, CP932, Japanese).

Run from anywhere: python3 make_fixtures.py. The image data is one 8x8 grey baseline frame."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# DQT, SOF0 (8x8, one component), DHT, SOS, entropy data and EOI of an 8x8 grey image.
FRAME = bytes.fromhex(
    "ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d283a"
    "333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064"
    "785c656763ffc0000b080008000801011100ffc4001400010000000000000000"
    "0000000000000001ffc40014100100000000000000000000000000000000ffda"
    "0008010100003f001fffd9")
JFIF = bytes.fromhex("ffe000104a46494600010100000100010000")

BYTE, ASCII, SHORT, LONG, RATIONAL, UNDEFINED, SRATIONAL = 1, 2, 3, 4, 5, 7, 10
SIZES = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, UNDEFINED: 1, SRATIONAL: 8}


def pack_values(e, typ, values):
    if typ in (ASCII, UNDEFINED, BYTE):
        data = values if isinstance(values, bytes) else bytes(values)
        return data, len(data)
    if typ == SHORT:
        return b"".join(struct.pack(e + "H", v) for v in values), len(values)
    if typ == LONG:
        return b"".join(struct.pack(e + "I", v) for v in values), len(values)
    if typ == RATIONAL:
        return b"".join(struct.pack(e + "II", n, d) for n, d in values), len(values)
    if typ == SRATIONAL:
        return b"".join(struct.pack(e + "ii", n, d) for n, d in values), len(values)
    raise ValueError(typ)


def ifd_size(entries):
    size = 2 + 12 * len(entries) + 4
    for _, typ, values in entries:
        data, _ = pack_values("<", typ, values)
        if len(data) > 4:
            size += len(data) + (len(data) & 1)
    return size


def build_ifd(e, entries, offset, next_offset):
    table = struct.pack(e + "H", len(entries))
    extra = b""
    data_at = offset + 2 + 12 * len(entries) + 4
    for tag, typ, values in sorted(entries, key=lambda x: x[0]):
        data, count = pack_values(e, typ, values)
        if len(data) <= 4:
            field = data.ljust(4, b"\0")
        else:
            field = struct.pack(e + "I", data_at + len(extra))
            extra += data + (b"\0" if len(data) & 1 else b"")
        table += struct.pack(e + "HHI", tag, typ, count) + field
    return table + struct.pack(e + "I", next_offset) + extra


def tiff(e, ifd0, exif, gps, interop, ifd1, thumbnail):
    """Lays out IFD0, Exif, GPS, Interop, IFD1 and the thumbnail one after the other."""
    ptr = lambda tag: (tag, LONG, [0])
    ifd0 = ifd0 + [ptr(0x8769), ptr(0x8825)]
    exif = exif + [ptr(0xA005)]
    ifd1 = ifd1 + [(0x201, LONG, [0]), (0x202, LONG, [len(thumbnail)])]
    at = [8]
    for ifd in (ifd0, exif, gps, interop, ifd1):
        at.append(at[-1] + ifd_size(ifd))
    o_ifd0, o_exif, o_gps, o_interop, o_ifd1, o_thumb = at

    def setp(entries, tag, value):
        return [(t, ty, [value] if t == tag else v) for t, ty, v in entries]

    ifd0 = setp(setp(ifd0, 0x8769, o_exif), 0x8825, o_gps)
    exif = setp(exif, 0xA005, o_interop)
    ifd1 = setp(ifd1, 0x201, o_thumb)
    header = (b"II" if e == "<" else b"MM") + struct.pack(e + "HI", 42, 8)
    return (header + build_ifd(e, ifd0, o_ifd0, o_ifd1) + build_ifd(e, exif, o_exif, 0) +
            build_ifd(e, gps, o_gps, 0) + build_ifd(e, interop, o_interop, 0) +
            build_ifd(e, ifd1, o_ifd1, 0) + thumbnail)


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def exif_file(e):
    thumbnail = b"\xff\xd8" + FRAME
    ifd0 = [(0x10F, ASCII, b"Quilt Camera Co.\0"), (0x110, ASCII, b"QC-100\0"),
            (0x112, SHORT, [6]), (0x11A, RATIONAL, [(300, 1)]), (0x11B, RATIONAL, [(300, 1)]),
            (0x128, SHORT, [2]), (0x131, ASCII, b"gen 1.0\0"),
            (0x132, ASCII, b"2013:05:04 13:02:59\0"), (0x13B, ASCII, b"abc\0")]
    exif = [(0x829A, RATIONAL, [(1, 250)]), (0x829D, RATIONAL, [(28, 10)]),
            (0x8822, SHORT, [3]), (0x8827, SHORT, [200, 400]),
            (0x9000, UNDEFINED, b"0230"), (0x9003, ASCII, b"2013:05:04 13:02:58\0"),
            (0x9004, ASCII, b"2013:05:04 13:02:57\0"), (0x9101, UNDEFINED, b"\1\2\3\0"),
            (0x9201, SRATIONAL, [(8, 1)]), (0x9204, SRATIONAL, [(-1, 3)]),
            (0x9205, RATIONAL, [(3, 1)]), (0x9207, SHORT, [5]), (0x9209, SHORT, [0x19]),
            (0x920A, RATIONAL, [(135, 2)]), (0x9286, UNDEFINED, b"ASCII\0\0\0Hello"),
            (0x9291, ASCII, b"42\0"), (0xA001, SHORT, [1]), (0xA002, LONG, [4000]),
            (0xA003, SHORT, [3000]), (0xA210, SHORT, [0]), (0xA300, UNDEFINED, b"\3")]
    gps = [(0x0, BYTE, [2, 3, 0, 0]), (0x1, ASCII, b"N\0"), (0x5, BYTE, [1]),
           (0x6, RATIONAL, [(1234, 10)])]
    interop = [(0x1, ASCII, b"R98\0"), (0x2, UNDEFINED, b"0100")]
    ifd1 = [(0x103, SHORT, [6]), (0x11A, RATIONAL, [(72, 1)]), (0x11B, RATIONAL, [(72, 1)]),
            (0x128, SHORT, [2])]
    app1 = b"Exif\0\0" + tiff(e, ifd0, exif, gps, interop, ifd1, thumbnail)
    return b"\xff\xd8" + segment(0xE1, app1) + FRAME


def iptc(datasets):
    out = b""
    for record, number, data in datasets:
        out += bytes([0x1C, record, number]) + struct.pack(">H", len(data)) + data
    return out


def app13(iptc_data):
    block = b"8BIM" + struct.pack(">H", 0x0404) + b"\0\0" + struct.pack(">I", len(iptc_data))
    block += iptc_data + (b"\0" if len(iptc_data) & 1 else b"")
    return segment(0xED, b"Photoshop 3.0\0" + block)


CAPTION = "桜の下で 家族写真"


def iptc_file(datasets):
    return b"\xff\xd8" + JFIF + app13(iptc(datasets)) + FRAME


def main():
    files = {
        "exif_le.jpg": exif_file("<"),
        "exif_be.jpg": exif_file(">"),
        # Coded character set ESC % G: UTF-8 declared.
        "iptc_utf8.jpg": iptc_file([(1, 90, b"\x1b%G"), (2, 0, b"\0\4"),
                                    (2, 25, "花".encode()), (2, 25, b"tree"),
                                    (2, 25, "春".encode()),
                                    (2, 120, CAPTION.encode("utf-8"))]),
        # No coded character set, UTF-8 bytes.
        "iptc_utf8_undeclared.jpg": iptc_file([(2, 0, b"\0\4"), (2, 120, CAPTION.encode("utf-8"))]),
        # No coded character set, CP932 bytes as Japanese cameras and editors write them.
        "iptc_cp932.jpg": iptc_file([(2, 0, b"\0\4"), (2, 120, CAPTION.encode("cp932"))]),
    }
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
