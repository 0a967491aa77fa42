// The string grid's keys while the grid itself has the focus: navigation with the Home/End
// policies, Tab moves, Enter and F2, clipboard keys, row insertion and deletion, select-all, and
// typed characters that start an edit.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/FlagScope.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/grid/unit/GridUnit.h"

#include <algorithm>
#include <utility>

namespace {
// Function key codes are consecutive in the Windows virtual-key table, so F2 is the code after
// VK_F1.
constexpr TKey kF2 = VK_F1 + 1;

// The keys after which KeyDown brings the disjunct row and column selection into line with the new
// position. Tab and Enter are not among them.
bool IsNavigationKey(TKey Key) {
  return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_LEFT ||
         Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
}

// A selection can run backwards from its anchor: Shift+Home in HomeEndKey stores {5, 3, 1, 3} when
// the current cell is column 5 of row 3. Here it becomes {1, 3, 5, 3}, which loops over a range
// and the selection event can use directly.
TGridRect Ordered(const TGridRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

// The text is upper-cased before the search, so the tag is found however it is written. Text that
// is not of type 1 never counts, even if it contains the same letters.
bool HtmlControlText(const String& Text, bool EnableHTML) {
  return GetTextType(Text, EnableHTML) == 1 && AnsiUpperCase(Text).find(u"<CONTROL") != String::npos;
}

}  // namespace

// --- small queries ---

int TAdvStringGrid::FirstDataCol() { return FixedCols() == 0 && HasNodes() ? 1 : FixedCols(); }

// With no hidden columns the configured count holds. Otherwise the last FixedRightCols real
// columns are tested one by one: of 10 real columns with 2 fixed on the right, 8 and 9 are asked,
// and if 9 is hidden the result is 1.
int TAdvStringGrid::VisibleFixedRightCols() {
  const int all = GetAllColCount();
  if (all == ColCount()) return FixedRightCols();
  int n = 0;
  for (int c = all - FixedRightCols(); c < all; ++c)
    if (ColumnVisible(c)) ++n;
  return n;
}

bool TAdvStringGrid::IsLastDataRow() { return Row() + 1 == RowCount() - FixedFooters(); }

void TAdvStringGrid::MoveToFirstRow() { SetRow(FixedRows()); }

// While editing is on, or remembered as on, read-only cells refuse the Tab; otherwise fixed cells
// alone do. OnSelectCell is asked last and can overturn either answer. The Tab walk calls this for
// cells it may pass over, so the event does not mean that the cell becomes current.
bool TAdvStringGrid::CanTabToCell(int ACol, int ARow) {
  bool result;
  if ((Options() & goEditing) || FEditState.RememberedGoEditing)
    result = CellCanEdit(DisplayColToRealCol(ACol), ARow);
  else
    result = !IsFixedCell(ACol, ARow);
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, result);
  return result;
}

// Returns -1 when no cell of the row takes the Tab; callers must test for it before using the
// result as a column. The scan can raise OnSelectCell once per column.
int TAdvStringGrid::FirstTabCol(int ARow) {
  for (int c = 0; c < ColCount(); ++c)
    if (CanTabToCell(c, ARow)) return c;
  return -1;
}

int TAdvStringGrid::LastTabCol(int ARow) {
  for (int c = ColCount() - 1; c >= 0; --c)
    if (CanTabToCell(c, ARow)) return c;
  return -1;
}

void TAdvStringGrid::AppendRowAtEnd() {
  bool allow = true;
  // The handler is asked before the row count changes, so a refusal leaves the grid untouched.
  if (OnCanAddRow) OnCanAddRow(this, allow);
  if (!allow) return;
  SetRowCount(RowCount() + 1);
  const int last = RowCount() - 1;
  for (int c = 0; c < GetAllColCount(); ++c) {
    SetCells(c, last, String());
    SetObjects(c, last, nullptr);
  }
  if (FixedFooters() > 0) SetRow(Row() + 1);
  // The event gets the last data row, not the last row of the grid: with 11 rows after the append
  // and 1 footer it reports row 9.
  if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
}

// --- WM_KEYDOWN ---

