// Delimited text files into the grid's cells, the delimiter detected from the first two lines.
// Fields are taken by index over each line, so a long line costs time in proportion to its
// length. A file beyond the import bounds (ImportLimits.h) is refused before a cell changes.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/io/FileLineReader.h"
#include "controls/grid/io/ImportLimits.h"
#include "controls/foundation/AdvUtil.h"
#include "platform/runtime/Streams.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {
constexpr char16_t kCandidates[] = {u',', u';', u'#', u'\t', u'|', u'@', u'*', u'-', u'+', u'&'};
constexpr char16_t kQuote = u'"';
constexpr int kGrowRows = 1000;

// Skips blanks at Pos while at least two characters remain, never past Limit.
void SkipBlanks(StringView Line, std::size_t& Pos, std::size_t Limit) {
  while (Pos < Limit && Line.size() - Pos >= 2 && Line[Pos] == u' ') ++Pos;
}

// Calls Take(text, quoted) for each field of Line in order: the text as it stands in the line,
// and whether it was quoted (its doubled quotes then stand for one).
template <typename F>
void ForEachCsvField(StringView Line, char16_t Delim, F&& Take) {
  std::size_t pos = 0;
  for (std::size_t p; Delim && (p = Line.find(Delim, pos)) != StringView::npos;) {
    SkipBlanks(Line, pos, p);
    StringView field;
    bool quoted = false;
    if (Line[pos] == kQuote) {
      ++pos;
      int close = 0;
      if (FindClosingQuote(kQuote, Line.substr(pos), close)) {
        field = Line.substr(pos, static_cast<std::size_t>(close) - 1);
        quoted = true;
        pos += static_cast<std::size_t>(close);
        p = Line.find(Delim, pos);
      }
      // An unterminated quoted field is empty; parsing goes on from the delimiter.
    } else {
      field = Line.substr(pos, p - pos);
    }
    Take(field, quoted);
    if (p == StringView::npos) break;
    pos = p + 1;
  }
  if (pos < Line.size()) {
    SkipBlanks(Line, pos, Line.size());
    StringView rest = Line.substr(pos);
    const bool quoted = !rest.empty() && rest.front() == kQuote;
    if (quoted) {
      rest.remove_prefix(1);
      if (!rest.empty() && rest.back() == kQuote) rest.remove_suffix(1);
    }
    Take(rest, quoted);
  }
}

// The lines that a load of MaxRows reads, refused whole when they pass a bound or would take
// the rows past the grid's largest count.
void CheckCsvSize(const TFileStringList& Lines, char16_t Delim, bool OemConvert, int MaxRows, std::int64_t FirstRow) {
  const int count = MaxRows > 0 ? std::min(MaxRows, Lines.Count()) : Lines.Count();
  TImportTally tally;
  String converted;
  for (int i = 0; i < count; ++i) {
    StringView line = Lines[i];
    if (OemConvert) {
      converted = String(line);
      ConvertOemText(converted);
      line = converted;
    }
    std::int64_t fields = 0;
    ForEachCsvField(line, Delim, [&fields](StringView, bool) { ++fields; });
    if (!tally.AddLine(fields)) RaiseCsvTooLarge();
  }
  // Progress pre-sizes the grid for every line of the file.
  if (FirstRow + Lines.Count() + kGrowRows > INT_MAX) RaiseCsvTooLarge();
}
}  // namespace

char16_t TAdvStringGrid::DetectDelimiter(StringView Line1, StringView Line2) {
  char16_t chosen = 0;
  int best = 0;
  for (char16_t c : kCandidates) {
    const int n = CountClosingQuotes(c, Line1);
    if (n == CountClosingQuotes(c, Line2) && n > best) chosen = c, best = n;
  }
  if (chosen) return chosen;
  for (char16_t c : kCandidates) {
    const int n = CountCharOccurrences(c, Line1);
    if (n == CountCharOccurrences(c, Line2) && n > best) chosen = c, best = n;
  }
  if (chosen) return chosen;
  for (char16_t c : kCandidates) {
    const int k1 = CountCharOccurrences(c, Line1), k2 = CountCharOccurrences(c, Line2);
    if (k1 > best || k2 > best) chosen = c, best = std::max(k1, k2);
  }
  return chosen;
}

