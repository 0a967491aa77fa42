// Fitting the columns to the client width and the grid's reaction to count changes.
#include "controls/grid/core/AdvStringGrid.h"

#include <algorithm>
#include <cmath>

// Fits columns to the client width, either by sharing the space among all unfixed columns or by
// giving one column the rest. SizeChanged, ColWidthsChanged and UserSizedColumn lead back to
// StretchColumn, and two flags keep its own width changes from starting another stretch. User
// sizing can first scale the other columns or rows by the same factor.
void TAdvStringGrid::StretchColumn(int ACol) {
  if (ACol == -1) ACol = ColCount() - 1;
  if (ACol >= ColCount()) throw EAdvGridError(u"Stretch column index out of range");
  if (ColCount() == 0 || !ColumnSize.Stretch() || FStretching || ACol < 0) return;
  // Both flags are set before the first SetColWidths, since ColWidthsChanged tests them, and are
  // put back after the last.
  FStretching = true;
  FStretchOnWidthChange = false;
  const int client = ClientRect().Width();
  if (ColCount() == 1) {
    SetColWidths(0, client);
  } else if (ColumnSize.StretchAll()) {
    const int first = FixedCols(), last = ColCount() - FixedRightCols();
    const int n = last - first;
    if (n > 0) {
      long long free = client;
      for (int c = 0; c < first; ++c) free -= ColWidths(c);
      for (int c = last; c < ColCount(); ++c) free -= ColWidths(c);
      free = std::max(0LL, free);
      const int each = static_cast<int>(free / n);
      int extra = static_cast<int>(free % n);
      // The remainder goes out one pixel at a time from the left: 103 over 4 columns gives 26, 26,
      // 26, 25.
      for (int c = first; c < last; ++c) SetColWidths(c, each + (extra-- > 0 ? 1 : 0));
    }
  } else {
    long long others = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != ACol) others += ColWidths(c);
    // With no room left, the column falls back to its default width, but only while the grid is
    // not scrolled sideways.
    if (others < client)
      SetColWidths(ACol, static_cast<int>(client - others - 1));
    else if (LeftCol() == FixedCols())
      SetColWidths(ACol, DefaultColWidth());
  }
  FStretchOnWidthChange = true;
  FStretching = false;
  if (FloatingFooter.Visible()) PlaceFooterPanel();
}

void TAdvStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  if (HasParent() && ColumnSize.Stretch()) StretchColumn(ColumnSize.StretchColumn);
  TBaseGrid::SizeChanged(OldColCount, OldRowCount);
}

void TAdvStringGrid::ColWidthsChanged() {
  TBaseGrid::ColWidthsChanged();
  // StretchColumn throws on an index past the last column, so a setting beyond the present count
  // is filtered out here.
  if (FStretchOnWidthChange && !FStretching && HasParent() && ColumnSize.Stretch() &&
      ColumnSize.StretchColumn < ColCount())
    StretchColumn(ColumnSize.StretchColumn);
}

void TAdvStringGrid::UpdateColumnSize(int ACol, int& AWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

void TAdvStringGrid::UpdateAutoColumnSize(int ACol, int& AWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

void TAdvStringGrid::ScaleSizesLike(bool Columns, int Index, int OldSize) {
  if (OldSize <= 0) return;
  // Index already has its new size: from 100 to 150 the factor is 1.5, and a column of 60 becomes
  // 90. An OldSize of 0 would leave no factor.
  const double factor = static_cast<double>(Columns ? ColWidths(Index) : RowHeights(Index)) / OldSize;
  const int from = Columns ? FixedCols() : FixedRows(), to = Columns ? ColCount() : RowCount();
  for (int i = from; i < to; ++i) {
    if (i == Index) continue;
    if (Columns)
      SetColWidths(i, static_cast<int>(std::nearbyint(ColWidths(i) * factor)));
    else
      SetRowHeights(i, static_cast<int>(std::nearbyint(RowHeights(i) * factor)));
  }
}

void TAdvStringGrid::UserSizedColumn(int ACol, int OldSize) {
  if (MouseActions.AllColumnSize) ScaleSizesLike(true, ACol, OldSize);
  if (OnEndColumnSize) OnEndColumnSize(this, ACol);
  // A copy, so that a width changed by the handler can be told from the present one.
  int w = ColWidths(ACol);
  UpdateColumnSize(ACol, w);
  if (w != ColWidths(ACol)) SetColWidths(ACol, std::max(0, w));
  // Runs after scaling and the handler, so the stretch works on the final widths.
  if (FStretchOnWidthChange && ColumnSize.Stretch()) StretchColumn(ColumnSize.StretchColumn);
  InvalidateFooterPanel();
}

void TAdvStringGrid::UserSizedRow(int ARow, int OldSize) {
  if (MouseActions.AllRowSize) ScaleSizesLike(false, ARow, OldSize);
  if (OnEndRowSize) OnEndRowSize(this, ARow);
}
