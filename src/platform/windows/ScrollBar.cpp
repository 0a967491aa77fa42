// The scroll bar control: layout of arrows, track and thumb, painting and mouse scrolling.
#include "platform/windows/ScrollBar.h"

#include "platform/gdi/FrameControls.h"

#include <algorithm>

namespace {
constexpr int kMinThumb = 8;
constexpr TColor kTrackColor = 0xE0E0E0;
// A held arrow or track part repeats its step after these pauses (ms), as a held track bar button does.
constexpr unsigned kInitialRepeatPause = 400, kRepeatPause = 100;
}  // namespace

TScrollBar::TScrollBar() { SetBounds(0, 0, 121, 16); }

void TScrollBar::SetKind(TScrollBarKind value) {
  if (value == FKind) return;
  FKind = value;
  Invalidate();
}

void TScrollBar::SetMin(int value) {
  FMin = value;
  SetPosition(FPosition);
  Invalidate();
}

void TScrollBar::SetMax(int value) {
  FMax = value;
  SetPosition(FPosition);
  // The thumb's length and place depend on the range, so a repaint is needed even when the
  // position did not move.
  Invalidate();
}

void TScrollBar::SetPageSize(int value) {
  // 0 means no page: Layout then makes the thumb as long as the bar is broad.
  FPageSize = std::max(0, value);
  Invalidate();
}

void TScrollBar::SetPosition(int value) {
  // std::clamp needs its lower bound not to exceed the upper; when FMax is below FMin the position
  // becomes FMin.
  value = std::clamp(value, FMin, std::max(FMin, FMax));
  if (value == FPosition) return;
  // Stored before OnChange runs, so the handler reads the new position, and setting the same value
  // from the handler ends at the test above.
  FPosition = value;
  Invalidate();
  if (OnChange) OnChange(this);
}

// OnScroll runs while FPosition still holds the old value. SetPosition then clamps again and
// raises OnChange only when the position really changes, so scEndScroll by itself normally moves
// nothing.
void TScrollBar::Scroll(TScrollCode code, int pos) {
  int next = FPosition;
  switch (code) {
    case scLineUp: next = FPosition - FSmallChange; break;
    case scLineDown: next = FPosition + FSmallChange; break;
    case scPageUp: next = FPosition - FLargeChange; break;
    case scPageDown: next = FPosition + FLargeChange; break;
    case scPosition:
    case scTrack: next = pos; break;
    case scTop: next = FMin; break;
    case scBottom: next = FMax; break;
    case scEndScroll: break;
  }
  next = std::clamp(next, FMin, std::max(FMin, FMax));
  if (OnScroll) OnScroll(this, code, next);
  SetPosition(next);
}

// ---- layout

long long TScrollBar::Scrollable() const {
  // The distance to the last position that still shows a full page: 0..100 with a page of 10 gives
  // 91. Widened before subtracting, as the range may exceed an int.
  return static_cast<long long>(FMax) - FMin - std::max(FPageSize - 1, 0);
}

TScrollBar::TLayout TScrollBar::Layout() const {
  int length = FKind == sbVertical ? Height() : Width();
  int breadth = FKind == sbVertical ? Width() : Height();
  TLayout l{};
  // The arrows are square until the bar gets too short, then they share its length.
  l.arrow = std::min(breadth, length / 2);
  l.trackStart = l.arrow;
  l.trackEnd = length - l.arrow;
  l.thumbStart = l.trackStart;
  int track = l.trackEnd - l.trackStart;
  long long range = static_cast<long long>(FMax) - FMin;
  // The thumb length stays 0 here, which PartAt and Paint take as no thumb.
  if (track <= 0 || range <= 0) return l;
  // A bar 121 long and 16 broad has a track of 89; for 0..100 with a page of 25 the thumb is 89 *
  // 25 / 101 = 22.
  long long thumb = FPageSize > 0 ? track * static_cast<long long>(FPageSize) / (range + 1)
                                  : breadth;
  // On a track shorter than kMinThumb the lower limit shrinks with it, which keeps the clamp's
  // bounds in order.
  l.thumbLength = static_cast<int>(std::clamp<long long>(thumb, std::min(kMinThumb, track), track));
  long long scrollable = Scrollable();
  if (scrollable > 0) {
    // Positions beyond the last full page are allowed, but the thumb stops at the track's end for
    // them.
    long long at = std::clamp<long long>(static_cast<long long>(FPosition) - FMin, 0, scrollable);
    l.thumbStart += static_cast<int>(at * (track - l.thumbLength) / scrollable);
  }
  return l;
}

TRect TScrollBar::SpanRect(int start, int end) const {
  return FKind == sbVertical ? TRect{0, start, Width(), end} : TRect{start, 0, end, Height()};
}

