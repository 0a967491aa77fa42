// Sums, averages, minima, maxima, standard deviations and distinct counts over a column's rows.
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/cells/CellProperties.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/FormatSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {
// Computes column statistics from cell texts. The Column methods pass a kind and a row range to
// ColumnCalc, which settles the range, reads each text as displayed or, with RealRows, through
// AllCells, and turns it into a number with TextFloat. For sums, averages, minima and maxima,
// CalcCountsRow or CalcCountsRealRow first decides whether the row takes part, leaving out covered
// merge cells and, while grouping, node and summary rows.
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

bool TAdvStringGrid::RowHasSummary(int ARow) const { return GraphicKind(*this, 0, ARow) == ctSummary; }

namespace {

// A cell text's number: tags stripped, cleaned to its number characters; none at all counts as 0.
double TextFloat(const String& Cell) {
  const String text = HtmlToPlainTextEx(Cell);
  const char16_t decimal = FormatSettings().DecimalSeparator;
  std::string clean;
  for (char16_t c : text) {
    // Group separators and units drop out, but the letter e stays as an exponent sign. With a
    // point as the decimal separator "1,234.50 kg" becomes 1234.50, while "12 items" becomes "12e"
    // and is refused below.
    if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'e' || c == u'E')
      clean += static_cast<char>(c);
    else if (c == decimal)
      clean += '.';
  }
  if (clean.empty()) return 0;
  char* end = nullptr;
  // strtod sets errno on a range error but does not reset it, so an older ERANGE would reject a
  // good number.
  errno = 0;
  const double value = std::strtod(clean.c_str(), &end);
  // The whole cleaned text must parse: "5-3" stops at the minus sign and throws.
  if (end == clean.c_str() || *end != '\0' || errno == ERANGE) throw EAdvGridError(kNoFloat);
  return value;
}

// The record of column ACol in a hidden row's kept cells.
const TCellProperties* KeptRecord(const TGridItem& Item, int ACol) {
  if (ACol < 0 || ACol >= Item.Items().Count()) return nullptr;
  return dynamic_cast<const TCellProperties*>(static_cast<const TObject*>(Item.Items().Objects(ACol)));
}

}  // namespace

// Throws EAdvGridError on a text such as "12 items", which ColumnSum would pass over.
double TAdvStringGrid::CellFloat(int ACol, int ARow) { return TextFloat(Cells(ACol, ARow)); }

void TAdvStringGrid::CalcRange(int& FromRow, int& ToRow) const {
  // One -1 replaces both bounds, so 5 and -1 do not mean "from row 5". With 10 rows, one fixed row
  // and one footer the range becomes 1 to 8.
  if (FromRow == -1 || ToRow == -1) {
    FromRow = FixedRows();
    ToRow = RowCount() - FixedFooters() - 1;
  }
}

bool TAdvStringGrid::CalcCountsRow(int ACol, int ARow) const {
  if (ARow < 0 || ARow >= RowCount()) return false;
  const bool outline = IsNodeRow(ARow) || RowHasSummary(ARow);
  if (outline && FGroupColumn != -1) return false;
  // Cells answers a covered cell with its base cell's text, so counting covered cells would add a
  // merged value more than once.
  return IsBaseCell(ACol, ARow);
}

bool TAdvStringGrid::CalcCountsRealRow(int ACol, int ARow) const {
  const TGridItem* item = HiddenRowRecord(ARow);
  // A row without a hidden record is on display, so its real index is translated to the displayed
  // one first.
  if (!item) return CalcCountsRow(ACol, DisplRowIndex(ARow));
  // A hidden row answers from its own records: its graphic in column 0, its merge state.
  if (FGroupColumn != -1)
    if (const TCellProperties* p = KeptRecord(*item, 0)) {
      const auto* g = dynamic_cast<const TCellGraphic*>(p->GraphicObject);
      if (g && (g->CellType == ctNode || g->CellType == ctSummary)) return false;
    }
  const TCellProperties* p = KeptRecord(*item, ACol);
  // A cell without a record cannot be merged and counts.
  return !p || p->IsBaseCell;
}

