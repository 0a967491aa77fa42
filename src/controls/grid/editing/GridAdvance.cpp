// Advancing to the next cell after an edit, the grid's typed-key stage (Escape, Enter, the
// look-up in the sorted column) and the move between a cell's HTML form controls.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/GridHtmlText.h"

#include <utility>

// Picks the cell to go to after an edit, moves the selection there and may open its editor; also
// handles the typed keys that start such a move or look up a row. Each pass of the loop works out
// one candidate from the advance direction. An editable candidate goes to the handlers, which can
// veto it; a read-only one is selected or becomes the start of the next pass. FEditState carries
// the origin cell and the Advancing flag meanwhile. HandleKeyPress calls in for Enter when the
// grid itself lacks the focus or the cell is a control cell.
void TAdvStringGrid::AdvanceToNextCell(int ACol, int ARow, bool Force, bool AutoEdit, bool Forward,
                                       bool Retry, bool ShowEdit) {
  TGridEditState& e = FEditState;
  const int lastRow = RowCount() - FixedFooters() - 1;
  const int lastCol = ColCount() - FixedRightCols() - 1;
  // Read-only cells are stepped over in a loop that ends when it comes back where it began.
  const long long limit = static_cast<long long>(ColCount()) * RowCount() + 1;
  const int startCol = ACol, startRow = ARow;
  for (long long step = 0; step < limit; ++step) {
    if (!Navigation.AdvanceOnEnter && !Force) return;
    if (MouseActions.RangeSelectAndEdit && !(Options() & goEditing)) SetOptions(Options() | goEditing);
    // The origin is recorded on the first pass only, since Retry is set before going round again.
    // The handlers below are thus told the cell that was left, not the last read-only cell stepped
    // over.
    if (!Retry) {
      e.AdvanceOriginCol = ACol;
      e.AdvanceOriginRow = ARow;
    }
    e.StartChar = 0;
    const TGridSpan span = GetCellSpan(RealColIndex(ACol), ARow);
    const TAdvanceDirection dir = Navigation.AdvanceDirection();
    if (Forward) {
      if (dir == adLeftRight || dir == adLeftRightInRow) {
        // span.X counts the extra columns a merged cell covers, so column 2 with span.X 1 goes on
        // to column 4. With 6 columns and none fixed at the right, 4 moves to 5, while 5 fails the
        // test and wraps.
        if (ACol + span.X < ColCount() - VisibleFixedRightCols() - 1) {
          ACol += span.X + 1;
        } else if (dir == adLeftRightInRow) {
          if (!Navigation.AdvanceOnEnterLoop) return;
          ACol = FirstDataCol();
        } else if (ARow < lastRow) {
          ++ARow;
          ACol = FirstDataCol();
        } else if (Navigation.AdvanceInsert()) {
          bool canAdd = true;
          if (OnCanAddRow) OnCanAddRow(this, canAdd);
          // Set before the veto is looked at: when adding is refused, ARow stays and the move goes
          // to the first data cell of the same row.
          ACol = FirstDataCol();
          if (canAdd) {
            SetRowCount(RowCount() + 1);
            ++ARow;
            if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
            bool any = false;
            // A new row without an editable cell ends the advance here with the selection unmoved;
            // stepping over its read-only cells could otherwise reach its end and add yet another
            // row.
            for (int c = FixedCols(); c < ColCount() && !any; ++c) any = CellCanEdit(RealColIndex(c), ARow);
            if (!any) return;
          }
        } else {
          if (!Navigation.AdvanceOnEnterLoop) return;
          ACol = FirstDataCol();
          ARow = FixedRows();
        }
      } else {
        if (ARow < lastRow) {
          ++ARow;
        } else if (dir == adTopBottomInCol) {
          ARow = FixedRows();
        } else if (ACol < lastCol) {
          ARow = FixedRows();
          ++ACol;
          if (ACol >= ColCount()) ACol = FirstDataCol();
        } else if (Navigation.AdvanceInsert()) {
          SetColCount(ColCount() + 1);
          ACol += span.X + 1;
          ARow = FixedRows();
          if (OnAutoInsertCol) OnAutoInsertCol(this, ColCount() - FixedRightCols() - 1);
        } else {
          ACol = FirstDataCol();
          ARow = FixedRows();
        }
        Invalidate();
      }
    } else if (dir == adLeftRight) {
      if (ACol > FirstDataCol()) {
        --ACol;
      } else {
        ACol = lastCol;
        // Going back from the first data column lands on the last column of the row above, and
        // from the first data row on the last row.
        ARow = ARow > FixedRows() ? ARow - 1 : lastRow;
      }
    } else if (dir == adTopBottom) {
      if (ARow > FixedRows()) {
        --ARow;
      } else {
        ARow = lastRow;
        ACol = ACol > FirstDataCol() ? ACol - 1 : lastCol;
      }
    } else {
      return;
    }

    bool canEdit = true;
    CanEditCell(RealColIndex(ACol), ARow, canEdit);
    if (canEdit) {
      bool allow = true;
      int newRow = ARow, newCol = ACol;
      if (OnAutoAdvance) OnAutoAdvance(this, e.AdvanceOriginRow, e.AdvanceOriginCol, newRow, newCol, allow);
      if (allow && OnCellChanging) OnCellChanging(this, e.AdvanceOriginRow, e.AdvanceOriginCol, newRow, newCol, allow);
      // The former value is put back on both paths, not plain false, so an advance nested in
      // another leaves the outer one's flag up.
      const bool old = std::exchange(e.Advancing, true);
      try {
        if (allow) {
          SetCol(newCol);
          SetRow(newRow);
        } else {
          CanSelectCell(startCol, startRow);
        }
      } catch (...) {
        e.Advancing = old;
        throw;
      }
      e.Advancing = old;
      break;
    }
    // Without skipping, the read-only cell itself is selected. With skipping, the search stops
    // once it is back at the start cell, which happens when no other cell on the way round is
    // editable.
    if (!Navigation.AdvanceSkipReadOnlyCells || (ACol == startCol && ARow == startRow)) {
      SetCol(ACol);
      SetRow(ARow);
      break;
    }
    Retry = true;
  }
  if (!ShowEdit) return;
  if ((AutoEdit && Navigation.AdvanceAutoEdit) || IsControlCell(GetRealCol(), Row())) {
    if (!CellCanEdit(GetRealCol(), Row())) return;
    ShowEditor();
  }
  if (MouseActions.DisjunctRowSelect()) {
    ClearRowSelect();
    SetRowSelect(Row(), true);
  }
}

