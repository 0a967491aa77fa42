// Sums, averages, minima, maxima, standard deviations and distinct counts over a column's rows.
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/FormatSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {
constexpr char16_t kNoFloat[] = u"Cell does not contain a float value";

TCellType GraphicKind(const TBaseGrid& Grid, int ACol, int ARow) {
  const auto* graphic = dynamic_cast<const TCellGraphic*>(Grid.GraphicObjects(ACol, ARow));
  return graphic ? graphic->CellType : ctNone;
}

// Lower-case ASCII for the case-insensitive distinct count (other characters as they are).
String FoldCase(String S) {
  for (char16_t& c : S)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return S;
}
}  // namespace

bool TAdvStringGrid::IsNodeRow(int ARow) const { return GraphicKind(*this, 0, ARow) == ctNode; }

bool TAdvStringGrid::IsSummaryRow(int ARow) const { return GraphicKind(*this, 0, ARow) == ctSummary; }

double TAdvStringGrid::CellFloat(int ACol, int ARow) {
  // The tag-free text cleaned to its number characters; none at all counts as 0.
  const String text = HtmlToPlainTextEx(Cells(ACol, ARow));
  const char16_t decimal = FormatSettings().DecimalSeparator;
  std::string clean;
  for (char16_t c : text) {
    if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'e' || c == u'E')
      clean += static_cast<char>(c);
    else if (c == decimal)
      clean += '.';
  }
  if (clean.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(clean.c_str(), &end);
  if (end == clean.c_str() || *end != '\0' || errno == ERANGE) throw EAdvGridError(kNoFloat);
  return value;
}

void TAdvStringGrid::CalcRange(int& FromRow, int& ToRow) const {
  if (FromRow == -1 || ToRow == -1) {
    FromRow = FixedRows();
    ToRow = RowCount() - FixedFooters() - 1;
  }
}

bool TAdvStringGrid::CalcCountsRow(int ACol, int ARow) const {
  if (ARow < 0 || ARow >= RowCount()) return false;
  const bool outline = IsNodeRow(ARow) || IsSummaryRow(ARow);
  if (outline && FGroupColumn != -1) return false;
  return IsBaseCell(ACol, ARow);
}

double TAdvStringGrid::ColumnSum(int ACol, int FromRow, int ToRow) {
  CalcRange(FromRow, ToRow);
  double sum = 0;
  for (int r = FromRow; r <= ToRow; ++r) {
    if (!CalcCountsRow(ACol, r)) continue;
    try {
      sum += CellFloat(ACol, r);
    } catch (const EAdvGridError&) {
      // A text that is no number is left out of the sum.
    }
  }
  return sum;
}

double TAdvStringGrid::ColumnAvg(int ACol, int FromRow, int ToRow) {
  CalcRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  return ColumnSum(ACol, FromRow, ToRow) / (ToRow - FromRow + 1);
}

double TAdvStringGrid::ColumnExtreme(int ACol, int FromRow, int ToRow, bool Max) {
  CalcRange(FromRow, ToRow);
  bool seeded = false;
  double result = 0;
  for (int r = FromRow; r <= ToRow; ++r) {
    if (!CalcCountsRow(ACol, r)) continue;
    double v = 0;
    try {
      v = CellFloat(ACol, r);
    } catch (const EAdvGridError&) {
      continue;
    }
    if (!seeded || (Max ? v > result : v < result)) result = v;
    seeded = true;
  }
  return result;
}

double TAdvStringGrid::ColumnMin(int ACol, int FromRow, int ToRow) { return ColumnExtreme(ACol, FromRow, ToRow, false); }

double TAdvStringGrid::ColumnMax(int ACol, int FromRow, int ToRow) { return ColumnExtreme(ACol, FromRow, ToRow, true); }

double TAdvStringGrid::ColumnStdDev(int ACol, int FromRow, int ToRow) {
  CalcRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  const double mean = ColumnAvg(ACol, FromRow, ToRow);
  double s = 0;
  for (int r = FromRow; r <= ToRow; ++r) {
    const double d = CellFloat(ACol, r) - mean;
    s += d * d;
  }
  return std::sqrt(s / (ToRow - FromRow + 1));
}

double TAdvStringGrid::ColumnDistinct(int ACol, int FromRow, int ToRow) {
  CalcRange(FromRow, ToRow);
  std::set<String> texts;
  for (int r = FromRow; r <= ToRow; ++r) texts.insert(FoldCase(Cells(ACol, r)));
  return static_cast<double>(texts.size());
}
