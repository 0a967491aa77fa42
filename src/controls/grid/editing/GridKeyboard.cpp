// The string grid's keys while the grid itself has the focus: navigation with the Home/End
// policies, Tab moves, Enter and F2, clipboard keys, row insertion and deletion, select-all, and
// typed characters that start an edit.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/grid/unit/GridUnit.h"

#include <algorithm>
#include <utility>

namespace {
constexpr TKey kF2 = VK_F1 + 1;

bool IsNavigationKey(TKey Key) {
  return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_LEFT ||
         Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
}

TGridRect Ordered(const TGridRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

bool HtmlControlText(const String& Text, bool EnableHTML) {
  return GetTextType(Text, EnableHTML) == 1 && AnsiUpperCase(Text).find(u"<CONTROL") != String::npos;
}
}  // namespace

// --- small queries ---

int TAdvStringGrid::FirstDataCol() { return FixedCols() == 0 && HasNodes() ? 1 : FixedCols(); }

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

bool TAdvStringGrid::CanTabToCell(int ACol, int ARow) {
  bool result;
  if ((Options() & goEditing) || FEditState.RememberedGoEditing)
    result = CellCanEdit(DisplayColToRealCol(ACol), ARow);
  else
    result = !IsFixedCell(ACol, ARow);
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, result);
  return result;
}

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
  if (OnCanAddRow) OnCanAddRow(this, allow);
  if (!allow) return;
  SetRowCount(RowCount() + 1);
  const int last = RowCount() - 1;
  for (int c = 0; c < GetAllColCount(); ++c) {
    SetCells(c, last, String());
    SetObjects(c, last, nullptr);
  }
  if (FixedFooters() > 0) SetRow(Row() + 1);
  if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
}

// --- WM_KEYDOWN ---

bool TAdvStringGrid::HomeEndKey(TKey Key, TShiftState Shift, int Row0, int L0) {
  const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift;
  const THomeEndAction how = Navigation.HomeEndKey;
  const bool onlyFixed = FixedRowAlways && RowCount() == 1;
  auto fire = [&] {
    if (!OnKeyDown) return;
    TKey k = Key;
    OnKeyDown(this, k, Shift);
  };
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
        SetLeftCol(std::max(FixedCols(), ColCount() - VisibleColCount()));
      }
      fire();
      return true;
    }
  }
  return false;
}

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

