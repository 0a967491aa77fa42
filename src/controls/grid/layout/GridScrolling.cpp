// The scroll types (the metro bars; the platform has no flat scroll bars), scroll hints and
// bringing a cell into view with a placement.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/layout/ScrollControl.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/ScrollWindow.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMetroBarSize = 6;
constexpr int kMinThumb = 20;
}  // namespace

// --- the metro bar ---

TAdvStringGrid* TScrollControl::Grid() const { return dynamic_cast<TAdvStringGrid*>(Parent()); }

void TScrollControl::SetThumbColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
}

bool TScrollControl::ThumbExtent(int& Start, int& Length) const {
  TAdvStringGrid* g = Grid();
  if (!g) return false;
  const bool vertical = Direction == sdVertical;
  const int count = vertical ? g->RowCount() : g->ColCount();
  const int fixed = vertical ? g->FixedRows() : g->FixedCols();
  const int visible = vertical ? g->VisibleRowCount() : g->VisibleColCount();
  const int first = vertical ? g->TopRow() : g->LeftCol();
  if (visible >= count - fixed) return false;
  const int tail = vertical ? g->FixedFooters() : g->FixedRightCols();
  int trackStart = 0, track = vertical ? Height() : Width();
  for (int i = 0; i < fixed; ++i) trackStart += vertical ? g->RowHeights(i) : g->ColWidths(i);
  for (int i = std::max(0, count - tail); i < count; ++i) track -= vertical ? g->RowHeights(i) : g->ColWidths(i);
  track -= trackStart;
  const double shown = static_cast<double>(visible) / std::max(1, count);
  const double at = static_cast<double>(first - fixed) / std::max(1, count - fixed);
  Start = trackStart + static_cast<int>(std::nearbyint(track * at));
  Length = std::max(kMinThumb, static_cast<int>(std::nearbyint(track * shown)));
  const int whole = vertical ? Height() : Width();
  if (Start + Length > whole) Start = whole - Length;
  return true;
}

// The bar is transparent: its thumb is part of the grid's paint.
void TScrollControl::Paint() {}

void TScrollControl::PaintThumb(TCanvas& Canvas, int X, int Y) const {
  int start = 0, length = 0;
  if (!Visible() || !ThumbExtent(start, length)) return;
  Canvas.Pen().SetColor(FColor);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(FColor);
  if (Direction == sdVertical)
    Canvas.Rectangle(TRect{X, Y + start, X + ScrollWidth, Y + start + length});
  else
    Canvas.Rectangle(TRect{X + start, Y, X + start + length, Y + ScrollWidth});
}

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
    setFirst(std::max(fixed, first - visible));
  } else if (p >= start + length) {
    setFirst(std::min(first + visible, count - visible));
  } else {
    FDragging = true;
    FPressedAt = p;
    FFirstAtPress = first;
  }
  Invalidate();
}

void TScrollControl::MouseMove(TShiftState, int X, int Y) {
  TAdvStringGrid* g = Grid();
  if (!g || !FDragging) return;
  const bool vertical = Direction == sdVertical;
  const int length = (vertical ? Height() - g->RowHeights(0) : Width() - g->ColWidths(0));
  if (length <= 0) return;
  const int count = vertical ? g->RowCount() : g->ColCount();
  const int fixed = vertical ? g->FixedRows() : g->FixedCols();
  const int visible = vertical ? g->VisibleRowCount() : g->VisibleColCount();
  const double moved = static_cast<double>((vertical ? Y : X) - FPressedAt) / length * count;
  const int target = std::max(fixed, std::min(static_cast<int>(std::nearbyint(moved)) + FFirstAtPress, count - visible));
  vertical ? g->SetTopRow(target) : g->SetLeftCol(target);
  Invalidate();
}

void TScrollControl::MouseUp(TMouseButton, TShiftState, int, int) { FDragging = false; }

// --- the grid's side ---

void TAdvStringGrid::SetScrollType(TScrollType Value) {
  if (Value != ScrollType) {
    ScrollType = Value;
    // ssFlat and ssEncarta ask for the desktop's flat scroll bars, which this platform does not
    // have: as with a missing function, the bars stay the grid's own.
    if (HasParent() && Value == ssMetro) CreateMetroBars();
    if (HasParent() && Value != ssMetro && FMetroBars[0]) {
      FMetroBars[0].reset();
      FMetroBars[1].reset();
      SetScrollBars(ssBoth);
    }
    RefreshScrollBars();
  }
}

void TAdvStringGrid::SetScrollProportional(bool Value) {
  ScrollProportional = Value;
  RefreshScrollBars();
}