void TAdvStringGrid::HandleKeyPress(char16_t& Key) {
  TGridEditState& e = FEditState;
  if (Key == VK_ESCAPE) {
    if ((Options() & goEditing) && e.EditorActive) RestoreEditStartText();
    if (OnKeyPress) OnKeyPress(this, Key);
    return;
  }
  const int a = GetRealCol();
  if (Key == VK_RETURN && !Navigation.AdvanceOnEnter && !CellCanEdit(a, Row())) {
    if (OnKeyPress) OnKeyPress(this, Key);
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && (!Focused() || IsControlCell(a, Row()))) {
    // AutoEdit is false here, so an editor opens only if the new cell is a control cell and one
    // was active before the move. Force is false too, so nothing moves while AdvanceOnEnter is
    // off.
    AdvanceToNextCell(Col(), Row(), false, false, true, false, e.EditorActive);
    if (!Navigation.AdvanceAutoEdit) {
      if (OnKeyPress) OnKeyPress(this, Key);
      Key = 0;
      return;
    }
    if (IsControlCell(a, Row())) {
      if (OnKeyPress) OnKeyPress(this, Key);
      if (Navigation.AdvanceOnEnter) BeginCellEdit();
      return;
    }
  }
  if (!(Options() & goEditing) && Navigation.AutoGotoWhenSorted) {
    if (Navigation.AutoGotoIncremental) {
      if (Key == VK_BACK) {
        if (!e.LookupText.empty()) e.LookupText.pop_back();
      } else {
        e.LookupText += Key;
      }
      e.LookupIdle = 0;
    } else {
      e.LookupText = String(1, Key);
    }
    // Typing S then M looks up "S" and then "SM" in incremental mode, but "S" and then "M"
    // otherwise. A miss empties the text, so the next key starts a new prefix.
    const int r = FindSortColumnPrefix(AnsiUpperCase(e.LookupText));
    if (r < 0) e.LookupText.clear();
    else SetRow(r);
  }
  TBaseGrid::KeyPress(Key);
}

void TAdvStringGrid::FocusNextCellControl(int, int, const String&) {
  // The form-control editors that open over a cell's next control are the mouse part's; until
  // they are there the grid keeps the focus.
  SetFocus();
}
