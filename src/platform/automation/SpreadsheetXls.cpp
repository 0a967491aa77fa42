// Binary workbooks (.xls): a compound file whose workbook stream holds the sheets' records,
// read by the freexl library. The library sizes each sheet's table by the dimensions that the
// sheet declares, before reading a cell, so the file is first scanned here and refused when a
// declaration goes beyond what its size allows. The library reads the very bytes that were
// scanned, from memory.
#include "platform/automation/Spreadsheet_p.h"

#include "platform/runtime/String.h"

#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

// Numbers read past the end of the bytes (a file whose last sector is cut short) read as all
// ones: as a sector number that is no sector, as a size more than any limit.
std::uint32_t Le32(const std::string& b, std::size_t at) {
  if (at > b.size() || b.size() - at < 4) return 0xFFFFFFFF;
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
std::uint16_t Le16(const std::string& b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) return 0xFFFF;
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// The compound file's sectors and tables, every read checked against the bytes.
class TCompoundFile {
public:
  explicit TCompoundFile(const std::string& Bytes) : FBytes(Bytes) {}

  bool Open() {
    if (FBytes.size() < 512) return false;
    const std::uint16_t shift = Le16(FBytes, 30);
    if (shift != 9 && shift != 12) return false;
    FSector = std::size_t(1) << shift;
    FMiniSector = std::size_t(1) << std::min<std::uint16_t>(Le16(FBytes, 32), 12);
    FSectors = FBytes.size() > FSector ? (FBytes.size() - FSector + FSector - 1) / FSector : 0;
    const std::uint32_t fatSectors = Le32(FBytes, 44);
    FDirStart = Le32(FBytes, 48);
    FMiniCutoff = Le32(FBytes, 56);
    FMiniFatStart = Le32(FBytes, 60);
    std::uint32_t difat = Le32(FBytes, 68);
    if (fatSectors > FSectors) return false;
    std::vector<std::uint32_t> fatIds;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(fatSectors, 109); ++i) fatIds.push_back(Le32(FBytes, 76 + 4 * i));
    for (std::size_t hops = 0; fatIds.size() < fatSectors && difat < FSectors; ++hops) {
      if (hops > FSectors) return false;
      const std::size_t base = Offset(difat);
      const std::size_t per = FSector / 4 - 1;
      for (std::size_t i = 0; i < per && fatIds.size() < fatSectors; ++i) fatIds.push_back(Le32(FBytes, base + 4 * i));
      difat = Le32(FBytes, base + 4 * per);
    }
    if (fatIds.size() < fatSectors) return false;
    FFat.reserve(fatIds.size() * (FSector / 4));
    for (std::uint32_t id : fatIds) {
      if (id >= FSectors) return false;
      const std::size_t base = Offset(id);
      for (std::size_t i = 0; i < FSector / 4; ++i) FFat.push_back(Le32(FBytes, base + 4 * i));
    }
    return true;
  }

  // A chain's bytes, at most Limit of them; false for a chain that leaves the file or loops.
  bool ReadChain(std::uint32_t Start, std::size_t Limit, std::string& Out) const {
    Out.clear();
    std::size_t hops = 0;
    for (std::uint32_t s = Start; s != kEndOfChain && Out.size() < Limit; s = FFat[s]) {
      if (s >= FSectors || s >= FFat.size() || ++hops > FSectors) return false;
      Out.append(FBytes, Offset(s), std::min(FSector, Limit - Out.size()));
    }
    return true;
  }

  // Every stream that may be the workbook ("Workbook", or "Book" of older files), each read to
  // the end of its chain whatever size its entry declares, so that no reader of the file sees a
  // record that the scan does not.
  bool ReadWorkbookStreams(std::vector<std::string>& Out) const {
    std::string dir;
    if (!ReadChain(FDirStart, FBytes.size(), dir)) return false;
    std::uint32_t rootStart = kEndOfChain;
    std::uint64_t rootSize = 0;
    for (std::size_t at = 0; at + 128 <= dir.size(); at += 128) {
      const std::uint16_t nameBytes = Le16(dir, at + 64);
      const std::uint8_t type = static_cast<std::uint8_t>(dir[at + 66]);
      String name;
      const std::size_t nameEnd = std::min<std::size_t>(nameBytes, 64);
      for (std::size_t i = 0; i + 1 < nameEnd; i += 2) {
        const char16_t c = Le16(dir, at + i);
        if (!c) break;
        name += c;
      }
      const std::uint32_t start = Le32(dir, at + 116);
      const std::uint64_t size = Le32(dir, at + 120);
      if (type == 5) {
        rootStart = start;
        rootSize = size;
      } else if (type == 2 && (SameText(name, u"Workbook") || SameText(name, u"Book"))) {
        std::string stream;
        const bool read = size >= FMiniCutoff ? ReadChain(start, FBytes.size(), stream)
                                              : ReadMini(rootStart, rootSize, start, stream);
        if (!read) return false;
        Out.push_back(std::move(stream));
      }
    }
    return !Out.empty();
  }

private:
  static bool SameText(const String& a, StringView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char16_t x = a[i], y = b[i];
      if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
      if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
      if (x != y) return false;
    }
    return true;
  }

  bool ReadMini(std::uint32_t RootStart, std::uint64_t RootSize, std::uint32_t Start, std::string& Out) const {
    std::string mini, miniFat;
    if (RootSize > FBytes.size() || !ReadChain(RootStart, RootSize, mini)) return false;
    if (!ReadChain(FMiniFatStart, FBytes.size(), miniFat)) return false;
    Out.clear();
    std::size_t hops = 0;
    for (std::uint32_t s = Start; s != kEndOfChain;) {
      if (++hops > mini.size() / FMiniSector + 1) return false;
      const std::size_t at = std::size_t(s) * FMiniSector;
      if (at + FMiniSector > mini.size() || std::size_t(s) * 4 + 4 > miniFat.size()) return false;
      Out.append(mini, at, FMiniSector);
      s = Le32(miniFat, std::size_t(s) * 4);
    }
    return true;
  }

  std::size_t Offset(std::uint32_t Sector) const { return (std::size_t(Sector) + 1) * FSector; }

  const std::string& FBytes;
  std::size_t FSector = 512, FMiniSector = 64, FSectors = 0;
  std::uint32_t FDirStart = kEndOfChain, FMiniCutoff = 4096, FMiniFatStart = kEndOfChain;
  std::vector<std::uint32_t> FFat;
};

