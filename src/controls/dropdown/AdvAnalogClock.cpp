// TAdvWatch: appearance and settings objects, face geometry, painting of the face into a cache
// and of the hands over it, mouse and keys, and the hand and label animations.
#include "controls/dropdown/AdvAnalogClock.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/foundation/EventGuard.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

namespace {
// Keeps the time of an analog clock, turns clicks and keys into new hours and minutes, and moves
// the hands there at once or in timed steps. SetHour and SetMinute either store the time or, with
// animation on, set a target that AnimationTimerTick approaches by calling them again.
// FInternalChange makes them store at once, FIntermediateStep holds back OnChange until the last
// step, and FInternalAMSet keeps the label from rolling when the AM/PM flag merely follows the
// time. Changes of appearance, settings or size drop the cached face, while a moved hand only asks
// for a repaint.
void DecodeHM(TDateTime t, int& h, int& m, int& s, int& ms) { DecodeTime(t, h, m, s, ms); }
}  // namespace

// --- TWatchAppearance

TWatchAppearance::TWatchAppearance() {
  // Runs before the font and picture handlers are attached, so the defaults are set without
  // notifications.
  ResetDefaults();
  FHourFont.OnChange = [this](TGraphicsObject*) { Changed(); };
  FAMPMFont.OnChange = [this](TGraphicsObject*) { Changed(); };
  FPicture.OnChange = [this](TPicture*) { Changed(); };
}

void TWatchAppearance::ResetDefaults() {
  auto keep = std::move(OnChange);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly. The
  // owner hears nothing of the reset, and the handler is put back at the end.
  OnChange = nullptr;
  // A size of 0 makes GetFaceRect fit the face to the control.
  FSize = 0;
  FHourPointer = FMinutePointer = 0;
  FSecondPointer = 0x0000FF;
  FHourPointerShadow = FMinutePointerShadow = clBtnShadow;
  FHourPointerSize = 4, FMinutePointerSize = 3, FSecondPointerSize = 1;
  FPointerStyle = psLine;
  FBackgroundColor = 0xFFFFFF, FBackgroundColorTo = clNone;
  FBackgroundGradient = wgVertical;
  FShape = wsCircle;
  FBorderColor = 0, FBorderWidth = 4;
  for (TFont* f : {&FHourFont, &FAMPMFont}) {
    f->SetName(u"Tahoma");
    f->SetColor(clWindowText);
    f->SetStyle(0);
  }
  FHourFont.SetSize(8);
  FAMPMFont.SetSize(10);
  FPicture.SetGraphic(nullptr);
  FHourColor = 0, FMinuteColor = 0x808080;
  FHourMarkLength = 0, FHourMarkWidth = 1, FMinuteMarkLength = 0, FMinuteMarkWidth = 1;
  FHourMarkStyle = hmsLine;
  FTickMarks = tmAll;
  FCenterPointSize = 4;
  FCenterPointColor = 0, FCenterPointBorderColor = clNone, FCenterPointOuterBorderColor = clNone;
  AMPMColor = 0xFFFFFF, AMPMBorderColor = 0;
  FAMPMFrame = apRect;
  OnChange = std::move(keep);
}

void TWatchAppearance::Assign(const TWatchAppearance& s) {
  if (&s == this) return;
  {
    // The handler is set aside during the bulk copy, because the fonts and the picture would
    // otherwise each report their own change to the owner.
    auto keep = std::move(OnChange);
    OnChange = nullptr;
    FSize = s.FSize;
    FHourPointer = s.FHourPointer, FMinutePointer = s.FMinutePointer;
    FSecondPointer = s.FSecondPointer;
    FHourPointerShadow = s.FHourPointerShadow, FMinutePointerShadow = s.FMinutePointerShadow;
    FHourPointerSize = s.FHourPointerSize, FMinutePointerSize = s.FMinutePointerSize;
    FSecondPointerSize = s.FSecondPointerSize;
    FPointerStyle = s.FPointerStyle;
    FBackgroundColor = s.FBackgroundColor, FBackgroundColorTo = s.FBackgroundColorTo;
    FBackgroundGradient = s.FBackgroundGradient;
    FPicture.Assign(s.FPicture);
    FShape = s.FShape;
    FBorderColor = s.FBorderColor, FBorderWidth = s.FBorderWidth;
    FHourFont.Assign(s.FHourFont);
    FAMPMFont.Assign(s.FAMPMFont);
    FHourColor = s.FHourColor, FMinuteColor = s.FMinuteColor;
    FHourMarkLength = s.FHourMarkLength, FHourMarkWidth = s.FHourMarkWidth;
    FMinuteMarkLength = s.FMinuteMarkLength, FMinuteMarkWidth = s.FMinuteMarkWidth;
    FCenterPointSize = s.FCenterPointSize, FCenterPointColor = s.FCenterPointColor;
    FCenterPointBorderColor = s.FCenterPointBorderColor;
    AMPMColor = s.AMPMColor, AMPMBorderColor = s.AMPMBorderColor;
    FAMPMFrame = s.FAMPMFrame;
    OnChange = std::move(keep);
  }
  SetCenterPointOuterBorderColor(s.FCenterPointOuterBorderColor);
  SetTickMarks(s.FTickMarks);
  SetHourMarkStyle(s.FHourMarkStyle);
}

