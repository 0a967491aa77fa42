#!/usr/bin/env python3
"""Writes the seed inputs of the SpreadsheetWorkbook fuzz target: small binary workbooks (a
compound file holding the workbook stream) and zipped XML workbooks, well formed and not. Run
from anywhere: python3 fuzz/make_spreadsheet_corpus.py."""
import io
import os
import struct
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus", "SpreadsheetWorkbook")


def rec(t, data):
    return struct.pack("<HH", t, len(data)) + data


def bof(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def xls_stream(sheets, active=0, dims=None):
    """sheets: (name, [(row, col, text or number)]), rows and columns from 0."""
    strings = []
    for _, cells in sheets:
        for _, _, v in cells:
            if isinstance(v, str) and v not in strings:
                strings.append(v)
    bodies = []
    for i, (name, cells) in enumerate(sheets):
        body = bof(0x10)
        r0 = min((c[0] for c in cells), default=0)
        r1 = max((c[0] for c in cells), default=-1) + 1
        c0 = min((c[1] for c in cells), default=0)
        c1 = max((c[1] for c in cells), default=-1) + 1
        if dims and i in dims:
            r0, r1, c0, c1 = dims[i]
        body += rec(0x0200, struct.pack("<IIHHH", r0, r1, c0, c1, 0))
        for r, c, v in cells:
            if isinstance(v, str):
                body += rec(0x00FD, struct.pack("<HHHI", r, c, 15, strings.index(v)))
            else:
                body += rec(0x0203, struct.pack("<HHHd", r, c, 15, v))
        bodies.append(body + rec(0x000A, b""))

    def globals_(offsets):
        g = bof(5) + rec(0x0042, struct.pack("<H", 0x04B0))
        g += rec(0x003D, b"\0" * 10 + struct.pack("<H", active) + b"\0" * 6)
        for i in range(16):
            g += rec(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0xFFF5 if i < 15 else 1, 0x20, 0, 0, 0, 0, 0, 0x20C0))
        for (name, _), off in zip(sheets, offsets):
            g += rec(0x0085, struct.pack("<IBBBB", off, 0, 0, len(name), 1) + name.encode("utf-16-le"))
        sst = struct.pack("<II", len(strings), len(strings))
        for s in strings:
            sst += struct.pack("<HB", len(s), 1) + s.encode("utf-16-le")
        return g + rec(0x00FC, sst) + rec(0x000A, b"")

    at = len(globals_([0] * len(sheets)))
    offsets = []
    for b in bodies:
        offsets.append(at)
        at += len(b)
    return globals_(offsets) + b"".join(bodies)


