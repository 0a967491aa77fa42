// TAdvSmoothImageListBox: the animation tick (scroll, zoom, indicator fade, look-up timeout) and
// the zoom start.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>

using namespace RidIZER;

namespace {


// Smallest distance AnimateStep moves. Without it a divided step would shrink below half a pixel
// and round back to the same position, so the movement would never reach its target.
constexpr double kMinimumStep = 1.0;
// ScrollSpeed is a divisor in AnimationTick, so a small value gives longer steps, not shorter
// ones.
constexpr double kLoadingSpeed = 0.5;
constexpr int kLookUpTimeoutTicks = 100;

// One zoom step of each edge of rect toward target; true when any moved.
bool StepRect(TIntRectXYWH& rect, const TIntRectXYWH& target, double factor) {
  // Holding the divisor at 1 or more keeps a step from being longer than the remaining distance,
  // so an edge cannot jump past its target. With factor 4, an edge at 0 heading for 100 goes to
  // 25, then by 18.75 to 44.
  const double divisor = std::max(factor, 1.0);
  bool moved = false;
  for (auto field : {&TIntRectXYWH::X, &TIntRectXYWH::Y, &TIntRectXYWH::Width,
                     &TIntRectXYWH::Height}) {
    int& v = rect.*field;
    const int t = target.*field;
    if (AnimateStep(v, t, 1, std::abs(double(v) - t) / divisor)) moved = true;
  }
  return moved;
}

}  // namespace

// Moves pos toward target and reports whether it moved. With margin 1 only pos == target counts as
// arrived, so the step that lands on the target still returns true and false comes one call later.
// Callers use that false as their end-of-movement signal.
bool AnimateStep(int& pos, int target, int margin, double step) {
  if (target - margin < pos && pos < target + margin) {
    pos = target;
    return false;
  }
  step = std::max(step, kMinimumStep);
  pos = RoundToInt(target > pos ? pos + step : pos - step);
  return true;
}

// Gives the target rectangle for a zoomed item: the inner area less header, footer and scroll bar,
// with the picture centred in it. With R.Top 0, a header of 20, 300 free and a fitted height of
// 200, Y is 0 + 20 + 50 = 70.
TIntRectXYWH TAdvSmoothImageListBox::ZoomRect(const TAdvSmoothImageListBoxItem& item) const {
  const TRect R = InnerRect();
  const int hh = FHeader->VisibleHeight(), fh = FFooter->VisibleHeight();
  int aw, ah;
  if (HorizontalFlow()) {
    aw = R.Right - R.Left;
    ah = R.Bottom - R.Top - hh - fh - ScrollBarThickness();
  } else {
    aw = R.Right - R.Left - ScrollBarThickness();
    ah = R.Bottom - R.Top - hh - fh;
  }
  // Outside zmAspectRatio the picture takes the whole free area, so both centring offsets below
  // become 0.
  int w = aw, h = ah;
  if (FZoomMode == zmAspectRatio) FitByAspectRatio(w, h, item.SourceWidth, item.SourceHeight, aw, ah);
  TIntRectXYWH r;
  r.X = RoundToInt((aw - w) / 2.0);
  r.Y = R.Top + hh + RoundToInt((ah - h) / 2.0);
  r.Width = w;
  r.Height = h;
  return r;
}

