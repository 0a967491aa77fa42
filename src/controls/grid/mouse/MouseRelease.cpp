// The release ends what the press began: touch taps and flicks, fixed sizing, cell buttons,
// drags that never started, disjunct selections, enhanced moving, the resizer fill and the
// header click. Also the double click (auto-size, edit) and the right button.
#include "controls/foundation/AdvUtil.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/selection/HeaderDragButton.h"
#include "controls/grid/mouse/CellTargets_p.h"

#include <algorithm>
#include <cstdlib>

using namespace gridmouse;

namespace {
// The flick keeps scrolling one row per tick while its speed lasts.
constexpr int kFlickSpeed = 10;
// The speed starts at 10 and drops by one per tick, so one flick scrolls ten rows at most.
constexpr unsigned kFlickInterval = 10;
}  // namespace

// The left release alone runs the long handler. The middle button does nothing here, because
// panning goes on after its release until the next press ends it.
void TAdvStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  switch (Button) {
    case TMouseButton::mbLeft: WMLButtonUp(Shift, X, Y); break;
    case TMouseButton::mbRight:
      // The right button does not end an enhanced move.
      if (EnhRowColMove && (GridState() == gsColMoving || GridState() == gsRowMoving) &&
          (ScreenCursor() == crDrag || ScreenCursor() == crNoDrop))
        return;
      TBaseGrid::MouseUp(Button, Shift, X, Y);
      break;
    case TMouseButton::mbMiddle: break;
  }
}