void TWatchAppearance::SetPicture(const TPicture& v) {
  FPicture.Assign(v);
  Changed();
}

void TWatchAppearance::SetHourFont(const TFont& v) {
  FHourFont.Assign(v);
  Changed();
}

void TWatchAppearance::SetAMPMFont(const TFont& v) {
  FAMPMFont.Assign(v);
  Changed();
}

// --- TWatchSettings

void TWatchSettings::SetAuto(bool v) {
  if (v == FAuto) return;
  FAuto = v;
  if (OnChange) OnChange();
}

void TWatchSettings::SetSecond(bool v) {
  if (v == FSecond) return;
  FSecond = v;
  if (OnChange) OnChange();
}

void TWatchSettings::SetTimeOffset(int v) {
  if (v == FTimeOffset) return;
  FTimeOffset = v;
  if (OnChange) OnChange();
}

void TWatchSettings::Assign(const TWatchSettings& s) {
  FSecond = s.FSecond;
  FTimeOffset = s.FTimeOffset;
  SetAuto(s.FAuto);
}

// --- TAdvWatch: life cycle and properties

TAdvWatch::TAdvWatch()
    : FAppearance(std::make_unique<TWatchAppearance>()),
      FSettings(std::make_unique<TWatchSettings>()) {
  FAppearance->OnChange = [this] { FaceChanged(); };
  FSettings->OnChange = [this] { SettingsChanged(); };
  SetBounds(Left(), Top(), 180, 180);
  FTickTimer.SetInterval(100);
  FTickTimer.SetEnabled(false);
  // The tick stores no time: in auto mode GetCurrentTime reads the system clock anew whenever it
  // is asked.
  FTickTimer.OnTimer = [this](TTimer*) { RedrawHands(); };
  FAnimationTimer.SetInterval(1);
  FAnimationTimer.SetEnabled(false);
  FAnimationTimer.OnTimer = [this](TTimer*) { AnimationTimerTick(); };
}

// The callbacks hold a bare this pointer, so the timers are stopped and the handlers cleared
// before the members are destroyed.
TAdvWatch::~TAdvWatch() {
  FTickTimer.SetEnabled(false);
  FAnimationTimer.SetEnabled(false);
  FAppearance->OnChange = nullptr;
  FSettings->OnChange = nullptr;
}

String TAdvWatch::Version() const {
  const std::uint32_t v = GetVersionNr();
  return IntToStr(int(v >> 24)) + u"." + IntToStr(int(v >> 16 & 0xFF)) + u"." +
         IntToStr(int(v >> 8 & 0xFF)) + u"." + IntToStr(int(v & 0xFF));
}

// Sets the time at once, without animation and without raising OnChange. The repaint is requested
// even when the value is unchanged.
void TAdvWatch::SetTime(TDateTime value) {
  if (value != FTime) {
    FTime = value;
    int h, m, s, ms;
    DecodeHM(FTime, h, m, s, ms);
    // The flag is only following the time here, so SetAM must not start the label roll, which
    // blocks while it runs.
    FlagScope internal(FInternalAMSet);
    SetAM(h < 12);
  }
  RedrawHands();
}

void TAdvWatch::SetShowAMPM(bool v) {
  if (v == FShowAMPM) return;
  FShowAMPM = v;
  FaceChanged();
}

void TAdvWatch::SetShowNumbers(bool v) {
  if (v == FShowNumbers) return;
  FShowNumbers = v;
  FaceChanged();
}

void TAdvWatch::FaceChanged() {
  FCacheValid = false;
  Invalidate();
}

void TAdvWatch::RedrawHands() { Invalidate(); }