// Date, date-time and time values come as "YYYY-MM-DD HH:MM:SS"; shown with the short date
// format's separator.
String DateText(const char* text) {
  String s = Utf8ToString(text ? text : "");
  if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') s[4] = s[7] = u'/';
  return s;
}

struct TFreeXl {
  const void* handle = nullptr;
  ~TFreeXl() {
    if (handle) freexl_close(handle);
  }
};

// The bytes in an anonymous memory file, named through the process's descriptor folder.
struct TMemoryFile {
  int fd = -1;
  ~TMemoryFile() {
    if (fd >= 0) close(fd);
  }
  bool Write(const std::string& bytes) {
    fd = memfd_create("workbook", MFD_CLOEXEC);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd); }
};
}  // namespace

namespace {
// Walks the records from At to the end of the stream (or, for a sheet, its end record),
// taking the largest declared dimensions, the active sheet of the globals and the sheets'
// offsets. A walk stops at a record another walk has read, as the rest is the same: every
// position of the stream is read at most once.
void ScanRecords(const std::string& Stream, std::size_t At, bool FromSheet, TXlsOutline& Outline,
                 std::vector<std::uint32_t>* SheetOffsets, std::vector<bool>& Visited) {
  bool inGlobals = !FromSheet;
  while (At + 4 <= Stream.size() && !Visited[At]) {
    Visited[At] = true;
    const std::uint16_t type = Le16(Stream, At);
    const std::uint16_t len = Le16(Stream, At + 2);
    const std::size_t body = At + 4;
    if (body + len > Stream.size()) break;
    if (type == 0x0809 || type == 0x0409 || type == 0x0209 || type == 0x0009) {
      if (len >= 4 && Le16(Stream, body + 2) != 0x0005) inGlobals = false;
    } else if (type == 0x003D && inGlobals && len >= 12) {
      Outline.ActiveSheet = Le16(Stream, body + 10);
    } else if (type == 0x0085 && SheetOffsets && len >= 4) {
      SheetOffsets->push_back(Le32(Stream, body));
    } else if (type == 0x0200 || type == 0x0000) {
      std::int64_t rows = 0, cols = 0;
      if (len >= 14) {
        rows = Le32(Stream, body + 4);
        cols = Le16(Stream, body + 10);
      } else if (len >= 8) {
        rows = Le16(Stream, body + 2);
        cols = Le16(Stream, body + 6);
      }
      Outline.LargestSheetCells = std::max(Outline.LargestSheetCells, rows * cols);
    } else if (type == 0x000A && FromSheet) {
      break;
    }
    At = body + len;
  }
}
}  // namespace