bool TAdvStringGrid::HomeEndKey(TKey Key, TShiftState Shift, int Row0, int L0) {
  // Returns true when the key has been dealt with, OnKeyDown included, so KeyDown stops there.
  // False hands the key on to the rest of KeyDown. Row0 and L0 are the row and left column from
  // before any move.
  const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift;
  const THomeEndAction how = Navigation.HomeEndKey;
  // A grid reduced to its one fixed row has no data row to move to; most branches then decline the
  // key.
  const bool onlyFixed = FixedRowAlways && RowCount() == 1;
  auto fire = [&] {
    if (!OnKeyDown) return;
    // The handler works on a copy, so a key it changes or clears has no effect on the caller.
    TKey k = Key;
    OnKeyDown(this, k, Shift);
  };
  // Without Shift the old set of rows is dropped and replaced by the current selection. With Shift
  // the range from the starting row is selected first, and then added to the rows already marked.
  auto disjunct = [&](const TGridRect& range) {
    if (MouseActions.DisjunctRowSelect() && !shift) {
      ClearRowSelect();
      SelectionToRowSelect(false);
    }
    if (shift) {
      SetSelection(range);
      if (MouseActions.DisjunctRowSelect()) SelectionToRowSelect(false);
    }
  };
  // Changing the row can scroll the grid sideways. With row selection and KeepHorizScroll the left
  // column is put back to L0 under the update lock.
  auto restoreScroll = [&] {
    if ((Options() & goRowSelect) && Navigation.KeepHorizScroll) {
      LockUpdate();
      SetLeftCol(L0);
      ClearUpdateLock();
    }
  };
  auto toBase = [&] { MoveToBaseCell(); };
  if (Key == VK_HOME && !ctrl) {
    if (how == heFirstLastCell) {
      MoveToCell(FixedCols(), FixedRows());
      toBase();
      fire();
      return true;
    }
    if (how == heFirstLastRow) {
      if (onlyFixed) return false;
      SetRow(FixedRows());
      toBase();
      // The range starts at Row0 and ends at the first data row, so Top can be larger than Bottom.
      // The starting row stays the anchor.
      disjunct(TGridRect{0, Row0, ColCount() - 1, FixedRows()});
      fire();
      restoreScroll();
      return true;
    }
    if (!(Options() & goRowSelect)) {
      if (onlyFixed) return false;
      if (shift) {
        SetSelection(TGridRect{Col(), Row(), FixedCols(), Row()});
        RepaintRow(Row());
      } else {
        const int c = FirstTabCol(Row());
        if (c >= 0) SetCol(c);
        toBase();
        SetLeftCol(FirstDataCol());
      }
      fire();
      return true;
    }
    return false;
  }
  if (Key == VK_HOME && ctrl && how == heFirstLastColumn) {
    SetRow(FixedRows());
    const int c = FirstTabCol(Row());
    if (c >= 0) SetCol(c);
    toBase();
    SetLeftCol(FirstDataCol());
    fire();
    return true;
  }
  if (Key == VK_END && !ctrl) {
    if (how == heFirstLastCell) {
      MoveToCell(ColCount() - 1, RowCount() - 1);
      toBase();
      fire();
      return true;
    }
    if (how == heFirstLastRow) {
      if (onlyFixed) return false;
      SetRow(RowCount() - 1 - FixedFooters());
      // With footers the view is scrolled so that the last rows show as well: 100 rows with 20
      // visible give top row 80. The lower bound keeps a short grid from scrolling into its fixed
      // rows.
      if (FixedFooters() >= 1) SetTopRow(std::max(FixedRows(), RowCount() - VisibleRowCount()));
      toBase();
      disjunct(TGridRect{0, Row0, ColCount() - 1, Row()});
      fire();
      restoreScroll();
      return true;
    }
    if (!(Options() & goRowSelect)) {
      if (onlyFixed) return false;
      if (shift) {
        SetSelection(TGridRect{Col(), Row(), ColCount() - 1 - FixedRightCols(), Row()});
        RepaintRow(Row());
      } else {
        SetCol(ColCount() - 1);
        toBase();
        // Scrolls as far right as needed to show the last column: 30 columns with 8 visible give
        // left column 22, but never less than the fixed columns.
        SetLeftCol(std::max(FixedCols(), ColCount() - VisibleColCount()));
      }
      fire();
      return true;
    }
  }
  return false;
}

// Returns true as soon as the neighbouring cell in the key's direction is fixed, even if no free
// cell lies beyond it and nothing moves. The caller then clears the key, which keeps the grid's
// own handling from stepping onto the fixed cell.
bool TAdvStringGrid::SkipFixedCells(TKey Key) {
  const int rightEnd = ColCount() - FixedRightCols();
  const int bottomEnd = RowCount() - FixedFooters();
  const bool rowSel = Options() & goRowSelect;
  auto fixed = [this](int c, int r) {
    bool f = false;
    IsFixedCellEvent(RealColIndex(c), r, f);
    return f;
  };
  const int col = Col(), row = Row();
  bool fired = false;
  // From column 6 with 5 and 4 fixed, c runs down to 4, the last fixed cell of the block, and the
  // move goes to column 3. If the block reaches the fixed columns, the current cell stays.
  auto lower = [&] {
    if (!(col > FixedCols() && fixed(col - 1, row))) return;
    fired = true;
    int c = col;
    while (c - 1 >= FixedCols() && fixed(c - 1, row)) --c;
    if (c - 1 >= FixedCols() && !fixed(c - 1, row)) SetCol(c - 1);
  };
  auto higher = [&] {
    if (!(col + 1 < rightEnd && fixed(col + 1, row))) return;
    fired = true;
    int c = col;
    while (c + 1 < rightEnd && fixed(c + 1, row)) ++c;
    if (c + 1 < rightEnd && !fixed(c + 1, row)) SetCol(c + 1);
  };
  if (Key == VK_LEFT) lower();
  if (Key == VK_UP && row > FixedRows() && fixed(col, row - 1)) {
    fired = true;
    // With row selection the loop does not run: the move is one row up, whether or not the cell in
    // this column is fixed.
    int r = row;
    while (r - 1 >= FixedRows() && fixed(col, r - 1) && !rowSel) --r;
    if (r - 1 >= FixedRows() && (rowSel || !fixed(col, r - 1))) SetRow(r - 1);
  }
  if (Key == VK_RIGHT) higher();
  if (Key == VK_DOWN && row < bottomEnd && row + 1 < RowCount() && fixed(col, row + 1)) {
    fired = true;
    int r = row;
    while (r + 1 < bottomEnd && fixed(col, r + 1) && !rowSel) ++r;
    if (r + 1 < bottomEnd && (rowSel || !fixed(col, r + 1))) SetRow(r + 1);
  }
  return fired;
}

