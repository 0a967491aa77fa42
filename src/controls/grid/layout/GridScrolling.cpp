// The scroll types (the flat and Encarta looks of the grid's bars, the metro bars), scroll hints
// and bringing a cell into view with a placement.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/layout/FlatScrollBars_p.h"
#include "controls/grid/layout/ScrollControl.h"
#include "platform/gdi/FrameControls.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/ScrollWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Runs the grid's scrolling: the choice of bar type, the painting of the flat bars, the thin metro
// bars, scroll hints, and the move that brings a cell into view. SetScrollType() is the hub: it
// hooks DrawFlatScrollBar() onto both ordinary bars for the flat looks, or replaces them with two
// TScrollControl children for ssMetro. Those children store no scroll position; ThumbExtent()
// derives the thumb from the grid on each call, and the mouse handlers write back through
// SetTopRow() and SetLeftCol(). InitScrolling() wraps the ordinary bars' OnScroll, so hints and
// live scrolling run before the handler that was already there.
constexpr int kMetroBarSize = 6;
// Lower limit in pixels for a proportional thumb. With 10 of 10000 rows visible on a 400 pixel
// track the computed length rounds to 0, and this raises it to 20.
constexpr int kMinThumb = 20;
// A pressed button or thumb of a flat bar.
constexpr TColor kFlatPressed = 0xA0A0A0;
// Thickness of a flat bar is kept within these (a stored width is not trusted).
constexpr int kMaxScrollWidth = 100;
}  // namespace

// --- the metro bar ---

TAdvStringGrid* TScrollControl::Grid() const { return dynamic_cast<TAdvStringGrid*>(Parent()); }

void TScrollControl::SetThumbColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
}

// The track is the bar's length less the fixed cells at its start and the footer rows or
// right-hand fixed columns at its end. Example: height 400, one fixed row of 20, no footers, 101
// rows, 10 visible, TopRow 51. The track is 380, the position 50/100, so Start is 20 + 190 = 210
// and Length is 380 * 10/101, rounded to 38.
bool TScrollControl::ThumbExtent(int& Start, int& Length) const {
  TAdvStringGrid* g = Grid();
  if (!g) return false;
  const bool vertical = Direction == sdVertical;
  const int count = vertical ? g->RowCount() : g->ColCount();
  const int fixed = vertical ? g->FixedRows() : g->FixedCols();
  const int visible = vertical ? g->VisibleRowCount() : g->VisibleColCount();
  const int first = vertical ? g->TopRow() : g->LeftCol();
  // Start and Length are left unwritten on this path, so callers have to test the result before
  // using them.
  if (visible >= count - fixed) return false;
  const int tail = vertical ? g->FixedFooters() : g->FixedRightCols();
  int trackStart = 0, track = vertical ? Height() : Width();
  for (int i = 0; i < fixed; ++i) trackStart += vertical ? g->RowHeights(i) : g->ColWidths(i);
  // The max keeps the index from going negative when the tail is larger than the whole count.
  for (int i = std::max(0, count - tail); i < count; ++i) track -= vertical ? g->RowHeights(i) : g->ColWidths(i);
  track -= trackStart;
  const double shown = static_cast<double>(visible) / std::max(1, count);
  const double at = static_cast<double>(first - fixed) / std::max(1, count - fixed);
  Start = trackStart + static_cast<int>(std::nearbyint(track * at));
  Length = std::max(kMinThumb, static_cast<int>(std::nearbyint(track * shown)));
  const int whole = vertical ? Height() : Width();
  // Raising the length to kMinThumb can push the thumb past the end of the bar. On a bar of 400, a
  // start of 390 with length 20 is pulled back to 380.
  if (Start + Length > whole) Start = whole - Length;
  return true;
}

// The bar is transparent: its thumb is part of the grid's paint.
void TScrollControl::Paint() {}

void TScrollControl::PaintThumb(TCanvas& Canvas, int X, int Y) const {
  int start = 0, length = 0;
  if (!Visible() || !ThumbExtent(start, length)) return;
  // Rectangle outlines with the pen and fills with the brush, so both take the same colour to give
  // one solid block.
  Canvas.Pen().SetColor(FColor);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(FColor);
  if (Direction == sdVertical)
    Canvas.Rectangle(TRect{X, Y + start, X + ScrollWidth, Y + start + length});
  else
    Canvas.Rectangle(TRect{X + start, Y, X + start + length, Y + ScrollWidth});
}