bool ScanXlsOutline(const std::string& Bytes, TXlsOutline& Outline) {
  Outline = {};
  TCompoundFile file(Bytes);
  std::vector<std::string> streams;
  if (!file.Open() || !file.ReadWorkbookStreams(streams)) return false;
  // Front to back, and from every sheet's recorded offset as a reader that follows them would.
  for (std::size_t i = streams.size(); i-- > 0;) {
    std::vector<std::uint32_t> offsets;
    TXlsOutline o;
    std::vector<bool> visited(streams[i].size() + 1, false);
    ScanRecords(streams[i], 0, false, o, &offsets, visited);
    for (std::uint32_t at : offsets) ScanRecords(streams[i], at, true, o, nullptr, visited);
    Outline.LargestSheetCells = std::max(Outline.LargestSheetCells, o.LargestSheetCells);
    if (i == 0) Outline.ActiveSheet = o.ActiveSheet;
  }
  return true;
}

std::unique_ptr<TLoadedWorkbook> ReadXlsWorkbook(const String& FileName, const std::string& Bytes) {
  const std::int64_t fileBytes = static_cast<std::int64_t>(Bytes.size());
  TXlsOutline outline;
  if (!ScanXlsOutline(Bytes, outline)) RaiseNotAWorkbook(FileName);
  if (outline.LargestSheetCells > WorkbookCellAllowance(fileBytes)) RaiseWorkbookTooLarge(FileName);
  TMemoryFile memory;
  if (!memory.Write(Bytes)) RaiseNotAWorkbook(FileName);
  TFreeXl xl;
  if (freexl_open(memory.Path().c_str(), &xl.handle) != FREEXL_OK) RaiseNotAWorkbook(FileName);
  unsigned int sheets = 0;
  if (freexl_get_info(xl.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) RaiseNotAWorkbook(FileName);
  if (sheets > static_cast<unsigned>(kMaxWorkbookSheets)) RaiseWorkbookTooLarge(FileName);
  auto book = std::make_unique<TLoadedWorkbook>();
  book->Active = outline.ActiveSheet;
  TTextBudget budget(fileBytes);
  for (unsigned short s = 0; s < sheets; ++s) {
    auto sheet = std::make_shared<TWorksheetData>();
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xl.handle, s, &name) != FREEXL_OK) RaiseNotAWorkbook(FileName);
    sheet->Name = Utf8ToString(name ? name : "");
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(xl.handle, s) != FREEXL_OK ||
        freexl_worksheet_dimensions(xl.handle, &rows, &cols) != FREEXL_OK)
      RaiseNotAWorkbook(FileName);
    if (std::int64_t(rows) * cols > WorkbookCellAllowance(fileBytes)) RaiseWorkbookTooLarge(FileName);
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        TSheetValue value;
        if (freexl_get_cell_value(xl.handle, r, c, &v) != FREEXL_OK) {
          value.Kind = TSheetValue::TKind::Unreadable;
        } else {
          switch (v.type) {
            case FREEXL_CELL_NULL: continue;
            case FREEXL_CELL_INT: value = TextValue(Utf8ToString(std::to_string(v.value.int_value))); break;
            case FREEXL_CELL_DOUBLE: value = TextValue(FloatToStr(v.value.double_value)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: value = TextValue(Utf8ToString(v.value.text_value ? v.value.text_value : "")); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: value = TextValue(DateText(v.value.text_value)); break;
            default: value.Kind = TSheetValue::TKind::Unreadable; break;
          }
        }
        budget.Take(FileName, value.Text.size());
        sheet->Add(static_cast<int>(r) + 1, c + 1, std::move(value));
      }
    }
    sheet->Finish(FileName, fileBytes);
    book->Sheets.push_back(std::move(sheet));
  }
  return book;
}
