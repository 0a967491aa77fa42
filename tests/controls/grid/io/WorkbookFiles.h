// Small workbook files made by the tests: a binary workbook (the compound file holding a
// workbook stream of records) and a zipped XML workbook, both written byte by byte so that a test
// can also make them malformed.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace workbook_files {

inline void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
inline void PutUtf16(std::string& s, const std::u16string& t) {
  for (char16_t c : t) Put16(s, c);
}

// One cell: row and column from 0, and a text or a number.
struct TXlsCell {
  int Row, Col;
  std::variant<std::u16string, double> Value;
};
struct TXlsSheet {
  std::u16string Name;
  std::vector<TXlsCell> Cells;
  // Declared dimensions (rows and columns past the last) instead of the cells' own, when set.
  std::uint32_t DeclaredRows = 0, DeclaredCols = 0;
  // The sheet's recorded offset points into an unknown record ahead of it that holds a sheet
  // start declaring every row and column: a front-to-back walk of the records never sees it.
  bool HiddenDimensions = false;
};

inline std::string Record(std::uint16_t type, const std::string& body) {
  std::string r;
  Put16(r, type);
  Put16(r, static_cast<std::uint32_t>(body.size()));
  return r + body;
}

inline std::string Bof(std::uint16_t kind, std::uint16_t version = 0x0600) {
  std::string b;
  Put16(b, version);
  Put16(b, kind);
  Put16(b, 0x0DBB);
  Put16(b, 0x07CC);
  Put32(b, 0);
  Put32(b, 6);
  return Record(0x0809, b);
}