// Undoes the press state step by step, and touch scrolling, cell buttons and separate row
// selection can each return early. Every early return must clear the flags it leaves behind
// itself, as the code further down no longer runs.
void TAdvStringGrid::WMLButtonUp(TShiftState Shift, int X, int Y) {
  TGridMouseState& m = FMouse;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const bool onCell = ACol >= 0 && ARow >= 0;
  // Cleared here and tested in the last lines, so a value seen there was set by something this
  // release called. A header click sorts only if they are still false.
  m.MovedDuringPress = m.ResizedDuringPress = false;
  m.PlainDisjunctClick = false;
  m.LeftDownForMove = false;
  m.HoverTarget = htNone;
  m.MoveEnded = false;

  if (m.TouchScrollActive) {
    m.TouchScrollActive = false;
    // Content follows the finger: a release below the press scrolls towards the first row, one
    // above it towards the last.
    FFlickDirection = Y > m.TouchPoint.Y ? -1 : 1;
    const bool long_ = TickCount() - m.TouchTick > 499;
    // Three outcomes: an unchanged top row is a tap and selects the cell, a quick scroll starts a
    // flick, and a press held 500 ticks or longer that has scrolled does neither.
    if (long_ || TopRow() == m.TouchTopRow) {
      if (TopRow() == m.TouchTopRow && onCell && ACol >= FixedCols() && ARow >= FixedRows()) {
        SetRow(ARow);
        SetCol(ACol);
        // Changing the current cell can scroll the grid, so the top row is put back last.
        SetTopRow(m.TouchTopRow);
      }
    } else {
      FFlickSpeed = kFlickSpeed;
      // The timer is created once and reused; later flicks only set the speed and enable it again.
      if (!FFlickTimer) {
        FFlickTimer = std::make_unique<TTimer>();
        FFlickTimer->SetInterval(kFlickInterval);
        FFlickTimer->OnTimer = [this](TTimer* t) {
          // One row per tick, slowing down: each tick lowers the speed by one.
          if (FFlickSpeed <= 0) {
            t->SetEnabled(false);
            return;
          }
          // The upper bound is raised to FixedRows when there are no data rows, because std::clamp
          // requires the low bound not to exceed the high one.
          const int top = std::clamp(TopRow() + FFlickDirection, FixedRows(), std::max(FixedRows(), RowCount() - 1));
          // At either end of the grid the speed drops to zero and the decrement takes it below, so
          // the next tick stops the timer.
          if (top == TopRow()) FFlickSpeed = 0;
          else SetTopRow(top);
          --FFlickSpeed;
        };
      }
      FFlickTimer->SetEnabled(true);
    }
    m.TouchPoint = {-1, -1};
    m.LeftDown = m.LeftDownForPaint = FixedCellPressed = false;
    SetFocus();
    return;
  }

  if (m.FormButtonDown) {
    m.FormButtonDown = false;
    if (m.FormControlCell.X >= 0) RepaintCell(m.FormControlCell.X, m.FormControlCell.Y);
  }
  // The pressed flags go down before the headers are repainted, so that the painting finds them
  // released.
  m.LeftDownForPaint = FixedCellPressed = false;
  if (Look == glListView) {
    RepaintRow(0);
    if (FixedCols() > 0) RepaintCol(0);
  }
  m.HeaderSelectAnchor = -1;
  HideMoveArrows();

  // Fixed column (row) sizing: never a negative size.
  if (m.FixedColSizing.Active || m.FixedRowSizing.Active) HideSizingLine();
  if (m.FixedColSizing.Active) {
    m.FixedColSizing.Active = m.FixedColSizing.Armed = false;
    const int i = m.FixedColSizing.Index;
    if (i >= 0 && i < ColCount()) {
      int before = 0;
      for (int c = 0; c < i; ++c) before += ColWidths(c);
      SetColWidths(i, std::max(0, X - before));
      if (OnEndColumnSize) OnEndColumnSize(this, i);
      if (OnUpdateColumnSize) {
        int w = ColWidths(i);
        // The handler may change w. Only a different value is applied, and it is held at zero or
        // above again.
        OnUpdateColumnSize(this, i, w);
        if (w != ColWidths(i)) SetColWidths(i, std::max(0, w));
      }
    }
  }
  if (m.FixedRowSizing.Active) {
    m.FixedRowSizing.Active = m.FixedRowSizing.Armed = false;
    const int i = m.FixedRowSizing.Index;
    if (i >= 0 && i < RowCount()) {
      int before = 0;
      for (int r = 0; r < i; ++r) before += RowHeights(r);
      SetRowHeights(i, std::max(0, Y - before));
      if (OnEndRowSize) OnEndRowSize(this, i);
    }
  }

  if (m.FixedButtonDown) {
    m.FixedButtonDown = false;
    InvalidateRect(m.FixedButtonRect);
  }

  // Cell buttons click when released on their button; expand buttons toggle their row.
  if (m.PressedCell.X >= 0) {
    const TGridCoord p = m.PressedCell;
    const int prc = RealColIndex(p.X);
    // Starts from the grid's own editing option, then takes the answer of the cell under the point
    // unless the disabled look is switched off. This decides between a real click and merely
    // letting the button up.
    bool enabled = (Options() & goEditing) != 0;
    TGridCoord b{-1, -1};
    if (onCell) {
      b = GetBaseCell(ACol, ARow);
      if (!ControlLook.NoDisabledButtonLook()) enabled = CellAllowsEdit(RealColIndex(ACol), ARow);
    }
    const bool pressedFixed = p.X < FixedCols() || p.Y < FixedRows();
    const bool expand = onCell && IsExpandCell(RealColIndex(b.X), b.Y);
    if (enabled || ControlLook.NoDisabledButtonLook() || expand || pressedFixed) {
      if (!IsNode(p.Y)) SetCellGraphicDown(p.X, p.Y, false);
      if (onCell) {
        const bool fixedRule = (FixedAsButtons && p.X < FixedCols()) || p.Y < FixedRows();
        // A button in a data cell clicks only when the release is in the same base cell and inside
        // the button's rectangle; sliding off it first cancels the click. Buttons covered by
        // fixedRule skip both tests.
        if ((b == p && !expand && GetCellButtonRect(b.X, b.Y).Contains(X, Y)) || fixedRule) CellButtonClick(p.X, p.Y);
        if (expand && ((b == p && GetExpandButtonRect(b.X, b.Y).Contains(X, Y)) || fixedRule)) {
          // The row is toggled first, so both the event and the new row height work from the new
          // state.
          const bool expanded = ToggleExpandCell(prc, p.Y);
          CellExpandClick(p.X, p.Y, expanded);
          SetRowHeights(p.Y, GetExpandRowHeight(prc, p.Y, expanded));
        }
      }
    } else if (TCellGraphic* g = Graphic(*this, prc, p.Y)) {
      // A disabled button is only drawn up again, with no click.
      g->CellBoolean = false;
      RepaintCell(p.X, p.Y);
    }
    // Without this reset the next release would click the same button again.
    m.PressedCell = {-1, -1};
  }

  HideSizingHint();

  if (onCell) {
    const TGridCoord b = GetBaseCell(ACol, ARow);
    const int brc = RealColIndex(b.X);
    if ((IsButtonCell(brc, b.Y) || IsExpandCell(brc, b.Y)) &&
        PressButtonRect(*this, b.X, b.Y).Contains(X, Y)) {
      // A release over a button stops here, so it neither ends a selection nor sorts, and the
      // platform's release does not run for it.
      m.LeftDown = false;
      return;
    }
  }

  // A split cursor over a header row means the release ends a column sizing; neither OnClick nor
  // OnFixedCellClick is then reported.
  const bool sizingRelease = onCell && ARow < FixedRows() && (Options() & goColSizing) && Cursor() == crHSplit;
  if (OnClick && m.PressInGrid && !sizingRelease && (ARow < FixedRows() || ACol < FixedCols())) OnClick(this);
  m.LeftDown = false;
  m.PressInGrid = false;
  if (GridState() == gsSelecting) {
    SetGridState(gsNormal);
    GridClick();
  }

  if (m.PendingOleDrag) {
    // Still pending means the button came up before any drag began. The press is now treated as a
    // plain click and the selection it held back is made here.
    m.PendingOleDrag = false;
    if (onCell && ACol >= FixedCols() && ARow >= FixedRows()) {
      if (MouseActions.DisjunctRowSelect() && DragDropSettings.OleDropSource) {
        if ((Shift & ssCtrl) || MouseActions.DisjunctRowSelectNoCtrl) {
          SetRowSelect(ARow, !RowSelect(ARow));
          TCustomControl::MouseUp(TMouseButton::mbLeft, ssCtrl, ACol, ARow);
          return;
        }
        ClearRowSelect();
      }
      // Repainted before and after the selection because Row() differs: first the old row's cell
      // in column 0, then the new one's.
      RepaintCell(0, Row());
      if (Options() & goRowSelect) SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
      else FocusCell(ACol, ARow, true);
      RepaintCell(0, Row());
    }
  }

  bool deselected = false;
  if (MouseActions.DisjunctRowSelect()) {
    if (!onCell) {
      SelectionToRowSelect(false);
    } else {
      if (!(ACol == 0 && MouseActions.HotmailRowSelect())) SelectionToRowSelect(false);
      if (ARow >= FixedRows() && ARow < RowCount() - FixedFooters() && m.DeselectOnRelease) {
        // Comes after SelectionToRowSelect, which would otherwise select the row again from the
        // current selection.
        SetRowSelect(ARow, false);
        deselected = true;
      }
    }
    m.DeselectOnRelease = false;
  }
  if (onCell) AutoSelectGroupOnRelease(ACol, ARow);
  if (MouseActions.DisjunctColSelect()) {
    SelectionToColSelect(false);
    if (onCell && ACol >= FixedCols() && ACol < ColCount() - FixedRightCols() && m.DeselectOnRelease)
      SetColSelect(ACol, false);
    m.DeselectOnRelease = false;
  }

  // The end of an enhanced column or row move.
  if ((ScreenCursor() == crDrag || ScreenCursor() == crNoDrop) &&
      (GridState() == gsColMoving || GridState() == gsRowMoving) && EnhRowColMove) {
    FDragImage.reset();
    FHeaderDragButton.reset();
    // Has to be read before the cursor is reset on the next line, since the cursor is the only
    // record of whether the drop is allowed. The grid state is saved below for the same reason.
    const bool allowed = ScreenCursor() != crNoDrop;
    SetScreenCursor(crDefault);
    const TGridState state = GridState();
    SetGridState(gsNormal);
    const int from = m.PressedHeaderIndex;
    if (allowed && from >= 0) {
      if (state == gsColMoving && ACol >= FixedCols() && ACol != from) MoveColumn(from, ACol);
      if (state == gsRowMoving && ARow >= FixedRows() && ARow != from) MoveRow(from, ARow);
    } else {
      if (state == gsColMoving) RepaintRow(0);
      else RepaintCol(0);
    }
    // Keeps the end of a move from counting as a header click and sorting.
    m.MoveEnded = true;
  }

  // Copied and cleared before HandleMouseUp, while the size notifications wait until after it,
  // when the platform has finished the sizing. They carry the size saved at the press.
  const bool colSized = m.ColSized, rowSized = m.RowSized;
  m.ColSized = m.RowSized = false;
  HandleMouseUp(TMouseButton::mbLeft, Shift, X, Y);
  if (colSized && m.SizingCol >= 0 && m.SizingCol < ColCount()) UserSizedColumn(m.SizingCol, m.SizingWidth);
  if (rowSized && m.SizingRow >= 0 && m.SizingRow < RowCount()) UserSizedRow(m.SizingRow, m.SizingHeight);
  m.LeftDown = false;

  if (!sizingRelease && onCell && (ARow < FixedRows() || ACol < FixedCols()) && OnFixedCellClick)
    OnFixedCellClick(this, ACol, ARow);
  if (deselected) m.DeselectOnRelease = false;
  if (GridState() == gsSelecting) SetGridState(gsNormal);

  // Second half of the resizer: the press copied the original cells, and the paste now goes into
  // the selection the moves have grown. Both events get the old and the new rectangle, one before
  // the cells change and one after.
  if (m.FillPending) {
    if (OnSelectionResize) OnSelectionResize(this, m.OriginSelection, Selection());
    PasteFromClipboard();
    m.FillPending = false;
    if (OnSelectionResized) OnSelectionResized(this, m.OriginSelection, Selection());
  }

  // Only a plain click on a cell may sort; a release that moved or sized something returns here.
  if (m.MovedDuringPress || m.MoveEnded || colSized || m.ResizedDuringPress || !onCell) return;
  HeaderClickSort(ACol, ARow, X, Y, Shift);
}