void TAdvStringGrid::CreateMetroBars() {
  if (FMetroBars[0] || ScrollType != ssMetro || !HasParent()) return;
  for (int i = 0; i < 2; ++i) {
    FMetroBars[i] = std::make_unique<TScrollControl>();
    FMetroBars[i]->Direction = i == 0 ? sdVertical : sdHorizontal;
    FMetroBars[i]->SetTransparent(true);
    FMetroBars[i]->SetParent(this);
  }
  SetScrollBars(ssNone);
  PlaceMetroBars();
}

void TAdvStringGrid::PlaceMetroBars() {
  if (!FMetroBars[0]) return;
  const TRect client = ClientRect();
  FMetroBars[0]->SetBounds(client.Right - kMetroBarSize, 0, kMetroBarSize, client.Bottom - kMetroBarSize);
  FMetroBars[1]->SetBounds(0, client.Bottom - kMetroBarSize, client.Right - kMetroBarSize, kMetroBarSize);
  Invalidate();
}

TScrollControl* TAdvStringGrid::MetroBar(bool Vertical) const { return FMetroBars[Vertical ? 0 : 1].get(); }

int TAdvStringGrid::ScrollPositionToIndex(bool Vertical, int Position) const {
  if (Vertical) return MulDiv(Position, RowCount() - VisibleRowCount() - FixedRows(), 127) + FixedRows();
  return MulDiv(Position, ColCount() - VisibleColCount() - FixedCols(), 127) + FixedCols();
}

bool TAdvStringGrid::ScrollHintText(bool Vertical, int Position, String& Text) {
  if (!ScrollHintShown(Vertical)) return false;
  Text = ScrollHintFor(Vertical, ScrollPositionToIndex(Vertical, Position));
  return true;
}

bool TAdvStringGrid::ScrollHintShown(bool Vertical) const {
  return ScrollHints == shBoth || ScrollHints == (Vertical ? shVertical : shHorizontal);
}

String TAdvStringGrid::ScrollHintFor(bool Vertical, int Index) {
  String text = (Vertical ? u"Row : " : u"Col : ") + IntToStr(Index);
  if (OnScrollHint) OnScrollHint(this, Index, text);
  return text;
}

void TAdvStringGrid::InitScrolling() {
  // The grid's bars position by rows and columns: a position is the first row (column) after
  // the fixed ones.
  for (bool vertical : {false, true}) {
    TScrollBar& bar = vertical ? VertScrollBar() : HorzScrollBar();
    auto platform = bar.OnScroll;
    bar.OnScroll = [this, vertical, platform](TScrollBar* Bar, TScrollCode Code, int& Pos) {
      const int fixed = vertical ? FixedRows() : FixedCols();
      if (ScrollHintShown(vertical)) {
        if (Code == scEndScroll)
          HideScrollHint();
        else if (Code == scTrack)
          ShowScrollHint(ScrollHintFor(vertical, Pos + fixed));
      }
      if (Code == scTrack && ScrollSynch) vertical ? SetTopRow(Pos + fixed) : SetLeftCol(Pos + fixed);
      if (platform) platform(Bar, Code, Pos);
      if (Code != scTrack) InvalidateFooterPanel();
    };
  }
}

void TAdvStringGrid::ShowScrollHint(const String& Text) {
  if (!FScrollHintWindow) FScrollHintWindow = std::make_unique<THTMLHintWindow>();
  FScrollHintWindow->Color = HintColor;
  FScrollHintWindow->Font.Assign(Font());
  TRect r = FScrollHintWindow->CalcHintRect(100, Text);
  const TPoint at = ClientToScreen(CursorPos());
  r = TRect{at.X + 10, at.Y, at.X + 10 + r.Width(), at.Y + r.Height()};
  FScrollHintWindow->ActivateHint(r, Text);
}

void TAdvStringGrid::HideScrollHint() {
  if (FScrollHintWindow) FScrollHintWindow->ReleaseHandle();
}

const THTMLHintWindow* TAdvStringGrid::ScrollHintWindow() const { return FScrollHintWindow.get(); }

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
  if (FixedRows() + visRows >= RowCount()) return;
  SetTopRow(t);
  if (SearchFooter.Visible()) {
    const int h = Height() - SearchPanelHeight() - (visCols < ColCount() ? TScrollWindow::ScrollBarSize : 0);
    while (CellRect(0, ARow).Bottom > h && TopRow() < RowCount() - FixedFooters() - 1) {
      const int before = TopRow();
      SetTopRow(TopRow() + 1);
      if (TopRow() == before) break;
    }
  }
}