void TAdvSmoothImageListBox::AnimationTick() {
  if (BothFlows() || FItems->Count() == 0) return;
  if (Scrolling) {
    const int old = FScrollPosition;
    const int target = TargetScrollPosition();
    const int first = FirstVisibleEntry();
    int inView = 0;
    for (int i = 0; i < FDisplayList.Count(); ++i)
      if (RectInView(FDisplayList.EntryAt(i)->Rect)) ++inView;
    // The range is clamped at both ends because FirstVisibleEntry may be negative and first +
    // inView may lie past the last entry.
    for (int i = std::max(first, 0); i <= std::min(first + inView, FDisplayList.Count() - 1); ++i) {
      const TAdvSmoothImageListBoxItem* item = FDisplayList.EntryAt(i)->Item;
      if (item && item->LoadState == lsPending) ScrollSpeed = kLoadingSpeed;
    }
    // A distance of 120 with speed 0.5 and factor 4 gives a divisor of 2 and a step of 60. The
    // step is worked out afresh on each tick, so the scroll slows as it nears the target.
    const double step = std::abs(double(target) - FScrollPosition) /
                         std::max(std::abs(ScrollSpeed) * FAnimationFactor, 1.0);
    // The exchange below compares this tick with the previous one, so the loader is woken once, on
    // the change from moving to still, and not on later idle ticks.
    const bool moved = AnimateStep(FScrollPosition, target, 1, step);
    // The loader waits for the end of the movement.
    if (FLastScrollStepMoved.exchange(moved) && !moved) WakeLoader();
    if (moved) {
      UpdateDisplayList();
      Invalidate();
    } else {
      Scrolling = false;
    }
    if (LookUpItem < 0) {
      ScrollPositionChanged(old, FScrollPosition);
    } else {
      // A look-up scroll reports here instead of through ScrollPositionChanged, and LookUpItem is
      // dropped on the first tick that leaves the position unchanged.
      LookUpScrolling(LookUpItem);
      if (FScrollPosition == old) LookUpItem = -1;
    }
  }
  if (Zooming) {
    // ItemChanged relays out, so entries are read by position each time.
    for (int i = 0; i < FDisplayList.Count(); ++i) {
      TAdvSmoothImageListBoxItem* item = FDisplayList.EntryAt(i)->Item;
      if (!item) continue;
      // ZoomingOut has to be tested before Zoomed, because ToggleItemZoom leaves Zoomed set while
      // the picture shrinks back; it is cleared only on arrival.
      if (item->ZoomingOut) {
        if (StepRect(item->PictureRect, item->PictureTargetRect, FZoomAnimationFactor)) {
          item->ItemChanged();
        } else {
          Zooming = false;
          item->Zoomed = item->ZoomingOut = false;
          item->ItemChanged();
          if (OnItemZoomedOut) OnItemZoomedOut(this, item->Index());
        }
      } else if (item->Zoomed && item->LoadState == lsLoaded) {
        // The target is computed again on each tick, so a resize during the zoom is followed. An
        // item set to lsPending by ToggleItemZoom does not grow until it is lsLoaded.
        if (StepRect(item->PictureRect, ZoomRect(*item), FZoomAnimationFactor)) {
          item->ItemChanged();
        } else {
          Zooming = false;
          if (OnItemZoomedIn) OnItemZoomedIn(this, item->Index());
        }
      }
    }
  }
  int& fade = FScrollIndicator->CurrentOpacity;
  if (Tracking) {
    const int target = TargetScrollPosition();
    const int current = CurrentScrollPosition();
    const double step = std::abs(double(target) - current) /
                        std::max(std::abs(ScrollSpeed) * FAnimationFactor, 1.0);
    if (AnimateStep(FScrollPosition, target, 1, step)) {
      // While the position still moves the indicator is held at its full opacity; the fade below
      // starts only once the target is reached.
      fade = FScrollIndicator->Opacity();
      Invalidate();
    } else if (AnimateStep(fade, 0, 1, Round(std::abs(fade) / double(FAnimationFactor)))) {
      Invalidate();
    }
  } else if (AnimateStep(fade, 0, 1, Round(std::abs(fade) / std::max(ScrollSpeed, 1.0)))) {
    Invalidate();
  }
  // Only ticks that pass the early return are counted, so the look-up text does not time out while
  // the list is empty.
  if (++LookUpTicks >= kLookUpTimeoutTicks) {
    LookUpText.clear();
    LookUpTicks = 0;
  }
}

// Zooms out when an item is zoomed, whatever index is given, and otherwise zooms in on index. It
// only sets flags; AnimationTick moves the rectangles.
void TAdvSmoothImageListBox::ToggleItemZoom(int index) {
  if (IsZoomed()) {
    bool allow = true;
    for (int i = 0; i < FDisplayList.Count(); ++i) {
      TAdvSmoothImageListBoxItem* item = FDisplayList.EntryAt(i)->Item;
      if (!item || !item->Zoomed) continue;
      ZoomedIn = false;
      if (OnItemZoomOut) OnItemZoomOut(this, item->Index(), allow);
      if (allow) item->ZoomingOut = true;
    }
    Zooming = true;
  } else {
    // An index of -1 stands for the selected item.
    if (index == -1) index = FSelectedItemIndex;
    TAdvSmoothImageListBoxItem* item = FItems->Items(index);
    if (item && item->Enabled() && item->CachedPicture && item->CachedPicture->GetWidth() != 0 &&
        item->CachedPicture->GetHeight() != 0) {
      bool allow = true;
      if (OnItemZoomIn) OnItemZoomIn(this, index, allow);
      if (allow) {
        item->Zoomed = true;
        // The cached picture is smaller than its source both ways, so it is loaded again for the
        // zoom. The first entry and the range flag are set before WakeLoader so that the woken
        // loader finds them.
        if (FileLoading && !item->Location().empty() &&
            item->CachedPicture->GetWidth() < item->SourceWidth &&
            item->CachedPicture->GetHeight() < item->SourceHeight) {
          item->LoadState = lsPending;
          LoaderFirstEntry = index;
          VisibleRangeChanged = true;
          WakeLoader();
        }
        ZoomedIn = true;
        Zooming = true;
      }
    }
  }
  Invalidate();
}
