// TCustomTrackBar: construction, value rules, settings notices and layout geometry.
#include "controls/panels/TrackBar.h"

#include "controls/foundation/ControlVersion.h"
#include "controls/foundation/EventGuard.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

// The track bar maps an integer range to pixels and back, with rectangles worked out anew from the
// current settings on each request. GetTrackRect is the base; top ticks, slider and bottom ticks
// are stacked inside it, and the thumb is placed across that stack. SetPosition limits a value,
// invalidates the areas it affects and raises OnChange, while PositionAtPoint turns a mouse point
// into a value. When both rating pictures are set, the range is shown as a row of cells instead.
// The constructor creates the parts before it connects their handlers, because each change to a
// part comes back through SettingsChanged.
TCustomTrackBar::TCustomTrackBar() {
  FThumb = std::make_unique<TTrackBarThumb>();
  FSlider = CreateSlider();
  FTickMark = std::make_unique<TTrackBarTick>();
  FButtons = std::make_unique<TTrackBarButtons>();
  FTrackLabel = std::make_unique<TTrackBarLabel>();
  FHintWindow = std::make_unique<TTrackHintWindow>();
  FThumb->Owner = this;
  FSlider->Owner = this;
  FButtons->Owner = this;
  // The element type is spelled out because the get() calls return pointers to different classes,
  // from which no common type could be deduced.
  for (TTrackBarSettings* s : std::initializer_list<TTrackBarSettings*>{
           FThumb.get(), FSlider.get(), FTickMark.get(), FButtons.get(), FTrackLabel.get()})
    s->OnChange = [this](TTrackBarSettings* sender) { SettingsChanged(sender); };
  for (TGDIPPicture* p : {&FBackGround, &FBackGroundDisabled, &FRateActive, &FRateInActive})
    p->OnChange = [this](TGraphic*) { Invalidate(); };
  SetBounds(Left(), Top(), 150, 26);
  SetTabStop(true);
  SetColor(clNone);
  SetTransparent(true);
  // TrackHint takes its starting value from ShowHint here; the two are separate settings
  // afterwards.
  TrackHint = ShowHint();
  UpdateTickTextHeight();
}

TCustomTrackBar::~TCustomTrackBar() {
  // The body of a destructor runs before the members are destroyed, so the repeat is stopped while
  // everything it could use still exists.
  FRepeat.Stop();
}

// A call made from the constructor runs this version, even if a derived class declares its own.
std::unique_ptr<TTrackBarSlider> TCustomTrackBar::CreateSlider() {
  return std::make_unique<TTrackBarSlider>();
}

String TCustomTrackBar::Version() { return VersionText(VersionNr); }

void TCustomTrackBar::SettingsChanged(TTrackBarSettings* sender) {
  // The tick text height is cached and depends on the tick font, so it must be measured again
  // before the repaint. Any part can shift the others, so the whole control is invalidated.
  if (sender == FTickMark.get()) UpdateTickTextHeight();
  Invalidate();
}

// Measures with the tick font on the control's own canvas, then puts the earlier font back so that
// other drawing is not affected. With a text height of 13 and a margin of 2 the cached value is 13
// + 2 * 2 = 17.
void TCustomTrackBar::UpdateTickTextHeight() {
  TFont saved;
  saved.Assign(Canvas().Font());
  Canvas().Font().Assign(FTickMark->Font());
  FTickTextHeight = Canvas().TextHeight(u"gh") + 2 * FTickTextMargin;
  Canvas().Font().Assign(saved);
}

void TCustomTrackBar::Loaded() {
  // Cleared first, so that from here on a change of orientation swaps width and height again.
  FLoading = false;
  UpdateTickTextHeight();
  FButtons->PictureChanged();
  FThumb->PictureChanged();
}

// Forgets the tick images without deleting them, since the control does not own them.
void TCustomTrackBar::TickImagesRemoved() {
  FTickImages = nullptr;
  Invalidate();
}

bool TCustomTrackBar::AllowThumbPointerChange(TTrackBarThumb&, TTrackBarThumb::TThumbPointer&) {
  return true;
}

// --- value -------------------------------------------------------------------------------

void TCustomTrackBar::SetMin(int value) {
  if (value == FMin) return;
  // FMin has to be stored before SetPosition runs, because that method limits against it. Raising
  // Min from 0 to 10 with the position at 4 moves the position to 10 and raises OnChange.
  FMin = value;
  if (FPosition < FMin) SetPosition(FMin);
  Invalidate();
}

