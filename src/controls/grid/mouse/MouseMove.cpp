// Mouse moves over the grid: touch scrolling, hover records, header selections by dragging,
// fixed column and row sizing, the drag a press armed, enhanced column and row moving, the
// hover target of the next press, anchors under the mouse, cursors and the sizing hint.
#include "controls/foundation/AdvUtil.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/selection/HeaderDragButton.h"
#include "controls/grid/mouse/CellTargets_p.h"

#include <algorithm>
#include <cstdlib>

using namespace gridmouse;

void TAdvStringGrid::MouseMove(TShiftState Shift, int X, int Y) {
  if (FPanning) return;
  HandleMouseMove(Shift, X, Y);
}

// The flag tells HandleMouseMove that the cursor is the grid's own, so that it may later reset an
// arrow cursor.
void TAdvStringGrid::ApplyMouseCursor(TCursor C) {
  FMouse.CursorSetByGrid = true;
  if (Cursor() != C) SetCursor(C);
}

// The order matters. Header selection works with the HoverTarget left by the previous move, which
// is computed anew further down. A pending drag is settled before the base class handles the move,
// and the selection is compared with the one on entry only at the end.
void TAdvStringGrid::HandleMouseMove(TShiftState Shift, int X, int Y) {
  TGridMouseState& m = FMouse;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const bool onCell = ACol >= 0 && ARow >= 0;

  // Without goEditing the drag selects a range. An editor that is already open is left alone.
  if (m.LeftDownForMove && MouseActions.RangeSelectAndEdit && (Options() & goEditing) && !EditorMode())
    SetOptions(Options() & ~goEditing);

  // Touch scrolling follows the finger a row at a time.
  if (m.TouchScrollActive && m.TouchPoint.Y >= 0 && DefaultRowHeight() > 0) {
    // Counted from the touch point, not from the last move, so rounding does not add up. From Y
    // 200 and top row 10 with rows of 20 pixels, a finger at 140 gives 10 + 60 / 20 = 13.
    const int top = m.TouchTopRow + (m.TouchPoint.Y - Y) / DefaultRowHeight();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    SetTopRow(std::clamp(top, FixedRows(), std::max(FixedRows(), RowCount() - 1)));
  }

  // Kept for the comparison at the end, which reports a change made anywhere in this move.
  const TGridRect entrySel = Selection();
  if (GridState() == gsSelecting && SelectionRectangle) m.LastHeaderSelection = entrySel;

  // The scroll bar of a scroll-bar cell goes where the mouse is.
  if (onCell) TrackCellScrollBar(ACol, ARow);
  else HideCellScrollBar();

  if (onCell && HoverRow && ARow != HoverRowIndex) {
    const int old = HoverRowIndex;
    // Changed before the repaints, so that the old row is no longer the hovered one when it is
    // drawn. That row may be gone by now, hence the range check below.
    HoverRowIndex = ARow;
    RepaintRow(ARow);
    if (old >= 0 && old < RowCount()) RepaintRow(old);
  }

  // Also rejects the -1 coordinates that stand for no cell.
  auto inFixed = [this](TGridCoord c) { return c.X >= 0 && c.Y >= 0 && (c.X < FixedCols() || c.Y < FixedRows()); };
  if (HoverFixedCells != hfNone && !m.FixedHoverFrozen) {
    const TGridCoord old = HoveredFixedCell;
    HoveredFixedCell = {ACol, ARow};
    // Moves between ordinary cells update the record without a repaint, since only fixed cells
    // show this hover.
    if (!(old == HoveredFixedCell)) {
      if (inFixed(old)) RepaintCell(old.X, old.Y);
      if (inFixed(HoveredFixedCell)) RepaintCell(ACol, ARow);
    }
  }
  if (Look == glListView && !(m.HoverHeaderCell == TGridCoord{ACol, ARow})) {
    if (inFixed(m.HoverHeaderCell)) RepaintCell(m.HoverHeaderCell.X, m.HoverHeaderCell.Y);
    m.HoverHeaderCell = {ACol, ARow};
    if (inFixed(m.HoverHeaderCell)) RepaintCell(ACol, ARow);
  }
  {
    bool onButton = false;
    if (onCell) {
      const int rc = RealColIndex(ACol);
      // The mouse must be over the button itself, not just somewhere in its cell.
      onButton = (IsButtonCell(rc, ARow) || IsExpandCell(rc, ARow)) &&
                 PressButtonRect(*this, ACol, ARow).Contains(X, Y);
    }
    const TGridCoord old = m.HoverButtonCell;
    // One button at most is hot. Going straight from one to another repaints both cells.
    if (onButton && !(old == TGridCoord{ACol, ARow})) {
      if (old.X >= 0) RepaintCell(old.X, old.Y);
      m.HoverButtonCell = {ACol, ARow};
      RepaintCell(ACol, ARow);
    } else if (!onButton && old.X >= 0) {
      RepaintCell(old.X, old.Y);
      m.HoverButtonCell = {-1, -1};
    }
  }

  // Whole rows (columns) selected by dragging along the header.
  bool scrolledUp = false;
  // HoverTarget still holds the result of the previous move here, so the drag continues only if
  // that move ended over a row header.
  if (m.HeaderSelectAnchor != -1 && MouseActions.RowSelect && m.HoverTarget == htRowHeader) {
    if (ARow >= FixedRows() && ARow <= RowCount() - FixedFooters()) {
      const int r = std::min(std::max(FixedRows(), ARow), RowCount() - 1);
      const int a = m.HeaderSelectAnchor;
      // The anchor may lie on either side of the mouse: from anchor 5 a drag up to row 2 selects
      // rows 2 to 5.
      const TGridRect s{FixedCols(), std::min(a, r), ColCount() - 1, std::max(a, r)};
      if (!(s == Selection())) SetSelection(s);
      if (SelectionRectangle && !(s == m.LastHeaderSelection)) {
        RepaintCellRange(s);
        m.LastHeaderSelection = s;
      }
    }
    // In the last 4 pixels of the grid each move scrolls by one row, as long as rows remain below.
    if (Y > Height() - 4 && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    if (FixedRows() > 0 && RowCount() > 0 && Y < RowHeights(0) && TopRow() > FixedRows()) {
      SetTopRow(TopRow() - 1);
      // Remembered because the mouse is then over the fixed rows, where the row header target
      // would otherwise be lost.
      scrolledUp = true;
    }
  }
  if (m.HeaderSelectAnchor != -1 && MouseActions.ColSelect && m.HoverTarget == htColumnHeader && ACol >= 0) {
    const int c = std::max(FixedCols(), ACol);
    const int a = m.HeaderSelectAnchor;
    const TGridRect s{std::min(a, c), FixedRows(), std::max(a, c), RowCount() - 1};
    if (!(s == Selection())) SetSelection(s);
    if (SelectionRectangle && !(s == m.LastHeaderSelection)) {
      RepaintCellRange(s);
      m.LastHeaderSelection = s;
    }
  }

  // Sizing of fixed columns and rows by their borders.
  auto armFixed = [&](TFixedSizing& s, bool cols, int pos, bool allowed) {
    // Armed is worked out afresh on each move, but a sizing under way keeps its state.
    if (!s.Active) s.Armed = false;
    const int n = cols ? FixedCols() : FixedRows();
    int sum = 0;
    for (int i = 0; i < n && onCell; ++i) {
      // A border is caught within 2 pixels. Fixed columns of 20 and 30 pixels have theirs at 20
      // and 51, with one pixel added between them, so X 18 to 22 and 49 to 53 arm the sizing.
      if (std::abs(sum + (cols ? ColWidths(i) : RowHeights(i)) - pos) < 3 && allowed && !s.Active) s.Armed = true;
      sum += (cols ? ColWidths(i) : RowHeights(i)) + 1;
    }
    if (s.Active) {
      s.Pos = pos;
      ShowSizingLine(cols, pos);
    }
  };
  armFixed(m.FixedColSizing, true, X, MouseActions.SizeFixedCol);
  armFixed(m.FixedRowSizing, false, Y, MouseActions.SizeFixedRow);

  bool onHandle = false;
  if (SelectionResizer && SelectionRectangle) {
    const TGridRect s = Selection();
    // The handle sits in the bottom right corner of the selection. A press there must resize the
    // selection, so it is kept from starting a drag below.
    const TRect r = CellRectEx(s.Right, s.Bottom);
    onHandle = TRect{r.Right - kResizerSize, r.Bottom - kResizerSize, r.Right, r.Bottom}.Contains(X, Y);
  }

  // The drag a press on a selection armed: it starts once the mouse has gone 4 pixels.
  if (m.PendingOleDrag && onCell && m.LeftDownForMove &&
      (std::abs(X - m.PressX) > 3 || std::abs(Y - m.PressY) > 3) && DragDropSettings.OleDropSource &&
      GridState() != gsColSizing && !onHandle) {
    // Cleared before the handlers run, so that a refused drag is not offered again on the next
    // move.
    m.PendingOleDrag = false;
    const int rc = RealColIndex(ACol);
    // With OleColumnsOnly a drag can start only from the fixed rows. OnOleDrag is not asked about
    // one already ruled out.
    bool allow = !(DragDropSettings.OleColumnsOnly && ARow >= FixedRows());
    if (allow && OnOleDrag) OnOleDrag(this, ARow, rc, Cells(rc, ARow), allow);
    if (allow) {
      if (OnOleDragStart) OnOleDragStart(this, ARow, rc);
      if (DragDropSettings.ShowCells && !FDragImage) {
        const TGridRect s = Selection();
        // Cut down to the visible cells, so a selection of thousands of rows does not make a
        // picture of that size.
        TGridRect r{std::max(LeftCol(), s.Left), std::max(TopRow(), s.Top),
                    std::min(s.Right, LeftCol() + VisibleColCount() - 1),
                    std::min(s.Bottom, TopRow() + VisibleRowCount() - 1)};
        FDragImage = CreateDragImageForm(r);
      }
      if (FDragImage) {
        FDragImage->SetBounds(X, Y, FDragImage->Width(), FDragImage->Height());
        FDragImage->Show();
      }
      StartOleDrag(ACol, ARow);
      // Released only now because StartOleDrag reads the picture's pixels. By this point the drag
      // is over, whether or not it was dropped.
      FDragImage.reset();
      // The drag took the release.
      m.LeftDown = m.LeftDownForMove = m.LeftDownForPaint = FixedCellPressed = false;
      SetGridState(gsNormal);
    } else if (GridState() == gsNormal) {
      // A refused drag turns into an ordinary selection by dragging.
      SetGridState(gsSelecting);
    }
  }

  // Sizing and moving.
  if (GridState() == gsColSizing) m.ColSized = true;
  if (GridState() == gsRowSizing) m.RowSized = true;
  // Asked on each move while the state lasts. A refusal returns the grid to gsNormal, so the
  // enhanced moving below is skipped too.
  if (GridState() == gsColMoving && OnColumnMove && m.PressedHeaderIndex >= 0) {
    bool allow = true;
    OnColumnMove(this, m.PressedHeaderIndex, allow);
    if (!allow) SetGridState(gsNormal);
  }
  if (GridState() == gsRowMoving && OnRowMove && m.PressedHeaderIndex >= 0) {
    bool allow = true;
    OnRowMove(this, m.PressedHeaderIndex, allow);
    if (!allow) SetGridState(gsNormal);
  }
  if (EnhRowColMove && (GridState() == gsColMoving || GridState() == gsRowMoving) && RowCount() > 1 &&
      (X != m.PressX || Y != m.PressY) && !m.FixedColSizing.Active && !m.FixedRowSizing.Active) {
    bool allowed = true;
    if (GridState() == gsColMoving && ACol >= 0) {
      // Recorded whatever the handler answers. In this method allowed decides only which cursor is
      // shown.
      m.DropTarget = {ACol, 0};
      ShowMoveArrows(true, ACol);
      if (OnColumnMoving) OnColumnMoving(this, ACol, allowed);
    } else if (GridState() == gsRowMoving && ARow >= 0) {
      m.DropTarget = {0, ARow};
      ShowMoveArrows(false, ARow);
      if (OnRowMoving) OnRowMoving(this, ARow, allowed);
    }
    if (DragDropSettings.ShowCells && !FDragImage && m.PressedHeaderIndex >= 0) {
      // Made once and then only moved, as FDragImage stays set for the following moves.
      FDragImage = GridState() == gsColMoving
                       ? CreateDragImageForm({m.PressedHeaderIndex, 0, m.PressedHeaderIndex, TopRow() + VisibleRowCount() - FixedRows()})
                       : CreateDragImageForm({0, m.PressedHeaderIndex, LeftCol() + VisibleColCount() - FixedCols(), m.PressedHeaderIndex});
    }
    // Keeps the picture at the same distance from the mouse as at the press: with an offset of 12,
    // a mouse at X 300 puts its left edge at 288.
    const TPoint at{X - m.PressOffset.X, Y - m.PressOffset.Y};
    if (FDragImage) {
      PlaceMovingPicture(*FDragImage, at, FDragImage->Width(), FDragImage->Height());
    } else if (!DragDropSettings.ShowCells && GridState() == gsColMoving && m.PressedHeaderIndex >= 0) {
      // Stands in for the cell picture when ShowCells is off, for columns only. The button is kept
      // once made, so its caption and size are set again on each move.
      if (!FHeaderDragButton) FHeaderDragButton = std::make_unique<THeaderDragButton>(this, m.PressedHeaderIndex);
      FHeaderDragButton->Caption = Cells(RealColIndex(m.PressedHeaderIndex), 0);
      PlaceMovingPicture(*FHeaderDragButton, at, ColWidths(m.PressedHeaderIndex), RowHeights(0));
    }
    SetScreenCursor(allowed ? crDrag : crNoDrop);
  }

  // What a press here would select through a fixed cell.
  m.HoverTarget = onHandle ? htResizer : htNone;
  TGridState sizing = gsNormal;
  int sizingIndex = -1;
  CalcSizingState(X, Y, sizing, sizingIndex);
  // On a border that can be sized, a press should size and not select, so the row and column
  // header targets give way to it. The corner does not look at this.
  const bool onSizingBorder = sizing != gsNormal || m.FixedColSizing.Armed || m.FixedRowSizing.Armed;
  bool cursorChosen = false;
  if (ARow >= 0 && ARow < FixedRows() && ACol >= 0 && ACol < FixedCols() && MouseActions.AllSelect) m.HoverTarget = htCorner;
  if (ARow >= 0 && ARow < FixedRows() && ACol >= FixedCols() && MouseActions.ColSelect && !onSizingBorder)
    m.HoverTarget = htColumnHeader;
  // After a scroll up the mouse is over the fixed rows, yet the target stays the row header. This
  // also replaces htCorner from above, which would stop the row selection at the next move.
  if (ACol >= 0 && ACol < FixedCols() && ARow >= 0 && ARow <= RowCount() - 1 && (ARow >= FixedRows() || scrolledUp) &&
      MouseActions.RowSelect && !onSizingBorder)
    m.HoverTarget = htRowHeader;
  if (m.HoverTarget == htColumnHeader || m.HoverTarget == htRowHeader || m.HoverTarget == htCorner) {
    ApplyMouseCursor(m.HoverTarget == htColumnHeader ? crUpArrow : m.HoverTarget == htRowHeader ? crArrow : crCross);
    cursorChosen = true;
  }

  // Anchors under the mouse.
  if (onCell && ACol < ColCount() && ARow < RowCount()) {
    const int rc = RealColIndex(ACol);
    const String text = Cells(rc, ARow);
    const int kind = GetTextType(text, EnableHTML);
    // Plain text with a link shows the hand over the whole cell, while kind 1 text is tested
    // anchor by anchor below.
    if (URLShow && kind != 1 && ContainsUrl(text)) {
      ApplyMouseCursor(crHandPoint);
      cursorChosen = true;
    }
    if (kind == 1) {
      THtmlHit h;
      const bool hit = HitTestAnchor(ACol, ARow, X, Y, h) && !h.Anchor.empty();
      const String& anchor = h.Anchor;
      const String& title = h.Title;
      const int index = h.Index;
      // Two anchors in one cell differ only by index, so both cell and index are compared. The
      // cell left behind is repainted to lose its underline.
      if (URLUnderlineOnHover && (!(m.HoverAnchorCell == TGridCoord{ACol, ARow}) || m.HoverAnchorIndex != index)) {
        if (m.HoverAnchorCell.X >= 0) RepaintCell(m.HoverAnchorCell.X, m.HoverAnchorCell.Y);
        m.HoverAnchorCell = {ACol, ARow};
        m.HoverAnchorIndex = index;
        RepaintCell(ACol, ARow);
      }
      if (hit) {
        // The title serves as the hint where there is one, otherwise the anchor itself, and
        // OnAnchorHint may change either.
        String hint = title.empty() ? anchor : title;
        if (OnAnchorHint) OnAnchorHint(this, ARow, ACol, hint);
        // A showing hint is dropped only when both the anchor and its text have changed.
        // LastAnchor must therefore still hold the previous anchor, and is updated further down.
        if (hint != m.LastAnchorHint && !m.LastAnchorHint.empty() && anchor != m.LastAnchor) {
          m.LastAnchorHint = hint;
          CancelHint();
        }
        if (m.LastAnchorHint.empty()) m.LastAnchorHint = hint;
        ApplyMouseCursor(crHandPoint);
        cursorChosen = true;
        // Compared by text, so moves along the same anchor fire OnAnchorEnter once.
        if (anchor != m.LastAnchor) {
          if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, anchor);
          m.LastAnchor = anchor;
        }
      } else if (!m.LastAnchor.empty()) {
        if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, String());
        m.LastAnchor.clear();
      }
    } else if (URLUnderlineOnHover && m.HoverAnchorCell.X >= 0) {
      RepaintCell(m.HoverAnchorCell.X, m.HoverAnchorCell.Y);
      m.HoverAnchorCell = {-1, -1};
    }
  }
  // Only cursors that this method uses are taken back to the default. An arrow may also be the
  // application's choice, so it is reset only when the grid has set a cursor before.
  if (!cursorChosen && (Cursor() == crHandPoint || Cursor() == crUpArrow || Cursor() == crCross ||
                        (Cursor() == crArrow && m.CursorSetByGrid))) {
    m.CursorSetByGrid = true;
    SetCursor(crDefault);
  }

  // Hints and balloons belong to one cell.
  if (onCell) {
    // Compared by base cell, so moving between cells that share one keeps the hint.
    const TGridCoord base = GetBaseCell(ACol, ARow);
    if (FHintCell.X >= 0 && !(FHintCell == base)) {
      CancelHint();
      if (FHintWindow) FHintWindow->ReleaseHandle();
      FHintCell = {-1, -1};
    }
  }
  BalloonMouseMove(X, Y);

  // LastSelecting limits the repaint to moves that really changed the selection.
  if (GridState() == gsSelecting && SelectionRectangle && !(Selection() == m.LastSelecting)) {
    RepaintCellRange(Selection());
    m.LastSelecting = Selection();
  }

  // The platform's move: extends the selection, sizes or moves.
  TBaseGrid::MouseMove(Shift, X, Y);

  if (Navigation.KeepHorizScroll && m.LeftDownForMove && GridState() != gsColMoving)
    SetLeftCol(m.ScrollOriginLeftCol);

  // Sizing events and the sizing hint.
  if (GridState() == gsColSizing || m.FixedColSizing.Active) {
    // Outside fixed sizing the width is measured from the column's left edge, less the grab
    // offset: X 185, an edge at 100 and an offset of 5 give 80.
    const int size = m.FixedColSizing.Active
                         ? m.FixedColSizing.Pos
                         : (m.SizingCol >= 0 ? X - CellRectEx(m.SizingCol, std::max(m.SizingRow, 0)).Left - m.SizingOffsetX
                                             : X);
    // Fixed sizing reports column 0, whichever fixed border was caught.
    const int col = m.FixedColSizing.Active ? 0 : m.SizingCol;
    if (OnColumnSizing) OnColumnSizing(this, col, size);
    if (HintShowSizing) ShowSizingHint(u"cw=<b>" + IntToStr(size) + u"</b>", std::max(col, 0), 0);
  } else if (GridState() == gsRowSizing || m.FixedRowSizing.Active) {
    const int size = m.FixedRowSizing.Active
                         ? m.FixedRowSizing.Pos
                         : (m.SizingRow >= 0 ? Y - CellRectEx(std::max(m.SizingCol, 0), m.SizingRow).Top - m.SizingOffsetY
                                             : Y);
    const int row = m.FixedRowSizing.Active ? 0 : m.SizingRow;
    if (OnRowSizing) OnRowSizing(this, row, size);
    if (HintShowSizing) ShowSizingHint(u"rh=<b>" + IntToStr(size) + u"</b>", 0, std::max(row, 0));
  }

  // One event per move at most, however often the selection changed on the way, and none if it
  // ended as it began.
  if (!(Selection() == entrySel)) MouseSelectionChanged(Selection());
}