// A press before the thumb pages back, one after it pages forward, and one on it starts a drag.
// The drag records the press point and the first cell at that moment, so MouseMove() works from a
// fixed origin and rounding does not build up from move to move.
void TScrollControl::MouseDown(TMouseButton, TShiftState, int X, int Y) {
  TAdvStringGrid* g = Grid();
  int start = 0, length = 0;
  if (!g || !ThumbExtent(start, length)) return;
  const bool vertical = Direction == sdVertical;
  const int p = vertical ? Y : X;
  const int fixed = vertical ? g->FixedRows() : g->FixedCols();
  const int count = vertical ? g->RowCount() : g->ColCount();
  const int visible = vertical ? g->VisibleRowCount() : g->VisibleColCount();
  const int first = vertical ? g->TopRow() : g->LeftCol();
  auto setFirst = [&](int Value) { vertical ? g->SetTopRow(Value) : g->SetLeftCol(Value); };
  if (p < start) {
    // Stops at the first scrollable cell: with one fixed row, 10 visible and row 8 on top, max(1,
    // -2) gives 1.
    setFirst(std::max(fixed, first - visible));
  } else if (p >= start + length) {
    // Stops where the last page is full: with 100 rows, 10 visible and row 85 on top, min(95, 90)
    // gives 90.
    setFirst(std::min(first + visible, count - visible));
  } else {
    FDragging = true;
    FPressedAt = p;
    FFirstAtPress = first;
  }
  Invalidate();
}

// Turns the distance from the press point into a number of cells and adds it to the first cell at
// the press. With a length of 380 and 100 rows, 38 pixels make 10 rows, so a drag begun at row 5
// goes to row 15.
void TScrollControl::MouseMove(TShiftState, int X, int Y) {
  TAdvStringGrid* g = Grid();
  if (!g || !FDragging) return;
  const bool vertical = Direction == sdVertical;
  const int length = (vertical ? Height() - g->RowHeights(0) : Width() - g->ColWidths(0));
  // A bar no longer than the first row or column would otherwise give a zero or negative divisor.
  if (length <= 0) return;
  const int count = vertical ? g->RowCount() : g->ColCount();
  const int fixed = vertical ? g->FixedRows() : g->FixedCols();
  const int visible = vertical ? g->VisibleRowCount() : g->VisibleColCount();
  const double moved = static_cast<double>((vertical ? Y : X) - FPressedAt) / length * count;
  // The lower bound is applied last, so the target is still the first scrollable cell when count -
  // visible falls below fixed.
  const int target = std::max(fixed, std::min(static_cast<int>(std::nearbyint(moved)) + FFirstAtPress, count - visible));
  vertical ? g->SetTopRow(target) : g->SetLeftCol(target);
  Invalidate();
}

// MouseMove() has already moved the grid, so ending the drag only clears the flag.
void TScrollControl::MouseUp(TMouseButton, TShiftState, int, int) { FDragging = false; }

// --- the grid's side ---

void TAdvStringGrid::SetScrollType(TScrollType Value) {
  if (Value != ScrollType) {
    // Must be stored before the calls below: CreateMetroBars() returns at once unless ScrollType
    // is already ssMetro.
    ScrollType = Value;
    // The flat looks are the grid's own drawing of its bars.
    for (TScrollBar* bar : {&VertScrollBar(), &HorzScrollBar()}) {
      if (Value == ssFlat || Value == ssEncarta)
        bar->OnDrawBar = [this](TScrollBar* Bar, TCanvas& Canvas) { DrawFlatScrollBar(*Bar, Canvas); };
      else
        bar->OnDrawBar = nullptr;
      bar->Invalidate();
    }
    if (HasParent() && Value == ssMetro) CreateMetroBars();
    // The first pointer stands for the pair, since both bars are made and dropped together. ssBoth
    // undoes the ssNone that CreateMetroBars() set.
    if (HasParent() && Value != ssMetro && FMetroBars[0]) {
      FMetroBars[0].reset();
      FMetroBars[1].reset();
      SetScrollBars(ssBoth);
    }
    RefreshScrollBars();
  }
}

// clNone is a valid value: the drawing code then falls back to kFlatScrollTrack.
void TAdvStringGrid::SetScrollColor(TColor Value) {
  ScrollColor = Value;
  VertScrollBar().Invalidate();
  HorzScrollBar().Invalidate();
}

