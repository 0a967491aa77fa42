// The grid text stream: UTF-16LE lines of the save range's size, the column widths and the
// non-empty cells, which one grid writes and another reads back.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/support/GridCommon_p.h"
#include "controls/foundation/AdvUtil.h"
#include "platform/runtime/Streams.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
constexpr char16_t kCR = u'\r', kLF = u'\n';
// Every column has a width line of at least 8 units ("cw 0,0" and CR LF, 16 bytes), so a
// header may not claim more columns than the stream's rest could list.
constexpr std::int64_t kWidthLineBytes = 16;
// Empty rows are not written; a row count beyond this and beyond the stream's length is refused.
constexpr std::int64_t kFreeRows = 1 << 20;
// Nor are empty cells: a grid may have this many cells, or as many as the stream's rest has
// bytes (every cell line takes more than one), or the cells it has already.
constexpr std::int64_t kFreeCells = 1 << 24;

// Splits Text at its first comma: Field before it, Text after it; false when it has none.
bool TakeField(StringView& Text, StringView& Field) {
  const std::size_t p = Text.find(u',');
  if (p == StringView::npos) return false;
  Field = Text.substr(0, p);
  Text.remove_prefix(p + 1);
  return true;
}
}  // namespace

void TAdvStringGrid::WriteStreamLine(const String& Text, TStream& Stream) {
  std::string bytes;
  AppendUtf16LE(bytes, Text);
  AppendUtf16LE(bytes, u"\r\n");
  Stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

int TAdvStringGrid::ReadStreamLine(TStream& Stream, String& Line) {
  Line.clear();
  unsigned char unit[2];
  while (Stream.Read(unit, 2) == 2) {
    const auto c = static_cast<char16_t>(unit[0] | unit[1] << 8);
    if (c == kCR) {
      // The LF after the CR; a CR that ends the stream has none.
      const std::int64_t at = Stream.Position();
      if (Stream.Read(unit, 2) != 2 || static_cast<char16_t>(unit[0] | unit[1] << 8) != kLF) Stream.SetPosition(at);
      break;
    }
    Line += c;
  }
  return static_cast<int>(Line.size());
}

void TAdvStringGrid::SaveToTextStream(TStream& Stream) {
  WriteStreamLine(IntToStr(GetSaveColCount()) + u"," + IntToStr(GetSaveRowCount()), Stream);
  for (int i = 0; i < ColCount(); ++i) WriteStreamLine(u"cw " + IntToStr(i) + u"," + IntToStr(ColWidths(i)), Stream);
  const int c0 = GetSaveFirstCol(), r0 = GetSaveFirstRow();
  auto save = [&](int c, int r) {
    const String text = GetCellForSave(c, r);
    if (!text.empty())
      WriteStreamLine(IntToStr(c - c0) + u"," + IntToStr(r - r0) + u"," + EncodeCellLineBreaks(text), Stream);
  };
  if (OnSaveCell || OnGetDisplText || OnGetDisplWideText) {
    // A hook may give any cell a text: every cell of the save range is asked.
    for (int r = r0; r <= GetSaveLastRow(); ++r)
      for (int c = c0; c <= GetSaveLastCol(); ++c) save(c, r);
    return;
  }
  // Otherwise a cell without a text or a record (check box, merge) saves nothing, so only the
  // stored cells are visited: the cost follows them, not the grid's area.
  std::vector<std::pair<int, int>> stored;
  Store().ForEachCellIn(c0, r0, GetSaveLastCol(), GetSaveLastRow(),
                        [&stored](int c, int r) { stored.emplace_back(c, r); });
  for (const auto& [c, r] : stored) save(c, r);
}

void TAdvStringGrid::LoadFromTextStream(TStream& Stream) {
  const int c0 = GetSaveFirstCol(), r0 = GetSaveFirstRow();
  TFooterCalcHold footer(*this);
  String line;
  if (Stream.Position() < Stream.Size() && ReadStreamLine(Stream, line) > 0) {
    StringView rest = line, first;
    if (!TakeField(rest, first)) first = rest, rest = {};
    const std::int64_t cols = std::int64_t{StrToInt(first)} + c0;
    const std::int64_t rows = std::int64_t{StrToInt(rest)} + r0;
    const std::int64_t left = Stream.Size() - Stream.Position();
    const std::int64_t cells = std::max({std::int64_t{ColCount()} * RowCount(), kFreeCells, left});
    if (cols < 1 || rows < 1 || cols > std::max<std::int64_t>(ColCount(), left / kWidthLineBytes) ||
        rows > std::max(kFreeRows, left) || cols * rows > cells)
      throw EAdvGridError(u"Invalid grid size " + line + u" in text stream");
    SetColCount(static_cast<int>(cols));
    SetRowCount(static_cast<int>(rows));
  }
  while (Stream.Position() < Stream.Size()) {
    const std::int64_t start = Stream.Position();
    ReadStreamLine(Stream, line);
    StringView rest = line, first;
    if (rest.starts_with(u"cw")) {
      rest.remove_prefix(std::min<std::size_t>(3, rest.size()));
      if (!TakeField(rest, first)) first = rest, rest = {};
      const int index = StrToInt(first), width = StrToInt(rest);
      if (index >= 0 && index < ColCount() && width >= 0 && width <= kMaxColWidth) SetColWidths(index, width);
      continue;
    }
    StringView colText, rowText;
    if (!TakeField(rest, colText) || colText.empty() || !TakeField(rest, rowText) || rowText.empty()) {
      Stream.SetPosition(start);
      break;
    }
    const std::int64_t c = std::int64_t{StrToInt(colText)} + c0, r = std::int64_t{StrToInt(rowText)} + r0;
    if (c < 0 || c >= ColCount() || r < 0 || r >= RowCount()) continue;
    LoadCell(static_cast<int>(c), static_cast<int>(r), DecodeCellLineBreaks(rest, Multilinecells));
  }
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  footer.Release();
}