TScrollBar::TPart TScrollBar::PartAt(int x, int y) const {
  TLayout l = Layout();
  int a = Along(x, y);
  if (a < l.trackStart) return TPart::Back;
  if (a >= l.trackEnd) return TPart::Forward;
  // Without a thumb the track does not react, while the arrows are still reported.
  if (l.thumbLength == 0) return TPart::None;
  if (a < l.thumbStart) return TPart::TrackBefore;
  if (a >= l.thumbStart + l.thumbLength) return TPart::TrackAfter;
  return TPart::Thumb;
}

// ---- painting

void TScrollBar::Paint() {
  TCanvas& c = Canvas();
  if (OnDrawBar) {
    OnDrawBar(this, c);
    return;
  }
  TLayout l = Layout();
  c.Brush().SetColor(kTrackColor);
  c.FillRect(ClientRect());
  TDeviceContext& dc = c.RequireHandle();
  bool vertical = FKind == sbVertical;
  // Also hides the thumb below, so a disabled bar shows only its track and greyed arrows.
  unsigned inactive = Enabled() && FMax > FMin ? 0u : unsigned{DFCS_INACTIVE};
  auto arrow = [&](TPart part, unsigned kind, int start, int end) {
    unsigned state = kind | inactive | (FPressed == part ? unsigned{DFCS_PUSHED} : 0u);
    DrawFrameControl(dc, SpanRect(start, end), DFC_SCROLL, state);
  };
  int length = vertical ? Height() : Width();
  unsigned back = vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
  unsigned forward = vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  arrow(TPart::Back, back, 0, l.arrow);
  arrow(TPart::Forward, forward, length - l.arrow, length);
  if (l.thumbLength > 0 && !inactive) {
    TRect thumb = SpanRect(l.thumbStart, l.thumbStart + l.thumbLength);
    c.Brush().SetColor(clBtnFace);
    c.FillRect(thumb);
    DrawEdge(dc, thumb, EDGE_RAISED, BF_RECT);
  }
}

// ---- mouse

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || FMax <= FMin) return;
  FPressed = PartAt(x, y);
  FMouse = {x, y};
  if (FPressed == TPart::Thumb) {
    // Where the thumb was gripped; MouseMove subtracts it so that the thumb does not jump to the
    // mouse.
    FDragOffset = Along(x, y) - Layout().thumbStart;
    // A release without any movement then scrolls to the current position.
    FTrackPos = FPosition;
  } else if (FPressed != TPart::None) {
    // The first step comes at once and tests FMouse, which therefore has to be set before.
    RepeatStep();
    FRepeat.Start(kInitialRepeatPause, kRepeatPause, [this] { RepeatStep(); });
  }
  Invalidate();
}

// Moving off the pressed part only pauses the steps: the repeat runs on until MouseUp, so they
// resume when the mouse comes back.
void TScrollBar::RepeatStep() {
  // A track part ends its repeat once the thumb has reached the mouse.
  if (PartAt(FMouse.X, FMouse.Y) != FPressed) return;
  switch (FPressed) {
    case TPart::Back: Scroll(scLineUp); break;
    case TPart::Forward: Scroll(scLineDown); break;
    case TPart::TrackBefore: Scroll(scPageUp); break;
    case TPart::TrackAfter: Scroll(scPageDown); break;
    case TPart::Thumb:
    case TPart::None: break;
  }
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  FMouse = {x, y};
  const TPart hot = PartAt(x, y);
  if (hot != FHot) {
    FHot = hot;
    Invalidate();
  }
  if (FPressed != TPart::Thumb) return;
  TLayout l = Layout();
  int travel = l.trackEnd - l.trackStart - l.thumbLength;
  long long scrollable = Scrollable();
  if (travel <= 0 || scrollable <= 0) return;
  long long offset = std::clamp(Along(x, y) - FDragOffset - l.trackStart, 0, travel);
  // The reverse of Layout: with a travel of 81 and 91 scrollable, an offset of 40 gives 40 * 91 /
  // 81 = 44, and the full 81 gives 91.
  FTrackPos = FMin + static_cast<int>(offset * scrollable / travel);
  Scroll(scTrack, FTrackPos);
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft || FPressed == TPart::None) return;
  // Stopped first, so that no further step falls between the closing scroll codes.
  FRepeat.Stop();
  if (FPressed == TPart::Thumb) Scroll(scPosition, FTrackPos);
  FPressed = TPart::None;
  Scroll(scEndScroll);
  Invalidate();
}

// A press is left alone, so a drag goes on after the mouse has left the bar.
void TScrollBar::MouseLeave() {
  TCustomControl::MouseLeave();
  if (FHot == TPart::None) return;
  FHot = TPart::None;
  Invalidate();
}
