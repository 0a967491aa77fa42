// TFlexGrid: snapping and painting of the grid.
#include "canvas/base/FlexGrid.h"

#include "canvas/base/RefProps.h"
#include "platform/gdi/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Draws an alignment grid and, at high zoom, a pixel grid over the document area, and corrects
// drag distances so that rectangles land on grid lines. Steps and offsets are kept in document
// units; painting converts them to pixels at the owner's scale, while snapping works on them
// directly. Width and height are read from the owner's document. The setters ignore equal values
// and otherwise request a repaint through Changed, which has an effect only while the grid is
// visible.
void TFlexGrid::CreateProperties() {
  TFlexServiceControl::CreateProperties();
  for (TCustomProp* p : std::initializer_list<TCustomProp*>{FLeftProp, FTopProp, FWidthProp, FHeightProp, FLayerProp,
                                                            FReferenceProp})
    p->SetStyle(FlexContainerFixedStyle);
  FWidthProp->OnGetValue = [this](TObject*, int& v) {
    if (FOwner) v = FOwner->DocWidth();
  };
  FHeightProp->OnGetValue = [this](TObject*, int& v) {
    if (FOwner) v = FOwner->DocHeight();
  };
}

// No identifier, no undo record and no creation notification.
void TFlexGrid::ControlCreate() {
  // Makes PaintAll skip its test of the control's rectangle against the painted area.
  FNoPaintRectCheck = true;
  SetName(u"Grid");
  SetVisible(false);
}

void TFlexGrid::Invalidate() {
  if (FOwner) FOwner->Invalidate();
}

void TFlexGrid::Changed(bool Repaint) {
  if (Repaint && Visible()) Invalidate();
}

void TFlexGrid::SetShowPixGrid(bool Value) {
  if (Value == FShowPixGrid) return;
  FShowPixGrid = Value;
  Changed(true);
}

void TFlexGrid::SetStyle(TFlexGridStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed(true);
}

void TFlexGrid::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed(true);
}

void TFlexGrid::SetPixColor(TColor Value) {
  if (Value == FPixColor) return;
  FPixColor = Value;
  // The pixel colour matters only while the pixel grid is switched on, so otherwise no repaint is
  // requested.
  Changed(FShowPixGrid);
}

void TFlexGrid::SetHSize(int Value) {
  if (Value == FHSize) return;
  // Stored unchecked: Paint draws no alignment grid for a size of 1 or less, and snapping ignores
  // an axis whose step is 0 or less.
  FHSize = Value;
  Changed(true);
}

void TFlexGrid::SetVSize(int Value) {
  if (Value == FVSize) return;
  FVSize = Value;
  Changed(true);
}

void TFlexGrid::SetHOffset(int Value) {
  if (Value == FHOffset) return;
  FHOffset = Value;
  Changed(true);
}

void TFlexGrid::SetVOffset(int Value) {
  if (Value == FVOffset) return;
  FVOffset = Value;
  Changed(true);
}

// ---- snapping ----------------------------------------------------------------------------

void TFlexGrid::DoSnap(const TRect& SnapRect, TPoint& Delta, TResizeCursor ResizeCursor) {
  DoCustomSnap(SnapRect, Delta, FHSize, FVSize, FHOffset, FVOffset, ResizeCursor, FSnapTo);
}

namespace {
// Collects the possible corrections for one axis and keeps the smallest. The arithmetic is in long
// long so that sums of two int coordinates cannot overflow.
struct TSnapAxis {
  int Step, Offset;
  long long Sum = 0;
  bool HasCandidate = false;
  long long Candidate = 0;

  // Offers the correction that puts c on the nearest grid line (twice that for a resized centre).
  void Try(long long c, bool resizedCentre) {
    if (Step <= 0) return;
    // With Step 1000 and Offset 200, a coordinate of 2650 gives n = 2 and the line at 2200, a
    // correction of -450.
    double n = std::nearbyint(static_cast<double>(c - Offset) / Step);
    long long g = static_cast<long long>(n) * Step + Offset;
    // Moving one edge shifts the centre by half as much, hence the doubling. With edges 0 and 2300
    // and a line at 1000, d is 2000 - 2300 = -300; the right edge becomes 2000 and the centre
    // 1000.
    long long d = resizedCentre ? 2 * g - Sum : g - c;
    // On a tie the earlier candidate stays, so the order of the Try calls below decides.
    if (HasCandidate && std::llabs(Candidate) <= std::llabs(d)) return;
    Candidate = d;
    HasCandidate = true;
  }
};
}  // namespace