void TAdvStringGrid::MouseEnter() {
  TBaseGrid::MouseEnter();
  if (MouseActions.AutoFocus && !Focused()) SetFocus();
}

void TAdvStringGrid::MouseLeave() {
  TBaseGrid::MouseLeave();
  TGridMouseState& m = FMouse;
  m.HoverTarget = htNone;
  // Only Armed is dropped. Active stays, so a sizing under way survives the mouse leaving the
  // grid.
  m.FixedColSizing.Armed = m.FixedRowSizing.Armed = false;
  if (HoverFixedCells != hfNone && !m.FixedHoverFrozen && HoveredFixedCell.X >= 0) {
    const TGridCoord old = HoveredFixedCell;
    // Reset before the repaint, so that the cell is drawn without its hover look.
    HoveredFixedCell = {-1, -1};
    RepaintCell(old.X, old.Y);
  }
  if (Look == glListView && m.HoverHeaderCell.X >= 0 &&
      (m.HoverHeaderCell.X < FixedCols() || m.HoverHeaderCell.Y < FixedRows()))
    RepaintCell(m.HoverHeaderCell.X, m.HoverHeaderCell.Y);
  if (HoverRow && HoverRowIndex >= 0) {
    const int old = HoverRowIndex;
    HoverRowIndex = -1;
    RepaintRow(old);
  }
  // The sizing hint stays up, since the mouse can leave the grid while a border is being dragged.
  if (FHintWindow && !m.SizingHintShowing) FHintWindow->ReleaseHandle();
  FHintCell = {-1, -1};
  if (FBalloonWindow) FBalloonWindow->Pop();
  // Stopped along with the balloon, so that a pending timer does not act for a cell the mouse has
  // left.
  if (FBalloonTimer) FBalloonTimer->SetEnabled(false);
  FBalloonCell = {-1, -1};
}