void TAdvWatch::Resize() {
  TCustomControl::Resize();
  FaceChanged();
}

void TAdvWatch::SettingsChanged() {
  FTickTimer.SetEnabled(FSettings->Auto());
  if (FSettings->Auto()) {
    SetTime(Now());
    int h, m, s, ms;
    // Taken again from GetCurrentTime because the offset can cross noon: at 11:30 with an offset
    // of 60 the clock shows 12:30, so the flag must be PM.
    DecodeHM(GetCurrentTime(), h, m, s, ms);
    FlagScope internal(FInternalAMSet);
    SetAM(h < 12);
  }
  FaceChanged();
}

TDateTime TAdvWatch::GetCurrentTime() const {
  // The offset is in minutes and TDateTime counts days, hence 1440: an offset of 90 adds 0.0625 of
  // a day. Outside auto mode the offset has no effect.
  if (FSettings->Auto()) return Now() + FSettings->TimeOffset() / 1440.0;
  return FTime;
}

// --- geometry

TRect TAdvWatch::GetFaceRect() const {
  const TRect c = ClientRect();
  const int W = c.Width(), H = c.Height();
  int S = FAppearance->Size();
  // Without a set size the face leaves 20 pixels over on the shorter side: a 200 by 150 control
  // gives S = 130, at left 35 and top 10. A set size is capped by the control.
  S = S <= 0 ? std::min(W, H) - 20 : std::min({S, H, W});
  const int left = c.Left + (W - S) / 2, top = c.Top + (H - S) / 2;
  return {left, top, left + S, top + S};
}

TPoint TAdvWatch::GetCenter() const {
  const TRect r = GetFaceRect();
  return {r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2};
}

int TAdvWatch::GetRadius() const {
  const TRect r = GetFaceRect();
  return (r.Right - r.Left) / 2;
}

TRect TAdvWatch::GetAMPMRect() {
  // An empty rectangle: the half-open tests in the mouse handlers match no point in it.
  if (!FShowAMPM) return {-1, -1, -1, -1};
  Canvas().Font().Assign(FAppearance->AMPMFont());
  const TSize ext = Canvas().TextExtent(u"AM");
  const TPoint c = GetCenter();
  const int w = ext.cx + 8, th = ext.cy;
  const int left = c.X - w / 2;
  // Places the label a third of the way down the free space below the centre: radius 100 and text
  // height 16 give 28 pixels.
  const int top = c.Y + RoundHalfEven((GetRadius() - th) / 3.0);
  return {left, top, left + w, top + th};
}

int TAdvWatch::PointToMinute(int X, int Y) const {
  const TPoint c = GetCenter();
  int dy = std::abs(c.Y - Y), dx = std::abs(c.X - X);
  // Keeps the quotient finite, even at the centre where both distances are 0. A click 100 pixels
  // straight up still gives an angle that rounds to 15 minutes.
  if (dy == 0) dy = 1;
  if (dx == 0) dx = 1;
  // The angle from the horizontal in minutes of 6 degrees, 0 to 15; the quadrant then turns it
  // into a dial position. For 100 right and 58 up, the angle is about 30 degrees, q is 5 and the
  // result is 15 - 5 = 10.
  const int q = RoundHalfEven(std::atan(double(dy) / dx) * 180.0 / std::numbers::pi / 6.0);
  int result;
  if (X >= c.X && Y >= c.Y) result = q + 15;
  else if (X <= c.X && Y >= c.Y) result = 45 - q;
  else if (X <= c.X && Y <= c.Y) result = q + 45;
  else result = 15 - q;
  // Just left of the top, q + 45 can reach 60, which is minute 0.
  return result < 0 || result > 59 ? 0 : result;
}

int TAdvWatch::PointToHour(int X, int Y) const {
  // Five minutes of arc make an hour: minute 38 gives 7.6, so hour 8, or 20 when the PM half is
  // showing.
  const int p = RoundHalfEven(PointToMinute(X, Y) / 5.0);
  // Both sides of 12 o'clock give the first hour of the half of the day.
  if (p <= 0 || p >= 12) return FAM ? 0 : 12;
  return FAM ? p : p + 12;
}

// --- setting the time

void TAdvWatch::StoreTime(TDateTime t) {
  if (t == FTime) return;
  FTime = t;
  int h, m, s, ms;
  DecodeHM(t, h, m, s, ms);
  FlagScope internal(FInternalAMSet);
  SetAM(h < 12);
}

