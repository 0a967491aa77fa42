// The mouse wheel (moving the current row or scrolling), Ctrl+wheel zoom of every cell size, and
// middle-button panning: a click, then the mouse's distance from the click point keeps the grid
// moving that way every 10 ms until the next click or key.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/mouse/CellTargets_p.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr unsigned kPanInterval = 10;
// The pointer must be further than this from the origin on an axis before that axis pans: with the
// origin at X = 100, positions 95 to 105 stand still and 106 pans right.
constexpr int kPanDeadZone = 5;
// Pan cursors by vertical (-1 up, 0, 1 down) and horizontal (-1 left, 0, 1 right) direction.
constexpr TCursor kPanCursors[3][3] = {{8006, 8004, 8005}, {8002, 8000, 8003}, {8008, 8001, 8007}};
// Paint draws the disc and arrows at fixed coordinates inside a square of this size, so changing
// it means changing those coordinates too.
constexpr int kPanMarkSize = 32;

// The mark at the pan origin: a disc with the arrows of the directions that pan; a press on it
// ends panning like a press on the grid.
class TPanMark : public TCustomControl {
public:
  TPanMark(TAdvStringGrid& Grid, TIntelliPan Mode) : FGrid(Grid), FMode(Mode) {
    SetTransparent(true);
    SetBounds(0, 0, kPanMarkSize, kPanMarkSize);
  }

protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(0xFFFFFF);
    c.Pen().SetColor(0x000000);
    c.Ellipse(4, 4, 28, 28);
    c.Brush().SetColor(0x000000);
    c.Ellipse(14, 14, 18, 18);
    auto triangle = [&](std::vector<TPoint> pts) { c.Polygon(pts); };
    if (FMode != ipHorizontal) {
      triangle({{16, 6}, {12, 11}, {20, 11}});
      triangle({{16, 26}, {12, 21}, {20, 21}});
    }
    if (FMode != ipVertical) {
      triangle({{6, 16}, {11, 12}, {11, 20}});
      triangle({{26, 16}, {21, 12}, {21, 20}});
    }
  }
  // EndPanning hides the mark instead of deleting it. That matters here, because deleting it would
  // destroy the object whose handler is still running.
  void MouseDown(TMouseButton, TShiftState, int, int) override { FGrid.EndPanning(); }

private:
  TAdvStringGrid& FGrid;
  TIntelliPan FMode;
};
}  // namespace

// A step that would take FZoom outside -10 to 10 is dropped whole, not shortened: at level 9 a
// Delta of 3 changes nothing.
void TAdvStringGrid::ZoomBy(int Delta) {
  const int z = FZoom + Delta;
  if (z > 10 || z < -10) return;
  FZooming = true;
  FZoom = z;
  // Columns of zero width are skipped so that zooming does not bring them into view, and a width
  // that Delta would take to zero or below is kept. Rows follow the same rule.
  for (int c = 0; c < ColCount(); ++c)
    if (ColWidths(c) > 0 && ColWidths(c) + Delta > 0) SetColWidths(c, ColWidths(c) + Delta);
  for (int r = 0; r < RowCount(); ++r)
    if (RowHeights(r) > 0 && RowHeights(r) + Delta > 0) SetRowHeights(r, RowHeights(r) + Delta);
  FZooming = false;
}

bool TAdvStringGrid::DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) {
  // While panning, the wheel is reported as handled, so it cannot move the grid against the pan
  // timer.
  if (FPanning || Delta == 0) return true;
  HideCellScrollBar();
  const bool down = Delta < 0;
  // With waMouseOver only a wheel over the grid counts.
  if (MouseActions.WheelActive == waMouseOver && !ClientRect().Contains(ScreenToClient(MousePos).X, ScreenToClient(MousePos).Y)) return false;
  const TGridRect startSel = Selection();
  bool handled = true;
  if ((Shift & ssCtrl) && IntelliZoom) {
    ZoomBy(down ? FWheelLines : -FWheelLines);
    TCustomControl::DoMouseWheel(Shift, Delta, MousePos);
    return true;
  }
  if (EnableWheel) {
    if (FixedRowAlways && RowCount() == 1) return true;
    int step = MouseActions.WheelIncrement >= 1 ? MouseActions.WheelIncrement : FWheelLines;
    int target = Row();
    const bool scroll = MouseActions.WheelAction() == waScroll;
    if (scroll) {
      const int top = TopRow();
      if (down) {
        // The last useful top row is RowCount minus the visible rows. With 100 rows, 20 visible,
        // top row 78 and step 3, the new top is 80 rather than 81.
        if (top < RowCount() - VisibleRowCount() && top + step >= FixedRows())
          SetTopRow(std::min(top + step, std::max(FixedRows(), RowCount() - VisibleRowCount())));
      } else {
        // Near the top the step is shortened to land on the first scrollable row: with one fixed
        // row, top row 2 and step 3, the step becomes 1.
        if (top - step < FixedRows()) step = top - FixedRows();
        if (top > FixedRows() && top - step >= FixedRows()) SetTopRow(top - step);
      }
    } else {
      target = down ? Row() + step : Row() - step;
    }
    // The inner max keeps the upper bound from falling below the lower one when there are no
    // normal rows, since std::clamp requires ordered bounds.
    target = std::clamp(target, FixedRows(), std::max(FixedRows(), RowCount() - FixedFooters() - 1));
    int moved = 0;
    if (target >= 0 && target < RowCount()) {
      const int left = LeftCol();
      if (MouseActions.DisjunctRowSelect() && !scroll) ClearRowSelect();
      // Measured before FocusCell, so the hook receives the distance asked for even when the focus
      // is refused and the row ends up elsewhere.
      moved = target - Row();
      if (!scroll && target != Row()) {
        FocusCell(Col(), target, true);
        if (Row() != target) {
          // Refused (a disabled row): half way, halves to even.
          const int half = Row() + static_cast<int>(std::nearbyint((target - Row()) / 2.0));
          if (half != Row() && half >= FixedRows()) FocusCell(Col(), half, true);
          if (TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
        }
      }
      if ((Options() & goRowSelect) && Navigation.KeepHorizScroll) SetLeftCol(left);
    }
    WheelStepHook(moved, handled);
    // The row has already moved or scrolled by now, so what the handlers store in h is ignored and
    // cannot cancel the step.
    if ((MouseActions.WheelIncrement != 0 || MouseActions.DisjunctRowSelect()) && handled) {
      bool h = false;
      if (down && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, h);
      if (!down && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, h);
    }
    if (!(Selection() == startSel)) MouseSelectionChanged(Selection());
    return true;
  }
  // The platform's dispatch: OnMouseWheel, then the down and up operations.
  if (TCustomControl::DoMouseWheel(Shift, Delta, MousePos)) return true;
  return down ? WheelDownOverride(Shift, MousePos) : WheelUpOverride(Shift, MousePos);
}

// DoMouseWheel calls this only with EnableWheel off, so from there it just raises the event and
// returns the handler's answer. The base class step serves calls that arrive with EnableWheel on.
bool TAdvStringGrid::WheelDownOverride(TShiftState Shift, TPoint MousePos) {
  if (MouseActions.WheelAction() == waScroll || !EnableWheel) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
  }
  // The qualified call goes straight to the base grid and does not re-enter this class's
  // DoMouseWheel.
  return TBaseGrid::DoMouseWheel(Shift, -120, MousePos);
}