void TCustomTrackBar::SetMax(int value) {
  if (value == FMax) return;
  FMax = value;
  if (value < FPosition) SetPosition(value);
  Invalidate();
}

void TCustomTrackBar::SetOrientation(TTrackBarOrientation value) {
  if (value == FOrientation) return;
  FOrientation = value;
  // Width and height trade places, so a 150 by 26 bar becomes 26 by 150. While loading, the bounds
  // are left as they were set.
  if (!FLoading) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TCustomTrackBar::SetPosition(int Value) {
  // The equality test comes before clamping: a request that clamps back to the current value
  // still repaints and notifies.
  if (Value == FPosition) return;
  int clamped = Value < FMin ? FMin : (Value > FMax ? FMax : Value);
  // The thumb rectangle follows FPosition, so the old one must be taken before the assignment and
  // the new one after it.
  TRect oldThumb = ThumbRect();
  int old = FPosition;
  FPosition = clamped;
  TRect newThumb = ThumbRect();
  // At design time the control only repaints; OnChange is not raised.
  if (Designing) {
    Invalidate();
    return;
  }
  if (IsRateMode()) {
    // Both ends are included: going from 2 to 5 draws the cells 2, 3, 4 and 5.
    for (int v = std::min(old, clamped); v <= std::max(old, clamped); ++v) DrawRate(v);
  } else {
    auto inflate = [](TRect r) { return TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}; };
    InvalidateRect(inflate(oldThumb));
    InvalidateRect(inflate(newThumb));
    // With a completed colour or picture the look of the slider depends on the position, so
    // repainting the two thumb areas is not enough.
    if (FSlider->ColorCompleted() != clNone || !FSlider->PictureCompleted().Empty())
      InvalidateRect(GetSliderRect());
    // Images shown only at the thumb can lie outside the thumb rectangle, so a strip across the
    // full depth of the track is invalidated at the old and the new place.
    if (FTickMark->ShowImageAtThumbOnly()) {
      TRect t = GetTrackRect();
      for (const TRect& th : {oldThumb, newThumb}) {
        if (FOrientation == trHorizontal)
          InvalidateRect({th.Left, t.Top, th.Right, t.Bottom});
        else
          InvalidateRect({t.Left, th.Top, t.Right, th.Bottom});
      }
    }
    InvalidateLabel();
  }
  DoChange();
}

void TCustomTrackBar::DoChange() {
  if (OnChange) GuardedEvent([this] { OnChange(this); });
}

void TCustomTrackBar::StepDown() {
  // The test keeps the button quiet at the end of the range: without it, a request below Min would
  // be limited back to Min and still raise OnChange. An overshoot is cut by SetPosition, so
  // position 2 with step 5 and Min 0 ends at 0.
  if (FPosition > FMin) SetPosition(FPosition - FButtons->Step);
}

void TCustomTrackBar::StepUp() {
  if (FPosition < FMax) SetPosition(FPosition + FButtons->Step);
}

// The handler gets the formatted text and may replace it. GetLabelRect calls this too, so the
// handler also runs during layout and should not change settings that affect the layout.
void TCustomTrackBar::GetLabelText(String& Text) {
  Text = Format(FTrackLabel->Format(), {IntToStr(FPosition)});
  if (OnGetTrackLabelText) GuardedEvent([&] { OnGetTrackLabelText(this, FPosition, Text); });
}

// --- geometry ----------------------------------------------------------------------------

bool TCustomTrackBar::TopTicksShown() const {
  return FTickMark->Style() != tsNone &&
         (FTickMark->Position() == tmTopLeft || FTickMark->Position() == tmBoth);
}

bool TCustomTrackBar::BottomTicksShown() const {
  return FTickMark->Style() != tsNone &&
         (FTickMark->Position() == tmBottomRight || FTickMark->Position() == tmBoth);
}

// A slider of size 0 counts as hidden, which sends the tick and thumb layout down their branches
// without a slider.
bool TCustomTrackBar::SliderShown() const {
  return FSlider->Visible() && FSlider->Size() > 0;
}

TRect TCustomTrackBar::GetInnerRect() const {
  int d = FFrameWidth + FInnerMargin;
  return {d, d, Width() - d, Height() - d};
}

// In a vertical bar the values grow upwards, so the Min button sits at the bottom and the Max
// button at the top.
TRect TCustomTrackBar::GetMinButtonRect() const {
  TRect r = GetInnerRect();
  if (FOrientation == trHorizontal)
    r.Right = r.Left + FButtons->Size();
  else
    r.Top = r.Bottom - FButtons->Size();
  return r;
}