void TAdvStringGrid::MouseSelectionChanged(const TGridRect& R) {
  if (OnSelectionChanged) OnSelectionChanged(this, R.Left, R.Top, R.Right, R.Bottom);
}

// Marks the edge where a dragged column or row would land, with one pair of arrows for columns and
// another for rows. PressedHeaderIndex must be set, otherwise the pair is hidden.
void TAdvStringGrid::ShowMoveArrows(bool Columns, int Index) {
  auto& arrows = Columns ? FColArrows : FRowArrows;
  const int from = FMouse.PressedHeaderIndex;
  // One position past the visible count is let through: with LeftCol 3 and 5 visible columns,
  // indexes up to 8 get arrows.
  const bool visible = Columns ? Index >= FixedCols() && Index - LeftCol() < VisibleColCount() + 1
                               : Index >= FixedRows() && Index - TopRow() < VisibleRowCount() + 1;
  if (!visible || from < 0) {
    for (auto& a : arrows)
      if (a) a->Hide();
    return;
  }
  // The windows are made on first use and kept. Hiding leaves them ready for the next drag.
  for (int i = 0; i < 2; ++i)
    if (!arrows[i]) arrows[i] = std::make_unique<TArrowWindow>(this, Columns ? (i == 0 ? 1 : 0) : (i == 0 ? 2 : 3));
  if (Columns) {
    const TRect r = CellRectEx(Index, 0);
    // The arrows point at the far side of the target as seen from the start. From column 4, target
    // 2 at 120 gives 120 - 5 = 115, and target 6 at 300 with width 60 gives 360 - 5 = 355.
    const int x = (Index < from ? r.Left : r.Left + ColWidths(Index)) - 5;
    arrows[0]->ShowAt(this, x, r.Top - 8);     // above, pointing down
    arrows[1]->ShowAt(this, x, r.Bottom);      // below, pointing up
  } else {
    const TRect r = CellRectEx(0, Index);
    // The same rule for rows: the top edge when moving up, the bottom edge when moving down.
    const int y = (Index < from ? r.Top : r.Top + RowHeights(Index)) - 5;
    arrows[0]->ShowAt(this, r.Left - 10, y);   // left, pointing right
    arrows[1]->ShowAt(this, r.Right, y);       // right, pointing left
  }
}

