#!/usr/bin/env python3
"""Writes the seed inputs of the MetafileRecords and TrueTypeFont fuzz targets."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(kind, payload=b""):
    payload += b"\0" * (-len(payload) % 4)
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def metafile(records, handles=4, size=(793, 1123)):
    body = b"".join(records) + record(14, struct.pack("<III", 0, 16, 20))
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, 88, 0, 0, size[0] - 1, size[1] - 1,
                         0, 0, 20997, 29703, 0x464D4520, 0x10000, 88 + len(body),
                         2 + len(records), handles, 0, 0, 0, 0, size[0], size[1], 210, 297)
    return header + body


def dib_record(width, height, bits, palette=b"", dest=(0, 0, 100, 100)):
    stride = (width * bits + 31) // 32 * 4
    pixels = bytes((i * 37) % 256 for i in range(stride * height))
    bmi = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 0, 0,
                      len(palette) // 4, 0) + palette
    fixed = struct.pack("<4i12i", 0, 0, 99, 99, dest[0], dest[1], 0, 0, width, height, 80, len(bmi),
                        80 + len(bmi), len(pixels), 0, 0x00CC0020) + struct.pack("<ii", dest[2], dest[3])
    return record(81, fixed + bmi + pixels)


def text_record(kind, text, dx=True):
    data = text.encode("utf-16-le") if kind == 84 else text.encode("cp932")
    n = len(text) if kind == 84 else len(data)
    off = 76
    off_dx = off + len(data) + (-len(data) % 4)
    fixed = struct.pack("<4iIff", 0, 0, 100, 20, 1, 0, 0) + struct.pack(
        "<iiIIIiiiiI", 10, 50, n, off, 4, 5, 5, 300, 60, off_dx if dx else 0)
    payload = fixed + data + b"\0" * (-len(data) % 4)
    if dx:
        payload += struct.pack("<%di" % n, *([12] * n))
    return record(kind, payload)


def font_record(index, face, height=-16, escapement=0):
    lf = struct.pack("<5i8B", height, 0, escapement, escapement, 400, 0, 1, 0, 0, 0, 0, 0, 0)
    lf += face.encode("utf-16-le").ljust(64, b"\0")
    return record(82, struct.pack("<I", index) + lf)


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def metafiles():
    pen = record(38, struct.pack("<IIiiI", 1, 2, 3, 0, 0x0000FF))
    brush = record(39, struct.pack("<IIII", 2, 0, 0x00FF00, 0))
    select = lambda i: record(37, struct.pack("<I", i))
    points = struct.pack("<4iI", 0, 0, 50, 50, 3) + struct.pack("<6i", 0, 0, 50, 0, 25, 50)
    write("MetafileRecords", "bitmap24", metafile([dib_record(8, 6, 24)]))
    write("MetafileRecords", "bitmap_overflowing_destination",
          metafile([dib_record(4, 4, 32, dest=(100, 100, 0x7FFFFFFF, 0x7FFFFFFF))]))
    palette = b"".join(struct.pack("<I", c) for c in (0, 0xFFFFFF, 0xFF0000, 0x00FF00))
    write("MetafileRecords", "bitmap4", metafile([dib_record(9, 5, 4, palette)]))
    write("MetafileRecords", "shapes", metafile([
        pen, brush, select(1), select(2), record(43, struct.pack("<4i", 1, 2, 30, 40)),
        record(42, struct.pack("<4i", 5, 5, 60, 30)),
        record(44, struct.pack("<6i", 0, 0, 40, 40, 8, 8)), record(3, points),
        record(27, struct.pack("<ii", 0, 0)), record(54, struct.pack("<ii", 10, 10)),
        record(33), record(37, struct.pack("<I", 0x80000008)), record(54, struct.pack("<ii", 1, 1)),
        record(34, struct.pack("<i", -1)), record(59), record(54, struct.pack("<ii", 3, 9)),
        record(61), record(60), record(62, struct.pack("<4i", 0, 0, 0, 0)),
        record(35, struct.pack("<6f", 2, 0, 0, 2, 10, 10)),
        record(36, struct.pack("<6fI", 1, 0, 0, 1, 5, 5, 2)),
        record(17, struct.pack("<i", 8)), record(9, struct.pack("<ii", 100, 100)),
        record(11, struct.pack("<ii", 200, -200)), record(30, struct.pack("<4i", 0, 0, 90, 90)),
        record(15, struct.pack("<iiI", 4, 4, 0xFF)),
        record(90, struct.pack("<4iII", 0, 0, 9, 9, 2, 4) + struct.pack("<II", 2, 2) +
               struct.pack("<8h", 0, 0, 9, 9, 9, 0, 0, 9)),
        record(118, struct.pack("<4iIII", 0, 0, 9, 9, 2, 1, 0) +
               struct.pack("<ii4H", 0, 0, 0xFF00, 0, 0, 0) + struct.pack("<ii4H", 9, 9, 0, 0xFF00, 0, 0) +
               struct.pack("<II", 0, 1))]))
    write("MetafileRecords", "text", metafile([
        font_record(1, "Arial"), select(1), record(22, struct.pack("<I", 24)),
        text_record(84, "Hello 日本語"), text_record(83, "Hi カナ"),
        font_record(2, "Times New Roman", 24, 900), select(2), text_record(84, "Turned", False),
        record(75, struct.pack("<II", 0, 5)), text_record(84, "مرحبا")]))
    comment = lambda data: record(70, struct.pack("<I", len(data)) + data)
    write("MetafileRecords", "comments", metafile([
        record(27, struct.pack("<ii", 0, 300)), comment(b"\0\0Chapter"), comment(b"\0\1Part"),
        comment(b"\1mark"), comment(b"\2" + struct.pack("<4i", 0, 0, 10, 10) + b"mark"),
        comment(b"\1mark"), comment(b"\2" + struct.pack("<4i", 0, 0, 10, 10) + b"none")]))
    write("MetafileRecords", "bad_handles", metafile([
        record(38, struct.pack("<IIiiI", 0, 0, 1, 0, 0)), record(38, struct.pack("<IIiiI", 99, 0, 1, 0, 0)),
        select(99), record(40, struct.pack("<I", 99))], handles=1))


def font(tables):
    out = struct.pack(">IHHHH", 0x00010000, len(tables), 0, 0, 0)
    offset = 12 + 16 * len(tables)
    body = b""
    for tag, data in tables:
        out += tag + struct.pack(">III", 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def fonts():
    seg = 3
    cmap4 = struct.pack(">7H", 4, 0, 0, seg * 2, 0, 0, 0) + struct.pack(">3H", ord("C"), ord("b"), 0xFFFF) \
        + b"\0\0" + struct.pack(">3H", ord("A"), ord("a"), 0xFFFF) \
        + struct.pack(">3H", (1 - ord("A")) & 0xFFFF, 0, 1) + struct.pack(">3H", 0, 4, 0) + struct.pack(">2H", 7, 0)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + cmap4
    head = bytearray(54)
    head[18:20] = struct.pack(">H", 1000)
    hhea = bytearray(36)
    hhea[4:8] = struct.pack(">hh", 800, -200)
    hhea[34:36] = struct.pack(">H", 2)
    hmtx = struct.pack(">4H", 500, 0, 600, 0)
    post = struct.pack(">Iiii", 0x00030000, -12 << 16, 0, 1)
    name = struct.pack(">HHH", 0, 1, 18) + struct.pack(">6H", 3, 1, 0x409, 6, 8, 0) + "Tiny".encode("utf-16-be")
    tables = [(b"cmap", cmap), (b"head", bytes(head)), (b"hhea", bytes(hhea)), (b"hmtx", hmtx),
              (b"name", name), (b"post", post), (b"glyf", b"\0" * 4)]
    tiny = font(tables)
    write("TrueTypeFont", "tiny", tiny)
    ttc = b"ttcf" + struct.pack(">III", 0x00010000, 2, 20) + struct.pack(">I", 20)
    shifted = bytearray(tiny)
    for i in range(len(tables)):
        at = 12 + 16 * i + 8
        shifted[at:at + 4] = struct.pack(">I", struct.unpack(">I", tiny[at:at + 4])[0] + 20)
    write("TrueTypeFont", "collection", ttc + bytes(shifted))
    write("TrueTypeFont", "truncated", tiny[:60])
    write("TrueTypeFont", "huge_segments", font([(b"cmap", struct.pack(">HHHHI", 0, 1, 3, 1, 12) +
                                                  struct.pack(">7H", 4, 0, 0, 0xFFFE, 0, 0, 0))]))


if __name__ == "__main__":
    metafiles()
    fonts()