// The workbook stream: globals (code page, formats of cells, the active sheet, the sheets, the
// shared strings), then each sheet's dimensions and cells. A text cell refers to its shared
// string; BadStringIndex makes the first text cell refer past them.
inline std::string XlsWorkbookStream(const std::vector<TXlsSheet>& Sheets, int ActiveSheet, bool BadStringIndex) {
  std::vector<std::u16string> strings;
  auto stringIndex = [&](const std::u16string& s) {
    for (std::size_t i = 0; i < strings.size(); ++i)
      if (strings[i] == s) return static_cast<std::uint32_t>(i);
    strings.push_back(s);
    return static_cast<std::uint32_t>(strings.size() - 1);
  };
  std::vector<std::string> sheetStreams;
  bool badDone = false;
  for (const TXlsSheet& sheet : Sheets) {
    std::string s = Bof(0x0010);
    std::uint32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    if (!sheet.Cells.empty()) {
      r0 = c0 = 0xFFFFFFFF;
      for (const TXlsCell& c : sheet.Cells) {
        r0 = std::min<std::uint32_t>(r0, c.Row);
        r1 = std::max<std::uint32_t>(r1, c.Row + 1);
        c0 = std::min<std::uint32_t>(c0, c.Col);
        c1 = std::max<std::uint32_t>(c1, c.Col + 1);
      }
    }
    if (sheet.DeclaredRows) r0 = 0, r1 = sheet.DeclaredRows, c0 = 0, c1 = sheet.DeclaredCols;
    std::string dim;
    Put32(dim, r0);
    Put32(dim, r1);
    Put16(dim, c0);
    Put16(dim, c1);
    Put16(dim, 0);
    s += Record(0x0200, dim);
    for (const TXlsCell& c : sheet.Cells) {
      std::string b;
      Put16(b, static_cast<std::uint32_t>(c.Row));
      Put16(b, static_cast<std::uint32_t>(c.Col));
      Put16(b, 15);
      if (const auto* text = std::get_if<std::u16string>(&c.Value)) {
        std::uint32_t index = stringIndex(*text);
        if (BadStringIndex && !badDone) index = 0x7FFF, badDone = true;
        Put32(b, index);
        s += Record(0x00FD, b);
      } else {
        const double d = std::get<double>(c.Value);
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        Put32(b, static_cast<std::uint32_t>(bits));
        Put32(b, static_cast<std::uint32_t>(bits >> 32));
        s += Record(0x0203, b);
      }
    }
    s += Record(0x000A, "");
    if (sheet.HiddenDimensions) {
      std::string big;
      Put32(big, 0);
      Put32(big, 65536);
      Put16(big, 0);
      Put16(big, 256);
      Put16(big, 0);
      s = Record(0x1234, Bof(0x0010) + Record(0x0200, big)) + s;
    }
    sheetStreams.push_back(std::move(s));
  }
  auto globals = [&](const std::vector<std::uint32_t>& offsets) {
    std::string g = Bof(0x0005);
    std::string cp;
    Put16(cp, 0x04B0);
    g += Record(0x0042, cp);
    std::string window(18, '\0');
    window[10] = static_cast<char>(ActiveSheet);
    g += Record(0x003D, window);
    for (int i = 0; i < 16; ++i) {
      std::string xf;
      Put16(xf, 0);
      Put16(xf, 0);
      Put16(xf, i < 15 ? 0xFFF5 : 1);
      xf += std::string("\x20\0\0\0", 4);
      Put32(xf, 0);
      Put32(xf, 0);
      Put16(xf, 0x20C0);
      g += Record(0x00E0, xf);
    }
    for (std::size_t i = 0; i < Sheets.size(); ++i) {
      std::string b;
      Put32(b, offsets.empty() ? 0 : offsets[i]);
      b += '\0';
      b += '\0';
      b += static_cast<char>(Sheets[i].Name.size());
      b += '\1';
      PutUtf16(b, Sheets[i].Name);
      g += Record(0x0085, b);
    }
    std::string sst;
    Put32(sst, static_cast<std::uint32_t>(strings.size()));
    Put32(sst, static_cast<std::uint32_t>(strings.size()));
    for (const std::u16string& s : strings) {
      Put16(sst, static_cast<std::uint32_t>(s.size()));
      sst += '\1';
      PutUtf16(sst, s);
    }
    g += Record(0x00FC, sst);
    g += Record(0x000A, "");
    return g;
  };
  std::vector<std::uint32_t> offsets;
  std::uint32_t at = static_cast<std::uint32_t>(globals({}).size());
  for (std::size_t i = 0; i < sheetStreams.size(); ++i) {
    offsets.push_back(at + (Sheets[i].HiddenDimensions ? 4 : 0));
    at += static_cast<std::uint32_t>(sheetStreams[i].size());
  }
  std::string out = globals(offsets);
  for (const std::string& s : sheetStreams) out += s;
  return out;
}