def record_forms(version=0x0600):
    """One sheet holding every value record the reader knows: shared strings split by a
    continue record, numbers in their packed forms, formula results, truth values, errors and
    dates; of the 97 format, or of the 95 one (texts in the code page)."""
    def cell(t, r, c, xf, payload):
        return rec(t, struct.pack("<HHH", r, c, xf) + payload)
    wide = version == 0x0600
    g = rec(0x0809, struct.pack("<HHHHII", version, 5, 0, 0, 0, 0)) + rec(0x0042, struct.pack("<H", 1200 if wide else 932))
    g += rec(0x0022, struct.pack("<H", 0))
    if wide:
        fmt = 'yyyy"年"m"月"'
        g += rec(0x041E, struct.pack("<HHB", 164, len(fmt), 1) + fmt.encode("utf-16-le"))
    for f in (0, 14, 164, 21):
        g += rec(0x00E0, struct.pack("<HH", 0, f) + b"\0" * 16)
    name = "値".encode("utf-16-le") if wide else "値".encode("cp932")
    sheet = cell(0x00FD, 0, 0, 0, struct.pack("<I", 0)) if wide else b""
    sheet += cell(0x027E, 1, 0, 0, struct.pack("<I", (42 << 2) | 2)) + cell(0x027E, 1, 1, 0, struct.pack("<I", 0x3FF80000))
    sheet += rec(0x00BD, struct.pack("<HHHIHIH", 2, 0, 0, (1 << 2) | 3, 1, (45658 << 2) | 2, 1))
    sheet += cell(0x0205, 3, 0, 0, b"\1\0") + cell(0x0205, 3, 1, 0, b"\x07\1")
    sheet += cell(0x0006, 4, 0, 0, struct.pack("<HHHH", 0, 0, 0, 0xFFFF) + b"\0" * 8) + rec(0x04BC, b"shared")
    text = "計算"
    sheet += rec(0x0207, struct.pack("<HB", len(text), 1) + text.encode("utf-16-le") if wide else struct.pack("<H", 4) + text.encode("cp932"))
    sheet += cell(0x0006, 4, 1, 0, struct.pack("<HHHH", 2, 0x2A, 0, 0xFFFF) + b"\0" * 8)
    label = struct.pack("<HB", 3, 0) + b"abc" if wide else struct.pack("<H", 3) + b"abc"
    sheet += cell(0x0204, 5, 0, 0, label) + cell(0x0203, 6, 0, 3, struct.pack("<d", 0.75))
    sheet += rec(0x0809, struct.pack("<HHHHII", version, 0x20, 0, 0, 0, 0)) + cell(0x0203, 9, 9, 0, struct.pack("<d", 1)) + rec(0x000A, b"")
    sheet_stream = rec(0x0809, struct.pack("<HHHHII", version, 0x10, 0, 0, 0, 0)) + sheet + rec(0x000A, b"")
    sst = rec(0x00FC, struct.pack("<IIHB", 1, 1, 5, 0) + b"abc") + rec(0x003C, b"\1" + "日本".encode("utf-16-le")) if wide else b""

    def globals_(off):
        entry = struct.pack("<IBBB", off, 0, 0, len(name) // (2 if wide else 1)) + (b"\1" if wide else b"") + name
        return g + rec(0x0085, entry) + sst + rec(0x000A, b"")
    return globals_(len(globals_(0))) + sheet_stream


def compound(stream):
    size = max(len(stream), 4096)
    stream = stream.ljust((size + 511) // 512 * 512, b"\0")
    sectors = len(stream) // 512
    end, free, fat_sector = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    fat = [fat_sector, end] + [3 + i for i in range(sectors - 1)] + [end]
    fat += [free] * (128 - len(fat))
    head = bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    head += struct.pack("<9I", 0, 1, 1, 0, 4096, end, 0, end, 0) + struct.pack("<I", 0) + struct.pack("<I", free) * 108

    def entry(name, kind, child, start, length):
        n = (name + "\0").encode("utf-16-le") if name else b""
        return n.ljust(64, b"\0") + struct.pack("<HBBIII", len(n), kind, 1, free, free, child) + b"\0" * 36 + struct.pack("<III", start, length, 0)

    directory = entry("Root Entry", 5, 1, end, 0) + entry("Workbook", 2, free, 2, size) + entry("", 0, free, 0, 0) * 2
    return head + b"".join(struct.pack("<I", x) for x in fat) + directory + stream


def xlsx(sheets, strings, active=0, book_pr="", book_ext="", styles=None, one_part=False):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        book = '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        book += book_pr + '<bookViews><workbookView activeTab="%d"/></bookViews><sheets>' % active
        rels = '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        for i, (name, data) in enumerate(sheets, 1):
            book += '<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i, i)
            rels += '<Relationship Id="rId%d" Type="worksheet" Target="worksheets/sheet%d.xml"/>' % (i, 1 if one_part else i)
            if not one_part or i == 1:
                z.writestr("xl/worksheets/sheet%d.xml" % i, '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' % data)
        if styles:
            z.writestr("xl/styles.xml", styles)
        z.writestr("xl/workbook.xml", book + "</sheets>" + book_ext + "</workbook>")
        z.writestr("xl/_rels/workbook.xml.rels", rels + "</Relationships>")
        z.writestr("xl/sharedStrings.xml", '<?xml version="1.0"?><sst>' + "".join("<si><t>%s</t></si>" % s for s in strings) + "</sst>")
    return buf.getvalue()


def raw_book(globals_, sheets, version=0x0600):
    """Globals' own records, then (name bytes, records) sheets; names of the 97 format in UTF-16."""
    wide = version == 0x0600

    def head(offsets):
        g = rec(0x0809, struct.pack("<HHHHII", version, 5, 0, 0, 0, 0)) + globals_
        for (name, _), off in zip(sheets, offsets):
            g += rec(0x0085, struct.pack("<IBBB", off, 0, 0, len(name) // (2 if wide else 1)) + (b"\1" if wide else b"") + name)
        return g + rec(0x000A, b"")
    at = len(head([0] * len(sheets)))
    offsets, body = [], b""
    for _, records in sheets:
        offsets.append(at)
        s = rec(0x0809, struct.pack("<HHHHII", version, 0x10, 0, 0, 0, 0)) + records + rec(0x000A, b"")
        at += len(s)
        body += s
    return head(offsets) + body


def cell(t, r, c, xf, payload):
    return rec(t, struct.pack("<HHH", r, c, xf) + payload)


def seeds_of_other_writers():
    """Workbooks as other programs write them, and damage they must not hide."""
    date_styles = ('<styleSheet><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>')
    number = lambda xf, v: cell(0x0203, 0, xf, xf, struct.pack("<d", v))
    fmt = '"$"#,##0.00'
    own_formats = rec(0x0042, struct.pack("<H", 1200)) + rec(0x041E, struct.pack("<HHB", 50, len(fmt), 1) + fmt.encode("utf-16-le"))
    own_formats += b"".join(rec(0x00E0, struct.pack("<HH", 0, f) + b"\0" * 16) for f in (0, 50, 14))
    text = b"q" * 300
    label95 = cell(0x0204, 1, 0, 0, struct.pack("<H", 300) + text[:100]) + rec(0x003C, text[100:])
    looping = bytearray(compound(xls_stream([("S", [(0, 0, 1.0)])])))
    looping[512 + 12:512 + 16] = struct.pack("<I", 2)
    return {
        "formula-empty-result.xlsx": xlsx([("S", '<row r="8"><c r="G8"><v>1</v></c><c r="H8"><f>1+1</f><v></v></c><c r="I8" t="str"><f>""</f><v/></c></row>')], []),
        "iso-dates.xlsx": xlsx([("S", '<row r="1"><c r="A1" t="d"><v>2025-01-01T00:00:00</v></c><c r="B1" t="d"><v>2025-01-01T12:00:00</v></c>'
                                      '<c r="C1" t="d"><v>18:00:00</v></c><c r="D1" t="d"><v>1899-01-01</v></c><c r="E1" t="d"><v>soon</v></c></row>')], []),
        "date1904-extension.xlsx": xlsx([("S", '<row r="1"><c r="A1" s="1"><v>1</v></c></row>')], [], book_pr='<workbookPr date1904="1"/>',
                                        book_ext='<extLst><ext uri="{0}" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"><x14:workbookPr defaultImageDpi="220"/></ext></extLst>',
                                        styles=date_styles),
        "own-format-at-a-date-number.xls": compound(raw_book(own_formats, [("S".encode("utf-16-le"), number(1, 1.0) + number(2, 1.0))])),
        "label-continued-95.xls": compound(raw_book(rec(0x0042, struct.pack("<H", 1252)), [(b"S", label95)], 0x0500)),
        "sparse-sheet.xlsx": xlsx([("S", '<row r="1"><c r="A1"><v>1</v></c></row><row r="100000"><c r="Z100000"><v>2</v></c></row>')], []),
        "one-sheet-beyond-the-bounds.xlsx": xlsx([("Big", '<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>2</v></c></row>'),
                                                  ("Small", '<row r="1"><c r="A1" t="str"><v>s</v></c></row>')], [], active=1),
        "sheets-share-one-part.xlsx": xlsx([("A", '<row r="1"><c r="A1"><v>1</v></c></row>'), ("B", ""), ("C", "")], [], one_part=True),
        "unreadable-after-cells.xlsx": xlsx([("S", '<row r="1"><c r="A1" t="str"><v>a</v></c><c r="B1"><v>1e</v></c></row>')], []),
        "looping-chain.xls": bytes(looping),
        "password.xls": compound(raw_book(rec(0x002F, struct.pack("<H", 0) + b"\x11" * 52), [("S".encode("utf-16-le"), number(0, 1.0))])),
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "two-sheets.xls": compound(xls_stream([("Sheet1", [(2, 1, "b3"), (3, 2, "日本"), (4, 3, 7.5)]), ("Other", [(6, 2, 42.0)])], active=1)),
        "declares-every-cell.xls": compound(xls_stream([("S", [(0, 0, 1.0)])], dims={0: (0, 65536, 0, 256)})),
        "record-forms.xls": compound(record_forms()),
        "record-forms-95.xls": compound(record_forms(0x0500)),
        "two-sheets.xlsx": xlsx([("Sheet1", '<row r="3"><c r="B3" t="s"><v>0</v></c><c r="C3" t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r></is></c></row><row r="5"><c r="D5"><v>7.5</v></c><c r="E5" t="e"><v>#N/A</v></c></row>'),
                                  ("Other", '<row r="7"><c r="C7" t="b"><v>1</v></c></row>')], ["b3"], active=1),
        "bad-references.xlsx": xlsx([("S", '<row><c t="s"><v>9</v></c><c><v>1e</v></c><c r="AB2" t="str"><v>x</v></c></row>')], []),
        "first-to-last-cell.xlsx": xlsx([("S", '<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>2</v></c></row>')], []),
    }
    seeds.update(seeds_of_other_writers())
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