TRect TCustomTrackBar::GetMaxButtonRect() const {
  TRect r = GetInnerRect();
  if (FOrientation == trHorizontal)
    r.Left = r.Right - FButtons->Size();
  else
    r.Bottom = r.Top + FButtons->Size();
  return r;
}

TRect TCustomTrackBar::GetTrackRect() {
  TRect r = GetInnerRect();
  bool horz = FOrientation == trHorizontal;
  (horz ? r.Top : r.Left) += FSlider->Offset();
  // Only a label above or left of the track takes space here. The test also prevents endless
  // recursion, since GetLabelRect reaches GetTrackRect through the bottom ticks for the other
  // positions. It relies on the top positions coming first in the label's enumeration.
  if (FTrackLabel->Visible() && FTrackLabel->Position() <= TTrackBarLabel::lpTopRight) {
    TRect l = GetLabelRect(false);
    (horz ? r.Top : r.Left) += (horz ? l.Height() : l.Width()) + 1;
  }
  if (FButtons->Visible()) {
    TRect mn = GetMinButtonRect(), mx = GetMaxButtonRect();
    int sp = FButtons->Spacing();
    if (horz) {
      // With an inner rectangle from 3 to 147, buttons of 12 and a spacing of 2, the track runs
      // from 17 to 133.
      r.Left = mn.Right + sp;
      r.Right = mx.Left - sp;
    } else {
      r.Bottom = mn.Top - sp;
      r.Top = mx.Bottom + sp;
    }
  }
  return r;
}

// Distance from the thumb's leading edge to the point that marks the value; for a thumb 11 wide it
// is 0, 5 or 11. The tick rectangles are shortened by it at both ends.
int TCustomTrackBar::GetTickInset() const {
  int w = FThumb->Width();
  if (w <= 0) return 0;
  switch (FThumb->ThumbPointer()) {
    case TTrackBarThumb::tpLeft: return 0;
    case TTrackBarThumb::tpCenter: return w / 2;
    case TTrackBarThumb::tpRight: return w;
  }
  return 0;
}

namespace {
int TickDepth(TTrackBarTick& tick, int textHeight) {
  return tick.Size() + (tick.ShowText() ? textHeight : 0);
}
}  // namespace

void TCustomTrackBar::GetTopTickRect(TRect& R) {
  R = kNullRect;
  if (!TopTicksShown()) return;
  TRect t = GetTrackRect();
  int a = GetTickInset(), h = TickDepth(*FTickMark, FTickTextHeight);
  if (FOrientation == trHorizontal)
    R = {t.Left + a, t.Top, t.Right - a, t.Top + h};
  else
    R = {t.Left, t.Top + a, t.Left + h, t.Bottom - a};
}

TRect TCustomTrackBar::GetSliderRect() {
  if (!SliderShown()) return kNullRect;
  TRect r = GetTrackRect();
  TRect top;
  GetTopTickRect(top);
  bool topShown = TopTicksShown();
  int sp = FTickMark->Spacing();
  if (FOrientation == trHorizontal) {
    // With the track top at 3, ticks 5 deep and a spacing of 2, a slider of size 4 covers 10 to
    // 14.
    r.Top = topShown ? top.Bottom + sp : r.Top;
    r.Bottom = r.Top + FSlider->Size();
  } else {
    r.Left = topShown ? top.Right + sp : r.Left;
    r.Right = r.Left + FSlider->Size();
  }
  return r;
}

void TCustomTrackBar::GetBottomTickRect(TRect& R) {
  R = kNullRect;
  if (!BottomTicksShown()) return;
  TRect t = GetTrackRect();
  bool horz = FOrientation == trHorizontal;
  int sp = FTickMark->Spacing(), b;
  // The ticks go below the slider if there is one, otherwise below the top ticks with double
  // spacing, otherwise to the start of the track. A 3D border lets them start one pixel closer to
  // the slider.
  if (SliderShown()) {
    TRect s = GetSliderRect();
    b = (horz ? s.Bottom : s.Right) - (FSlider->Border3D() ? 1 : 0) + sp;
  } else if (TopTicksShown()) {
    TRect top;
    GetTopTickRect(top);
    b = (horz ? top.Bottom : top.Right) + 2 * sp;
  } else {
    b = horz ? t.Top : t.Left;
  }
  int a = GetTickInset(), h = TickDepth(*FTickMark, FTickTextHeight);
  if (horz)
    R = {t.Left + a, b, t.Right - a, b + h};
  else
    R = {b, t.Top + a, b + h, t.Bottom - a};
}

