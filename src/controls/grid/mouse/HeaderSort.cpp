// Sorting by a click on the sort row's header, with the undo-sort cycle and index sorts.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/mouse/CellTargets_p.h"

#include <algorithm>

using namespace gridmouse;

// The check box and radio events come first, so they fire even when the click ends up not sorting.
// After the checks the sort goes one of two ways: through the index list with IndexShow, or by the
// single column in SortSettings.
void TAdvStringGrid::HeaderClickSort(int ACol, int ARow, int X, int Y, TShiftState Shift) {
  TGridMouseState& m = FMouse;
  if (ACol < FixedCols() && !SortSettings.FixedCols) return;
  const int C = RealColIndex(ACol);
  if (TCellGraphic* g = Graphic(*this, C, ARow); g && IsCheckBoxCell(C, ARow) && OnCheckBoxMouseUp)
    OnCheckBoxMouseUp(this, C, ARow, g->CellBoolean);
  if (int index = -1; OnRadioMouseUp && GetRadioIndex(C, ARow, index)) OnRadioMouseUp(this, C, ARow, index);
  bool doSort = true;
  // The flag is good for one click and is used up here.
  if (m.SkipSortOnce) {
    m.SkipSortOnce = false;
    return;
  }
  const TRect R = CellRectEx(ACol, ARow);
  // With the header from 100 to 180, X below 104 or above 176 belongs to column sizing.
  if (ARow == 0 && (Options() & goColSizing) && (X - R.Left < 4 || R.Right - X < 4)) return;
  // A release on a fixed drop-down button or a filter drop-down button does not sort.
  if (X > R.Right - 16 && ((ControlLook.FixedDropDownButton && CanShowFixedDropDown(C)) ||
                           HasFilterDropDown(C)))
    return;
  int pressCol = -1, pressRow = -1;
  MouseToCell(m.PressX, m.PressY, pressCol, pressRow);
  // Both the press and the release must be on the sort row, so a drag in from another row does not
  // sort.
  const bool conditions = ARow == SortSettings.Row() && pressRow == SortSettings.Row() && FixedRows() > 0 &&
                          !(IsCheckBoxCell(C, ARow) && CheckBoxRect(R).Contains(X, Y)) &&
                          SortSettings.Show() && RowCount() > 2 && !m.MoveEnded;
  if (conditions && OnCanSort) OnCanSort(this, C, doSort);
  if (!conditions) return;
  if (!doSort) {
    RepaintCell(ACol, SortSettings.Row());
    return;
  }
  // An open edit belongs to a row position, which may hold another row after the sort.
  MouseEndCellEdit();
  bool restored = false;
  if (SortSettings.IndexShow) {
    TSortIndexList& idx = SortIndexes();
    const bool key = SortSettings.IndexSortKey == ikCtrl ? (Shift & ssCtrl) != 0 : (Shift & ssShift) != 0;
    const int found = idx.FindSortColumn(C);
    const bool initAscending = SortSettings.InitSortDirection == sdAscending;
    // With the key held, the column joins the index or flips its direction there, and the other
    // columns stay.
    if (key) {
      if (found < 0) idx.AddSortColumn(C, initAscending);
      else idx.ToggleSortDirection(C);
    } else if (idx.Count() == 1 && found >= 0) {
      idx.ToggleSortDirection(C);
    } else {
      // Without the key the index shrinks to the clicked column. Only when it was already the sole
      // one does the branch above flip it.
      idx.Clear();
      idx.AddSortColumn(C, initAscending);
    }
    // A grid with node rows (a grouped grid) sorts inside each group.
    if (HasNodes()) SortGroupsByIndexes();
    else SortByIndexes();
    // The first index column stands as the sort column for OnClickSort.
    SortSettings.Column = idx.Count() == 0 ? -1 : idx.SortColumns(0);
  } else {
    if (SortSettings.Column == C) {
      const TSortDirection before = SortSettings.Direction;
      // With UndoSort and an ascending start, the first click sorts ascending, the second
      // descending, and the third restores the unsorted order. Column is then -1, so a fourth
      // click starts again with ascending.
      if (before != SortSettings.InitSortDirection && SortSettings.UndoSort) {
        RestoreUnsortedOrder();
        SortSettings.Column = -1;
        SortSettings.Direction = SortSettings.InitSortDirection;
        restored = true;
      } else {
        SortSettings.Direction = before == sdAscending ? sdDescending : sdAscending;
      }
    } else {
      SortSettings.Direction = SortSettings.InitSortDirection;
      SortSettings.Column = C;
    }
    // Taken before the sort so that KeepHorizScroll can put the horizontal position back
    // afterwards.
    const int left = LeftCol();
    if (!restored) {
      if (HasNodes()) SortGroups();
      else ApplySort();
    }
    if (Navigation.KeepHorizScroll && (Options() & goRowSelect)) SetLeftCol(left);
  }
  if (OnClickSort) OnClickSort(this, SortSettings.Column);
}
