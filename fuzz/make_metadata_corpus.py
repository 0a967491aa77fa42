#!/usr/bin/env python3
"""Writes the seed corpora of the metadata fuzz targets (ExifReader, JPEGSegments, IPTCReader):
well-formed files and the hostile structures that readers must end cleanly on. Run from
anywhere: python3 fuzz/make_metadata_corpus.py."""
import os
import struct
import sys

sys.dont_write_bytecode = True

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "tests", "imaging", "metadata", "data")
sys.path.insert(0, DATA)
import make_fixtures as fx  # noqa: E402

SOI = b"\xff\xd8"


def raw_segment(marker, length, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", length) + payload


def tiff_le(entries, ifd_offset=8, next_offset=0, extra=b""):
    """IFD0 at ifd_offset holding raw 12-byte entries given as (tag, type, count, field)."""
    head = b"II*\0" + struct.pack("<I", ifd_offset)
    head = head.ljust(ifd_offset, b"\0")
    table = struct.pack("<H", len(entries))
    for tag, typ, count, field in entries:
        table += struct.pack("<HHI", tag, typ, count) + field
    return head + table + struct.pack("<I", next_offset) + extra


def exif_jpeg(tiff):
    return SOI + fx.segment(0xE1, b"Exif\0\0" + tiff) + fx.FRAME


def iptc_jpeg(iptc_bytes):
    return SOI + fx.app13(iptc_bytes) + fx.FRAME


def exif_corpus():
    le = fx.exif_file("<")
    return {
        "exif_le.jpg": le,
        "exif_be.jpg": fx.exif_file(">"),
        # A count of 0x40000001 SHORTs: 2 GiB of values claimed by a 1 KiB segment.
        "count_40000001.jpg": exif_jpeg(tiff_le([(0x110, 3, 0x40000001, struct.pack("<I", 26))])),
        # Exif and GPS pointers and the next-IFD offset all lead back to IFD0.
        "ifd_self_loop.jpg": exif_jpeg(tiff_le([(0x8769, 4, 1, struct.pack("<I", 8)),
                                                (0x8825, 4, 1, struct.pack("<I", 8)),
                                                (0xA005, 4, 1, struct.pack("<I", 8))], next_offset=8)),
        "app1_length_0.jpg": SOI + raw_segment(0xE1, 0, b"Exif\0\0II*\0\x08\0\0\0") + fx.FRAME,
        "app1_length_1.jpg": SOI + raw_segment(0xE1, 1, b"Exif\0\0II*\0\x08\0\0\0") + fx.FRAME,
        "app1_longer_than_file.jpg": SOI + raw_segment(0xE1, 0xFFFF, b"Exif\0\0II*\0\x08\0\0\0\1\0"),
        "entry_count_65535.jpg": exif_jpeg(b"II*\0\x08\0\0\0\xff\xff\0\0\0\0"),
        "value_offset_outside.jpg": exif_jpeg(tiff_le([(0x10F, 2, 40, struct.pack("<I", 0xFFFFFFF0))])),
        "ifd_offset_outside.jpg": exif_jpeg(b"II*\0\xf0\xff\xff\xff"),
        "unknown_format.jpg": exif_jpeg(tiff_le([(0x10F, 99, 1000, b"\0\0\0\0")])),
        # Many entries sharing one large value: the sum of values is bounded.
        "shared_values.jpg": exif_jpeg(tiff_le([(0x9286, 7, 900, struct.pack("<I", 8))] * 60,
                                               extra=b"x" * 900)),
        # An XMP packet in the first APP1, as in the broken photo fixtures.
        "xmp_first.jpg": SOI + fx.segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0<?xpacket begin='' ?>"
                                          b"<x:xmpmeta/>") + fx.FRAME,
        "xmp_then_exif.jpg": SOI + fx.segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>") + le[2:],
        "truncated.jpg": le[:300],
        "no_frame.jpg": SOI + fx.segment(0xE1, b"Exif\0\0" + tiff_le([])),
        "fill_bytes.jpg": SOI + b"\xff\xff\xff" + le[2:],
        "not_jpeg.bin": b"\x89PNG\r\n\x1a\n",
    }


def segment_corpus():
    block = b"8BIM\x04\x04\0\0" + struct.pack(">I", 5) + b"\x1c\x02\x78\0\0\0"
    return {
        "exif_and_iptc.jpg": SOI + fx.segment(0xE1, b"Exif\0\0") + fx.app13(fx.iptc([(2, 120, b"hi")])) + fx.FRAME,
        "segment_length_0.jpg": SOI + raw_segment(0xED, 0, b"Photoshop 3.0\0") + fx.FRAME,
        "segment_length_1.jpg": SOI + raw_segment(0xE0, 1, b"") + fx.FRAME,
        "segment_past_end.jpg": SOI + raw_segment(0xED, 0xFFFF, b"Photoshop 3.0\0"),
        "fill_bytes.jpg": SOI + b"\xff\xff\xff" + fx.app13(fx.iptc([(2, 120, b"x")])) + fx.FRAME,
        "scan_then_app13.jpg": SOI + fx.FRAME[:-2] + b"\xff\xed\0\4ab" + b"\xff\xd9",
        "block_size_7fffffff.jpg": SOI + fx.segment(0xED, b"Photoshop 3.0\0" + b"8BIM\x04\x04\0\0"
                                                    + b"\x7f\xff\xff\xff" + b"\x1c" * 12) + fx.FRAME,
        "block_name_past_end.jpg": SOI + fx.segment(0xED, b"Photoshop 3.0\0" + b"8BIM\x04\x04\xff"
                                                    + b"n" * 20) + fx.FRAME,
        "photoshop25.jpg": SOI + fx.segment(0xED, b"Adobe_Photoshop2.5:" + block) + fx.FRAME,
        "not_jpeg.bin": b"GIF89a",
    }


def iptc_corpus():
    ext = lambda count, length: bytes([0x1C, 2, 120]) + struct.pack(">H", 0x8000 | count) + length
    return {
        "utf8.jpg": fx.iptc_file([(1, 90, b"\x1b%G"), (2, 120, fx.CAPTION.encode())]),
        "cp932.jpg": fx.iptc_file([(2, 120, fx.CAPTION.encode("cp932"))]),
        "extended_length_7fffffff.iptc": ext(4, b"\x7f\xff\xff\xff") + b"abc",
        "extended_length_7fffffff.jpg": iptc_jpeg(ext(4, b"\x7f\xff\xff\xff") + b"abc"),
        "extended_length_ok.iptc": ext(2, b"\0\3") + b"abc" + fx.iptc([(2, 25, b"k")]),
        "size_field_3.iptc": ext(3, b"\0\0\3") + b"abc",
        "record_0.iptc": b"\x1c\x00\x78\x00\x01a",
        "length_past_end.iptc": b"\x1c\x02\x78\x01\x00abc",
        "trailing_data.iptc": fx.iptc([(2, 5, b"name")]) + b"trailing",
        "keywords.iptc": fx.iptc([(2, 25, b"a"), (2, 25, b"b"), (2, 55, b"20130504"), (1, 60, b"5")]),
    }


def main():
    for name, files in (("ExifReader", exif_corpus()), ("JPEGSegments", segment_corpus()),
                        ("IPTCReader", iptc_corpus())):
        folder = os.path.join(ROOT, "fuzz", "corpus", name)
        os.makedirs(folder, exist_ok=True)
        for file, data in files.items():
            with open(os.path.join(folder, file), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