void TCustomTrackBar::GetThumbRect(TRect& R, bool) {
  TRect t = GetTrackRect();
  bool horz = FOrientation == trHorizontal;
  int size = FThumb->Size(), cross;
  if (SliderShown()) {
    TRect s = GetSliderRect();
    // Centres the thumb on the slider with integer halves: a slider from 10 to 14 and a thumb of
    // size 15 give 10 + 2 - 7 = 5.
    cross = horz ? s.Top + (s.Bottom - s.Top) / 2 - size / 2
                 : s.Left + (s.Right - s.Left) / 2 - size / 2;
  } else if (FTickMark->Style() == tsNone) {
    cross = horz ? t.Top : t.Left;
  } else if (FTickMark->Position() == tmBottomRight) {
    TRect b;
    GetBottomTickRect(b);
    cross = horz ? b.Top : b.Left;
  } else {
    TRect top;
    GetTopTickRect(top);
    cross = (horz ? top.Top : top.Left) + FTickMark->Spacing() - size / 2;
  }
  // The thumb travels only the track length less its own width, so that it stays inside at Max.
  // With a track of 116 and a thumb of 16, position 25 in a range of 0 to 100 gives an offset of
  // 25. The test on the range avoids a division by zero.
  int length = (horz ? t.Width() : t.Height()) - GetThumbWidth();
  int off = 0;
  if (FMax != FMin)
    off = static_cast<int>(Round(length * (static_cast<double>(FPosition - FMin) / (FMax - FMin))));
  int w = FThumb->Width();
  if (horz) {
    R = {t.Left + off, cross, t.Left + off + w, cross + size};
  } else {
    R = {cross, t.Bottom - off - w, cross + size, t.Bottom - off};
  }
  // A line thumb without a picture ignores the cross position found above and reaches across the
  // control.
  if (FThumb->Shape() == tsLine && FThumb->Picture().Empty()) {
    TRect inner = GetInnerRect();
    if (horz) {
      R.Top = inner.Top;
      R.Bottom = Height() - FFrameWidth;
    } else {
      R.Left = inner.Left;
      R.Right = Width() - FFrameWidth;
    }
  }
}

// The inverse of GetThumbRect. During a drag FGrabOffset keeps the thumb at the same place under
// the mouse. For a horizontal click at X 67, with the track starting at 17, an inset of 8 and a
// free length of 100, the result in a range of 0 to 100 is 42.
int TCustomTrackBar::PositionAtPoint(int X, int Y, bool dragging) {
  TRect t = GetTrackRect();
  bool horz = FOrientation == trHorizontal;
  int span = (horz ? t.Width() : t.Height()) - FThumb->Width();
  // A track with no free length maps nowhere: the position stays.
  if (span <= 0) return FPosition;
  double along;
  if (horz)
    along = dragging ? X - FGrabOffset - t.Left : X - t.Left - GetTickInset();
  else
    along =
        dragging ? t.Bottom - FThumb->Width() + FGrabOffset - Y : t.Bottom - FThumb->Width() - Y;
  auto v = static_cast<int>(Round(along / span * (FMax - FMin) + FMin));
  // std::clamp needs its lower bound first, so the bounds are ordered in case Min is greater than
  // Max. A value refused by IsValidPosition returns the current position, which SetPosition then
  // ignores.
  v = std::clamp(v, std::min(FMin, FMax), std::max(FMin, FMax));
  return IsValidPosition(v) ? v : FPosition;
}