double TAdvStringGrid::ColumnCalc(TColumnCalcType Kind, int ACol, int FromRow, int ToRow, bool RealRows) {
  CalcRange(FromRow, ToRow);
  auto text = [&](int r) { return RealRows ? AllCells(ACol, r) : Cells(ACol, r); };
  auto counted = [&](int r) { return RealRows ? CalcCountsRealRow(ACol, r) : CalcCountsRow(ACol, r); };
  const int rows = ToRow - FromRow + 1;
  switch (Kind) {
    case acSUM:
    case acAVG: {
      // Guards the division. The values 10 and 20 with a third text that is no number average 30 /
      // 3 = 10.
      if (Kind == acAVG && rows <= 0) return 0;
      double sum = 0;
      for (int r = FromRow; r <= ToRow; ++r) {
        if (!counted(r)) continue;
        try {
          sum += TextFloat(text(r));
        } catch (const EAdvGridError&) {
          // A text that is no number is left out of the sum.
        }
      }
      // The average divides by every row of the range, counted or not.
      return Kind == acAVG ? sum / rows : sum;
    }
    case acMIN:
    case acMAX: {
      // Seeded from the first counted value, not from 0.
      bool seeded = false;
      double result = 0;
      for (int r = FromRow; r <= ToRow; ++r) {
        if (!counted(r)) continue;
        double v = 0;
        try {
          v = TextFloat(text(r));
        } catch (const EAdvGridError&) {
          continue;
        }
        // The first value is taken whatever its sign: for -5 and -2 the maximum is -2, where a
        // start at 0 would win. An empty cell reads as 0 and takes part. If no row yields a
        // number, the result stays 0.
        if (!seeded || (Kind == acMAX ? v > result : v < result)) result = v;
        seeded = true;
      }
      return result;
    }
    // Population deviation, divided by the number of rows: 2 and 4 have mean 3 and give the square
    // root of 2 / 2, which is 1. A text that is no number raises EAdvGridError to the caller.
    case acSTDDEV: {
      if (rows <= 0) return 0;
      const double mean = ColumnCalc(acAVG, ACol, FromRow, ToRow, RealRows);
      double s = 0;
      for (int r = FromRow; r <= ToRow; ++r) {
        const double d = TextFloat(text(r)) - mean;
        s += d * d;
      }
      return std::sqrt(s / rows);
    }
    case acDISTINCT: {
      std::set<String> texts;
      // Each row of the range adds its text, an empty one too: "Red", "RED" and an empty cell give
      // 2.
      for (int r = FromRow; r <= ToRow; ++r) texts.insert(FoldCase(text(r)));
      return static_cast<double>(texts.size());
    }
    default: return 0;
  }
}

double TAdvStringGrid::ColumnSum(int ACol, int FromRow, int ToRow) {
  // CalcRealRows sees the caller's ToRow, before ColumnCalc replaces a -1 in its own copies.
  return ColumnCalc(acSUM, ACol, FromRow, ToRow, CalcRealRows(ToRow));
}

double TAdvStringGrid::ColumnAvg(int ACol, int FromRow, int ToRow) {
  return ColumnCalc(acAVG, ACol, FromRow, ToRow, CalcRealRows(ToRow));
}

double TAdvStringGrid::ColumnMin(int ACol, int FromRow, int ToRow) {
  return ColumnCalc(acMIN, ACol, FromRow, ToRow, CalcRealRows(ToRow));
}

double TAdvStringGrid::ColumnMax(int ACol, int FromRow, int ToRow) {
  return ColumnCalc(acMAX, ACol, FromRow, ToRow, CalcRealRows(ToRow));
}

double TAdvStringGrid::ColumnStdDev(int ACol, int FromRow, int ToRow) {
  return ColumnCalc(acSTDDEV, ACol, FromRow, ToRow, CalcRealRows(ToRow));
}

double TAdvStringGrid::ColumnDistinct(int ACol, int FromRow, int ToRow) {
  return ColumnCalc(acDISTINCT, ACol, FromRow, ToRow, CalcRealRows(ToRow));
}