// A compound file of 512-byte sectors holding one stream: the allocation table, the directory,
// then the stream. The stream is padded to the size below which the mini stream would hold it;
// with Mini, a stream under that size is kept in the mini stream instead (64-byte sectors inside
// the root entry's own stream, chained by the mini allocation table after the directory).
inline std::string CompoundFile(std::string stream, const std::u16string& name = u"Workbook", bool Mini = false) {
  constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
  Mini = Mini && stream.size() < 4096;
  const std::uint32_t size = static_cast<std::uint32_t>(Mini ? stream.size() : std::max<std::size_t>(stream.size(), 4096));
  const std::uint32_t miniSectors = Mini ? (size + 63) / 64 : 0;
  std::string miniFat;
  if (Mini) {
    for (std::uint32_t i = 0; i < 128; ++i) Put32(miniFat, i + 1 < miniSectors ? i + 1 : (i + 1 == miniSectors ? kEnd : kFree));
    stream.resize(miniSectors * 64, '\0');
  }
  stream.resize((stream.size() + 511) / 512 * 512, '\0');
  const std::uint32_t sectors = static_cast<std::uint32_t>(stream.size() / 512) + (Mini ? 1 : 0);
  std::string h("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  h.append(16, '\0');
  Put16(h, 0x3E);
  Put16(h, 3);
  Put16(h, 0xFFFE);
  Put16(h, 9);
  Put16(h, 6);
  h.append(6, '\0');
  const std::uint32_t fatSectors = (sectors + 2 + 127) / 128;
  const std::uint32_t dirSector = fatSectors, miniFatSector = fatSectors + 1;
  for (std::uint32_t v : {0u, fatSectors, dirSector, 0u, 4096u, Mini ? miniFatSector : kEnd, Mini ? 1u : 0u, kEnd, 0u}) Put32(h, v);
  for (std::uint32_t i = 0; i < 109; ++i) Put32(h, i < fatSectors ? i : kFree);
  std::vector<std::uint32_t> fat;
  for (std::uint32_t i = 0; i < fatSectors; ++i) fat.push_back(kFatSector);
  fat.push_back(kEnd);  // the directory
  if (Mini) fat.push_back(kEnd);  // the mini allocation table
  const std::uint32_t first = static_cast<std::uint32_t>(fat.size());
  const std::uint32_t streamSectors = sectors - (Mini ? 1 : 0);
  for (std::uint32_t i = 0; i < streamSectors; ++i) fat.push_back(i + 1 < streamSectors ? first + i + 1 : kEnd);
  fat.resize(fatSectors * 128, kFree);
  std::string fatBytes;
  for (std::uint32_t v : fat) Put32(fatBytes, v);
  auto entry = [](const std::u16string& name, int type, std::uint32_t child, std::uint32_t start, std::uint32_t bytes) {
    std::string e;
    PutUtf16(e, name);
    if (!name.empty()) Put16(e, 0);
    e.resize(64, '\0');
    Put16(e, name.empty() ? 0 : static_cast<std::uint32_t>((name.size() + 1) * 2));
    e += static_cast<char>(type);
    e += '\1';
    Put32(e, 0xFFFFFFFF);
    Put32(e, 0xFFFFFFFF);
    Put32(e, child);
    e.append(36, '\0');
    Put32(e, start);
    Put32(e, bytes);
    Put32(e, 0);
    return e;
  };
  std::string dir = entry(u"Root Entry", 5, 1, Mini ? first : kEnd, miniSectors * 64) +
                    entry(name, 2, 0xFFFFFFFF, Mini ? 0 : first, size) + entry(u"", 0, 0xFFFFFFFF, 0, 0) +
                    entry(u"", 0, 0xFFFFFFFF, 0, 0);
  if (Mini) miniFat.resize(512, '\0');
  return h + fatBytes + dir + miniFat + stream;
}

inline std::string XlsFile(const std::vector<TXlsSheet>& Sheets, int ActiveSheet = 0, bool BadStringIndex = false) {
  return CompoundFile(XlsWorkbookStream(Sheets, ActiveSheet, BadStringIndex));
}

// A workbook of raw records: the globals' own records, then an entry for each sheet (its type,
// its name as stored) with the sheet's offset filled in, then each sheet's records between its
// start and end records. Version 0x0500 makes a file of the 95 format, whose names are bytes
// of the code page; 0x0600 one of the 97 format, whose names are stored here in UTF-16.
struct TRawSheet {
  std::string Name;  // the stored characters: UTF-16LE for the 97 format, bytes for the 95
  std::string Records;
  std::uint8_t Type = 0;  // 0 worksheet, 2 chart
};
inline std::string RawXlsBook(const std::string& Globals, const std::vector<TRawSheet>& Sheets,
                              std::uint16_t Version = 0x0600) {
  auto globals = [&](const std::vector<std::uint32_t>& offsets) {
    std::string g = Bof(0x0005, Version) + Globals;
    for (std::size_t i = 0; i < Sheets.size(); ++i) {
      std::string b;
      Put32(b, offsets.empty() ? 0 : offsets[i]);
      b += '\0';
      b += static_cast<char>(Sheets[i].Type);
      const bool wide = Version == 0x0600;
      b += static_cast<char>(Sheets[i].Name.size() / (wide ? 2 : 1));
      if (wide) b += '\1';
      b += Sheets[i].Name;
      g += Record(0x0085, b);
    }
    return g + Record(0x000A, "");
  };
  std::vector<std::uint32_t> offsets;
  std::uint32_t at = static_cast<std::uint32_t>(globals({}).size());
  std::string body;
  for (const TRawSheet& sheet : Sheets) {
    offsets.push_back(at);
    const std::string s = Bof(sheet.Type == 2 ? 0x0020 : 0x0010, Version) + sheet.Records + Record(0x000A, "");
    at += static_cast<std::uint32_t>(s.size());
    body += s;
  }
  return globals(offsets) + body;
}

// A ZIP archive of stored entries; DeclaredSize, when set for an entry, replaces its size in
// the headers (a liar).
struct TZipEntry {
  std::string Name, Data;
  std::uint32_t DeclaredSize = 0;
  bool Deflate = false;
};

inline std::string RawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}
inline std::string ZipFile(const std::vector<TZipEntry>& Entries) {
  std::string out, central;
  for (const TZipEntry& e : Entries) {
    const std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.Data.data()), static_cast<uInt>(e.Data.size())));
    const std::string stored = e.Deflate ? RawDeflate(e.Data) : e.Data;
    const std::uint32_t packed = static_cast<std::uint32_t>(stored.size());
    const std::uint32_t size = static_cast<std::uint32_t>(e.Data.size());
    const std::uint32_t declared = e.DeclaredSize ? e.DeclaredSize : size;
    const std::uint32_t method = e.Deflate ? 8 : 0;
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    Put32(out, 0x04034B50);
    for (std::uint32_t v : {20u, 0u, method, 0u, 0u}) Put16(out, v);
    Put32(out, crc);
    Put32(out, packed);
    Put32(out, declared);
    Put16(out, static_cast<std::uint32_t>(e.Name.size()));
    Put16(out, 0);
    out += e.Name + stored;
    Put32(central, 0x02014B50);
    for (std::uint32_t v : {20u, 20u, 0u, method, 0u, 0u}) Put16(central, v);
    Put32(central, crc);
    Put32(central, packed);
    Put32(central, declared);
    Put16(central, static_cast<std::uint32_t>(e.Name.size()));
    for (std::uint32_t v : {0u, 0u, 0u, 0u}) Put16(central, v);
    Put32(central, 0);
    Put32(central, offset);
    central += e.Name;
  }
  const std::uint32_t start = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(Entries.size()));
  Put16(out, static_cast<std::uint32_t>(Entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, start);
  Put16(out, 0);
  return out;
}

// A zipped XML workbook: sheets by name with their sheetData XML, shared strings, active tab.
struct TXlsxSheet {
  std::string Name, SheetData;
};
inline std::vector<TZipEntry> XlsxEntries(const std::vector<TXlsxSheet>& Sheets,
                                          const std::vector<std::string>& Strings, int ActiveTab = 0) {
  std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><bookViews><workbookView activeTab=\"" +
                     std::to_string(ActiveTab) + "\"/></bookViews><sheets>";
  std::string rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::vector<TZipEntry> entries;
  for (std::size_t i = 0; i < Sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    book += "<sheet name=\"" + Sheets[i].Name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    entries.push_back({"xl/worksheets/sheet" + n + ".xml",
                       "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                           Sheets[i].SheetData + "</sheetData></worksheet>"});
  }
  book += "</sheets></workbook>";
  rels += "</Relationships>";
  std::string sst = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (const std::string& s : Strings) sst += "<si><t>" + s + "</t></si>";
  sst += "</sst>";
  entries.insert(entries.begin(), {{"xl/workbook.xml", book}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/sharedStrings.xml", sst}});
  return entries;
}

}  // namespace workbook_files