void TAdvStringGrid::SetScrollWidth(int Value) {
  ScrollWidth = Value;
  RefreshScrollBars();
  Invalidate();
}

// ScrollWidth counts only for the two flat looks. It is stored as given and limited here on
// reading, so -5 yields 0, 17 stays 17 and 250 yields 100.
int TAdvStringGrid::ScrollBarThickness() const {
  if (ScrollType != ssFlat && ScrollType != ssEncarta) return TBaseGrid::ScrollBarThickness();
  return std::clamp(ScrollWidth, 0, kMaxScrollWidth);
}

void TAdvStringGrid::DrawFlatScrollBar(TScrollBar& Bar, TCanvas& Canvas) const {
  using TPart = TScrollBar::TPart;
  const bool vertical = Bar.Kind() == sbVertical;
  // A disabled bar or one with an empty range gets grey arrows, no thumb, and no hot or pressed
  // faces.
  const bool active = Bar.Enabled() && Bar.Max() > Bar.Min();
  const TScrollBar::TLayout l = Bar.Layout();
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(ScrollColor == clNone ? kFlatScrollTrack : ScrollColor);
  Canvas.FillRect(Bar.ClientRect());
  TDeviceContext& dc = Canvas.RequireHandle();
  // A button or the thumb: flat, framed (ssFlat always, ssEncarta under the mouse), raised under
  // the mouse in the flat look, dark while pressed.
  auto face = [&](TPart part, TRect r) {
    const bool pressed = active && Bar.PressedPart() == part;
    const bool hot = active && Bar.HotPart() == part;
    Canvas.Brush().SetColor(pressed ? kFlatPressed : clBtnFace);
    Canvas.FillRect(r);
    // Pressed is tested first, so a pressed part under the mouse is framed in both looks and does
    // not reach the raised edge.
    if (pressed || (hot && ScrollType == ssEncarta) || (!hot && ScrollType == ssFlat)) {
      Canvas.Brush().SetColor(clBtnShadow);
      Canvas.FrameRect(r);
    } else if (hot) {
      DrawEdge(dc, r, BDR_RAISEDINNER, BF_RECT);
    }
  };
  // A small solid triangle pointing away from the track.
  auto arrow = [&](TPart part, int start, int end, bool forward) {
    const TRect r = Bar.SpanRect(start, end);
    // With an arrow length of 0 the span is empty, and neither face nor triangle is drawn.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    face(part, r);
    // Right and Bottom lie one past the last pixel, hence the -1: a span from 0 to 17 has its
    // centre at 8.
    const int cx = (r.Left + r.Right - 1) / 2, cy = (r.Top + r.Bottom - 1) / 2;
    // A quarter of the shorter side, at least 1. A 17 pixel button gives 4, so the triangle's base
    // runs from centre - 4 to centre + 4.
    const int k = std::max(1, std::min(r.Width(), r.Height()) / 4);
    std::vector<TPoint> tri;
    if (vertical)
      tri = forward ? std::vector<TPoint>{{cx - k, cy - k / 2}, {cx + k, cy - k / 2}, {cx, cy + k / 2 + 1}}
                    : std::vector<TPoint>{{cx - k, cy + k / 2}, {cx + k, cy + k / 2}, {cx, cy - k / 2 - 1}};
    else
      tri = forward ? std::vector<TPoint>{{cx - k / 2, cy - k}, {cx - k / 2, cy + k}, {cx + k / 2 + 1, cy}}
                    : std::vector<TPoint>{{cx + k / 2, cy - k}, {cx + k / 2, cy + k}, {cx - k / 2 - 1, cy}};
    const TColor ink = active ? clBtnText : clGrayText;
    Canvas.Pen().SetColor(ink);
    Canvas.Brush().SetColor(ink);
    Canvas.Polygon(tri);
  };
  const int length = vertical ? Bar.Height() : Bar.Width();
  arrow(TPart::Back, 0, l.arrow, false);
  arrow(TPart::Forward, length - l.arrow, length, true);
  if (active && l.thumbLength > 0) face(TPart::Thumb, Bar.SpanRect(l.thumbStart, l.thumbStart + l.thumbLength));
}