// Wraps the platform's release, as HandleMouseDown does the press. The selection is stored first
// so that a change made by the platform's release can be noticed and reported afterwards.
void TAdvStringGrid::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridRect s = Selection();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (Button == TMouseButton::mbLeft) ReleaseFilterCell(ACol, ARow, X, Y);
  FMouse.FixedDropDownPressed = false;
  // A sizing released outside the grid is cancelled.
  if ((GridState() == gsColSizing && X > Width()) || (GridState() == gsRowSizing && Y > Height())) {
    SetGridState(gsNormal);
    return;
  }
  if (MouseActions.DisjunctCellSelect() && Button == TMouseButton::mbLeft && ACol >= 0 && ARow >= 0) {
    const TGridCoord b = GetBaseCell(ACol, ARow);
    if (!IsFixedCell(b.X, b.Y)) {
      if (OnSelectCell) {
        bool can = true;
        OnSelectCell(this, b.X, b.Y, can);
        if (!can) return;
      }
      auto& list = FMouse.DisjunctCells;
      // Packs a cell into one integer, row in the upper 16 bits and column in the lower: row 3,
      // column 5 is 3 * 65536 + 5 = 196613. The repaint loop below unpacks it the same way, so
      // columns must stay below 65536 and rows below 32768.
      const int key = (b.Y << 16) | b.X;
      if (Shift & ssShift) {
        list.push_back((ARow << 16) | ACol);
      } else if (Shift & ssCtrl) {
        // Ctrl toggles: a cell already in the list is taken out, another is added. A release with
        // neither Ctrl nor Shift replaces the list with this one cell and repaints those that drop
        // out.
        auto it = std::find(list.begin(), list.end(), key);
        if (it == list.end()) list.push_back(key);
        else list.erase(it);
      } else {
        for (int k : list) RepaintCell(k & 0xFFFF, k >> 16);
        list.clear();
        list.push_back(key);
      }
      RepaintCell(ACol, ARow);
    }
  }
  MouseSelectionChanged(s);
  // A right release during a column move is kept from the platform, which would otherwise end the
  // move.
  if (!(GridState() == gsColMoving && Button == TMouseButton::mbRight)) {
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    if (!(Selection() == s)) MouseSelectionChanged(Selection());
  }
}