bool TAdvStringGrid::WheelUpOverride(TShiftState Shift, TPoint MousePos) {
  if (MouseActions.WheelAction() == waScroll || !EnableWheel) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
  }
  return TBaseGrid::DoMouseWheel(Shift, 120, MousePos);
}

// Must not be called while panning is on: the cursor saved here would then be a pan cursor, and
// EndPanning would restore that one.
void TAdvStringGrid::StartPanning(int X, int Y) {
  FPanning = true;
  FPanOrigin = {X, Y};
  FCursorBeforePan = Cursor();
  SetCursor(ScreenCursorRegistered(kPanCursors[1][1]) ? kPanCursors[1][1] : crSizeAll);
  SetShowHint(false);
  if (!FPanTimer) {
    FPanTimer = std::make_unique<TTimer>();
    FPanTimer->SetInterval(kPanInterval);
    FPanTimer->OnTimer = [this](TTimer*) {
      if (FPanning) PanStep(CursorPos());
    };
  }
  FPanTimer->SetEnabled(true);
  // A new mark is made for each pan because it copies the mode at construction, so its arrows
  // match the current IntelliPan.
  FPanMark = std::make_unique<TPanMark>(*this, IntelliPan);
  FPanMark->SetParent(this);
  FPanMark->SetBounds(X, Y, kPanMarkSize, kPanMarkSize);
  FPanMark->Show();
}

void TAdvStringGrid::EndPanning() {
  if (!FPanning) return;
  if (FPanTimer) FPanTimer->SetEnabled(false);
  SetCursor(FCursorBeforePan);
  SetShowHint(true);
  FPanning = false;
  if (FPanMark) FPanMark->Hide();
}

// Each tick moves at most one row and one column, so the distance from the origin selects the
// direction but not the speed.
void TAdvStringGrid::PanStep(TPoint P) {
  if (!FPanning) return;
  const TGridRect startSel = Selection();
  int v = P.Y < FPanOrigin.Y - kPanDeadZone ? -1 : P.Y > FPanOrigin.Y + kPanDeadZone ? 1 : 0;
  if (IntelliPan == ipHorizontal) v = 0;
  int h = 0;
  if (IntelliPan != ipVertical) h = P.X > FPanOrigin.X + kPanDeadZone ? 1 : P.X < FPanOrigin.X - kPanDeadZone ? -1 : 0;
  const int lastRow = std::max(FixedRows(), RowCount() - FixedFooters() - 1);
  const int lastCol = std::max(FixedCols(), ColCount() - FixedRightCols() - 1);
  const int row = std::clamp(Row(), FixedRows(), lastRow), col = std::clamp(Col(), FixedCols(), lastCol);
  if (row != Row() || col != Col()) FocusCell(col, row, true);
  if (MouseActions.WheelAction() == waScroll) {
    if (h == -1 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    if (h == 1 && LeftCol() < ColCount() - VisibleColCount()) SetLeftCol(LeftCol() + 1);
    if (v == -1 && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
    if (v == 1 && TopRow() < RowCount() - VisibleRowCount()) SetTopRow(TopRow() + 1);
  } else {
    int c = Col(), r = Row();
    if (h == -1 && c > FixedCols()) --c;
    if (h == 1 && c < lastCol) ++c;
    if (v == -1 && r > FixedRows()) --r;
    if (v == 1 && r < lastRow) ++r;
    // Both axes go into one FocusCell call, so a diagonal pan moves the cell once and does not
    // visit a cell in between.
    if (c != Col() || r != Row()) FocusCell(c, r, true);
  }
  // Directions run from -1 to 1 and indexes from 0 to 2: up and right (v = -1, h = 1) takes row 0,
  // column 2, which is cursor 8005.
  const TCursor cursor = kPanCursors[v + 1][h + 1];
  SetCursor(ScreenCursorRegistered(cursor) ? cursor : crSizeAll);
  if (!(Selection() == startSel)) MouseSelectionChanged(Selection());
}