void TAdvStringGrid::LoadFromCSV(const String& FileName, int MaxRows) { LoadFromCSVFile(FileName, false, MaxRows); }

void TAdvStringGrid::LoadFromCSVFile(const String& FileName, bool Append, int MaxRows) {
  TFileStream file(FileName, fmOpenRead);
  if (file.Size() > 0) LoadFromCSVStream(file, Append, MaxRows);
}

void TAdvStringGrid::LoadFromCSVStream(TStream& Stream, bool Append, int MaxRows) {
  const int c0 = GetSaveFirstCol();
  if (Stream.Size() - Stream.Position() > kMaxImportBytes) RaiseCsvTooLarge();
  TFileStringList lines;
  lines.LoadImported(Stream);
  if (lines.Count() == 0) throw Exception(u"File is empty");
  const char16_t delim = Delimiter ? Delimiter : DetectDelimiter(lines[0], lines.Count() > 1 ? lines[1] : StringView());
  try {
    CheckCsvSize(lines, delim, OemConvert, MaxRows, std::int64_t{Append ? RowCount() : GetSaveFirstRow()} + FixedFooters());
  } catch (...) {
    Delimiter = 0;
    throw;
  }
  TFooterCalcHold footerCalc(*this);
  int r = Append ? RowCount() : GetSaveFirstRow();
  // Appended rows go before a floating footer row, which keeps its texts.
  const bool keepFooter = Append && FloatingFooter.Visible() && RowCount() > 0;
  std::vector<String> footer;
  std::vector<TColumnCalcType> calc;
  if (keepFooter) {
    r = RowCount() - 1;
    for (int c = 0; c < ColCount(); ++c) {
      footer.push_back(Cells(c, r));
      // The footer's calculations move with it to the new last row.
      TCellProperties* p = HasCellProperties(c, r) ? CellProperties(c, r) : nullptr;
      calc.push_back(p ? p->CalcType : acNONE);
      if (p) p->CalcType = acNONE;
    }
    ClearRows(r, 1);
  }
  const int total = lines.Count();
  if (OnFileProgress) SetRowCount(Append ? RowCount() + total : r + total + FixedFooters());
  // Room for every row the load reads, made once.
  if (const std::int64_t need = std::int64_t{r} + (MaxRows > 0 ? std::min(MaxRows, total) : total) + FixedFooters();
      !OnFileProgress && need > RowCount())
    SetRowCount(static_cast<int>(need));
  const bool storeDirectly = !OnLoadCell && typeid(*this) == typeid(TAdvStringGrid);
  int done = 0, lastProgress = -1;
  String converted;
  try {
    while (!lines.Eof() && (MaxRows <= 0 || done < MaxRows)) {
      StringView line = lines.ReadLn();
      if (OemConvert) {
        converted = String(line);
        ConvertOemText(converted);
        line = converted;
      }
      if (r >= RowCount() - FixedFooters()) SetRowCount(r + kGrowRows);
      int c = c0;
      // ColCount grows once per line, to the widest line.
      ForEachCsvField(line, delim, [&](StringView text, bool quoted) {
        String field = quoted ? UndoubleChar(kQuote, text) : String(text);
        RestoreCsvLineBreaks(field);
        // The field's own string goes into the cell where nothing can change it on the way.
        if (storeDirectly) CellStore().SetText(c++, r, std::move(field));
        else LoadCell(c++, r, field);
      });
      if (c > ColCount()) SetColCount(c);
      ++r;
      ++done;
      if (OnFileProgress) {
        const int percent = static_cast<int>(std::nearbyint(100.0 * done / total));
        if (percent != lastProgress) OnFileProgress(this, lastProgress = percent);
      }
    }
  } catch (...) {
    Delimiter = 0;
    throw;
  }
  SetRowCount(r + FixedFooters());
  FLargestRowCount = RowCount();
  if (keepFooter) {
    for (std::size_t c = 0; c < footer.size(); ++c) {
      SetCells(static_cast<int>(c), RowCount() - 1, footer[c]);
      if (calc[c] != acNONE) CellProperties(static_cast<int>(c), RowCount() - 1)->CalcType = calc[c];
    }
  }
  Delimiter = 0;
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  footerCalc.Release();
}