// Fills the square where the two bars meet, taking its horizontal extent from the vertical bar and
// its vertical extent from the horizontal one. It uses the track's colour rule so that the corner
// matches both bars.
void PaintFlatScrollCorner(TAdvStringGrid& Grid, TCanvas& Canvas) {
  if (Grid.ScrollType != ssFlat && Grid.ScrollType != ssEncarta) return;
  const TScrollBar& vert = Grid.VertScrollBar();
  const TScrollBar& horz = Grid.HorzScrollBar();
  if (!vert.Visible() || !horz.Visible()) return;
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(Grid.ScrollColor == clNone ? kFlatScrollTrack : Grid.ScrollColor);
  Canvas.FillRect(TRect{vert.Left(), horz.Top(), vert.Left() + vert.Width(), horz.Top() + horz.Height()});
}

void TAdvStringGrid::SetScrollProportional(bool Value) {
  ScrollProportional = Value;
  RefreshScrollBars();
}

// Index 0 is the vertical bar and index 1 the horizontal one; PlaceMetroBars() and MetroBar()
// depend on that order. A repeated call does nothing while the bars exist.
void TAdvStringGrid::CreateMetroBars() {
  if (FMetroBars[0] || ScrollType != ssMetro || !HasParent()) return;
  for (int i = 0; i < 2; ++i) {
    FMetroBars[i] = std::make_unique<TScrollControl>();
    FMetroBars[i]->Direction = i == 0 ? sdVertical : sdHorizontal;
    FMetroBars[i]->SetTransparent(true);
    FMetroBars[i]->SetParent(this);
  }
  // The ordinary bars are switched off first, so PlaceMetroBars() reads the client area as it is
  // without them.
  SetScrollBars(ssNone);
  PlaceMetroBars();
}

// Each bar stops short of the corner, so they do not overlap. In a 300 by 200 client area the
// vertical bar is 6 by 194 at (294, 0) and the horizontal one 294 by 6 at (0, 194).
void TAdvStringGrid::PlaceMetroBars() {
  if (!FMetroBars[0]) return;
  const TRect client = ClientRect();
  FMetroBars[0]->SetBounds(client.Right - kMetroBarSize, 0, kMetroBarSize, client.Bottom - kMetroBarSize);
  FMetroBars[1]->SetBounds(0, client.Bottom - kMetroBarSize, client.Right - kMetroBarSize, kMetroBarSize);
  Invalidate();
}

// Null when no metro bars exist. The grid keeps ownership, and the pointer dies when
// SetScrollType() leaves ssMetro.
TScrollControl* TAdvStringGrid::MetroBar(bool Vertical) const { return FMetroBars[Vertical ? 0 : 1].get(); }

// Scales a position so that 127 lands on the last first row or column. With 101 rows, 10 visible
// and one fixed, 0 gives 1, 64 gives 45 + 1 = 46 and 127 gives 91.
int TAdvStringGrid::ScrollPositionToIndex(bool Vertical, int Position) const {
  if (Vertical) return MulDiv(Position, RowCount() - VisibleRowCount() - FixedRows(), 127) + FixedRows();
  return MulDiv(Position, ColCount() - VisibleColCount() - FixedCols(), 127) + FixedCols();
}

// Text is left as it was when hints are off for this direction.
bool TAdvStringGrid::ScrollHintText(bool Vertical, int Position, String& Text) {
  if (!ScrollHintShown(Vertical)) return false;
  Text = ScrollHintFor(Vertical, ScrollPositionToIndex(Vertical, Position));
  return true;
}

bool TAdvStringGrid::ScrollHintShown(bool Vertical) const {
  return ScrollHints == shBoth || ScrollHints == (Vertical ? shVertical : shHorizontal);
}

// The default, such as "Row : 12", is built first and handed to OnScrollHint; whatever text holds
// afterwards is returned.
String TAdvStringGrid::ScrollHintFor(bool Vertical, int Index) {
  String text = (Vertical ? u"Row : " : u"Col : ") + IntToStr(Index);
  if (OnScrollHint) OnScrollHint(this, Index, text);
  return text;
}