void TAdvStringGrid::WMLButtonDblClk(TShiftState, int X, int Y) {
  TGridMouseState& m = FMouse;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  m.SelectingByClick = MouseActions.RangeSelectAndEdit;
  // The point is right of the last column. It is treated as the last header cell, so a double
  // click just past the final border can still auto-size that column.
  if (ACol == -1 && ARow >= 0) {
    if (FixedRowAlways) {
      TCustomControl::DblClick();
      m.SelectingByClick = false;
      return;
    }
    ACol = ColCount() - 1;
    ARow = 0;
  }
  // A double click on a header border auto-sizes the column left of it.
  if (ARow >= 0 && ARow < FixedRows() && ACol >= 0 && (Options() & goColSizing) && MouseActions.AutoSizeColOnDblClick) {
    const TRect R = CellRectEx(ACol, ARow);
    auto autoSize = [&](int c) {
      // Keeps the double click from also sorting the column. Columns in the fixed part are not
      // resized, though the double click is still reported.
      m.SkipSortOnce = true;
      if (c >= FixedCols()) {
        bool allow = true;
        if (OnColumnSize) OnColumnSize(this, c, allow);
        if (allow) {
          AutoSizeColumn(c);
          if (OnEndColumnSize) OnEndColumnSize(this, c);
        }
      }
      m.SelectingByClick = false;
      TCustomControl::DblClick();
    };
    // For a header from 100 to 180, a double click at 102 sizes the column to the left and one at
    // 178 sizes this column. The left border is tested first.
    if (std::abs(X - R.Left) <= 3) {
      autoSize(ACol - 1);
      return;
    }
    if (std::abs(X - R.Right) <= 3 && ACol >= FixedCols()) {
      autoSize(ACol);
      return;
    }
  }
  if (ACol >= 0 && ARow >= 0) {
    const int rc = RealColIndex(ACol);
    // Two quick clicks on a button are not a double click on its cell, so the handler returns
    // before any double-click event.
    if ((IsButtonCell(rc, ARow) || IsExpandCell(rc, ARow)) &&
        PressButtonRect(*this, ACol, ARow).Contains(X, Y))
      return;
    if (gridmouse::IsControlCell(*this, rc, ARow)) {
      TCustomControl::DblClick();
      return;
    }
  }
  TCustomControl::DblClick();
  if (ACol >= 0 && ARow >= 0 && OnDblClickCell) OnDblClickCell(this, ARow, ACol);
  const bool dataCell = ACol >= FixedCols() && ARow >= FixedRows();
  // Does not ask for goEditing, unlike the check in WMLButtonDown, because the branches below
  // switch that option on themselves.
  bool canEdit = dataCell;
  if (canEdit && HasCellProperties(RealColIndex(ACol), ARow) && CellProperties(RealColIndex(ACol), ARow)->ReadOnly)
    canEdit = false;
  if (canEdit && OnCanEditCell) OnCanEditCell(this, ARow, ACol, canEdit);
  if (MouseActions.EditOnDblClickOnly()) {
    if (canEdit) {
      SetOptions(Options() | goEditing);
      if (Col() != ACol || Row() != ARow) FocusCell(ACol, ARow, true);
      MouseBeginCellEdit();
    }
  } else if (MouseActions.RangeSelectAndEdit && canEdit) {
    SetOptions(Options() | goEditing);
    const TRect r = CellRectEx(GetBaseCell(ACol, ARow).X, GetBaseCell(ACol, ARow).Y);
    // Replays an unmodified press in the base cell with editing now on. The offset of 4 is the
    // smallest that passes the direct-edit test there, which leaves the border strip to sizing.
    WMLButtonDown(0, r.Left + 4, r.Top + 4);
  }
  m.SelectingByClick = false;
  if (ACol >= 0 && ARow >= 0 &&
      ((ARow < FixedRows() && MouseActions.FixedRowsEdit == fceDblClick) ||
       (ACol < FixedCols() && MouseActions.FixedColsEdit == fceDblClick)))
    ShowFixedCellEditor(ACol, ARow, false);
}

