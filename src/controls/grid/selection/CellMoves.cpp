// Column and row moves that take the controls placed in cells along, block moves of rows, and
// small cell queries.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

namespace {
// The new index of a control's column (row) after a move of FromIndex to ToIndex.
int MovedIndex(int Index, int FromIndex, int ToIndex) {
  // Moving 2 to 5 sends 2 to 5 and shifts 3, 4, 5 down to 2, 3, 4. Moving 5 to 2 sends 5 to 2 and
  // shifts 2, 3, 4 up to 3, 4, 5. Indexes outside the span stay.
  if (Index == FromIndex) return ToIndex;
  if (ToIndex < FromIndex && Index >= ToIndex && Index < FromIndex) return Index + 1;
  if (ToIndex > FromIndex && Index > FromIndex && Index <= ToIndex) return Index - 1;
  return Index;
}
}  // namespace

// The controls keep their column in ControlList, apart from the cells, so each X is renumbered
// after the move.
void TAdvStringGrid::ColumnMovedEx(int FromIndex, int ToIndex) {
  MoveColumn(FromIndex, ToIndex);
  for (int i = 0; i < ControlList.Count(); ++i) {
    TControlItem& item = ControlList.Control(i);
    item.X = MovedIndex(item.X, FromIndex, ToIndex);
  }
}

void TAdvStringGrid::RowMovedEx(int FromIndex, int ToIndex) {
  MoveRow(FromIndex, ToIndex);
  for (int i = 0; i < ControlList.Count(); ++i) {
    TControlItem& item = ControlList.Control(i);
    item.Y = MovedIndex(item.Y, FromIndex, ToIndex);
  }
}

void TAdvStringGrid::MoveRowBlock(int FromIndex, int ToIndex, int Count) {
  if (FromIndex == ToIndex || Count <= 0) return;
  // A target beyond the block's end is lowered by Count: rows 2 to 4 with ToIndex 8 land on 5 to
  // 7.
  if (FromIndex + Count < ToIndex) ToIndex -= Count;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex + Count > RowCount() || ToIndex + Count > RowCount()) return;
  TFooterCalcHold footer(*this);
  // Going down, each move pulls the next row of the block up to FromIndex, so the source stays the
  // same. Going up, the rows not yet moved keep their places, so source and target advance
  // together.
  if (ToIndex > FromIndex)
    for (int k = 0; k < Count; ++k) MoveRow(FromIndex, ToIndex + Count - 1);
  else
    for (int k = 0; k < Count; ++k) MoveRow(FromIndex + k, ToIndex + k);
  footer.Release();
}

bool TAdvStringGrid::GetRotatedCellAngle(int ACol, int ARow, int& Angle) const {
  TObject* g = GraphicObjects(ACol, ARow);
  // The exact class name is what makes the cast below valid. Angle is left untouched whenever the
  // answer is false.
  if (!g || g->ClassName() != u"TCellGraphic") return false;
  auto* graphic = static_cast<TCellGraphic*>(g);
  if (graphic->CellType != ctRotated) return false;
  Angle = graphic->CellAngle;
  return true;
}

// A grid without text gives all zeros, the same as text in cell 0,0 alone.
void TAdvStringGrid::GetTextRange(TGridRect& Rect) {
  bool any = false;
  Rect = {0, 0, 0, 0};
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      if (Cells(c, r).empty()) continue;
      if (!any) {
        // The first cell found seeds all four sides; starting from zeros would pin Left and Top to
        // 0.
        Rect = {c, r, c, r};
        any = true;
      }
      Rect.Left = std::min(Rect.Left, c);
      Rect.Right = std::max(Rect.Right, c);
      Rect.Top = std::min(Rect.Top, r);
      Rect.Bottom = std::max(Rect.Bottom, r);
    }
}