// The stages run in a fixed order: cases that consume the key, then the grid's own movement in
// HandleKeyDown, then clipboard, insertion, deletion and selection, which work on the position
// after the move. A stage that consumes the key calls fire itself, because the grid's key-down
// stage, which it skips, will not see the key.
void TAdvStringGrid::KeyDown(TKey& Key, TShiftState Shift) {
  // A key ends middle-button panning.
  EndPanning();
  TGridEditState& e = FEditState;
  // Key can be cleared or changed on the way. The stages after the movement test key0, the key as
  // it was pressed.
  const TKey key0 = Key;
  e.LastKeyDown = Key;
  e.LastShift = Shift;
  const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift, alt = Shift & ssAlt;
  const int L0 = LeftCol();
  // The selection before the key, compared again at the end and in HandleKeyUp to decide whether
  // the selection event is due.
  e.KeySelection = Selection();
  const int Col0 = Col(), Row0 = Row();
  const int rc = DisplayColToRealCol(Col());
  // Moving by rows in row-select mode could scroll the view back to the left. This marks the keys
  // after which the left column must be restored.
  const bool keepScroll = (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) &&
                          (Options() & goRowSelect) && LeftCol() != FixedCols() &&
                          Navigation.KeepHorizScroll;
  auto fire = [&] {
    if (!OnKeyDown) return;
    TKey k = Key;
    OnKeyDown(this, k, Shift);
  };
  const bool enterOrF2 = Key == VK_RETURN || Key == kF2;

  // Scrolling only.
  if (Navigation.MoveScrollOnly &&
      (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP ||
       Key == VK_DOWN)) {
    const int vis = VisibleRowCount();
    switch (Key) {
      case VK_PRIOR:
        // Near the top the page is cut short: with 1 fixed row and 10 visible rows, top row 8 goes
        // to 1, while top row 25 goes to 15.
        SetTopRow(vis + FixedRows() >= TopRow() ? FixedRows() : TopRow() - vis);
        break;
      case VK_NEXT:
        if (TopRow() + vis < RowCount()) SetTopRow(TopRow() + vis);
        break;
      case VK_HOME: SetTopRow(FixedRows()); break;
      case VK_END: SetTopRow(std::max(FixedRows(), RowCount() - vis)); break;
      case VK_UP:
        if (TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
        break;
      default:
        if (TopRow() + vis < RowCount()) SetTopRow(TopRow() + 1);
        break;
    }
    return;
  }
  // Enter and F2 switching editing on.
  if (MouseActions.EditOnDblClickOnly() && enterOrF2 && !(Options() & goEditing)) {
    bool passed;
    {
      // Editing is still off here, so the cell is asked with RangeSelectAndEdit raised. The flag
      // goes back to its old value right after the question.
      const bool old = std::exchange(MouseActions.RangeSelectAndEdit, true);
      passed = CellCanEdit(rc, Row());
      MouseActions.RangeSelectAndEdit = old;
    }
    if (passed) SetOptions(Options() | goEditing);
  }
  // Not reached with goEditing set, so if the step above has just switched editing on, the editor
  // is left to the later stages.
  if (MouseActions.RangeSelectAndEdit && !(Options() & goEditing) && enterOrF2) {
    if (CellCanEdit(rc, Row())) {
      SetOptions(Options() | goEditing);
      BeginCellEdit();
    } else {
      // The application still sees the key, but clearing it stops further handling.
      fire();
      Key = 0;
      return;
    }
  }
  if (Key == 'F' && ctrl && SearchFooter.Visible()) FocusSearchEdit();
  // Enter and F2 on a cell that cannot be edited.
  if (enterOrF2) {
    if ((Options() & goEditing) && !CellCanEdit(rc, Row())) {
      fire();
      Key = 0;
      return;
    }
    if (HtmlControlText(Cells(Col(), Row()), EnableHTML)) return;
  }
  // Covers Enter while goEditing is off; the test above has already dealt with the case where it
  // is on.
  if (Key == VK_RETURN && !CellCanEdit(rc, Row())) {
    fire();
    Key = 0;
    return;
  }
  // Control cells.
  if ((Key == VK_RETURN || Key == VK_SPACE) && IsControlCell(rc, Row())) {
    // The current mode gives the starting answer, which QueryCanEditCell may then change for this
    // cell.
    bool allowed = (Options() & goEditing) || MouseActions.RangeSelectAndEdit;
    QueryCanEditCell(rc, Row(), allowed);
    // In a merged area the graphic belongs to the base cell, so it is looked up there and not at
    // the current cell.
    const TGridCoord b = GetBaseCell(rc, Row());
    const auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(b.X, b.Y));
    const TCellType kind = g ? g->CellType : ctNone;
    const bool checkBox = kind == ctCheckBox || kind == ctDataCheckBox || kind == ctVirtCheckBox ||
                          kind == ctRowCheckBox || kind == ctTriStateCheckBox;
    // Always-active check boxes and radio cells answer Space in cells that may not be edited.
    if (Key == VK_SPACE && checkBox && (allowed || ControlLook.CheckAlwaysActive) &&
        ToggleCheckBox(rc, Row(), true)) {
      SetRowModified(Row(), true);
      RepaintCell(0, Row());
      // The state is read back after the toggle, so the handler receives the new value.
      bool state = false;
      GetCheckBoxState(rc, Row(), state);
      if (OnCheckBoxClick) OnCheckBoxClick(this, rc, Row(), state);
    }
    if (Key == VK_SPACE && kind == ctRadio && (allowed || ControlLook.RadioAlwaysActive) &&
        CycleCellRadio(rc, Row(), true)) {
      int index = -1;
      GetRadioIndex(rc, Row(), index);
      if (OnRadioClick) OnRadioClick(this, rc, Row(), index);
    }
    // The button is selected before the handler is tested for, so the choice takes effect even
    // when no OnRadioButtonClick is assigned.
    if (Key == VK_SPACE && kind == ctRadioButton && allowed &&
        SelectColumnRadioButton(rc, Row()) && OnRadioButtonClick)
      OnRadioButtonClick(this, rc, Row());
    if (allowed && kind == ctButton) CellButtonClick(Col(), Row());
    RepaintCell(Col(), Row());
  }
  if ((Key == VK_HOME || Key == VK_END) && HomeEndKey(Key, Shift, Row0, L0)) return;
  // On a node row whose cell spans the row (a merged group header), Right unfolds the node and
  // Left folds it.
  const bool nodeRow = IsNode(Row());
  if (nodeRow && (Key == VK_LEFT || Key == VK_RIGHT) && IsMergedCell(Col(), Row())) {
    if (Key == VK_RIGHT) ExpandNode(GetRealRow(Row()));
    else ContractNode(GetRealRow(Row()));
  }
  // Row selection scrolls left and right.
  if ((Options() & goRowSelect) && !nodeRow && ColCount() > VisibleColCount() && (Key == VK_LEFT || Key == VK_RIGHT)) {
    // Moves the view by one column and stops at the fixed columns on the left and at the last
    // column on the right. The current cell is not changed.
    auto scroll = [&] {
      if (Key == VK_LEFT && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      if (Key == VK_RIGHT && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    };
    // Without LeftRightRowSelect, scrolling is all these keys do. With it, scrolling needs Ctrl,
    // and the key goes on to the later stages as well.
    if (!Navigation.LeftRightRowSelect) {
      scroll();
      fire();
      return;
    }
    if (ctrl) scroll();
  }
  // Ctrl+Tab is not taken here and goes on to the stages below. AdvanceOnTab raises OnKeyDown
  // itself, so fire is not called, and the early return is why the selection event is raised on
  // the spot.
  if (Key == VK_TAB && !ctrl && (Options() & goTabs)) {
    AdvanceOnTab(shift);
    const TGridRect s = Selection();
    if (!(s == e.KeySelection)) SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    return;
  }
  // Jumping over fixed cells.
  if (Navigation.SkipFixedCells && (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) &&
      SkipFixedCells(Key)) {
    // Clearing Key skips HandleKeyDown, which would move a second time. The stages that test key0
    // still run, so disjunct selection follows the jump.
    fire();
    Key = 0;
  }
  // Appending a row on Down.
  if (key0 == VK_DOWN && Navigation.AppendOnArrowDown && Row() + FixedFooters() == RowCount() - 1)
    AppendRowAtEnd();
  if (!(Selection() == e.KeySelection) && SelectionRectangle) {
    RepaintCellRange(Selection());
    e.KeySelection = Selection();
  }
  // The grid's key-down stage.
  if (keepScroll) BeginUpdate();
  if (Key != 0) HandleKeyDown(Key, Shift);
  if (keepScroll) {
    SetLeftCol(L0);
    EndUpdate();
  }
  // Read after the movement, so disjunct selection marks the row that was reached, not the one
  // that was left.
  const int selRow = Row();
  // Clipboard keys.
  if (Navigation.AllowClipboardShortCuts) {
    // The event is asked first and can refuse the operation; without a handler it goes ahead. The
    // key counts as handled in both cases.
    auto clip = [&](std::function<void(TCustomControl*, bool&)>& event, void (TAdvStringGrid::*op)()) {
      bool allow = true;
      if (event) event(this, allow);
      if (allow) (this->*op)();
    };
    // Shift+Delete and Shift+Insert are taken here, before the row stages. With the shortcuts
    // enabled, Shift+Delete therefore cuts and does not reach the row deletion below.
    if ((ctrl && key0 == 'X') || (shift && key0 == VK_DELETE)) {
      clip(OnClipboardCut, &TAdvStringGrid::CutSelectionToClipboard);
      return;
    }
    if ((ctrl && key0 == 'V') || (shift && key0 == VK_INSERT)) {
      clip(OnClipboardPaste, &TAdvStringGrid::PasteFromClipboard);
      return;
    }
    if (ctrl && (key0 == VK_INSERT || key0 == 'C')) {
      clip(OnClipboardCopy, &TAdvStringGrid::CopySelectionToClipboard);
      return;
    }
  }
  if (key0 == VK_INSERT && Navigation.AllowInsertRow && !ctrl && !shift && !alt) {
    bool allow = true;
    CanInsertRow(Row(), allow);
    if (!allow) return;
    TFooterCalcHold footer(*this);
    int newRow = Row();
    // The filter flag is off while the row goes in and OnAutoInsertRow runs, then returns to its
    // former value.
    const bool filterWas = FilterActive;
    FilterActive = false;
    int index;
    // Index is where the row goes in, newRow the row that becomes current. Inserting after row 3
    // of 10 gives 4 for both. Inserting before it gives 3 for both, and the old row 3 moves down.
    if (Navigation.InsertPosition == pInsertAfter) {
      // With fixed rows alone in the grid, the new row goes in at the current index and row 1
      // becomes current.
      if (FixedRowAlways && FixedRows() == RowCount()) {
        index = Row();
        newRow = 1;
      } else {
        index = Row() + 1;
        if (RowCount() > newRow + 1) ++newRow;
      }
    } else {
      index = Row();
    }
    InsertRowAt(index);
    if (OnAutoInsertRow) OnAutoInsertRow(this, index);
    FilterActive = filterWas;
    SetRow(std::min(newRow, RowCount() - 1));
    RefreshFooters();
    footer.Release();
  }
  if (ctrl && key0 == 'A') {
    // Ctrl+A ends here even if neither option allows a larger selection.
    if ((Options() & goRowSelect) || (Options() & goRangeSelect)) {
      // Fixed columns on both sides, fixed rows and footers stay out: 8 columns with 1 fixed on
      // the right end at column 6, and 20 rows with 1 footer end at row 18.
      const TGridRect r{FirstDataCol(), FixedRows(), ColCount() - FixedRightCols() - 1,
                        RowCount() - FixedFooters() - 1};
      if (MouseActions.DisjunctRowSelect())
        for (int i = FixedRows(); i <= r.Bottom; ++i) SetRowSelect(i, true);
      SelectAllHook(r);
      SetSelection(r);
    }
    return;
  }
  // Disjunct rows and columns.
  if (IsNavigationKey(key0)) {
    if (MouseActions.DisjunctRowSelect()) {
      // A plain key starts a new set of rows. Ctrl keeps the marked rows and adds the one reached;
      // Shift adds the whole range.
      if (!shift && !ctrl) ClearRowSelect();
      if (shift) SelectionToRowSelect(true);
      else SetRowSelect(selRow, true);
    }
    if (MouseActions.DisjunctColSelect()) {
      if (!shift && !ctrl) ClearColSelect();
      if (shift) SelectionToColSelect(true);
      else SetColSelect(Col(), true);
    }
  }
  if (key0 == VK_SPACE) {
    if (MouseActions.DisjunctRowSelect()) SetRowSelect(selRow, !RowSelect(selRow));
    if (MouseActions.DisjunctColSelect()) SetColSelect(Col(), !ColSelect(Col()));
  }
  // One remaining data row is enough to get here. RemoveRowAt then empties that row instead of
  // deleting it, unless FixedRowAlways is set.
  if (key0 == VK_DELETE && Navigation.AllowDeleteRow && !alt &&
      RowCount() - FixedFooters() - FixedRows() >= 1) {
    const int realRow = Row();
    const bool filterWas = FilterActive;
    FilterActive = false;
    bool allow = true;
    if (OnCanDeleteRow) OnCanDeleteRow(this, realRow, allow);
    if (!allow) {
      // A refusal must put the filter flag back too, since it was switched off before the
      // question.
      FilterActive = filterWas;
      return;
    }
    TFooterCalcHold footer(*this);
    RemoveRowAt(realRow);
    FilterActive = filterWas;
    // Another row may now stand at the current position, so the cell and text remembered for
    // editing are taken again.
    RememberEditCell(Col(), Row());
    RefreshFooters();
    footer.Release();
  }
  // Ctrl+Tab past the last data column.
  if (key0 == VK_TAB && (Options() & goTabs) && FixedRightCols() > 0 &&
      Col0 == GetAllColCount() - FixedRightCols() - 1) {
    // From the last data row the move wraps to the first one. Row0 and Col0 are used because the
    // grid's own handling may already have moved the current cell.
    if (Row0 == RowCount() - FixedFooters() - 1) SetRow(FixedRows());
    else if (Row() + 1 < RowCount()) SetRow(Row() + 1);
    SetCol(FirstDataCol());
  }
  if (key0 == VK_RETURN || key0 == kF2) {
    RememberEditCell(Col(), Row());
    if (HasHtmlControl(Cells(Col(), Row()))) FocusNextCellControl(Col(), Row(), String());
    if (key0 == kF2) F2Hook();
  }
  const TGridRect s = Selection();
  // Tells of a changed selection once for the whole key, with ordered corners. Storing it in
  // KeySelection keeps HandleKeyUp from reporting the same change again.
  if (!(s == e.KeySelection)) {
    const TGridRect o = Ordered(s);
    SelectionChanged(o.Left, o.Top, o.Right, o.Bottom);
    e.KeySelection = s;
  }
}

// Lets the base grid move first and then corrects the result: moving rows, wrapping at the edges,
// jumping over disabled rows and passing the position on to the synchronised grid.
void TAdvStringGrid::HandleKeyDown(TKey& Key, TShiftState Shift) {
  TGridEditState& e = FEditState;
  // The wrap tests need the position before the move. Going Left from column 2 to a first data
  // column 1 must not wrap; pressing Left again, with PrevCol now 1, does.
  e.PrevCol = Col();
  e.PrevRow = Row();
  const int rowBefore = Row();
  TBaseGrid::KeyDown(Key, Shift);
  const bool snake = Navigation.CursorAdvance == caSnake;
  const TGridRect s = Ordered(Selection());
  const bool ctrl = Shift & ssCtrl;
  // A selection of one row is carried along by the key, and SetRow follows the moved row so that
  // the next press moves it further.
  if (ctrl && Key == VK_DOWN && Navigation.CursorMoveRows && s.Bottom < RowCount() - 1 && s.Top == s.Bottom) {
    MoveRow(s.Top, s.Top + 1);
    SetRow(Row() + 1);
  }
  if (ctrl && Key == VK_UP && Navigation.CursorMoveRows && s.Top > FixedRows() && s.Top == s.Bottom) {
    MoveRow(s.Top, s.Top - 1);
    SetRow(Row() - 1);
  }
  if (Navigation.CursorAdvance != caDefault) {
    if (Key == VK_LEFT && e.PrevCol == FixedCols()) {
      SetCol(ColCount() - FixedRightCols() - 1);
      // In snake order a wrap also steps to the neighbouring row or column, except at the grid's
      // first or last one, where the wrap stays in the same line.
      if (snake && Row() > FixedRows()) SetRow(Row() - 1);
    } else if (Key == VK_UP && e.PrevRow == FixedRows()) {
      SetRow(RowCount() - FixedFooters() - 1);
      if (snake && Col() > FixedCols()) SetCol(Col() - 1);
    } else if (Key == VK_RIGHT && e.PrevCol + 1 == ColCount()) {
      SetCol(FixedCols());
      if (snake && Row() < RowCount() - FixedFooters() - 1) SetRow(Row() + 1);
    } else if (Key == VK_DOWN && e.PrevRow + 1 == RowCount()) {
      SetRow(FixedRows());
      if (snake && Col() < ColCount() - FixedRightCols() - 1) SetCol(Col() + 1);
    }
  }
  // An unchanged row means the base grid did not move, so the next enabled row is looked for. From
  // row 3 with 4 and 5 disabled, Down reaches 6. The loop stops at the edge row, which is why that
  // row is tested again before the move.
  if (FHasDisabledRows && Navigation.SkipDisabledRows && rowBefore == Row()) {
    if (Key == VK_UP) {
      int r = Row() - 1;
      while (r > FixedRows() && !RowEnabled(r)) --r;
      if (r >= FixedRows() && RowEnabled(r)) SetRow(r);
    } else if (Key == VK_DOWN) {
      int r = Row() + 1;
      while (r < RowCount() - 1 && !RowEnabled(r)) ++r;
      if (r <= RowCount() - 1 && RowEnabled(r)) SetRow(r);
    }
  }
  if (SyncGrid.Grid()) {
    if (SyncGrid.SelectionColumn) SyncGrid.Grid()->SetCol(Col());
    if (SyncGrid.SelectionRow) SyncGrid.Grid()->SetRow(Row());
  }
}

// --- key-up ---

void TAdvStringGrid::KeyUp(TKey& Key, TShiftState Shift) { HandleKeyUp(Key, Shift); }

void TAdvStringGrid::HandleKeyUp(TKey& Key, TShiftState Shift) {
  TGridEditState& e = FEditState;
  // Moving away or pressing Insert or Delete ends the text collected for lookup, so the next typed
  // character starts afresh.
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_LEFT || Key == VK_UP ||
      Key == VK_RIGHT || Key == VK_DOWN || Key == VK_INSERT || Key == VK_DELETE)
    e.LookupText.clear();
  const TGridRect s = Ordered(Selection());
  TBaseGrid::KeyUp(Key, Shift);
  const bool arrow = Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
  if (Navigation.AlwaysEdit && (arrow || (Key == VK_TAB && (Options() & goTabs))) &&
      !IsControlCell(GetRealCol(), Row()))
    BeginCellEdit();
  const TGridRect now = Selection();
  if (!(now == e.KeySelection) && (Key == VK_TAB || arrow)) {
    const TGridRect o = Ordered(now);
    SelectionChanged(o.Left, o.Top, o.Right, o.Bottom);
  }
  if (MouseActions.DisjunctCellSelect() && (Shift & ssShift) && !(Options() & goEditing)) {
    // Cells are stored as one number, row in the upper and column in the lower 16 bits: row 3,
    // column 5 is 196613. The range held before the base call is taken out first, then the present
    // one is added without the current cell.
    for (int r = s.Top; r <= s.Bottom; ++r)
      for (int c = s.Left; c <= s.Right; ++c) e.DisjunctCells.DeleteValue(r << 16 | c);
    const TGridRect o = Ordered(now);
    for (int r = o.Top; r <= o.Bottom; ++r)
      for (int c = o.Left; c <= o.Right; ++c)
        if (c != Col() || r != Row()) e.DisjunctCells.Add(r << 16 | c);
  }
  if (MouseActions.DisjunctCellSelect() && Key == VK_SPACE && !(Options() & goEditing)) {
    // A merged area is marked through its base cell, so pressing Space in different parts of it
    // acts on the same entry.
    const TGridCoord b = GetBaseCell(Col(), Row());
    if (!IsFixedCell(b.X, b.Y)) {
      bool allow = true;
      if (OnSelectCell) OnSelectCell(this, b.X, b.Y, allow);
      if (allow) {
        const int v = b.Y << 16 | b.X;
        // Ctrl+Space toggles this cell and keeps the others. Plain Space makes it the one marked
        // cell.
        if (Shift & ssCtrl) {
          if (e.DisjunctCells.HasValue(v)) e.DisjunctCells.DeleteValue(v);
          else e.DisjunctCells.Add(v);
        } else {
          // The old cells are repainted before the list is cleared, because the list is the record
          // of where they are.
          for (int i = 0; i < e.DisjunctCells.Count(); ++i)
            RepaintCell(e.DisjunctCells.Items(i) & 0xFFFF, e.DisjunctCells.Items(i) >> 16);
          e.DisjunctCells.Clear();
          e.DisjunctCells.Add(v);
        }
      }
      const TGridRect o = Ordered(now);
      if (o.Left != o.Right || o.Top != o.Bottom) {
        for (int r = o.Top; r <= o.Bottom; ++r)
          for (int c = o.Left; c <= o.Right; ++c)
            if (c != b.X || r != b.Y) e.DisjunctCells.Add(r << 16 | c);
        for (int i = 0; i < e.DisjunctCells.Count(); ++i)
          RepaintCell(e.DisjunctCells.Items(i) & 0xFFFF, e.DisjunctCells.Items(i) >> 16);
      }
    }
    RepaintCell(Col(), Row());
  }
}

// --- WM_CHAR ---

void TAdvStringGrid::KeyPress(char16_t& Key) { WmChar(Key); }

void TAdvStringGrid::InputMethodCommit(const String& Text) {
  // The first character opens the editor; the rest is typed into it.
  for (char16_t c : Text) {
    // WmChar takes its character by reference and may change it, so it gets a copy. The editor is
    // tested for anew with each character, as the previous one may have opened it.
    char16_t ch = c;
    if (EditorMode() && InplaceEditor()) InplaceEditor()->HandleInputMethodCommit(String(1, ch));
    else WmChar(ch);
  }
}

void TAdvStringGrid::WmChar(char16_t& Key) {
  TGridEditState& e = FEditState;
  // A character message carries no shift state; the one saved by the last KeyDown is used.
  const bool ctrlKey = e.LastShift & ssCtrl;
  if (HtmlControlText(Cells(Col(), Row()), EnableHTML)) return;
  if (MouseActions.EditOnDblClickOnly()) {
    bool allow = true;
    QueryCanEditCell(GetRealCol(), Row(), allow);
    if (allow) SetOptions(Options() | goEditing);
  }
  // These are the control characters of Ctrl+C, Ctrl+V and Ctrl+X. KeyDown has already handled the
  // clipboard, so they must not be typed into a cell.
  if (Navigation.AllowClipboardShortCuts && ctrlKey && (Key == 3 || Key == 22 || Key == 24)) {
    Key = 0;
    return;
  }
  if (MouseActions.RangeSelectAndEdit && !IsControlCell(Col(), Row()) &&
      CellCanEdit(GetRealCol(), Row()) && Key != VK_TAB && Key != VK_ESCAPE && !ctrlKey) {
    // The handler may replace the character, or clear it to stop the edit from starting.
    // Everything below uses what it left.
    if (OnKeyPress) OnKeyPress(this, Key);
    if (Key == 0) return;
    e.StartChar = Key;
    SetOptions(Options() | goEditing);
    const bool inView = LeftCol() <= Col() && Col() <= LeftCol() + VisibleColCount() &&
                        TopRow() <= Row() && Row() <= TopRow() + VisibleRowCount();
    if (!inView) ScrollToCell(Col(), Row());
    // Backspace has code 8 and would fail the test for printable characters, so it is named
    // separately.
    if (Key >= 32 || Key == VK_BACK) ShowEditorChar(Key);
    else TBaseGrid::KeyPress(Key);
    return;
  }
  // Applies to the decimal key of the numeric keypad; a full stop typed on the main keyboard stays
  // as it is.
  if (Key == u'.' && ExcelStyleDecimalSeparator && e.LastKeyDown == VK_DECIMAL)
    Key = GridDecimalSeparator();
  bool passed = false;
  // Records that HandleKeyPress has seen this Enter, so that the last branch does not pass it on a
  // second time.
  if (IsControlCell(GetRealCol(), Row()) && Key == VK_RETURN && Navigation.AdvanceOnEnter) {
    HandleKeyPress(Key);
    passed = true;
  }
  if ((Options() & goEditing) && Key != VK_TAB && (Key == VK_BACK || (Key >= 0x20 && Key <= 0xF8F3))) {
    if (OnKeyPress) OnKeyPress(this, Key);
    if (Key == 0) return;
    e.StartChar = Key;
    // Also when the editor is open already (the key's OnKeyDown may have opened it): the
    // character goes into it.
    if (!IsControlCell(GetRealCol(), Row())) ShowEditorChar(Key);
  } else if (!passed) {
    HandleKeyPress(Key);
  }
}

// --- Tab ---

// The Tab's walk over the cells. The cursor steps from cell to cell without moving the current
// cell, so that passing over a read-only cell costs its permission question and no more; the
// current cell moves once, to where the walk ends. A move by selection puts the current cell
// there at once (scrolled into view where the walk steps into another row or column as a column
// and row change would); the column and row moves after it go through the grid's usual cell
// change.
struct TAdvStringGrid::TTabWalk {
  int Col = 0, Row = 0;
  // Set once a step has asked for a move by selection. Later steps may shift Col and Row again, so
  // SelectedAt can differ from the place where the walk ends.
  bool Selected = false;
  TGridCoord SelectedAt{};
  bool ScrollToSelected = false;
  bool PassedEnd = false;  // the walk went past the last cell (the first, backwards) once
  bool Again = false;      // the cell reached is passed over whatever it is
  bool Leave = false;      // the Tab leaves the grid here
  int EmptyRow = -1;       // a row found to have no cell that takes the Tab

  // A later call replaces the earlier target, so only the last selection asked for is carried out.
  void Select(int ACol, int ARow, bool Scroll = false) {
    Col = ACol;
    Row = ARow;
    Selected = true;
    SelectedAt = {ACol, ARow};
    ScrollToSelected = Scroll;
  }
};

// Returns false when the Tab goes on to the parent and true in all other cases, including those
// where nothing moves. The walk is made on the cursor in TTabWalk first, and the current cell
// moves after it has ended.
bool TAdvStringGrid::AdvanceOnTab(bool Backwards) {
  if (OnKeyDown) {
    TKey k = VK_TAB;
    OnKeyDown(this, k, Backwards ? ssShift : 0u);
    // A handler that changes or clears the key takes the Tab over, and the current cell stays.
    if (k != VK_TAB) return true;
  }
  TGridEditState& e = FEditState;
  // Event handlers run during the walk and the move. A nested Tab from the same cell is ignored
  // until the guard is set back to -1 at the end.
  if (Col() == e.TabGuardCol && Row() == e.TabGuardRow) return true;
  // Without data cells there is nowhere to go.
  if (RowCount() - FixedFooters() <= FixedRows() || ColCount() - VisibleFixedRightCols() <= FirstDataCol())
    return true;
  e.TabGuardCol = Col();
  e.TabGuardRow = Row();
  TTabWalk walk;
  walk.Col = Col();
  walk.Row = Row();
  // Whether the cell the walk reached ends the Tab.
  auto takesTab = [&] {
    // In edit mode read-only cells are passed over. Forwards, the covered cells of a merged area
    // are refused too, so the Tab stops on its base cell.
    const bool editing = (Options() & goEditing) || e.RememberedGoEditing;
    return !walk.Again && !(editing && !CellCanEdit(DisplayColToRealCol(walk.Col), walk.Row)) &&
           (Backwards || IsBaseCell(RealColIndex(walk.Col), walk.Row));
  };
  // A step passes over one cell at least, and the walk ends before it passes the grid's end a
  // second time; the bound only guards against a walk that would not end.
  const long long limit = 2LL * (static_cast<long long>(ColCount()) * RowCount() + 2);
  bool found = false;
  for (long long step = 0; step < limit; ++step) {
    const int col = walk.Col, row = walk.Row;
    walk.Again = false;
    if (!AdvanceOnTabStep(Backwards, walk) || walk.Leave) break;
    if (takesTab()) {
      found = true;
      break;
    }
    // No way on from here (a row change refused): no cell takes the Tab.
    if (walk.Col == col && walk.Row == row && !walk.Again) break;
  }
  // The current cell moves only to a cell that takes the Tab; with none it stays.
  const bool move = found || (walk.Leave && takesTab());
  if (move) {
    // TabAdvance is raised for the move when the row changes, so code run by the move can tell it
    // comes from a Tab.
    TFlagScope advance(e.TabAdvance, walk.Row != Row());
    if (walk.Selected) {
      // The selection comes first, and SetRow and SetCol then cover whatever distance remains to
      // the walk's end.
      SelectSingleCell(walk.SelectedAt.X, walk.SelectedAt.Y);
      if (walk.ScrollToSelected) ScrollToCell(Col(), Row());
    }
    if (walk.Row != Row()) SetRow(walk.Row);
    if (walk.Col != Col()) SetCol(walk.Col);
  }
  bool result = true;
  if (walk.Leave) {
    // The message is posted, so it is dealt with after this key has finished and the guard has
    // been released.
    PostGridMessage(kParentTabMessage, VK_TAB, 0);
    result = false;
  }
  // Needs a cell found by the walk, so no editor is opened when the Tab leaves the grid.
  if (result && found && Navigation.AdvanceAutoEdit && !IsControlCell(GetRealCol(), Row())) ClickCell(Col(), Row());
  e.TabGuardCol = -1;
  e.TabGuardRow = -1;
  if (Navigation.AlwaysEdit) SetFocus();
  return result;
}

// One step of the Tab's walk from the walk's cursor. False when the step would take the walk past
// the grid's end a second time: every cell has been asked by then.
bool TAdvStringGrid::AdvanceOnTabStep(bool Backwards, TTabWalk& W) {
  TGridEditState& e = FEditState;
  const int lastDataRow = RowCount() - FixedFooters() - 1;
  const int endCol = ColCount() - VisibleFixedRightCols();
  const int col = W.Col, row = W.Row;
  // True at the first passing of the end, which it records, and false at the second.
  auto passEnd = [&W] { return !std::exchange(W.PassedEnd, true); };
  auto leaveAtEnd = [&] {
    if (HasParent() && Navigation.TabToNextAtEnd) W.Leave = true;
  };
  if (Backwards) {
    if (Navigation.TabAdvanceDirection != adLeftRight) {
      if (row > FixedRows()) {
        W.Row = row - 1;
      } else {
        // At the top of a column the walk continues at the bottom of the column to the left. From
        // the first data column it goes to the last one, which counts as passing the end.
        if (col <= FirstDataCol() && !passEnd()) return false;
        W.Row = lastDataRow;
        W.Col = col > FirstDataCol() ? col - 1 : endCol - 1;
      }
    } else if (col > FirstDataCol()) {
      int c = col - 1;
      while (c >= FirstDataCol() && !(CanTabToCell(c, row) && IsBaseCell(c, row))) --c;
      if (c >= FirstDataCol()) {
        W.Col = c;
      } else {
        if (row > FixedRows()) {
          // If no cell of the row above takes the Tab, k is -1 and the cursor stays, which
          // AdvanceOnTab reads as no way on.
          const int k = LastTabCol(row - 1);
          if (k >= 0) W.Select(k, row - 1);
        } else {
          if (!passEnd()) return false;
          const int k = LastTabCol(lastDataRow);
          if (k >= 0) W.Select(k, lastDataRow, true);
        }
        // The column found may lie inside a merged area; going backwards, the walk stops on its
        // base cell.
        if (!IsBaseCell(W.Col, W.Row)) {
          const TGridCoord b = GetBaseCell(W.Col, W.Row);
          W.Col = b.X;
          W.Row = b.Y;
        }
      }
    } else {
      if (row <= FixedRows() && !passEnd()) return false;
      int c = endCol - 1;
      while (c >= FixedCols() && !CanTabToCell(c, row)) --c;
      W.Select(std::max(c, FixedCols()), row > FixedRows() ? row - 1 : lastDataRow, true);
    }
    return true;
  }
  const TGridSpan span = GetCellSpan(RealColIndex(col), row);
  if (Navigation.TabAdvanceDirection != adLeftRight) {
    // A span counts the cells beyond the base cell: from row 3 with span.Y 2 the area covers rows
    // 3 to 5, and the next row is 6.
    if (row + span.Y + 1 < RowCount() - FixedFooters()) {
      W.Row = row + span.Y + 1;
    } else if (col < endCol - 1) {
      W.Row = FixedRows();
      W.Col = col + 1;
    } else {
      if (!passEnd()) return false;
      W.Row = FixedRows();
      W.Col = FirstDataCol();
      leaveAtEnd();
    }
    return true;
  }
  if (col + span.X + 1 < endCol) {
    int c = col + span.X + 1;
    // Going straight to the end of the row avoids raising OnSelectCell again for cells that have
    // already refused.
    if (row == W.EmptyRow) c = endCol;  // its cells have been asked
    while (c < endCol && !CanTabToCell(c, row)) ++c;
    if (c < endCol) {
      W.Col = c;
      return true;
    }
    // No cell of the row after this one takes the Tab.
    if (row < lastDataRow) {
      TFlagScope advance(e.TabAdvance, true);
      const int k = FirstTabCol(row + 1);
      // One answer passes through all three handlers, so a later one sees and can change what an
      // earlier one decided. The new column they receive is -1 when the next row has no cell for
      // the Tab.
      bool allow = true;
      if (OnRowChanging) OnRowChanging(this, row, row + 1, allow);
      if (OnCellChanging) OnCellChanging(this, row, col, row + 1, k, allow);
      if (OnColChanging) OnColChanging(this, col, k, allow);
      if (k < 0) W.EmptyRow = row + 1;
      // With no fitting cell the cursor still enters the row at the first column after the fixed
      // ones, and later steps go on from there. If a handler refuses, the cursor stays and the
      // walk ends.
      if (allow) W.Select(k < 0 ? FixedCols() : k, row + 1, true);
      return true;
    }
    if (!passEnd()) return false;
    const int k = FirstTabCol(FixedRows());
    leaveAtEnd();
    if (k >= 0) {
      W.Select(k, FixedRows());
    } else if (!W.Leave) {
      // Nothing in the first data row either: the walk goes on below it.
      W.Select(FixedCols(), FixedRows());
      W.Again = true;
    }
    return true;
  }
  if (row < lastDataRow) {
    // Reached when the current cell, with its span, touches the last data column. The next row is
    // searched for a base cell that takes the Tab, and after it the rows further down.
    int c = FirstDataCol();
    while (c < ColCount() && !(IsBaseCell(c, row + 1) && CanTabToCell(c, row + 1))) ++c;
    if (c < ColCount()) {
      W.Select(c, row + 1, true);
      return true;
    }
    for (int r = row + 2; r < RowCount(); ++r)
      if (const int k = FirstTabCol(r); k != -1) {
        W.Select(k, r, true);
        return true;
      }
    // No row below takes the Tab: on from the last cell, where the Tab passes the end.
    W.Select(ColCount() - 1, RowCount() - 1, true);
    W.Again = true;
    return true;
  }
  if (!passEnd()) return false;
  bool added = false;
  // A Tab past the last cell appends a row only when it is not meant to leave the grid there and
  // CanAddRow agrees. Otherwise the walk wraps to the first data row.
  if (!Navigation.TabToNextAtEnd && Navigation.AdvanceInsert()) {
    bool allow = true;
    CanAddRow(allow);
    if (allow) {
      SetRowCount(RowCount() + 1);
      W.Row = RowCount() - 1;
      added = true;
      if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
    }
  }
  if (!added) W.Row = FixedRows();
  const int k = FirstTabCol(W.Row);
  // If the row has no cell for the Tab, the column is kept and the walk goes on from there.
  if (k >= 0) W.Col = k;
  leaveAtEnd();
  return true;
}
