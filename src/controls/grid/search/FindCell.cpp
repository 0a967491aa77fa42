// Finding cells by text: the scan over a range in row or column order, the test of one cell,
// and the prefix search in the sort column that typing in a sorted grid uses.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"

#include <algorithm>

namespace {

// The scan's range and order: cells are numbered along the order, the inner index running
// fastest; Inner is the column in row order and the row in column order.
struct TFindRange {
  int C1, C2, R1, R2;
  bool RowOrder;
  int InnerCount() const { return RowOrder ? C2 - C1 + 1 : R2 - R1 + 1; }
  int OuterCount() const { return RowOrder ? R2 - R1 + 1 : C2 - C1 + 1; }
  long long Count() const { return static_cast<long long>(InnerCount()) * OuterCount(); }
  long long IndexOf(int C, int R) const {
    C = std::clamp(C, C1, C2);
    R = std::clamp(R, R1, R2);
    return RowOrder ? static_cast<long long>(R - R1) * InnerCount() + (C - C1)
                    : static_cast<long long>(C - C1) * InnerCount() + (R - R1);
  }
  TPoint CellAt(long long Index) const {
    const int outer = static_cast<int>(Index / InnerCount()), inner = static_cast<int>(Index % InnerCount());
    return RowOrder ? TPoint{C1 + inner, R1 + outer} : TPoint{C1 + outer, R1 + inner};
  }
};

}  // namespace

TPoint TAdvStringGrid::FindCell(const TPoint& From, const String& Text, TFindOptions Options) {
  if (From.X == -1 && From.Y == -1) DoOperationProgress(0, -1);
  BeginUpdate();
  TPoint found;
  try {
    found = FindCellLoop(From, Text, Options);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (Options & fnAutoGoto) {
    // Keep the found row clear of the floating footer's rows.
    const int f = FloatingFooter.Visible() ? 2 : 0;
    if (Row() > TopRow() + VisibleRowCount() - f - 2 && RowCount() > VisibleRowCount() + FixedRows())
      SetTopRow(TopRow() + f + 1);
  }
  DoOperationProgress(found.X == -1 && found.Y == -1 ? 2 : 4, -1);
  return found;
}

TPoint TAdvStringGrid::FindCellLoop(const TPoint& From, const String& Text, TFindOptions Options) {
  const TPoint none{-1, -1};
  FFindOptions = Options;
  FFindFound = true;
  FFindText = (Options & fnMatchCase) ? Text : AnsiUpperCase(Text);
  if (ColCount() == FixedCols() || ColCount() == 0 || RowCount() + NumHiddenRows() == FixedRows() ||
      RowCount() == 0)
    return none;
  const bool hiddenCols = Options & fnIncludeHiddenColumns, hiddenRows = Options & fnIncludeHiddenRows;
  TFindRange r{};
  if (Options & fnIncludeFixed) {
    r = {0, ColCount() - 1, 0, RowCount() - 1, false};
  } else {
    r = {FixedCols(), ColCount() - FixedRightCols() - 1, FixedRows(), RowCount() - FixedFooters() - 1, false};
  }
  if (Options & fnSelectedCells) {
    const TGridRect sel = Selection();
    r = {sel.Left, sel.Right, sel.Top, sel.Bottom, false};
  }
  if (hiddenCols) r.C2 += NumHiddenColumns();
  if (hiddenRows) r.R2 += NumHiddenRows();
  r.RowOrder = Options & fnDirectionLeftRight;
  // The restrictions narrow the range to one row or column, given as the scan sees them.
  const int currentRow = hiddenRows ? RealRowIndex(Row()) : Row();
  const int currentCol = hiddenCols ? DisplayColToRealCol(Col()) : Col();
  if (Options & fnFindInCurrentRow) r.R1 = r.R2 = currentRow;
  if (Options & fnFindInPresetRow) r.R1 = r.R2 = FindSearchRow;
  if (Options & fnFindInCurrentCol) r.C1 = r.C2 = currentCol;
  if (Options & fnFindInPresetCol) r.C1 = r.C2 = FindSearchCol;
  if (r.C2 < r.C1 || r.R2 < r.R1 || r.C1 < 0 || r.R1 < 0) {
    FFindFound = false;
    return none;
  }
  const bool backward = Options & fnBackward;
  const long long count = r.Count();
  long long i;
  if (From.X == -1 && From.Y == -1) {
    i = backward ? count - 1 : 0;
  } else {
    i = r.IndexOf(From.X, From.Y) + (backward ? -1 : 1);
    if (i < 0 || i >= count) i = backward ? count - 1 : 0;
  }
  const TIntList& excluded = ExcludedSortColumns();
  for (; i >= 0 && i < count; i += backward ? -1 : 1) {
    const TPoint cell = r.CellAt(i);
    if (r.RowOrder && excluded.IndexOf(hiddenCols ? cell.X : DisplayColToRealCol(cell.X)) >= 0) continue;
    DoOperationProgress(1, cell.Y);
    if (!MatchFindCell(cell.X, cell.Y)) continue;
    if (Options & fnAutoGoto) {
      int row = cell.Y;
      if (hiddenRows) {
        // A match in a contracted node's row opens the node first.
        if (NumHiddenRows() > 0 && IsHiddenRow(row) && FNodeCount > 0) {
          const int d = DisplRowIndex(row) - 1;
          if (d >= 0 && IsNode(d)) ExpandNode(RealRowIndex(d));
        }
        row = DisplRowIndex(row);
      }
      const int col = hiddenCols ? RealColToDisplayCol(cell.X) : cell.X;
      if (MouseActions.DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(row, true);
        SetRow(row);
      } else {
        SetRow(row);
        SetCol(col);
      }
    }
    return cell;
  }
  FFindFound = false;
  return none;
}

bool TAdvStringGrid::MatchFindCell(int ACol, int ARow) {
  const int col = (FFindOptions & fnIncludeHiddenColumns) ? ACol : DisplayColToRealCol(ACol);
  String text = (FFindOptions & fnIncludeHiddenRows) ? AllCells(col, ARow) : Cells(col, ARow);
  if (FFindOptions & fnIgnoreHTMLTags) text = HtmlToPlainTextEx(text);
  const bool matchCase = FFindOptions & fnMatchCase;
  if (!matchCase) text = AnsiUpperCase(text);
  // Two double quotes stand for an empty cell.
  if (FFindText == u"\"\"") return text.empty();
  if (FFindOptions & fnMatchRegular) {
    try {
      return MatchFilterExpression(FFindText, text, matchCase);
    } catch (const Exception&) {
      // An expression the matcher cannot evaluate matches nothing.
      return false;
    }
  }
  const std::size_t p = text.find(FFindText);
  if (p == String::npos) return false;
  if ((FFindOptions & fnMatchStart) && p != 0) return false;
  if ((FFindOptions & fnMatchFull) && text != FFindText) return false;
  return true;
}

int TAdvStringGrid::FindSortColumnPrefix(const String& Prefix) {
  if (RowCount() < 2) return -1;
  int key = SortSettings.Column;
  if (!SortSettings.Show()) key = FixedCols();
  else if (SortSettings.IndexShow) key = SortIndexes().Count() > 0 ? SortIndexes().SortColumns(0) : FixedCols();
  if (key == -1) return -1;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const String text = AnsiUpperCase(HtmlToPlainTextEx(Cells(key, r)));
    if (text.compare(0, Prefix.size(), Prefix) == 0 && text.size() >= Prefix.size()) return r;
  }
  return -1;
}
