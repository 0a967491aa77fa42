#!/usr/bin/env python3
"""Writes hostile seed inputs of the BackupArchive fuzz target: entries sharing one deflate
stream, sizes declared too small or beyond the compression limit, entries of zeros and plain
bitmaps, a ZIP64 directory. Run from
anywhere: python3 fuzz/make_backup_corpus.py."""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def archive(entries, zip64=False):
    """entries: (name, stored bytes, crc, declared size, index of the entry whose data it shares)."""
    out, offsets, central = b"", [], b""
    for name, data, crc, size, shares in entries:
        if shares is not None:
            offsets.append(offsets[shares])
            continue
        offsets.append(len(out))
        out += struct.pack("<4sHHHIIIIHH", b"PK\3\4", 20, 0, 8, 0, crc, len(data), size, len(name), 0)
        out += name + data
    start = len(out)
    for (name, data, crc, size, shares), offset in zip(entries, offsets):
        stored = len(entries[shares][1]) if shares is not None else len(data)
        extra = struct.pack("<HHQQQ", 1, 24, size, stored, offset) if zip64 else b""
        big = 0xFFFFFFFF
        central += struct.pack("<4sHHHHIIIIHHHHHII", b"PK\1\2", 20, 20, 0, 8, 0, crc,
                               big if zip64 else stored, big if zip64 else size, len(name),
                               len(extra), 0, 0, 0, 0, big if zip64 else offset) + name + extra
    out += central
    n = len(entries)
    if zip64:
        end64 = len(out)
        out += struct.pack("<4sQHHIIQQQQ", b"PK\6\6", 44, 45, 45, 0, 0, n, n, len(central), start)
        out += struct.pack("<4sIQI", b"PK\6\7", 0, end64, 1)
        return out + struct.pack("<4sHHHHIIH", b"PK\5\6", 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return out + struct.pack("<4sHHHHIIH", b"PK\5\6", 0, 0, n, n, len(central), start, 0)


def main():
    zeros = bytes(1 << 16)
    z, zc = deflate(zeros), zlib.crc32(zeros)
    photo = b"photo " * 50
    p, pc = deflate(photo), zlib.crc32(photo)
    files = {
        "shared_stream.qbzip": archive([(b"z%d.jpg" % i, z if i == 0 else b"", zc, len(zeros),
                                         None if i == 0 else 0) for i in range(5)]),
        "size_declared_too_small.qbzip": archive([(b"lying.jpg", z, zc, 100, None),
                                                  (b"ok.jpg", p, pc, len(photo), None)]),
        "ratio_beyond_limit.qbzip": archive([(b"ratio.jpg", z, zc, (64 << 20) + 1, None)]),
        "small_entries_of_zeros.qbzip": archive([(b"z%d.jpg" % i, z, zc, len(zeros), None) for i in range(4)]),
        "plain_bitmaps.qbzip": archive([(b"p%d.bmp" % i, z, zc, len(zeros), None) for i in range(4)]),
        "zip64_directory.qbzip": archive([(b"a.jpg", p, pc, len(photo), None),
                                          (b"b.jpg", z, zc, len(zeros), None)], zip64=True),
    }
    folder = os.path.join(ROOT, "fuzz", "corpus", "BackupArchive")
    os.makedirs(folder, exist_ok=True)
    for file, data in files.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