// The platform's press comes first, then the cell is selected as the mouse actions ask, and
// OnRightClickCell fires last, so its handler finds the selection settled.
void TAdvStringGrid::WMRButtonDown(TShiftState Shift, int X, int Y) {
  HandleMouseDown(TMouseButton::mbRight, Shift, X, Y);
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (ACol < 0 || ARow < 0) return;
  // Taken before the selecting below, which would make the answer true for the clicked cell.
  const bool selected = InSelection(Selection(), ACol, ARow);
  if (MouseActions.SelectOnRightClick && !IsFixedCell(ACol, ARow) && ACol >= FixedCols() && ARow >= FixedRows() &&
      !(MouseActions.DisjunctCellSelect() && selected)) {
    if (!gridmouse::IsControlCell(*this, RealColIndex(ACol), ARow)) {
      if (OnRightClickCell) {
        // With a right-click handler the cell is just selected. Without one a full left press and
        // release is played at the point, so the left-click events fire as well.
        SelectSingleCell(ACol, ARow);
      } else {
        WMLButtonDown(0, X, Y);
        WMLButtonUp(0, X, Y);
      }
    }
    if (selected) {
      bool can = true;
      if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    } else {
      // FocusCell can scroll sideways; the left column is kept to undo that when KeepHorizScroll
      // is on.
      const int left = LeftCol();
      const TGridCoord b = GetBaseCell(ACol, ARow);
      if (Col() != b.X || Row() != b.Y) FocusCell(b.X, b.Y, true);
      if (Navigation.KeepHorizScroll) SetLeftCol(left);
    }
    if (MouseActions.DisjunctRowSelect()) {
      if ((Shift & ssCtrl) || MouseActions.DisjunctRowSelectNoCtrl) {
        SetRowSelect(ARow, !RowSelect(ARow));
      } else if (!(GetSelectedRowCount() > 1 && RowSelect(ARow))) {
        // Right-clicking one of several selected rows keeps them all: with rows 2, 4 and 6
        // selected, a click on 4 changes nothing, while a click on 5 leaves only 5.
        ClearRowSelect();
        SetRowSelect(ARow, true);
      }
    }
  }
  if (OnRightClickCell) OnRightClickCell(this, ARow, ACol);
  // A right click on a URL with URLEdit edits it.
  if (URLShow && URLEdit && ContainsUrl(Cells(RealColIndex(ACol), ARow)) && ACol >= FixedCols() &&
      ARow >= FixedRows()) {
    // The editor opens on the current cell, so the clicked cell has to become current first.
    if (Col() != ACol || Row() != ARow) FocusCell(ACol, ARow, true);
    ShowEditor();
  }
}
