// Delimited text files into the grid's cells, the delimiter detected from the first two lines.
// Fields are taken by index over each line, so a long line costs time in proportion to its
// length.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/io/FileLineReader.h"
#include "controls/foundation/AdvUtil.h"
#include "platform/runtime/Streams.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr char16_t kCandidates[] = {u',', u';', u'#', u'\t', u'|', u'@', u'*', u'-', u'+', u'&'};
constexpr char16_t kQuote = u'"';
constexpr int kGrowRows = 1000;

// Skips blanks at Pos while at least two characters remain, never past Limit.
void SkipBlanks(const String& Line, std::size_t& Pos, std::size_t Limit) {
  while (Pos < Limit && Line.size() - Pos >= 2 && Line[Pos] == u' ') ++Pos;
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
  TFileStringList lines;
  lines.LoadImported(Stream);
  if (lines.Count() == 0) throw Exception(u"File is empty");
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
  const char16_t delim = Delimiter ? Delimiter : DetectDelimiter(lines[0], lines.Count() > 1 ? lines[1] : String());
  const int total = lines.Count();
  if (OnFileProgress) SetRowCount(Append ? RowCount() + total : r + total + FixedFooters());
  int done = 0, lastProgress = -1;
  String line;
  try {
    while (!lines.Eof() && (MaxRows <= 0 || done < MaxRows)) {
      lines.ReadLn(line);
      if (OemConvert) ConvertOemText(line);
      if (r >= RowCount() - FixedFooters()) SetRowCount(r + kGrowRows);
      int c = c0;
      std::size_t pos = 0;
      // Fields before each delimiter; ColCount grows once per line, to the widest line.
      for (std::size_t p; delim && (p = line.find(delim, pos)) != String::npos;) {
        SkipBlanks(line, pos, p);
        String field;
        if (line[pos] == kQuote) {
          ++pos;
          int close = 0;
          if (FindClosingQuote(kQuote, StringView(line).substr(pos), close)) {
            field = UndoubleChar(kQuote, StringView(line).substr(pos, static_cast<std::size_t>(close) - 1));
            pos += static_cast<std::size_t>(close);
            p = line.find(delim, pos);
          }
          // An unterminated quoted field is empty; parsing goes on from the delimiter.
        } else {
          field = line.substr(pos, p - pos);
        }
        RestoreCsvLineBreaks(field);
        LoadCell(c, r, field);
        if (p != String::npos) pos = p + 1;
        ++c;
        if (p == String::npos) break;
      }
      if (pos < line.size()) {
        SkipBlanks(line, pos, line.size());
        StringView rest = StringView(line).substr(pos);
        String field;
        if (!rest.empty() && rest.front() == kQuote) {
          rest.remove_prefix(1);
          if (!rest.empty() && rest.back() == kQuote) rest.remove_suffix(1);
          field = UndoubleChar(kQuote, rest);
        } else {
          field = String(rest);
        }
        RestoreCsvLineBreaks(field);
        LoadCell(c, r, field);
        ++c;
      }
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
  CalcFooter(-1);
}