// With animation on, only the target is set here. The timer then calls back with FInternalChange
// set and so takes the storing branch. An hour equal to the current one does nothing.
void TAdvWatch::SetHour(int h) {
  int hour, minute, second, ms;
  DecodeHM(GetCurrentTime(), hour, minute, second, ms);
  if (h == hour) return;
  if (!FAnimation || FInternalChange) {
    StoreTime(EncodeTime(h, minute, second, ms));
    RedrawHands();
    if (!FIntermediateStep && OnChange) GuardedEvent([&] { OnChange(this); });
    return;
  }
  FHourTarget = h;
  FHourAnimating = true;
  FAnimationTimer.SetEnabled(true);
}

void TAdvWatch::SetMinute(int m) {
  if (m >= 60) throw Exception(u"Invalid time");
  int hour, minute, second, ms;
  DecodeHM(GetCurrentTime(), hour, minute, second, ms);
  if (m == minute) return;
  if (FAnimation && !FInternalChange) {
    FMinuteTarget = m;
    FHourAnimating = false;
    // Remembers where the move began, since each step changes the current minute and the carry
    // below needs the starting one.
    FMinuteFrom = minute;
    FAnimationTimer.SetEnabled(true);
    return;
  }
  if (!FAnimation) FMinuteFrom = minute;
  // Reaching 0 from beyond 30 counts as moving forward over the full hour: 10:50 becomes 11:00,
  // while 10:20 becomes 10:00. Clearing FMinuteFrom keeps the same move from carrying twice.
  if (m == 0 && FMinuteFrom > 30) {
    hour = hour == 23 ? 0 : hour + 1;
    FMinuteFrom = 0;
  }
  StoreTime(EncodeTime(hour, m, second, ms));
  RedrawHands();
  if (!FIntermediateStep && OnChange) GuardedEvent([&] { OnChange(this); });
}

void TAdvWatch::AnimationTimerTick() {
  if (!FAnimation) return;
  // A factor below 1 would divide by zero or reverse the step; 1 reaches the target in a single
  // tick.
  const int factor = std::max(1, FAnimationFactor);
  int h, m, s, ms;
  DecodeHM(GetCurrentTime(), h, m, s, ms);
  FlagScope internal(FInternalChange);
  if (FHourAnimating) {
    if (h == FHourTarget) {
      FAnimationTimer.SetEnabled(false);
      return;
    }
    // Each step covers a share of what is left, but at least 1, so the hand slows down near its
    // target: from 2 to 10 with factor 4 it passes 4, 6, 7, 8 and 9.
    const int step = std::max(1, RoundHalfEven(std::abs(FHourTarget - h) / double(factor)));
    const int next = h < FHourTarget ? std::min(h + step, FHourTarget)
                                     : std::max(h - step, FHourTarget);
    FlagScope intermediate(FIntermediateStep);
    // False on the last step only, so OnChange is raised once for the whole move.
    FIntermediateStep = next != FHourTarget;
    SetHour(next);
    if (next == FHourTarget) FAnimationTimer.SetEnabled(false);
    return;
  }
  if (m == FMinuteTarget) {
    FAnimationTimer.SetEnabled(false);
    return;
  }
  // Going to 0 from beyond 30 runs up to 60 instead of back, matching the carry in SetMinute: from
  // 50 the distance is 10, not 50.
  const bool forwardToZero = FMinuteTarget == 0 && m > 30;
  const int step = std::max(
      1, RoundHalfEven((forwardToZero ? 60 - m : std::abs(FMinuteTarget - m)) / double(factor)));
  int next;
  if (m >= FMinuteTarget && !forwardToZero) next = std::max(m - step, FMinuteTarget);
  else if (FMinuteTarget == 0) next = m + step >= 60 ? 0 : m + step;
  else next = std::min(m + step, FMinuteTarget);
  FlagScope intermediate(FIntermediateStep);
  FIntermediateStep = next != FMinuteTarget;
  SetMinute(next);
  if (next == FMinuteTarget) FAnimationTimer.SetEnabled(false);
}

// An enabled timer is the sign of an unfinished move. With Apply the target is stored at once and
// OnChange is raised; without it the hands stay where the last step left them.
void TAdvWatch::FinishAnimation(bool Apply) {
  if (!FAnimationTimer.Enabled()) return;
  FAnimationTimer.SetEnabled(false);
  if (!Apply) return;
  FlagScope internal(FInternalChange);
  if (FHourAnimating) SetHour(FHourTarget);
  else SetMinute(FMinuteTarget);
}