void TAdvStringGrid::HideMoveArrows() {
  for (auto* set : {&FColArrows, &FRowArrows})
    for (auto& a : *set)
      if (a) a->Hide();
}

// True only if both windows of the pair exist and are visible.
bool TAdvStringGrid::MoveArrowsShown(bool Columns) const {
  const auto& arrows = Columns ? FColArrows : FRowArrows;
  return arrows[0] && arrows[0]->Visible() && arrows[1] && arrows[1]->Visible();
}

// P is in the grid's client coordinates. The picture is placed in the outermost parent, so the
// grid's own bounds do not cut it off, and P is converted through the screen to match.
void TAdvStringGrid::PlaceMovingPicture(TCustomControl& Picture, TPoint P, int Width, int Height) {
  TCustomControl* top = this;
  while (top->Parent()) top = top->Parent();
  if (Picture.Parent() != top) Picture.SetParent(top);
  const TPoint at = top == this ? P : top->ScreenToClient(ClientToScreen(P));
  Picture.SetBounds(at.X, at.Y, Width, Height);
  Picture.Show();
  // The same control is reused from move to move and its content may have changed at an unchanged
  // size, so a redraw is asked for.
  Picture.Invalidate();
}

// The cell picture comes before the header button. StartOleDrag hides that picture, so it is not
// reported during an OLE drag. The grid keeps ownership, and the pointer is valid only until the
// picture is released.
const TCustomControl* TAdvStringGrid::MovingPicture() const {
  if (FDragImage && FDragImage->Visible()) return FDragImage.get();
  if (FHeaderDragButton && FHeaderDragButton->Visible()) return FHeaderDragButton.get();
  return nullptr;
}
