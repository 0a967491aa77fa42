#!/usr/bin/env python3
"""Writes small image files that each claim 16000 x 15625 pixels (250 megapixels, the decoders'
cap) and pass the decoders' plausibility bounds: an interlaced GIF, a 1-bit PNG and a CCITT G4
TIFF, and with --jpeg also an arithmetic-coded grey JPEG of a few hundred bytes.
Usage: make-decompression-bombs.py <folder> [--jpeg]."""
import os
import struct
import sys
import zlib

W, H = 16000, 15625


def gif():
    # Logical screen of the full size; one interlaced 1 x 1 frame; a comment pads the file past
    # the GIF bound of 11000 pixels per byte.
    out = b"GIF89a" + struct.pack("<HHBBB", W, H, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff"
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0x40)
    out += b"\x02\x02\x44\x01\x00"  # LZW: clear, index 1, end
    pad = W * H // 11000 - len(out) + 64
    out += b"\x21\xfe"
    while pad > 0:
        n = min(pad, 255)
        out += bytes([n]) + b"\x20" * n
        pad -= n
    return out + b"\x00\x3b"


def png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + b"\x00" * ((W + 7) // 8)
    z = zlib.compressobj(9)
    body = b"".join(z.compress(row) for _ in range(H)) + z.flush()
    ihdr = struct.pack(">IIBBBBB", W, H, 1, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", body) + chunk(b"IEND", b"")


def tiff():
    # Every row white and equal to the one above: one V0 code (a 1 bit) per row, then the end of
    # facsimile block; padding after the strip brings the file past 8300 pixels per byte.
    bits = "1" * H + "000000000001" * 2
    bits += "0" * (-len(bits) % 8)
    strip = int(bits, 2).to_bytes(len(bits) // 8, "big")
    entries = [(256, 4, W), (257, 4, H), (258, 3, 1), (259, 3, 4), (262, 3, 0),
               (273, 4, 0), (277, 3, 1), (278, 4, H), (279, 4, len(strip))]
    ifd_at = 8
    strip_at = ifd_at + 2 + 12 * len(entries) + 4
    ifd = struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        if tag == 273:
            value = strip_at
        ifd += struct.pack("<HHI", tag, kind, 1)
        ifd += struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value)
    out = b"II*\x00" + struct.pack("<I", ifd_at) + ifd + b"\x00\x00\x00\x00" + strip
    return out + b"\x00" * (W * H // 8300 - len(out) + 64)


def jpeg():
    # One grey component, every sample 128: every block codes a zero DC difference and no AC
    # coefficient, which the arithmetic coder packs into three bytes for the whole image (the
    # bytes cjpeg -arithmetic writes for such an image).
    def segment(marker, data):
        return bytes([0xFF, marker]) + struct.pack(">H", len(data) + 2) + data
    jfif = b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    dqt = b"\x00" + bytes(range(1, 65))
    sof9 = struct.pack(">BHHB", 8, H, W, 1) + b"\x01\x11\x00"
    dac = b"\x00\x10\x10\x05"
    sos = b"\x01\x01\x00\x00\x3f\x00"
    return (b"\xff\xd8" + segment(0xE0, jfif) + segment(0xDB, dqt) + segment(0xC9, sof9) +
            segment(0xCC, dac) + segment(0xDA, sos) + b"\x1e\xb7\x80" + b"\xff\xd9")


def main():
    args = [a for a in sys.argv[1:] if a != "--jpeg"]
    folder = args[0] if args else "."
    os.makedirs(folder, exist_ok=True)
    bombs = [("bomb.gif", gif()), ("bomb.png", png()), ("bomb.tif", tiff())]
    if "--jpeg" in sys.argv[1:]:
        bombs.append(("bomb.jpg", jpeg()))
    for name, data in bombs:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