void TFlexGrid::DoCustomSnap(const TRect& SnapRect, TPoint& Delta, int HStep, int VStep, int HOffset, int VOffset,
                             TResizeCursor ResizeCursor, TFlexSnaps SnapTo) {
  TSnapAxis h{HStep, HOffset}, v{VStep, VOffset};
  bool restricted = !SnapTo.Has(snAll);
  bool resize = ResizeCursor != rcrNone;
  long long l = SnapRect.Left, t = SnapRect.Top, r = SnapRect.Right, b = SnapRect.Bottom;
  TFlexSnaps moved;
  if (resize) {
    auto is = [ResizeCursor](std::initializer_list<TResizeCursor> list) {
      for (TResizeCursor c : list)
        if (c == ResizeCursor) return true;
      return false;
    };
    // The comma joins both actions under the one condition: the dragged edge takes the delta and
    // is recorded as moved.
    if (is({rcrTopLeft, rcrLeft, rcrBottomLeft})) l += Delta.X, moved.Include(snLeft);
    if (is({rcrTopLeft, rcrTop, rcrTopRight})) t += Delta.Y, moved.Include(snTop);
    if (is({rcrTopRight, rcrRight, rcrBottomRight})) r += Delta.X, moved.Include(snRight);
    if (is({rcrBottomLeft, rcrBottom, rcrBottomRight})) b += Delta.Y, moved.Include(snBottom);
    if (SnapTo.Has(snCenter)) moved.Include(snCenter);
    // Without snAll, only the moved parts that SnapTo also names may offer a correction.
    if (restricted)
      for (TFlexSnap s : {snLeft, snTop, snRight, snBottom, snCenter})
        if (!SnapTo.Has(s)) moved.Exclude(s);
    // Taken after the delta is applied, since Try needs the sum of the edges as they would stand
    // after the resize.
    h.Sum = l + r;
    v.Sum = t + b;
  } else {
    // A move shifts the four edges alike, so whichever parts SnapTo names can take part.
    l += Delta.X, r += Delta.X, t += Delta.Y, b += Delta.Y;
    moved = SnapTo;
  }
  auto tried = [&](TFlexSnap s) { return !restricted || moved.Has(s); };
  if (tried(snLeft)) h.Try(l, false);
  if (tried(snTop)) v.Try(t, false);
  if (tried(snRight)) h.Try(r, false);
  if (tried(snBottom)) v.Try(b, false);
  if (tried(snCenter)) {
    h.Try((l + r) / 2, resize);
    v.Try((t + b) / 2, resize);
  }
  // The correction is added to the requested delta; an axis without a candidate keeps the delta it
  // came with.
  if (h.HasCandidate) Delta.X += static_cast<int>(h.Candidate);
  if (v.HasCandidate) Delta.Y += static_cast<int>(v.Candidate);
}

// ---- painting ----------------------------------------------------------------------------

namespace {
// Offsets and steps in pixels, counted from the painted rectangle's corner. The steps must be
// positive, or the painting loops would not end.
struct TGridLines {
  double HOffset, HStep, VOffset, VStep;
};

int RoundPixel(double v) { return static_cast<int>(std::nearbyint(v)); }

// The first position start + i * step (i >= 0) that may reach from, so a large document paints
// only the steps inside the area being painted.
double FirstStep(double start, double step, int from) {
  // Starts one step early as a margin for rounding: with start 0, step 8 and from 100, i is 11 and
  // the result 88.
  double i = std::floor((from - start) / step) - 1;
  return i > 0 ? start + i * step : start;
}

void PaintLines(TCanvas& Canvas, const TRect& R, const TRect& Visible, const TGridLines& g, bool frame) {
  // With a document frame the last column is left out. The limit also stops the loop just past the
  // visible area.
  int limit = std::min(R.Right - (frame ? 1 : 0), Visible.Right + 1);
  for (double x = FirstStep(R.Left + g.HOffset, g.HStep, Visible.Left);; x += g.HStep) {
    // The running position stays fractional and only the drawn one is rounded, so rounding errors
    // do not add up across lines.
    int xi = RoundPixel(x);
    if (xi >= limit) break;
    Canvas.FillRect({xi, R.Top, xi + 1, R.Bottom});
  }
  limit = std::min(R.Bottom - (frame ? 1 : 0), Visible.Bottom + 1);
  for (double y = FirstStep(R.Top + g.VOffset, g.VStep, Visible.Top);; y += g.VStep) {
    int yi = RoundPixel(y);
    if (yi >= limit) break;
    Canvas.FillRect({R.Left, yi, R.Right, yi + 1});
  }
}

void PaintDots(TCanvas& Canvas, const TRect& R, const TRect& Visible, const TGridLines& g) {
  int bottom = std::min(R.Bottom, Visible.Bottom + 1), right = std::min(R.Right, Visible.Right + 1);
  // Computed once because each row of dots starts at the same column.
  double left = FirstStep(R.Left + g.HOffset, g.HStep, Visible.Left);
  for (double y = FirstStep(R.Top + g.VOffset, g.VStep, Visible.Top);; y += g.VStep) {
    int yi = RoundPixel(y);
    if (yi > bottom) break;
    for (double x = left;; x += g.HStep) {
      int xi = RoundPixel(x);
      if (xi > right) break;
      Canvas.FillRect({xi, yi, xi + 1, yi + 1});
    }
  }
}
}  // namespace

void TFlexGrid::Paint(TCanvas& Canvas, TRect& PaintRect) {
  if (!FOwner) return;
  int S = FOwner->Scale();
  bool frame = FOwner->ShowDocFrame();
  TRect visible = FOwner->PaintRect();
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  // From scale 400 on, a document pixel covers at least 4 screen pixels. These lines go first, so
  // the alignment grid is drawn over them.
  if (FShowPixGrid && S >= 400) {
    Canvas.Brush().SetColor(FPixColor);
    double step = S / 100.0;
    PaintLines(Canvas, PaintRect, visible, {0, step, 0, step}, frame);
  }
  // Returning here for small sizes also keeps the remainders below from dividing by zero.
  if (FHSize <= 1 || FVSize <= 1 || FColor == clNone) return;
  Canvas.Brush().SetColor(FColor);
  double k = S / 100000.0;
  // The remainder brings the offset within one step: at scale 100, size 10000 and offset 23000
  // give step 10 and offset 3. Steps under 4 pixels are then doubled, so 1 becomes 4 and the grid
  // thins out instead of filling the area.
  TGridLines g{(FHOffset % FHSize) * k, FHSize * k, (FVOffset % FVSize) * k, FVSize * k};
  while (g.HStep < 4) g.HStep *= 2;
  while (g.VStep < 4) g.VStep *= 2;
  if (FStyle == gsLines)
    PaintLines(Canvas, PaintRect, visible, g, frame);
  else
    PaintDots(Canvas, PaintRect, visible, g);
}