// Without Exact the result is the full strip reserved for the label; with it, the strip is
// narrowed to the text.
TRect TCustomTrackBar::GetLabelRect(bool Exact) {
  if (!FTrackLabel->Visible()) return kNullRect;
  TFont saved;
  saved.Assign(Canvas().Font());
  Canvas().Font().Assign(FTrackLabel->Font());
  String text;
  GetLabelText(text);
  // An empty text from a handler would have no height, so a sample word is measured to keep the
  // strip open.
  if (text.empty() && HasLabelTextHandler()) text = u"Pos";
  TSize ext = Canvas().TextExtent(text);
  Canvas().Font().Assign(saved);
  int th = ext.cy, tw = ext.cx, sp = FTrackLabel->Spacing();
  TRect inner = GetInnerRect(), r = inner;
  bool horz = FOrientation == trHorizontal;
  TTrackBarLabel::TLabelPosition pos = FTrackLabel->Position();
  if (pos <= TTrackBarLabel::lpTopRight) {
    if (horz) {
      r.Top = inner.Top + FSlider->Offset();
      r.Bottom = r.Top + th + sp;
    } else {
      r.Left = inner.Left + FSlider->Offset();
      r.Right = r.Left + th + sp;
    }
  } else {
    TRect b;
    GetBottomTickRect(b);
    if (horz) {
      r.Top = b.Bottom + 1;
      r.Bottom = b.Bottom + th + sp + 1;
    } else {
      r.Left = b.Right + 1;
      r.Right = b.Right + th + sp + 1;
    }
  }
  if (!Exact) return r;
  bool left = pos == TTrackBarLabel::lpTopLeft || pos == TTrackBarLabel::lpBottomLeft;
  bool right = pos == TTrackBarLabel::lpTopRight || pos == TTrackBarLabel::lpBottomRight;
  if (horz) {
    if (left)
      r.Right = r.Left + tw + 5;
    else if (right)
      r.Left = r.Right - tw - 5;
    else {
      // A strip from 3 to 147 with a text 30 wide gives 3 + (144 - 30) / 2 = 60 to 95, including 5
      // spare pixels.
      r.Left = r.Left + (r.Width() - tw) / 2;
      r.Right = r.Left + tw + 5;
    }
  } else {
    // The text runs upwards: Top keeps the start, below Bottom.
    if (left) {
      // From here Top is greater than Bottom, so code that needs a normal rectangle must swap
      // them, as InvalidateLabel does.
      r.Top = r.Bottom;
      r.Bottom = r.Top - tw - 5;
    } else if (right) {
      r.Bottom = r.Top;
      r.Top = r.Top + tw + 5;
    } else {
      int t = r.Top + (r.Bottom - r.Top - tw) / 2;
      r.Bottom = t;
      r.Top = t + tw + 5;
    }
  }
  return r;
}

void TCustomTrackBar::InvalidateLabel() {
  if (!FTrackLabel->Visible()) return;
  // A handler can return texts of any width, so the whole strip is invalidated, not just the area
  // of the new text.
  TRect r = GetLabelRect(!HasLabelTextHandler());
  if (FOrientation == trVertical) {
    // The vertical label rectangle runs upwards; invalidate it in normal order.
    int a = r.Top - 10, b = r.Bottom + 10;
    r.Top = std::min(a, b);
    r.Bottom = std::max(a, b);
  } else {
    r.Left -= 5;
    r.Right += 5;
  }
  InvalidateRect(r);
}

// --- rating ------------------------------------------------------------------------------

bool TCustomTrackBar::IsRateMode() const {
  return !FRateActive.Empty() && !FRateInActive.Empty();
}

TSize TCustomTrackBar::GetRateCellSize() const {
  // Taking the larger picture in each direction keeps all cells the same size, whichever picture a
  // cell shows.
  return {std::max(FRateActive.Width(), FRateInActive.Width()),
          std::max(FRateActive.Height(), FRateInActive.Height())};
}

// The cell of Min does not exist: a range of 0 to 5 has the cells 1 to 5. The loop walks from the
// first cell and starts a new row when the next one would not fit. In a track from 17 to 133 with
// cells 20 wide, five fit and the sixth starts again at 17, one cell height lower. A row that
// would start below the track gives the null rectangle.
TRect TCustomTrackBar::GetRateRect(int v) {
  if (!IsRateMode() || v <= FMin) return kNullRect;
  TSize cell = GetRateCellSize();
  TRect t = GetTrackRect();
  int left = t.Left, top = t.Top;
  for (int i = FMin + 1; i < v; ++i) {
    if (t.Right < left + 2 * cell.cx) {
      left = t.Left;
      top += cell.cy;
    } else {
      left += cell.cx;
    }
    if (top > t.Bottom) return kNullRect;
  }
  return {left, top, left + cell.cx, top + cell.cy};
}

int TCustomTrackBar::RateIndexAt(TPoint P) {
  for (int v = FMin + 1; v <= FMax; ++v) {
    TRect r = GetRateRect(v);
    // Once a cell has no room, the later ones have none either, so the search can stop. Min is
    // never returned, and -1 means that no cell was hit.
    if (r == kNullRect) break;
    if (r.Contains(P.X, P.Y)) return v;
  }
  return -1;
}
