// The string grid's input: keys move the current cell, the mouse selects cells and sizes columns
// and rows, the wheel steps the current row; the in-place editor opens over the current cell.
#include "platform/windows/StringGrid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
// How near a column's (row's) end line the mouse must be to size it.
constexpr int kSizingSensitivity = 3;
}  // namespace

// The in-place editor: Enter and Escape end editing, Up and Down end it and move.
class TGridInplaceEdit : public TCustomEdit {
public:
  // No border of its own, since PlaceEditor gives it exactly the bounds of the cell.
  explicit TGridInplaceEdit(TStringGrid& Grid) : FGrid(Grid) { SetBorderStyle(bsNone); }

protected:
  void KeyDown(TKey& Key, TShiftState Shift) override {
    // HideEditor stores the text into the current cell, so it has to run before the grid handles
    // the key and moves that cell. The key is copied first because zeroing Key marks it as used
    // for the edit control.
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT ||
        (Key == VK_TAB && (FGrid.Options() & goTabs))) {
      TKey k = Key;
      Key = 0;
      FGrid.HideEditor();
      FGrid.SetFocus();
      FGrid.KeyDown(k, Shift);
      return;
    }
    TCustomEdit::KeyDown(Key, Shift);
  }
  void KeyPress(char16_t& Key) override {
    if (Key == VK_RETURN) {
      Key = 0;
      FGrid.HideEditor();
      FGrid.SetFocus();
      return;
    }
    if (Key == VK_ESCAPE) {
      Key = 0;
      // Unlike HideEditor on Enter, this leaves the cell's stored text as it was.
      FGrid.CancelEditor();
      FGrid.SetFocus();
      return;
    }
    TCustomEdit::KeyPress(Key);
  }

private:
  TStringGrid& FGrid;
};

// --- keys ---

void TStringGrid::MoveCurrentBy(int dCol, int dRow, TShiftState Shift) {
  // The lower bound is capped at the last index because std::clamp needs a low bound that does not
  // exceed the high one. With 5 columns and the current one at 4, a step of 1 gives 5, is clamped
  // back to 4 and ends as no move.
  int c = std::clamp(FCurrent.X + dCol, std::min(FFixedCols, FColCount - 1), FColCount - 1);
  int r = std::clamp(FCurrent.Y + dRow, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
  if (c == FCurrent.X && r == FCurrent.Y) return;
  FocusCell(c, r, !((Shift & ssShift) && (FOptions & goRangeSelect)));
}

void TStringGrid::KeyDown(TKey& Key, TShiftState Shift) {
  // The inherited call comes first; if it sets Key to 0, no case below matches.
  TCustomControl::KeyDown(Key, Shift);
  const bool ctrl = Shift & ssCtrl;
  // At least 1, so the page keys still move when no row fits fully.
  const int page = std::max(VisibleRowCount(), 1);
  switch (Key) {
    case VK_UP: MoveCurrentBy(0, -1, Shift); break;
    case VK_DOWN: MoveCurrentBy(0, 1, Shift); break;
    case VK_LEFT:
      // With whole rows selected a column step would show nothing, so the arrows scroll sideways
      // instead.
      if (FOptions & goRowSelect) SetLeftCol(FTopLeft.X - 1);
      else MoveCurrentBy(-1, 0, Shift);
      break;
    case VK_RIGHT:
      if (FOptions & goRowSelect) SetLeftCol(FTopLeft.X + 1);
      else MoveCurrentBy(1, 0, Shift);
      break;
    case VK_PRIOR:
      // View and current row shift by the same page, so the current row keeps its place on screen:
      // with page 10, top row 11 and current row 13 become 1 and 3.
      SetTopRow(FTopLeft.Y - page);
      MoveCurrentBy(0, -page, Shift);
      break;
    case VK_NEXT:
      SetTopRow(std::min(FTopLeft.Y + page, MaxTopLeft(false)));
      MoveCurrentBy(0, page, Shift);
      break;
    case VK_HOME:
      // The distance to the first non-fixed cell is passed as a step: from column 4 with one fixed
      // column it is -3, which lands on 1.
      if (ctrl) MoveCurrentBy(FFixedCols - FCurrent.X, FFixedRows - FCurrent.Y, Shift);
      else MoveCurrentBy(FFixedCols - FCurrent.X, 0, Shift);
      break;
    case VK_END:
      if (ctrl) MoveCurrentBy(FColCount - 1 - FCurrent.X, FRowCount - 1 - FCurrent.Y, Shift);
      else MoveCurrentBy(FColCount - 1 - FCurrent.X, 0, Shift);
      break;
    case VK_TAB:
      if (!(FOptions & goTabs)) break;
      // Tab wraps between row ends and stops at the first and last non-fixed cells. The moves pass
      // 0 as shift state, otherwise Shift+Tab would extend the range.
      if (Shift & ssShift) {
        if (FCurrent.X > FFixedCols) MoveCurrentBy(-1, 0, 0);
        else if (FCurrent.Y > FFixedRows) MoveCurrentBy(FColCount - 1 - FCurrent.X, -1, 0);
      } else {
        if (FCurrent.X < FColCount - 1) MoveCurrentBy(1, 0, 0);
        else if (FCurrent.Y < FRowCount - 1) MoveCurrentBy(FFixedCols - FCurrent.X, 1, 0);
      }
      break;
    case VK_F1 + 1:  // F2
      if (FOptions & goEditing) SetEditorMode(true);
      break;
    default: return;
  }
}

void TStringGrid::KeyPress(char16_t& Key) {
  TCustomControl::KeyPress(Key);
  if (!(FOptions & goEditing) || Key == 0) return;
  if (Key == VK_RETURN) {
    SetEditorMode(!FEditorMode);
    return;
  }
  // Characters from 32 up and Backspace open the editor; other control characters such as Escape
  // do not.
  if ((Key >= 32 || Key == VK_BACK) && !FEditorMode) ShowEditorChar(Key);
}

void TStringGrid::ShowEditorChar(char16_t Ch) {
  ShowEditor();
  // ShowEditor may refuse, hence the test. It has also selected the old text, so the typed
  // character replaces it.
  if (FEditorMode && FEditor) FEditor->HandleKeyPress(0, 0, String(1, Ch));
}

// --- mouse ---

void TStringGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index) {
  State = gsNormal;
  Index = -1;
  // Sizing: on a column's end line in the fixed rows, or a row's in the fixed columns.
  auto border = [this](bool horizontal, int pos) {
    // Probing 3 pixels back finds the column that ends here even when the mouse is just past its
    // end. For a column from 0 to 64, positions 62 and 66 both probe inside it and lie 2 from the
    // end, a hit; 60 lies 4 away and gives -1.
    int cell = CellAt(horizontal, pos - kSizingSensitivity);
    if (cell < 0) return -1;
    int start = CellStart(horizontal, cell);
    int end = start + Extent(horizontal, cell);
    return std::abs(pos - end) <= kSizingSensitivity ? cell : -1;
  };
  int sizeCol = (FOptions & goColSizing) && Y < FixedExtent(false) ? border(true, X) : -1;
  int sizeRow = (FOptions & goRowSizing) && X < FixedExtent(true) ? border(false, Y) : -1;
  // Where both borders match, in the fixed corner, the column wins.
  if (sizeCol >= 0) {
    State = gsColSizing;
    Index = sizeCol;
  } else if (sizeRow >= 0) {
    State = gsRowSizing;
    Index = sizeRow;
  }
}

void TStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TabStop() && !Focused()) SetFocus();
  if (Button == TMouseButton::mbLeft) {
    TGridState sizing = gsNormal;
    int index = -1;
    CalcSizingState(X, Y, sizing, index);
    TGridCoord cell = MouseCoord(X, Y);
    if (sizing == gsColSizing) {
      FGridState = gsColSizing;
      FSizingIndex = index;
      // Press position and starting width stay fixed during the drag, and MouseMove derives each
      // new width from them: width 64 pressed at 100 becomes 74 at 110.
      FSizingStart = X;
      FSizingOrigin = ColWidths(index);
    } else if (sizing == gsRowSizing) {
      FGridState = gsRowSizing;
      FSizingIndex = index;
      FSizingStart = Y;
      FSizingOrigin = RowHeights(index);
    } else if ((FOptions & goColMoving) && cell.Y >= 0 && cell.Y < FFixedRows && cell.X >= FFixedCols) {
      // A press on a column header picks the column up.
      FGridState = gsColMoving;
      // While moving, FSizingIndex keeps the source and FSizingOrigin holds the drop place, which
      // starts at the source so that a plain click moves nothing.
      FSizingIndex = cell.X;
      FSizingOrigin = cell.X;
    } else if ((FOptions & goRowMoving) && cell.X >= 0 && cell.X < FFixedCols && cell.Y >= FFixedRows) {
      FGridState = gsRowMoving;
      FSizingIndex = cell.Y;
      FSizingOrigin = cell.Y;
    } else if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
      // The first press makes a cell current and a further press on it opens the editor. Shift is
      // left out because it extends the range.
      if ((FOptions & goEditing) && cell == FCurrent && !(Shift & ssShift)) {
        ShowEditor();
      } else {
        FocusCell(cell.X, cell.Y, !((Shift & ssShift) && (FOptions & goRangeSelect)));
        FGridState = gsSelecting;
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TStringGrid::MouseMove(TShiftState Shift, int X, int Y) {
  switch (FGridState) {
    case gsColSizing: SetColWidths(FSizingIndex, std::max(0, FSizingOrigin + X - FSizingStart)); break;
    case gsRowSizing: SetRowHeights(FSizingIndex, std::max(0, FSizingOrigin + Y - FSizingStart)); break;
    case gsSelecting:
      if (FOptions & goRangeSelect) {
        TGridCoord cell = MouseCoord(X, Y);
        // Outside the cells the index is -1, which fails these tests as fixed cells do, so the
        // range keeps its last end.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FCurrent))
          FocusCell(cell.X, cell.Y, false);
      }
      break;
    case gsColMoving:
    case gsRowMoving: {
      // The drop place follows the mouse.
      TGridCoord cell = MouseCoord(X, Y);
      int to = FGridState == gsColMoving ? cell.X : cell.Y;
      int fixed = FGridState == gsColMoving ? FFixedCols : FFixedRows;
      // Only valid places are kept, for MouseUp to fall back on.
      if (to >= fixed) FSizingOrigin = to;
      break;
    }
    case gsNormal: {
      // The split cursor over a border that can be sized.
      TGridState sizing = gsNormal;
      int index = -1;
      CalcSizingState(X, Y, sizing, index);
      if (sizing != gsNormal) {
        // Saved only on entering a border; saving again while the split cursor shows would lose
        // the original.
        if (!FSizingCursorShown) FCursorBeforeSizing = Cursor();
        FSizingCursorShown = true;
        SetCursor(sizing == gsColSizing ? crHSplit : crVSplit);
      } else if (FSizingCursorShown) {
        FSizingCursorShown = false;
        // A cursor set to something else in the meantime is left alone.
        if (Cursor() == crHSplit || Cursor() == crVSplit) SetCursor(FCursorBeforeSizing);
      }
      break;
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    // The state is reset before the move, so handlers fired by MoveColumn or MoveRow already see
    // gsNormal.
    const TGridState state = FGridState;
    FGridState = gsNormal;
    if (state == gsColMoving || state == gsRowMoving) {
      TGridCoord cell = MouseCoord(X, Y);
      int to = state == gsColMoving ? cell.X : cell.Y;
      int fixed = state == gsColMoving ? FFixedCols : FFixedRows;
      // Released over a fixed cell or outside the cells, the last valid place counts: column 3
      // dragged over 5 and then off the grid still moves to 5.
      if (to < fixed) to = FSizingOrigin;
      if (to >= fixed && to != FSizingIndex) {
        if (state == gsColMoving) MoveColumn(FSizingIndex, to);
        else MoveRow(FSizingIndex, to);
      }
    }
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TStringGrid::DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, Delta, MousePos)) return true;
  // One wheel notch is 120, so 240 moves two rows up, while a finer step such as 40 divides to 0
  // and is raised to one row.
  int steps = Delta / 120;
  if (steps == 0) steps = Delta > 0 ? 1 : -1;
  MoveCurrentBy(0, -steps, 0);
  return true;
}

// --- editing ---

bool TStringGrid::CanEditShow() {
  return (FOptions & goEditing) && !(FOptions & goRowSelect) && FCurrent.X >= FFixedCols &&
         FCurrent.Y >= FFixedRows;
}

String TStringGrid::GetEditText(int ACol, int ARow) {
  String value = Cells(ACol, ARow);
  // The handler changes a copy, so the cell keeps its text until editing ends.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
  // An unchanged text is not written again, but the event fires either way.
  if (Value != Cells(ACol, ARow)) SetCells(ACol, ARow, Value);
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

String TStringGrid::GetEditMask(int ACol, int ARow) {
  String mask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, mask);
  return mask;
}

void TStringGrid::SetEditorMode(bool Value) {
  if (Value) ShowEditor();
  else HideEditor();
}

void TStringGrid::ShowEditor() {
  if (FEditorMode || !CanEditShow()) return;
  if (!FEditor) {
    FEditor = CreateEditor();
    FEditor->SetParent(this);
  }
  // Must be set before UpdateEditor, which does nothing outside editor mode.
  FEditorMode = true;
  FEditor->SetText(GetEditText(FCurrent.X, FCurrent.Y));
  FEditor->SelectAll();
  UpdateEditor();
  // UpdateEditor hides the editor when the cell is out of view, and then it must not take the
  // focus.
  if (FEditor->Visible()) FEditor->SetFocus();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

std::unique_ptr<TCustomEdit> TStringGrid::CreateEditor() {
  return std::make_unique<TGridInplaceEdit>(*this);
}

void TStringGrid::HideEditor() {
  if (!FEditorMode) return;
  // Cleared first, so a HideEditor call from the OnSetEditText handler returns at once instead of
  // storing the text twice.
  FEditorMode = false;
  SetEditText(FCurrent.X, FCurrent.Y, FEditor->Text());
  // The focus comes back to the grid, not to the next control.
  if (FEditor->Focused()) SetFocus();
  FEditor->Hide();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TStringGrid::CancelEditor() {
  if (!FEditorMode) return;
  FEditorMode = false;
  FEditor->Hide();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TStringGrid::UpdateEditor() {
  if (!FEditorMode || !FEditor) return;
  TRect r = CellRect(FCurrent.X, FCurrent.Y);
  // Editor mode stays on while the cell is out of view, so a later call can show the editor again
  // with its text intact.
  if (r.IsEmpty()) {
    FEditor->Hide();
    return;
  }
  PlaceEditor(*FEditor, r);
  FEditor->Show();
}

void TStringGrid::PlaceEditor(TCustomEdit& Editor, const TRect& CellRect) {
  // Copied at each placement, so the editor follows changes of the grid's font.
  Editor.Font().Assign(Font());
  Editor.SetBounds(CellRect.Left, CellRect.Top, CellRect.Width(), CellRect.Height());
}