void TAdvStringGrid::KeyDown(TKey& Key, TShiftState Shift) {
  // A key ends middle-button panning.
  EndPanning();
  TGridEditState& e = FEditState;
  const TKey key0 = Key;
  e.LastKeyDown = Key;
  e.LastShift = Shift;
  const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift, alt = Shift & ssAlt;
  const int L0 = LeftCol();
  e.KeySelection = Selection();
  const int Col0 = Col(), Row0 = Row();
  const int rc = DisplayColToRealCol(Col());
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
      const bool old = std::exchange(MouseActions.RangeSelectAndEdit, true);
      passed = CellCanEdit(rc, Row());
      MouseActions.RangeSelectAndEdit = old;
    }
    if (passed) SetOptions(Options() | goEditing);
  }
  if (MouseActions.RangeSelectAndEdit && !(Options() & goEditing) && enterOrF2) {
    if (CellCanEdit(rc, Row())) {
      SetOptions(Options() | goEditing);
      BeginCellEdit();
    } else {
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
  if (Key == VK_RETURN && !CellCanEdit(rc, Row())) {
    fire();
    Key = 0;
    return;
  }
  // Control cells.
  if ((Key == VK_RETURN || Key == VK_SPACE) && IsControlCell(rc, Row())) {
    bool allowed = (Options() & goEditing) || MouseActions.RangeSelectAndEdit;
    QueryCanEditCell(rc, Row(), allowed);
    const TGridCoord b = GetBaseCell(rc, Row());
    const auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(b.X, b.Y));
    const TCellType kind = g ? g->CellType : ctNone;
    const bool checkBox = kind == ctCheckBox || kind == ctDataCheckBox || kind == ctVirtCheckBox ||
                          kind == ctRowCheckBox || kind == ctTriStateCheckBox;
    if (Key == VK_SPACE && checkBox && allowed &&
        ToggleCheckBox(rc, Row(), true)) {
      SetRowModified(Row(), true);
      RepaintCell(0, Row());
      bool state = false;
      GetCheckBoxState(rc, Row(), state);
      if (OnCheckBoxClick) OnCheckBoxClick(this, rc, Row(), state);
    }
    if (Key == VK_SPACE && kind == ctRadio && allowed &&
        CycleCellRadio(rc, Row(), true)) {
      int index = -1;
      GetRadioIndex(rc, Row(), index);
      if (OnRadioClick) OnRadioClick(this, rc, Row(), index);
    }
    if (Key == VK_SPACE && kind == ctRadioButton && allowed &&
        SelectColumnRadioButton(rc, Row()) && OnRadioButtonClick)
      OnRadioButtonClick(this, rc, Row());
    if (allowed && kind == ctButton) CellButtonClick(Col(), Row());
    RepaintCell(Col(), Row());
  }
  if ((Key == VK_HOME || Key == VK_END) && HomeEndKey(Key, Shift, Row0, L0)) return;
  // Row selection scrolls left and right.
  if ((Options() & goRowSelect) && ColCount() > VisibleColCount() && (Key == VK_LEFT || Key == VK_RIGHT)) {
    auto scroll = [&] {
      if (Key == VK_LEFT && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      if (Key == VK_RIGHT && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    };
    if (!Navigation.LeftRightRowSelect) {
      scroll();
      fire();
      return;
    }
    if (ctrl) scroll();
  }
  if (Key == VK_TAB && !ctrl && (Options() & goTabs)) {
    AdvanceOnTab(shift);
    const TGridRect s = Selection();
    if (!(s == e.KeySelection)) SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    return;
  }
  // Jumping over fixed cells.
  if (Navigation.SkipFixedCells && (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) &&
      SkipFixedCells(Key)) {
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
  const int selRow = Row();
  // Clipboard keys.
  if (Navigation.AllowClipboardShortCuts) {
    auto clip = [&](std::function<void(TCustomControl*, bool&)>& event, void (TAdvStringGrid::*op)()) {
      bool allow = true;
      if (event) event(this, allow);
      if (allow) (this->*op)();
    };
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
    int newRow = Row();
    const bool filterWas = FilterActive;
    FilterActive = false;
    int index;
    if (Navigation.InsertPosition == pInsertAfter) {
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
  }
  if (ctrl && key0 == 'A') {
    if ((Options() & goRowSelect) || (Options() & goRangeSelect)) {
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
  if (key0 == VK_DELETE && Navigation.AllowDeleteRow && !alt &&
      RowCount() - FixedFooters() - FixedRows() >= 1) {
    const int realRow = Row();
    const bool filterWas = FilterActive;
    FilterActive = false;
    bool allow = true;
    if (OnCanDeleteRow) OnCanDeleteRow(this, realRow, allow);
    if (!allow) {
      FilterActive = filterWas;
      return;
    }
    RemoveRowAt(realRow);
    FilterActive = filterWas;
    RememberEditCell(Col(), Row());
    RefreshFooters();
  }
  // Ctrl+Tab past the last data column.
  if (key0 == VK_TAB && (Options() & goTabs) && FixedRightCols() > 0 &&
      Col0 == GetAllColCount() - FixedRightCols() - 1) {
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
  if (!(s == e.KeySelection)) {
    const TGridRect o = Ordered(s);
    SelectionChanged(o.Left, o.Top, o.Right, o.Bottom);
    e.KeySelection = s;
  }
}

void TAdvStringGrid::HandleKeyDown(TKey& Key, TShiftState Shift) {
  TGridEditState& e = FEditState;
  e.PrevCol = Col();
  e.PrevRow = Row();
  const int rowBefore = Row();
  TBaseGrid::KeyDown(Key, Shift);
  const bool snake = Navigation.CursorAdvance == caSnake;
  const TGridRect s = Ordered(Selection());
  const bool ctrl = Shift & ssCtrl;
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
    for (int r = s.Top; r <= s.Bottom; ++r)
      for (int c = s.Left; c <= s.Right; ++c) e.DisjunctCells.DeleteValue(r << 16 | c);
    const TGridRect o = Ordered(now);
    for (int r = o.Top; r <= o.Bottom; ++r)
      for (int c = o.Left; c <= o.Right; ++c)
        if (c != Col() || r != Row()) e.DisjunctCells.Add(r << 16 | c);
  }
  if (MouseActions.DisjunctCellSelect() && Key == VK_SPACE && !(Options() & goEditing)) {
    const TGridCoord b = GetBaseCell(Col(), Row());
    if (!IsFixedCell(b.X, b.Y)) {
      bool allow = true;
      if (OnSelectCell) OnSelectCell(this, b.X, b.Y, allow);
      if (allow) {
        const int v = b.Y << 16 | b.X;
        if (Shift & ssCtrl) {
          if (e.DisjunctCells.HasValue(v)) e.DisjunctCells.DeleteValue(v);
          else e.DisjunctCells.Add(v);
        } else {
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
    char16_t ch = c;
    if (EditorMode() && InplaceEditor()) InplaceEditor()->HandleInputMethodCommit(String(1, ch));
    else WmChar(ch);
  }
}

void TAdvStringGrid::WmChar(char16_t& Key) {
  TGridEditState& e = FEditState;
  const bool ctrlKey = e.LastShift & ssCtrl;
  if (HtmlControlText(Cells(Col(), Row()), EnableHTML)) return;
  if (MouseActions.EditOnDblClickOnly()) {
    bool allow = true;
    QueryCanEditCell(GetRealCol(), Row(), allow);
    if (allow) SetOptions(Options() | goEditing);
  }
  if (Navigation.AllowClipboardShortCuts && ctrlKey && (Key == 3 || Key == 22 || Key == 24)) {
    Key = 0;
    return;
  }
  if (MouseActions.RangeSelectAndEdit && !IsControlCell(Col(), Row()) &&
      CellCanEdit(GetRealCol(), Row()) && Key != VK_TAB && Key != VK_ESCAPE && !ctrlKey) {
    if (OnKeyPress) OnKeyPress(this, Key);
    if (Key == 0) return;
    e.StartChar = Key;
    SetOptions(Options() | goEditing);
    const bool inView = LeftCol() <= Col() && Col() <= LeftCol() + VisibleColCount() &&
                        TopRow() <= Row() && Row() <= TopRow() + VisibleRowCount();
    if (!inView) ScrollToCell(Col(), Row());
    if (Key >= 32 || Key == VK_BACK) ShowEditorChar(Key);
    else TBaseGrid::KeyPress(Key);
    return;
  }
  if (Key == u'.' && ExcelStyleDecimalSeparator && e.LastKeyDown == VK_DECIMAL)
    Key = GridDecimalSeparator();
  bool passed = false;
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

bool TAdvStringGrid::AdvanceOnTab(bool Backwards) {
  if (OnKeyDown) {
    TKey k = VK_TAB;
    OnKeyDown(this, k, Backwards ? ssShift : 0u);
    if (k != VK_TAB) return true;
  }
  TGridEditState& e = FEditState;
  if (Col() == e.TabGuardCol && Row() == e.TabGuardRow) return true;
  bool result = true;
  // Cells that cannot take the Tab are stepped over in a loop bounded by the cell count, so a
  // grid of read-only cells ends the move instead of recursing without end.
  const long long limit = static_cast<long long>(ColCount()) * RowCount() + 1;
  const int startCol = Col(), startRow = Row();
  for (long long step = 0; step < limit; ++step) {
    e.TabGuardCol = Col();
    e.TabGuardRow = Row();
    result = AdvanceOnTabStep(Backwards);
    if (!result) break;
    const bool editing = (Options() & goEditing) || e.RememberedGoEditing;
    const bool again = (editing && !CellCanEdit(DisplayColToRealCol(Col()), Row())) ||
                       (!Backwards && !IsBaseCell(RealColIndex(Col()), Row()));
    // Back where the move began: no other cell takes the Tab.
    if (!again || (Col() == startCol && Row() == startRow)) break;
  }
  if (result && Navigation.AdvanceAutoEdit && !IsControlCell(GetRealCol(), Row())) ClickCell(Col(), Row());
  e.TabGuardCol = -1;
  e.TabGuardRow = -1;
  if (Navigation.AlwaysEdit) SetFocus();
  return result;
}

// One Tab step; False when the Tab leaves the grid.
bool TAdvStringGrid::AdvanceOnTabStep(bool Backwards) {
  TGridEditState& e = FEditState;
  const int lastDataRow = RowCount() - FixedFooters() - 1;
  const int endCol = ColCount() - VisibleFixedRightCols();
  bool leaveAtEnd = false;
  if (Backwards) {
    if (Navigation.TabAdvanceDirection != adLeftRight) {
      if (Row() > FixedRows()) {
        SetRow(Row() - 1);
      } else {
        SetRow(lastDataRow);
        SetCol(Col() > FirstDataCol() ? Col() - 1 : endCol - 1);
      }
    } else if (Col() > FirstDataCol()) {
      int c = 1;
      while (Col() - c >= FirstDataCol() && !(CanTabToCell(Col() - c, Row()) && IsBaseCell(Col() - c, Row()))) ++c;
      if (Col() - c >= FirstDataCol()) {
        SetCol(Col() - c);
      } else {
        if (Row() > FixedRows()) {
          const int k = LastTabCol(Row() - 1);
          if (k >= 0) SelectSingleCell(k, Row() - 1);
        } else {
          const int k = LastTabCol(lastDataRow);
          if (k >= 0) {
            SelectSingleCell(k, lastDataRow);
            ScrollToCell(Col(), Row());
          }
        }
        if (!IsBaseCell(Col(), Row())) MoveToBaseCell();
      }
    } else {
      int c = 1;
      while (endCol - c >= FixedCols() && !CanTabToCell(endCol - c, Row())) ++c;
      const int target = std::max(endCol - c, FixedCols());
      const int row = Row() > FixedRows() ? Row() - 1 : lastDataRow;
      SelectSingleCell(target, row);
    }
    return true;
  }
  const TGridSpan span = GetCellSpan(RealColIndex(Col()), Row());
  if (Navigation.TabAdvanceDirection != adLeftRight) {
    if (Row() + span.Y + 1 < RowCount() - FixedFooters()) {
      SetRow(Row() + span.Y + 1);
    } else {
      MoveToFirstRow();
      if (Col() < endCol - 1) {
        SetCol(Col() + 1);
      } else {
        SetCol(FirstDataCol());
        leaveAtEnd = true;
      }
    }
  } else if (Col() + span.X + 1 < endCol) {
    int f = 1;
    while (!CanTabToCell(Col() + span.X + f, Row()) && Col() + span.X + f < endCol) ++f;
    if (Col() + span.X + f >= endCol) {
      e.TabAdvance = true;
      if (Row() < lastDataRow) {
        const int k = FirstTabCol(Row() + 1);
        bool allow = true;
        if (OnRowChanging) OnRowChanging(this, Row(), Row() + 1, allow);
        if (OnCellChanging) OnCellChanging(this, Row(), Col(), Row() + 1, k, allow);
        if (OnColChanging) OnColChanging(this, Col(), k, allow);
        if (allow) SelectSingleCell(k < 0 ? FixedCols() : k, Row() + 1);
      } else {
        const int k = FirstTabCol(FixedRows());
        if (k >= 0) SelectSingleCell(k, FixedRows());
        leaveAtEnd = true;
      }
      e.TabAdvance = false;
    } else {
      SetCol(Col() + span.X + f);
    }
  } else if (Row() < lastDataRow) {
    int l = FirstDataCol();
    while (l < ColCount() && !(IsBaseCell(l, Row() + 1) && CanTabToCell(l, Row() + 1))) ++l;
    if (l >= ColCount()) {
      int r = Row() + 2;
      while (r < RowCount() && FirstTabCol(r) == -1) ++r;
      if (r >= RowCount()) {
        const int k = FirstTabCol(FixedRows());
        SelectSingleCell(k >= 0 ? k : FirstDataCol(), FixedRows());
      } else {
        SelectSingleCell(FirstTabCol(r), r);
      }
    } else {
      SelectSingleCell(l, Row() + 1);
    }
  } else {
    if (Navigation.TabToNextAtEnd || !Navigation.AdvanceInsert()) {
      MoveToFirstRow();
    } else {
      bool allow = true;
      CanAddRow(allow);
      if (allow) {
        SetRowCount(RowCount() + 1);
        SetRow(RowCount() - 1);
        if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
      } else {
        MoveToFirstRow();
      }
    }
    const int k = FirstTabCol(Row());
    if (k >= 0) SetCol(k);
    leaveAtEnd = true;
  }
  if (leaveAtEnd && HasParent() && Navigation.TabToNextAtEnd) {
    PostGridMessage(kParentTabMessage, VK_TAB, 0);
    return false;
  }
  return true;
}
