#!/usr/bin/env python3
"""Writes entry-names.qbzip beside this file: one stored entry per way archivers write a name,
each holding the name it should restore under. Run with python3 (3.11 wrote the committed file)."""
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class RawInfo(zipfile.ZipInfo):
    """An entry whose name is written as the given bytes, without the UTF-8 flag."""
    __slots__ = ('raw',)


def encode(self, plain=zipfile.ZipInfo._encodeFilenameFlags):
    raw = getattr(self, 'raw', None)
    return (raw, self.flag_bits & ~0x800) if raw is not None else plain(self)


zipfile.ZipInfo._encodeFilenameFlags = encode


def unicode_path(name, primary):
    """Info-ZIP's Unicode path field: version 1, the CRC-32 of the name it stands beside."""
    body = struct.pack('<BI', 1, zlib.crc32(primary)) + name.encode('utf-8')
    return struct.pack('<HH', 0x7075, len(body)) + body


def entry(raw, expected, extra=b''):
    info = RawInfo(expected)  # the text is only the fallback for entries without raw bytes
    info.raw = raw
    info.extra = extra
    return info, expected


entries = [
    # python's own: the UTF-8 flag on a name that is not ASCII
    (zipfile.ZipInfo('flagged-写真.jpg'), 'flagged-写真.jpg'),
    # Info-ZIP on Linux: UTF-8 bytes without the flag
    entry('infozip-写真.jpg'.encode('utf-8'), 'infozip-写真.jpg'),
    # archivers on Japanese Windows: CP932 bytes without the flag
    entry('windows-写真.jpg'.encode('cp932'), 'windows-写真.jpg'),
    # Info-ZIP on Windows: the code page's name with "?" for what it lacks, the whole name beside
    entry('upath-?.jpg'.encode('cp932'), 'upath-é.jpg', unicode_path('upath-é.jpg', 'upath-?.jpg'.encode('cp932'))),
    # a field left from before the entry was renamed by a tool that kept it: the name counts
    entry('renamed-新.jpg'.encode('cp932'), 'renamed-新.jpg', unicode_path('renamed-旧.jpg', 'renamed-旧.jpg'.encode('cp932'))),
]
with zipfile.ZipFile(os.path.join(HERE, 'entry-names.qbzip'), 'w', zipfile.ZIP_STORED) as z:
    for info, expected in entries:
        info.date_time = (2024, 1, 1, 0, 0, 0)
        z.writestr(info, expected.encode('utf-8'))
