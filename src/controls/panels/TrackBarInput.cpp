// TCustomTrackBar input: keys, wheel, mouse, the repeat timer and the drag hint window.
#include "controls/panels/TrackBar.h"

#include "controls/foundation/EventGuard.h"
#include "platform/gdi/DrawText.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Forms.h"

#include <cstdlib>

// --- keyboard and wheel ------------------------------------------------------------------

void TCustomTrackBar::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // With Shift held the base class still gets the key, but the position does not move.
  if (shift & ssShift) return;
  bool horz = FOrientation == trHorizontal;
  switch (key) {
    case VK_PRIOR: SetPosition(FPosition + FPageSize); break;
    case VK_NEXT: SetPosition(FPosition - FPageSize); break;
    // End and Home go by place, not by value: the minimum sits at the left of a horizontal bar and
    // at the bottom of a vertical one, so End goes to the maximum when horizontal and to the
    // minimum when vertical.
    case VK_END: SetPosition(horz ? GetMaxPosition() : GetMinPosition()); break;
    case VK_HOME: SetPosition(horz ? GetMinPosition() : GetMaxPosition()); break;
    case VK_RIGHT:
    case VK_UP:
      // Single steps stop at FMin and FMax without calling SetPosition, while the paging keys
      // above leave the clamping to it.
      if (FPosition < FMax) SetPosition(FPosition + 1);
      break;
    case VK_LEFT:
    case VK_DOWN:
      if (FPosition > FMin) SetPosition(FPosition - 1);
      break;
    default: break;
  }
}

// Proposes one step per call, however large delta is, and lets the handler change the target or
// refuse it. The result is the handler's allow flag, so it is true even at a limit where next
// equals FPosition.
bool TCustomTrackBar::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  TCustomControl::DoMouseWheel(shift, delta, mousePos);
  bool up = delta > 0;
  int next = FPosition;
  if (up && FPosition < FMax)
    next = FPosition + 1;
  else if (!up && FPosition > FMin)
    next = FPosition - 1;
  bool allow = true;
  const TWheelEvent& handler = up ? OnMouseWheelUp : OnMouseWheelDown;
  if (handler) GuardedEvent([&] { handler(this, FPosition, next, allow); });
  if (allow) SetPosition(next);
  return allow;
}

// --- mouse -------------------------------------------------------------------------------

bool TCustomTrackBar::OnButton(bool isMax, int x, int y) const {
  // Hidden buttons must not catch clicks, so their rectangles are not even asked for.
  if (!FButtons->Visible()) return false;
  return (isMax ? GetMaxButtonRect() : GetMinButtonRect()).Contains(x, y);
}

void TCustomTrackBar::StartRepeatTimer() {
  // Both pauses are raised to at least 1 before the cast, since a negative value would become a
  // huge unsigned one. What a tick repeats is decided in RepeatTimerTick from the pressed and
  // paging flags.
  FRepeat.Start(static_cast<unsigned>(std::max(1, FButtons->InitRepeatPause)),
                static_cast<unsigned>(std::max(1, FButtons->RepeatPause)), [this] { RepeatTimerTick(); });
}

void TCustomTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (!Focused()) SetFocus();
  // RepeatTimerTick does nothing unless this is set; MouseUp clears it.
  FMouseCaptured = true;
  bool onMin = OnButton(false, x, y), onMax = OnButton(true, x, y);
  bool rate = IsRateMode();
  TRect th = ThumbRect();
  bool offThumb = !rate && !th.Contains(x, y);
  bool left = button == TMouseButton::mbLeft;
  // Click-to-move works anywhere off the thumb and the buttons, not just on the track. It returns
  // before the paging code, so MoveOnClick chooses one or the other.
  if (left && offThumb && (MoveOnClick == mcMove || MoveOnClick == mcMoveSlide) && !onMin &&
      !onMax) {
    SetPosition(PositionAtPoint(x, y, false));
    if (MoveOnClick == mcMoveSlide) {
      FThumbPressed = true;
      FDragging = true;
    }
    return;
  }
  // Rating mode acts on release, in MouseUp, so a press ends here.
  if (!left || rate) return;
  TRect t = GetTrackRect();
  // The track takes clicks up to 4 pixels outside its edges, which makes a thin track easier to
  // hit.
  TRect tx{t.Left - 4, t.Top - 4, t.Right + 4, t.Bottom + 4};
  if (!offThumb) {
    // When dragging is refused, a press on the thumb does nothing; it does not fall through to
    // paging.
    if (AllowThumbDrag()) {
      FDragging = true;
      FThumbPressed = true;
      RepaintThumb();
      FGrabOffset = FOrientation == trHorizontal ? x - th.Left : y - th.Top;
    }
  } else if (tx.Contains(x, y) && AllowPageClick()) {
    // The click point is kept because each timer tick pages towards it again. The first page
    // happens at once, before the initial pause.
    FPageRepeat = true;
    FClickX = x;
    FClickY = y;
    PageTowardsClick();
    StartRepeatTimer();
  } else if (FButtons->Visible()) {
    // A press only marks the button. The step comes from the timer if RepeatClick is set, and from
    // MouseUp when the button is released over it.
    if (onMin && !FMinPressed) {
      FMinPressed = true;
      RepaintButton(false);
      if (FButtons->RepeatClick) StartRepeatTimer();
    }
    if (onMax && !FMaxPressed) {
      FMaxPressed = true;
      RepaintButton(true);
      if (FButtons->RepeatClick) StartRepeatTimer();
    }
  }
}

void TCustomTrackBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (IsRateMode()) return;
  if (FDragging) {
    int v = PositionAtPoint(x, y, true);
    if (v != FPosition) {
      // The hint is refreshed only when the value changes, not on each pixel of movement, and
      // before SetPosition runs.
      if (TrackHint && v != FLastHinted) {
        FLastHinted = v;
        ShowDragHint(v);
      }
      FPageRepeat = false;
      SetPosition(v);
    }
    return;
  }
  UpdateHover(x, y);
}

// Repaints only when the hot state flips, so moving about inside one button or the thumb costs no
// painting.
void TCustomTrackBar::UpdateHover(int x, int y) {
  if (FButtons->Visible()) {
    for (bool isMax : {false, true}) {
      bool& hot = isMax ? FMaxHot : FMinHot;
      bool& pressed = isMax ? FMaxPressed : FMinPressed;
      bool on = OnButton(isMax, x, y);
      if (on && !hot) {
        hot = true;
        RepaintButton(isMax);
      } else if (!on && hot) {
        hot = false;
        // Sliding off a button also drops its press: a later release there makes no step, and the
        // next timer tick finds nothing to repeat and stops the timer.
        pressed = false;
        RepaintButton(isMax);
      }
    }
  }
  bool onThumb = ThumbRect().Contains(x, y);
  if (onThumb && AllowThumbDrag()) {
    if (!FThumbHot) {
      FThumbHot = true;
      RepaintThumb();
    }
  } else if (FThumbHot) {
    FThumbHot = false;
    FThumbPressed = false;
    RepaintThumb();
  }
}

void TCustomTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FRepeat.Stop();
  FPageRepeat = false;
  FMouseCaptured = false;
  if (IsRateMode()) {
    if (button == TMouseButton::mbLeft) {
      int v = RateIndexAt({x, y});
      if (v >= 0) {
        SetPosition(v);
      } else {
        // A strip 4 pixels wide to the left of the first picture selects FMin, which has no
        // picture of its own. With the first picture at x = 20, clicks at 16 to 19 do this.
        TRect first = GetRateRect(FMin + 1);
        if (x >= first.Left - 4 && x < first.Left && y >= first.Top && y < first.Bottom)
          SetPosition(FMin);
      }
    }
  } else if (button == TMouseButton::mbLeft) {
    HideDragHint();
    FDragging = false;
    if (FThumbPressed) {
      FThumbPressed = false;
      // Released over the thumb, it stays hot; released elsewhere, it returns to its normal look.
      if (!ThumbRect().Contains(x, y)) FThumbHot = false;
      RepaintThumb();
    }
    if (FButtons->Visible()) {
      // The button must still be pressed and the mouse over it. The flag is cleared before
      // StepDown, so code run by the step sees the button released.
      if (OnButton(false, x, y) && FMinPressed) {
        FMinPressed = false;
        RepaintButton(false);
        StepDown();
      }
      if (OnButton(true, x, y) && FMaxPressed) {
        FMaxPressed = false;
        RepaintButton(true);
        StepUp();
      }
    }
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomTrackBar::MouseLeave() {
  for (bool isMax : {false, true}) {
    bool& hot = isMax ? FMaxHot : FMinHot;
    bool& pressed = isMax ? FMaxPressed : FMinPressed;
    if (hot || pressed) {
      hot = pressed = false;
      RepaintButton(isMax);
    }
  }
  // A drag goes on outside the control, so the thumb keeps its pressed look until MouseUp.
  if ((FThumbHot || FThumbPressed) && !FDragging) {
    FThumbHot = FThumbPressed = false;
    RepaintThumb();
  }
  TCustomControl::MouseLeave();
}

void TCustomTrackBar::DoEnter() {
  // Paint draws the focus frame round the whole client area, so gaining or losing focus repaints
  // all of it.
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomTrackBar::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TCustomTrackBar::PageTowardsClick() {
  TRect t = GetTrackRect();
  // Pixels per unit of value, taken over the track length less the thumb width. An empty range
  // gives 0, which avoids dividing by zero.
  double step = FMax == FMin
                    ? 0.0
                    : static_cast<double>((FOrientation == trHorizontal ? t.Width() : t.Height()) -
                                          FThumb->Width()) /
                          (FMax - FMin);
  auto offset = static_cast<int>(Round((FPosition - FMin) * step));
  if (FOrientation == trHorizontal) {
    int th = t.Left + offset;
    int c = th > FClickX ? FClickX - GetTickInset() : FClickX;
    // Paging stops once the thumb is less than one unit from the click. With 10 pixels per unit,
    // the track at 10, minimum 0 and page size 1, a click at 75 takes position 3 (pixel 40) to 4,
    // 5 and 6 (pixel 70), then rests.
    if (std::abs(c - th) >= step)
      SetPosition(th > FClickX ? FPosition - FPageSize : FPosition + FPageSize);
  } else {
    // Values grow upwards on a vertical bar, so a click above the thumb raises the position.
    int th = t.Bottom - offset;
    int c = th <= FClickY ? FClickY + GetTickInset() : FClickY;
    if (std::abs(c - th) >= step)
      SetPosition(th > FClickY ? FPosition + FPageSize : FPosition - FPageSize);
  }
}

void TCustomTrackBar::RepeatTimerTick() {
  if (!FMouseCaptured) return;
  try {
    if (FPageRepeat)
      PageTowardsClick();
    else if (FMinPressed)
      StepDown();
    else if (FMaxPressed)
      StepUp();
    else
      FRepeat.Stop();
  } catch (...) {
    // Stops the timer before passing the exception on, so a failing step is not repeated on each
    // tick.
    FRepeat.Stop();
    throw;
  }
}

// --- drag hint ---------------------------------------------------------------------------

void TCustomTrackBar::ShowDragHint(int v) {
  String text = IntToStr(v);
  if (OnGetTrackHint) GuardedEvent([&] { OnGetTrackHint(this, v, text); });
  FHintWindow->Color = TTrackHintWindow::clInfoBkColor();
  TPoint cursor = ClientToScreen(CursorPos());
  // Only the top-left corner counts, as ActivateHint works out the size from the text.
  FHintWindow->ActivateHint({cursor.X + 10, cursor.Y, cursor.X + 10, cursor.Y}, text);
  FHintShowing = true;
}

void TCustomTrackBar::HideDragHint() {
  if (!FHintShowing) return;
  FHintWindow->ReleaseHandle();
  FHintShowing = false;
}

struct TTrackHintWindow::Members {
  // One pixel is enough, because the bitmap only supplies a canvas to measure text on.
  TBitmap measure{1, 1};
};

TTrackHintWindow::TTrackHintWindow() : m(std::make_unique<Members>()) {}
TTrackHintWindow::~TTrackHintWindow() = default;

TColor TTrackHintWindow::clInfoBkColor() {
  return clSystemColor | 24;
}

TRect TTrackHintWindow::CalcHintRect() const {
  return {0, 0, FTextWidth, FTextHeight};
}

void TTrackHintWindow::ActivateHint(const TRect& rect, const String& text) {
  FCaption = text;
  TSize ext = m->measure.Canvas().TextExtent(text);
  FTextWidth = ext.cx;
  FTextHeight = ext.cy;
  TRect r{rect.Left, rect.Top, rect.Left + FTextWidth + 16, rect.Top + FTextHeight + 4};
  TRect monitor = ScreenWorkArea();
  // Moves the window back without shrinking it: with the right limit at 1920, a window ending at
  // 1950 shifts 32 pixels left and ends at 1918. Only the right and bottom edges are checked.
  if (r.Right > monitor.Right - 2) r = r.Offset(monitor.Right - 2 - r.Right, 0);
  if (r.Bottom > monitor.Bottom - 2) r = r.Offset(0, monitor.Bottom - 2 - r.Bottom);
  FBounds = r;
  FShowing = true;
}

void TTrackHintWindow::ReleaseHandle() {
  FShowing = false;
}

void TTrackHintWindow::PaintTo(TCanvas& canvas) {
  int w = FBounds.Width(), h = FBounds.Height();
  canvas.Brush().SetColor(Color);
  canvas.FillRect({0, 0, w, h});
  canvas.Pen().SetColor(clSystemColor | 22);
  // One continuous pen path: up the left edge and along the top in the first colour, then down the
  // right and back along the bottom in the second. LineTo leaves out its end pixel, hence the
  // final x of -1.
  canvas.MoveTo(0, h - 1);
  canvas.LineTo(0, 0);
  canvas.LineTo(w - 1, 0);
  canvas.Pen().SetColor(clSystemColor | 21);
  canvas.LineTo(w - 1, h - 1);
  canvas.LineTo(-1, h - 1);
  // A clear brush keeps the text from painting a box over the face.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRect r{0, 0, w, h};
  DrawText(canvas.RequireHandle(), FCaption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