// --- input

void TAdvWatch::WatchKeyDown(TKey Key) {
  // In auto mode the system clock sets the time, so keys are ignored; MouseUp does the same.
  if (FSettings->Auto()) return;
  int h, m, s, ms;
  DecodeHM(GetCurrentTime(), h, m, s, ms);
  switch (Key) {
    case 'A':
      if (h > 11) SetHour(h - 12);
      break;
    case 'P':
      if (h < 12) SetHour(h + 12);
      break;
    case VK_PRIOR:
      if (h < 23) SetHour(h + 1);
      else {
        // Stored at once, because the animation would otherwise run the hand back through all the
        // hours from 23 to 0.
        FlagScope internal(FInternalChange);
        SetHour(0);
      }
      break;
    case VK_NEXT:
      if (h > 0) SetHour(h - 1);
      else {
        FlagScope internal(FInternalChange);
        SetHour(23);
      }
      break;
    case VK_HOME: {
      FlagScope internal(FInternalChange);
      SetHour(12);
      break;
    }
    case VK_END:
      // From beyond minute 30 this also moves to the next hour, through the carry in SetMinute.
      SetMinute(0);
      break;
    case VK_LEFT:
      if (m > 0) SetMinute(m - 1);
      else SetTime(EncodeTime(h == 0 ? 23 : h - 1, 59, s, ms));
      break;
    case VK_RIGHT:
      // From 59 the call with 0 brings the hour forward too, because the move starts beyond 30.
      SetMinute(m < 59 ? m + 1 : 0);
      break;
    default:
      break;
  }
}

void TAdvWatch::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FSettings->Auto()) return;
  const TRect face = GetFaceRect();
  const double rx = face.Width() / 2.0, ry = face.Height() / 2.0;
  const double ex = (x - (face.Left + rx)) / rx, ey = (y - (face.Top + ry)) / ry;
  // Clicks outside the ellipse of the face set the minute, those inside it the hour. A face
  // without width or height counts as outside.
  if (rx <= 0 || ry <= 0 || ex * ex + ey * ey > 1.0) {
    SetMinute(PointToMinute(x, y));
    return;
  }
  // Tested before the hour, since the label lies on the face and would otherwise be taken for an
  // hour click.
  const TRect label = GetAMPMRect();
  if (x >= label.Left && x < label.Right && y >= label.Top && y < label.Bottom) {
    // Called without FInternalAMSet so that the label may roll. When SetHour stores the time
    // afterwards, the flag already agrees and nothing rolls again.
    if (FAnimation) SetAM(!FAM);
    int h, m, s, ms;
    DecodeHM(FTime, h, m, s, ms);
    FlagScope internal(FInternalChange);
    // Moves by half a day, 3 to 15 or 15 to 3. Setting the target as well lets an hour animation
    // still running find itself at its goal and stop.
    FHourTarget = h < 12 ? h + 12 : h - 12;
    SetHour(FHourTarget);
    return;
  }
  SetHour(PointToHour(x, y));
}

void TAdvWatch::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  const TRect label = GetAMPMRect();
  const bool over = x >= label.Left && x < label.Right && y >= label.Top && y < label.Bottom;
  SetCursor(over ? crHandPoint : crDefault);
}

// Changes only the flag, never the time; callers must store a matching hour themselves.
void TAdvWatch::SetAM(bool isAM) {
  if (isAM == FAM) return;
  FAM = isAM;
  if (FAnimation && FShowAMPM && FAppearance->AMPMColor != clNone && !FInternalAMSet)
    ScrollLabel(isAM);
  FaceChanged();
}

// The label rolls from the old text to the new one a pixel row per 10 ms; only a clock that
// is on screen shows the roll.
void TAdvWatch::ScrollLabel(bool toAM) {
  if (!Visible() || !HasParent()) return;
  const TRect r = GetAMPMRect();
  const int h = r.Height() - 2;
  if (h <= 0) return;
  for (int i = 1; i <= h; ++i) {
    // Towards AM the offset falls from h - 1 to 0, towards PM it rises from 1 to h.
    FLabelScroll = toAM ? h - i : i;
    FCacheValid = false;
    // Painted immediately, because the loop holds the calling thread until the roll is over: 14
    // rows take at least 140 ms.
    Repaint();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Offset 0 is a real step of the roll, so -1 marks that none is running; the caller then redraws
  // the face.
  FLabelScroll = -1;
}