// Call it once per grid: each call wraps the current OnScroll again, so a second one would repeat
// the hint and scrolling steps on every event.
void TAdvStringGrid::InitScrolling() {
  // The grid's bars position by rows and columns: a position is the first row (column) after
  // the fixed ones.
  for (bool vertical : {false, true}) {
    TScrollBar& bar = vertical ? VertScrollBar() : HorzScrollBar();
    // Copied before the next statement replaces it; the lambda keeps this copy so the earlier
    // handler still runs.
    auto platform = bar.OnScroll;
    bar.OnScroll = [this, vertical, platform](TScrollBar* Bar, TScrollCode Code, int& Pos) {
      // Read at each event, not captured, so a later change in the number of fixed cells is
      // respected.
      const int fixed = vertical ? FixedRows() : FixedCols();
      if (ScrollHintShown(vertical)) {
        if (Code == scEndScroll)
          HideScrollHint();
        else if (Code == scTrack)
          ShowScrollHint(ScrollHintFor(vertical, Pos + fixed));
      }
      // With ScrollSynch the grid follows the thumb during the drag. Position 0 with two fixed
      // rows means row 2.
      if (Code == scTrack && ScrollSynch) vertical ? SetTopRow(Pos + fixed) : SetLeftCol(Pos + fixed);
      if (platform) platform(Bar, Code, Pos);
      if (Code != scTrack) InvalidateFooterPanel();
    };
  }
}

// The window is made on first use and kept; colour and font are refreshed each time, so later
// changes to the grid's reach it.
void TAdvStringGrid::ShowScrollHint(const String& Text) {
  if (!FScrollHintWindow) FScrollHintWindow = std::make_unique<THTMLHintWindow>();
  FScrollHintWindow->Color = HintColor;
  FScrollHintWindow->Font.Assign(Font());
  TRect r = FScrollHintWindow->CalcHintRect(100, Text);
  const TPoint at = ClientToScreen(CursorPos());
  // Only the size of the calculated rectangle is kept; it is moved to 10 pixels right of the
  // mouse.
  r = TRect{at.X + 10, at.Y, at.X + 10 + r.Width(), at.Y + r.Height()};
  FScrollHintWindow->ActivateHint(r, Text);
}

// Gives up the window handle but keeps the object, so the next ShowScrollHint() reuses it.
void TAdvStringGrid::HideScrollHint() {
  if (FScrollHintWindow) FScrollHintWindow->ReleaseHandle();
}

const THTMLHintWindow* TAdvStringGrid::ScrollHintWindow() const { return FScrollHintWindow.get(); }

// Columns and rows are handled separately, and a direction whose cell is already in view keeps its
// position. For column 50 with 10 visible, Placement 0 centres it (first column 45), 1 puts it
// last (41) and 2 puts it first (50). Other values keep the position read on entry. Indexes
// outside the grid do nothing.
void TAdvStringGrid::ScrollCellIntoView(int ACol, int ARow, int Placement) {
  if (ACol >= ColCount() || ARow >= RowCount() || ACol < 0 || ARow < 0) return;
  int c = LeftCol(), t = TopRow();
  const int visCols = VisibleColCount(), visRows = VisibleRowCount();
  if (ACol < LeftCol() || ACol >= LeftCol() + visCols) {
    FocusCell(ACol, Row(), true);
    switch (Placement) {
      case 0: c = ACol - visCols / 2; break;
      case 1: c = ACol + 1 - visCols; break;
      case 2: c = ACol; break;
      default: break;
    }
    c = std::max(c, FixedCols());
  }
  if (ARow < TopRow() || ARow >= TopRow() + visRows) {
    FocusCell(Col(), ARow, true);
    switch (Placement) {
      case 0: t = ARow - visRows / 2; break;
      case 1: t = ARow - visRows + 1; break;
      case 2: t = ARow; break;
      default: break;
    }
    t = std::max(t, FixedRows());
  }
  c = std::min(c, ColCount() - visCols + 1);
  if (FixedCols() + visCols < ColCount()) SetLeftCol(c);
  t = std::min(t, RowCount() - visRows + 1);
  // When all rows fit there is nothing to scroll, and the search panel step below is skipped as
  // well.
  if (FixedRows() + visRows >= RowCount()) return;
  SetTopRow(t);
  if (SearchFooter.Visible()) {
    // The height left above the search panel, less room for a horizontal bar when not all columns
    // are visible.
    const int h = Height() - SearchPanelHeight() - (visCols < ColCount() ? TScrollWindow::ScrollBarSize : 0);
    // Row heights can differ, so the grid moves one row at a time and measures the cell again
    // until its bottom clears the panel.
    while (CellRect(0, ARow).Bottom > h && TopRow() < RowCount() - FixedFooters() - 1) {
      const int before = TopRow();
      SetTopRow(TopRow() + 1);
      // SetTopRow() may leave the row unchanged; without this test the loop would then never end.
      if (TopRow() == before) break;
    }
  }
}
