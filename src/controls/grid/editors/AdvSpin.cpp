// TAdvTimerSpeedButton, TAsgSpinButton and TAsgSpinEdit.
#include "controls/grid/editors/AdvSpin.h"

#include "controls/foundation/ThemeBinding.h"
#include "controls/grid/editors/ButtonGlyph.h"
#include "platform/gdi/FrameControls.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Beep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using asgspin::TAdvTimerSpeedButton;

namespace {

// Read only by the button's Paint, where it comes before every other look.
bool gHighContrast = false;

// The built-in arrows, 9 x 6: '#' is drawn in the button's text colour.
constexpr const char* kUpArrow[6] = {".........", "....#....", "...###...", "..#####..",
                                     ".#######.", "........."};

// Full-width digits, U+FF10 to U+FF19, count as digits too.
bool IsNumberChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19);
}

int CountOf(const String& s, char16_t c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

// 1-based position of c in s from the 1-based position from; 0 when absent.
int PosFrom(const String& s, char16_t c, int from) {
  if (from < 1) from = 1;
  std::size_t p = s.find(c, static_cast<std::size_t>(from - 1));
  return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

// "-" is in the text but outside the selection.
bool HeldOutsideSelection(const TCustomEdit& e, char16_t c) {
  // A selected character is about to be replaced by the typed one, so it does not count. In "-12"
  // with everything selected the minus is not held; with a bare caret it is.
  const String& t = e.Text();
  for (std::size_t i = 0; i < t.size(); ++i) {
    const int at = static_cast<int>(i);
    if (t[i] == c && (at < e.SelStart() || at >= e.SelStart() + e.SelLength())) return true;
  }
  return false;
}

// The order of day, month and year in the short date format: 'd', 'm', 'y' as they come.
String DateOrder() {
  // Repeated letters count once, so "dd/MM/yyyy" gives "dmy". A format that lacks one of the three
  // falls back to "ymd", and callers can rely on three distinct letters.
  String order;
  for (char16_t c : FormatSettings().ShortDateFormat) {
    char16_t l = AsciiLower(c);
    if ((l == u'd' || l == u'm' || l == u'y') && order.find(l) == String::npos) order += l;
  }
  return order.size() == 3 ? order : String(u"ymd");
}

// The digits of s as a number; false for anything else or an empty text.
bool ReadField(const String& s, int& value) {
  String t = Trim(s);
  // Nine digits at most keep the sum below within an int. On failure value may hold a part of the
  // number, so callers must look at the result first.
  if (t.empty() || t.size() > 9) return false;
  value = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return true;
}

// Empty parts are kept: "1//2" gives three parts, and ReadField then refuses the empty one. The
// result has at least one part, even for an empty text.
std::vector<String> Split(const String& s, char16_t sep) {
  std::vector<String> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == String::npos ? String::npos : p - start));
    if (p == String::npos) return parts;
    start = p + 1;
  }
}

[[noreturn]] void RaiseNoDate(const String& text) {
  throw EConvertError(u"'" + text + u"' is not a valid date");
}
[[noreturn]] void RaiseNoTime(const String& text) {
  throw EConvertError(u"'" + text + u"' is not a valid time");
}

double FracDay(double t) { return t - std::floor(t); }

}  // namespace

void SetSpinHighContrastForTesting(bool on) { gHighContrast = on; }

// --- date and time texts ------------------------------------------------------------------

String SpinDateToStr(TDateTime value) {
  String out = FormatDateTime(FormatSettings().ShortDateFormat, value);
  // SpinStrToDate splits at the same separator, so a text written here can be taken apart again.
  std::replace(out.begin(), out.end(), u'/', FormatSettings().DateSeparator);
  return out;
}

String SpinTimeToStr(TDateTime value, bool seconds) {
  if (!seconds) return FormatDateTime(u"h:nn", value);
  // A time format's "m" means minutes; the formatter reads it as the month.
  String f = FormatSettings().LongTimeFormat;
  std::replace(f.begin(), f.end(), u'm', u'n');
  std::replace(f.begin(), f.end(), u'M', u'n');
  String out = FormatDateTime(f, value);
  std::replace(out.begin(), out.end(), u':', FormatSettings().TimeSeparator);
  return out;
}

// Reads two or three numeric fields in the order of the short date format and raises EConvertError
// for anything else. DateValue turns that error into its fallback.
TDateTime SpinStrToDate(const String& text) {
  std::vector<String> parts = Split(Trim(text), FormatSettings().DateSeparator);
  if (parts.size() < 2 || parts.size() > 3) RaiseNoDate(text);
  int v[3] = {0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!ReadField(parts[i], v[i])) RaiseNoDate(text);
  const String order = DateOrder();
  int y = 0, m = 0, d = 0;
  if (parts.size() == 2) {
    // Day and month only: this year.
    int dd, mm;
    DecodeDate(Date(), y, mm, dd);
    String dm = order;
    // Without the year the remaining letters give the order of the two fields: "mdy" leaves "md",
    // so 3/14 is 14 March of the current year.
    dm.erase(dm.find(u'y'), 1);
    (dm[0] == u'd' ? d : m) = v[0];
    (dm[1] == u'd' ? d : m) = v[1];
  } else {
    for (int i = 0; i < 3; ++i) (order[static_cast<std::size_t>(i)] == u'd' ? d : order[static_cast<std::size_t>(i)] == u'm' ? m : y) = v[i];
    const std::size_t yi = order.find(u'y');
    // The number of typed digits decides, not the value: 49 becomes 2049 and 50 becomes 1950,
    // while 0049 stays the year 49.
    if (Trim(parts[yi]).size() <= 2) y += y < 50 ? 2000 : 1900;
  }
  TDateTime result;
  // Catches fields that are numbers but form no date, such as 31 February.
  if (!TryEncodeDate(y, m, d, result)) RaiseNoDate(text);
  return result;
}

TDateTime SpinStrToTime(const String& text) {
  std::vector<String> parts = Split(Trim(text), FormatSettings().TimeSeparator);
  if (parts.size() < 2 || parts.size() > 3) RaiseNoTime(text);
  int v[3] = {0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!ReadField(parts[i], v[i])) RaiseNoTime(text);
  // ReadField accepts no sign, so only the upper ends need a test. Missing seconds stay 0.
  if (v[0] > 23 || v[1] > 59 || v[2] > 59) RaiseNoTime(text);
  return EncodeTime(v[0], v[1], v[2], 0);
}

// --- TAdvTimerSpeedButton -----------------------------------------------------------------

TAdvTimerSpeedButton::TAdvTimerSpeedButton(TAsgSpinButton* owner) : FOwner(owner) {
  SetColor(clBtnFace);
}

void TAdvTimerSpeedButton::SetTimeBtnState(TTimeBtnState value) {
  if (FTimeBtnState == value) return;
  FTimeBtnState = value;
  Invalidate();
}
void TAdvTimerSpeedButton::SetButtonDirection(TButtonDirection value) {
  FDirection = value;
  Invalidate();
}
void TAdvTimerSpeedButton::SetIsWinXP(bool value) {
  FIsWinXP = value;
  Invalidate();
}
void TAdvTimerSpeedButton::SetFlat(bool value) {
  FFlat = value;
  Invalidate();
}
void TAdvTimerSpeedButton::SetGlyph(const TPixelImage& value) {
  FGlyph = value;
  Invalidate();
}
void TAdvTimerSpeedButton::SetNumGlyphs(int value) {
  // PaintGlyph divides the image width by this number, so it must never be 0.
  FNumGlyphs = std::clamp(value, 1, 4);
  Invalidate();
}

void TAdvTimerSpeedButton::Click() {
  // The press has stepped already: the release of a held button clicks no more.
  if (!FDown) Step();
}

// Both the mouse press and the repeat timer come through here: first the button's own click event,
// then the owner's up or down event.
void TAdvTimerSpeedButton::Step() {
  TCustomControl::Click();
  FOwner->ButtonClicked(this);
}

void TAdvTimerSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled()) return;
  // The flag is set before Step, so a Click raised while the button is held does not step a second
  // time.
  FDown = true;
  FOwner->ButtonPressed(this);
  if (Parent()) Parent()->Invalidate();
  // The press steps once; a held button repeats after the delay, then at the interval.
  Step();
  if (FTimeBtnState & tbAllowTimer) {
    // The timer is made at the first press and reused afterwards.
    if (!FRepeatTimer) {
      FRepeatTimer = std::make_unique<TTimer>();
      FRepeatTimer->OnTimer = [this](TTimer*) { TimerExpired(); };
    }
    // TimerExpired leaves the short repeat interval behind, so each press has to put the longer
    // first delay back.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(kSpinRepeatDelay);
    // The handlers run by Step may have seen the button released already; taking FDown instead of
    // true keeps the timer from starting then.
    FRepeatTimer->SetEnabled(FDown);
  }
}

void TAdvTimerSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  // Cleared only after the base class has run, so that a Click it raises for the release still
  // finds the button down and is ignored.
  FDown = false;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  if (Parent()) Parent()->Invalidate();
}

void TAdvTimerSpeedButton::TimerExpired() {
  // The first tick ends the long delay; from here on the short interval applies.
  FRepeatTimer->SetInterval(kSpinRepeatInterval);
  if (!FDown) return;
  try {
    Step();
  } catch (...) {
    // A failing handler stops the repeat, otherwise the same error would come up again at each
    // interval while the button is held.
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TAdvTimerSpeedButton::MouseEnter() {
  FMouseInside = true;
  Invalidate();
  TCustomControl::MouseEnter();
}
void TAdvTimerSpeedButton::MouseLeave() {
  FMouseInside = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

// The looks are tried in a fixed order: high contrast, the owner's own colours, the Windows theme,
// then the classic frame. The first that applies draws everything and returns.
void TAdvTimerSpeedButton::Paint() {
  TCanvas& c = Canvas();
  const TRect cr = ClientRect();
  const int L = cr.Left, T = cr.Top, R = cr.Right;
  auto triangle = [&](TColor colour, std::vector<TPoint> pts) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(colour);
    c.Pen().SetColor(colour);
    c.Polygon(pts);
  };
  auto fill = [&](TColor colour) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(colour);
    c.Pen().SetColor(colour);
    c.Rectangle(cr);
  };
  if (gHighContrast) {
    fill(clBlack);
    switch (FDirection) {
      case bdLeft: triangle(clWhite, {{R - 3, T + 5}, {R - 6, T + 7}, {R - 3, T + 9}}); break;
      case bdRight: triangle(clWhite, {{R - 6, T + 5}, {R - 3, T + 7}, {R - 6, T + 9}}); break;
      case bdUp: triangle(clWhite, {{R - 10, T + 6}, {R - 4, T + 6}, {R - 7, T + 3}}); break;
      case bdDown: triangle(clWhite, {{R - 10, T + 3}, {R - 4, T + 3}, {R - 7, T + 6}}); break;
    }
    return;
  }
  // clNone as ButtonColor means that the owner sets no colours of its own; the hot and pressed
  // colours are then not used either.
  if (FOwner->ButtonColor != clNone) {
    fill(FDown ? FOwner->ButtonColorDown : FMouseInside ? FOwner->ButtonColorHot : FOwner->ButtonColor);
    switch (FDirection) {
      case bdLeft: triangle(clBlack, {{L + 5, T + 5}, {L + 3, T + 7}, {L + 5, T + 9}}); break;
      case bdRight: triangle(clBlack, {{L + 3, T + 5}, {L + 5, T + 7}, {L + 3, T + 9}}); break;
      case bdUp: triangle(clBlack, {{L + 4, T + 4}, {L + 8, T + 4}, {L + 6, T + 2}}); break;
      case bdDown: triangle(clBlack, {{L + 4, T + 2}, {L + 8, T + 2}, {L + 6, T + 4}}); break;
    }
    return;
  }
  if (FIsWinXP) {
    if (HTHEME theme = OpenThemeData(FOwner, u"spin")) {
      // FDirection is the index into this table, so the entries must keep the order of the
      // TButtonDirection values.
      static constexpr int kPart[] = {SPNP_DOWNHORZ, SPNP_UPHORZ, SPNP_UP, SPNP_DOWN};
      // The theme's states are 1 for normal, 2 for hot and 3 for pressed. If no theme could be
      // opened, the classic drawing below takes over.
      DrawThemeBackground(theme, c, kPart[FDirection], FDown ? 3 : FMouseInside ? 2 : 1, cr);
      CloseThemeData(theme);
      return;
    }
  }
  TDeviceContext& dc = c.RequireHandle();
  // The classic scroll frame brings its own left or right arrow; up and down buttons get a plain
  // push button with the glyph painted on top.
  if (FDirection == bdLeft || FDirection == bdRight) {
    unsigned state = FDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (FDown) state |= DFCS_PUSHED;
    if (FFlat) state |= DFCS_FLAT;
    DrawFrameControl(dc, cr, DFC_SCROLL, state);
    return;
  }
  DrawFrameControl(dc, cr, DFC_BUTTON, DFCS_BUTTONPUSH | (FDown ? DFCS_PUSHED : 0u));
  PaintGlyph(cr);
}

void TAdvTimerSpeedButton::PaintGlyph(const TRect& r) {
  TCanvas& c = Canvas();
  // A pressed button moves its picture one pixel right and down.
  const int shift = FDown ? 1 : 0;
  if (!FGlyph.Empty()) {
    // Several glyphs side by side: up, disabled, ...
    const int w = FGlyph.Width() / FNumGlyphs;
    // A disabled button takes the second picture if there is one. An image 36 wide with 4 glyphs
    // has pictures of 9, so the disabled one starts at 9.
    const int src = (!Enabled() && FNumGlyphs > 1) ? w : 0;
    const int x0 = r.Left + (r.Width() - w) / 2 + shift, y0 = r.Top + (r.Height() - FGlyph.Height()) / 2 + shift;
    DrawButtonGlyph(c, FGlyph, src, w, x0, y0);
    return;
  }
  const TColor ink = Enabled() ? clBtnText : clGrayText;
  const int x0 = r.Left + (r.Width() - 9) / 2 + shift, y0 = r.Top + (r.Height() - 6) / 2 + shift;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      // Reading the rows from the bottom up turns the up arrow into the down arrow.
      const int row = FDirection == bdDown ? 5 - y : y;
      if (kUpArrow[row][x] == '#') c.SetPixel(x0 + x, y0 + y, ink);
    }
}

// --- TAsgSpinButton -----------------------------------------------------------------------

TAsgSpinButton::TAsgSpinButton() {
  FUpButton = std::make_unique<TAdvTimerSpeedButton>(this);
  FDownButton = std::make_unique<TAdvTimerSpeedButton>(this);
  FUpButton->SetParent(this);
  FDownButton->SetParent(this);
  FUpButton->SetTimeBtnState(tbAllowTimer);
  FDownButton->SetTimeBtnState(tbAllowTimer);
  FUpButton->SetButtonDirection(bdUp);
  FDownButton->SetButtonDirection(bdDown);
  // Never null from here on; the key and focus methods use it without a test.
  FFocusedButton = FUpButton.get();
  SetTabStop(false);
  SetBounds(0, 0, 15, 25);
}

TAsgSpinButton::~TAsgSpinButton() {
  // The children leave this control before the members free them.
  FUpButton->SetParent(static_cast<TCustomControl*>(nullptr));
  FDownButton->SetParent(static_cast<TCustomControl*>(nullptr));
}

void TAsgSpinButton::SetDirection(TSpinDirection value) {
  if (value == FDirection) return;
  FDirection = value;
  const bool horz = value == spHorizontal;
  // In a horizontal pair the up button becomes the right one and the down button the left one;
  // their events stay the same.
  FUpButton->SetButtonDirection(horz ? bdRight : bdUp);
  FDownButton->SetButtonDirection(horz ? bdLeft : bdDown);
  SetWidth(horz ? 20 : 15);
  Layout();
}

void TAsgSpinButton::SetIsWinXP(bool value) {
  FIsWinXP = value;
  FUpButton->SetIsWinXP(value);
  FDownButton->SetIsWinXP(value);
}

void TAsgSpinButton::SetUpGlyph(const TPixelImage& value) {
  FUpButton->SetGlyph(value);
  FUpButton->SetNumGlyphs(1);
}
void TAsgSpinButton::SetDownGlyph(const TPixelImage& value) {
  FDownButton->SetGlyph(value);
  FDownButton->SetNumGlyphs(1);
}

void TAsgSpinButton::Resize() {
  Layout();
  TCustomControl::Resize();
}

void TAsgSpinButton::Layout() {
  // The SetWidth at the end can lead back here through Resize; the flag ends that second pass at
  // once.
  if (FLayingOut) return;
  FLayingOut = true;
  int w = Width();
  const int h = Height();
  if (FDirection == spVertical) {
    w = std::max(w, 15);
    const int upH = h / 2;
    FUpButton->SetBounds(0, 0, w, upH);
    // The two buttons share one pixel line, so that their borders do not double. At height 25 the
    // upper one covers 0 to 12 and the lower one starts at 11 with height 14, ending at 25.
    FDownButton->SetBounds(0, upH - 1, w, h - upH + 1);
  } else {
    w = std::max(w, 20);
    FDownButton->SetBounds(0, 0, w / 2, h);
    FUpButton->SetBounds(w / 2 + 1, 0, w / 2, h);
  }
  // A control narrower than the minimum is widened to it, which its owner can notice as a changed
  // Width().
  if (w != Width()) SetWidth(w);
  FLayingOut = false;
}

void TAsgSpinButton::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  switch (key) {
    // Click steps here because no mouse button is down; with one held, the press is already
    // stepping and Click does nothing.
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP: SetFocusBtn(FUpButton.get()); FUpButton->Click(); break;
    case VK_DOWN: SetFocusBtn(FDownButton.get()); FDownButton->Click(); break;
    default: break;
  }
}

void TAsgSpinButton::ButtonPressed(TAdvTimerSpeedButton* button) {
  SetFocusBtn(button);
  // The linked control takes the focus if it can, in a spin edit the edit itself. If it already
  // has the focus, the second test is reached, and the tab stop switched off in the constructor
  // keeps the button from taking it away.
  if (FocusControl && FocusControl->TabStop() && FocusControl->Enabled() &&
      FocusControl->Visible() && !FocusControl->Focused())
    FocusControl->SetFocus();
  else if (TabStop() && Enabled() && Visible() && !Focused())
    SetFocus();
}

void TAsgSpinButton::ButtonClicked(TAdvTimerSpeedButton* button) {
  if (button == FUpButton.get()) {
    if (OnUpClick) OnUpClick(this);
  } else if (OnDownClick) {
    OnDownClick(this);
  }
}

void TAsgSpinButton::SetFocusBtn(TAdvTimerSpeedButton* button) {
  // Without a tab stop the buttons never show a focus mark, so the focused button does not change
  // and Space keeps its target.
  if (!TabStop() || !Enabled() || !Visible() || button == FFocusedButton) return;
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~unsigned(tbFocusRect));
  FFocusedButton = button;
  // The mark goes to the new button only while the control has the focus; otherwise DoEnter sets
  // it later.
  if (Focused()) {
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | tbFocusRect);
    FFocusedButton->Invalidate();
  }
}

void TAsgSpinButton::DoEnter() {
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | tbFocusRect);
  TCustomControl::DoEnter();
}
void TAsgSpinButton::DoExit() {
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~unsigned(tbFocusRect));
  TCustomControl::DoExit();
}

// --- TAsgSpinEdit: values -----------------------------------------------------------------

TAsgSpinEdit::TAsgSpinEdit() {
  FButton = std::make_unique<TAsgSpinButton>();
  FButton->SetParent(this);
  FButton->SetBounds(0, 0, 15, 17);
  // A press on a button then puts the focus in the edit, so the caret that selects the date or
  // time field is in use.
  FButton->FocusControl = this;
  FButton->OnUpClick = [this](TCustomControl* s) { UpClick(s); };
  FButton->OnDownClick = [this](TCustomControl* s) { DownClick(s); };
  StoreText(u"0");
  SetEditRect();
}

TAsgSpinEdit::~TAsgSpinEdit() { FButton->SetParent(static_cast<TCustomControl*>(nullptr)); }

int TAsgSpinEdit::Value() const {
  const String t = Trim(Text());
  // An empty text counts as 0, but a text that is no integer gives MinValue.
  if (t.empty()) return 0;
  int v;
  return TryStrToInt(t, v) ? v : MinValue;
}

void TAsgSpinEdit::SetValue(int value) {
  // Equal limits mean no limits. Taking the smaller and the larger of the two keeps std::clamp
  // valid when they are set the wrong way round.
  if (MinValue != MaxValue) value = std::clamp(value, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
  SetText(IntToStr(value));
  // Where the user cannot type, the whole value is shown selected after each change.
  if (!EditorEnabled) SelectAll();
}

double TAsgSpinEdit::FloatValue() const {
  double v;
  return TryStrToFloat(Text(), v) ? v : MinFloatValue;
}

String TAsgSpinEdit::FormatFloat(double value) const {
  String s;
  // Precision 0 means as many decimals as the number needs, not none at all.
  if (FPrecision == 0) {
    s = FloatToStr(value);
  } else {
    // Room for the longest case: a sign, the 309 digits of the largest double, the point and 18
    // decimals.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", std::min(FPrecision, 18), value);
    s = Utf8ToString(buf);
  }
  std::replace(s.begin(), s.end(), u'.', FormatSettings().DecimalSeparator);
  return s;
}

void TAsgSpinEdit::SetFloatValue(double value) {
  if (MinFloatValue != MaxFloatValue) {
    if (value <= MinFloatValue) value = MinFloatValue;
    else if (value >= MaxFloatValue) value = MaxFloatValue;
  }
  SetText(FormatFloat(value));
}

TDateTime TAsgSpinEdit::DateValue() const {
  // The constructor's "0" and an empty text stand for no date yet and give the present moment,
  // time of day included. A text that is no date gives MinDateValue.
  if (Text().empty() || Text() == u"0") return Now();
  try {
    return SpinStrToDate(Text());
  } catch (const EConvertError&) {
    return MinDateValue;
  }
}

namespace {
TDateTime ClampDate(TDateTime v, TDateTime lo, TDateTime hi) {
  // As with the numbers, equal limits switch the check off.
  if (lo == hi) return v;
  return v < lo ? lo : v > hi ? hi : v;
}
}  // namespace

void TAsgSpinEdit::SetDateValue(TDateTime value) {
  FStoredDate = ClampDate(value, MinDateValue, MaxDateValue);
  // StepDate chooses the field by the caret and writing the text can move it, so it is put back;
  // repeated steps then stay in the same field.
  const int caret = SelStart();
  SetText(SpinDateToStr(FStoredDate));
  SetSelStart(caret);
}

TDateTime TAsgSpinEdit::TimeValue() const {
  try {
    return SpinStrToTime(Text());
  } catch (const EConvertError&) {
    // A text that is no time counts as midnight, so stepping from it starts at 0.
    return 0;
  }
}

void TAsgSpinEdit::SetTimeValue(TDateTime value) {
  FStoredTime = ClampDate(value, MinDateValue, MaxDateValue);
  const int caret = SelStart();
  SetText(SpinTimeToStr(FStoredTime, ShowSeconds));
  SetSelStart(caret);
}

void TAsgSpinEdit::SetSpinType(TAsgSpinType value) {
  FSpinType = value;
  // The text on show is read as the new type and written back in its form. What cannot be read
  // becomes that type's fallback, so the "0" of a new control turns into today's date under
  // sptDate.
  switch (value) {
    case sptNormal: SetValue(Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

void TAsgSpinEdit::SetPrecision(int value) {
  FPrecision = std::max(0, value);
  // Rewrites the number with the new count of decimals; the other types do not use the precision.
  if (FSpinType == sptFloat) SetFloatValue(FloatValue());
}

// --- stepping ----------------------------------------------------------------------------

void TAsgSpinEdit::IncreaseValue(bool page) {
  if (ReadOnly()) {
    MessageBeep();
    return;
  }
  switch (FSpinType) {
    // The sum is formed in 64 bits and then limited, so a step beyond 2147483647 stops there
    // instead of overflowing.
    case sptNormal: SetValue(ClampToInt(std::int64_t(Value()) + Increment)); break;
    case sptFloat: SetFloatValue(FloatValue() + (page ? IncrementFloatPage : IncrementFloat)); break;
    case sptDate: StepDate(1); break;
    case sptTime: StepTime(1); break;
  }
}

void TAsgSpinEdit::DecreaseValue(bool page) {
  if (ReadOnly()) {
    MessageBeep();
    return;
  }
  switch (FSpinType) {
    case sptNormal: SetValue(ClampToInt(std::int64_t(Value()) - Increment)); break;
    case sptFloat: SetFloatValue(FloatValue() - (page ? IncrementFloatPage : IncrementFloat)); break;
    case sptDate: StepDate(-1); break;
    case sptTime: StepTime(-1); break;
  }
}

void TAsgSpinEdit::StepDate(int delta) {
  // The fields stand in the order of the short date format (year first in Japanese dates).
  const String order = DateOrder();
  const int p1 = PosFrom(Text(), FormatSettings().DateSeparator, 1);
  const int p2 = p1 ? PosFrom(Text(), FormatSettings().DateSeparator, p1 + 1) : 0;
  const int caret = SelStart();
  // The separators' positions are 1-based and the caret is 0-based, so a caret right after a field
  // still belongs to it. In 14/03/2024 p1 is 3 and p2 is 6: carets 0 to 2 mean the first field, 3
  // to 5 the second and later ones the third.
  const int field = caret < p1 ? 0 : caret < p2 ? 1 : 2;
  const TDateTime date = DateValue();
  int y, m, d;
  DecodeDate(date, y, m, d);
  const char16_t part = order[static_cast<std::size_t>(field)];
  enum { Day, Month, Year } what = part == u'y' ? Year : part == u'm' ? Month : Day;
  TDateTime next = date;
  if (what == Day) {
    // DateValue may return a value with a time of day; rounding down leaves whole days.
    next = std::floor(date) + delta;
  } else {
    // Month and year steps keep the day where the target month has it, else its last day.
    int ny = y, nm = m;
    if (what == Month) {
      nm += delta;
      // One wrap is enough because delta is only ever 1 or -1: December plus one is January of the
      // next year.
      if (nm < 1) { nm = 12; --ny; }
      if (nm > 12) { nm = 1; ++ny; }
    } else {
      ny += delta;
    }
    // 31 January plus one month becomes 28 or 29 February. A step out of the years 1 to 9999
    // leaves the text as it is.
    if (ny < 1 || ny > 9999 || !TryEncodeDate(ny, nm, std::min(d, DaysInMonth(ny, nm)), next)) return;
  }
  SetDateValue(next);
}

void TAsgSpinEdit::StepTime(int delta) {
  const String& t = Text();
  const char16_t sep = FormatSettings().TimeSeparator;
  const int q1 = PosFrom(t, sep, 1);
  const int q2 = q1 ? PosFrom(t, sep, q1 + 1) : 0;
  const int caret = SelStart();
  // Steps of any size wrap through the day's seconds.
  double seconds;
  // In 10:30:00 q1 is 3 and q2 is 6: a caret up to 2 steps hours, one from 6 on steps seconds if
  // they are shown, and everything else steps minutes.
  if (caret < q1) seconds = 3600.0 * IncrementHours;
  else if (ShowSeconds && q2 && caret >= q2) seconds = IncrementSeconds;
  else seconds = 60.0 * IncrementMinutes;
  // Whole days fall out of the step, so 25 hours act like one.
  const double step = FracDay(seconds / 86400.0);
  // A step down is added as its complement to a full day, which keeps the sum positive. From 00:10
  // down by 30 minutes, 0.00694 + 0.97917 is 0.98611, or 23:40.
  double v = TimeValue() + (delta > 0 ? step : 1 - step);
  v = FracDay(v);
  // Whole seconds, so that the text never rounds down past a boundary.
  v = std::nearbyint(v * 86400.0) / 86400.0;
  // Rounding to whole seconds can reach a full day, which is midnight again.
  if (v >= 1) v = 0;
  SetTimeValue(v);
}

void TAsgSpinEdit::UpClick(TCustomControl*) { IncreaseValue(false); }
void TAsgSpinEdit::DownClick(TCustomControl*) { DecreaseValue(false); }

// --- keys --------------------------------------------------------------------------------

unsigned TAsgSpinEdit::TabKeyMessage() {
  // Registered once at the first call; the system gives the same number for the same name, so
  // sender and receiver agree.
  static const unsigned msg = RegisterWindowMessage(u"AsgSpinTabKey");
  return msg;
}

void TAsgSpinEdit::KeyDown(TKey& key, TShiftState shift) {
  // Remembered for the KeyPress that follows, where the character alone no longer tells the
  // keypad's key from the main one.
  FKeypadDecimal = key == VK_DECIMAL;
  // The stepping keys are the control's own: they reach no key-down handler.
  switch (key) {
    case VK_PRIOR: IncreaseValue(true); key = 0; return;
    case VK_NEXT: DecreaseValue(true); key = 0; return;
    case VK_UP: IncreaseValue(false); key = 0; return;
    case VK_DOWN: DecreaseValue(false); key = 0; return;
    default: break;
  }
  SpinKeyDown(key, shift);
}

void TAsgSpinEdit::SpinKeyDown(TKey& key, TShiftState shift) {
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    // The message comes back through DispatchWindowMessage into this method with VK_TAB. The
    // Return test then fails, so it is posted only once for each Return.
    PostMessage(TabKeyMessage(), VK_TAB, 0);
  }
  if (key == VK_DELETE && !EditorEnabled) key = 0;
  TCustomEdit::KeyDown(key, shift);
}

void TAsgSpinEdit::DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  if (msg == TabKeyMessage()) {
    TKey key = VK_TAB;
    // Goes straight to SpinKeyDown, past the stepping keys and the keypad flag of KeyDown.
    SpinKeyDown(key, 0);
    return;
  }
  TCustomEdit::DispatchWindowMessage(msg, wParam, lParam);
}

bool TAsgSpinEdit::IsValidChar(char16_t key) {
  const TFormatSettings& fs = FormatSettings();
  // Backspace is settled here and does not reach the tests below.
  if (key == VK_BACK) return EditorEnabled;
  const bool number = IsNumberChar(key);
  bool ok = key == fs.DecimalSeparator || key == fs.ThousandSeparator || key == fs.TimeSeparator ||
            key == fs.DateSeparator || number || key == u'-' || (key < 32 && key != 13);
  // A date or time separator can be the same character as a numeric sign, for example a date
  // separator "-". The numeric types must not lose that character, so the two tests below leave it
  // alone there.
  auto numericTwin = [&](char16_t sep) {
    return (sep == fs.DecimalSeparator || sep == fs.ThousandSeparator || sep == u'-' || sep == u'+') &&
           (FSpinType == sptNormal || FSpinType == sptFloat);
  };
  if (key == fs.TimeSeparator && FSpinType != sptTime && !numericTwin(fs.TimeSeparator)) ok = false;
  if (key == fs.DateSeparator && FSpinType != sptDate && !numericTwin(fs.DateSeparator)) ok = false;
  if (key == u'-') {
    if (HeldOutsideSelection(*this, u'-')) ok = false;
    else if (SelStart() > 0) ok = false;
  }
  // Whole numbers take digits and the minus and refuse everything else, control characters
  // included.
  if (FSpinType == sptNormal && !(number || key == u'-')) ok = false;
  if (FSpinType == sptFloat && key != 27 && key != 13 && key != VK_BACK) {
    if (key == fs.ThousandSeparator) ok = false;
    if (key == fs.DecimalSeparator && HeldOutsideSelection(*this, fs.DecimalSeparator)) ok = false;
    const int p = PosFrom(Text(), fs.DecimalSeparator, 1);
    // Limits the decimals while typing after the separator. With precision 2, p is 2 in "1.2" and
    // the length 3 is below 4, so another digit fits; "1.25" is full. A selection is let through
    // because it will be replaced.
    if (FPrecision > 0 && p > 0 && SelStart() >= p && SelLength() == 0 && ok)
      ok = static_cast<int>(Text().size()) < p + FPrecision;
  }
  // The second separator, the one before the seconds, is still accepted; a third is not.
  if (FSpinType == sptTime && key == fs.TimeSeparator && CountOf(Text(), key) > 0)
    ok = CountOf(Text(), key) == 1;
  // With typing switched off only control characters pass.
  if (!EditorEnabled) ok = ok && key < 32 && key != VK_BACK;
  return ok;
}

void TAsgSpinEdit::KeyPress(char16_t& key) {
  // The keypad's decimal key gives the decimal separator in use, whatever character the layout
  // sends for the point.
  if (key == u'.' && FKeypadDecimal && ExcelStyleDecimalSeparator)
    key = FormatSettings().DecimalSeparator;
  FKeypadDecimal = false;
  // A refused character is cleared and answered with a beep, and the base class never sees it.
  if (key && !IsValidChar(key)) {
    key = 0;
    MessageBeep();
  }
  if (key) TCustomEdit::KeyPress(key);
}

void TAsgSpinEdit::PasteFromClipboard() {
  if (EditorEnabled && !ReadOnly()) TCustomEdit::PasteFromClipboard();
}
void TAsgSpinEdit::CutToClipboard() {
  if (EditorEnabled && !ReadOnly()) TCustomEdit::CutToClipboard();
}

// --- focus and layout --------------------------------------------------------------------

void TAsgSpinEdit::DoEnter() {
  // A click that focuses the edit places the caret itself after this.
  if (AutoSelect()) SelectAll();
  TCustomControl::DoEnter();
}

// Typed values are not limited while the user types; the limits apply on leaving. Only a value out
// of range is rewritten, so with limits 1 and 10 a typed 25 becomes 10, while a value within them
// keeps its text as typed.
void TAsgSpinEdit::DoExit() {
  TCustomEdit::DoExit();
  switch (FSpinType) {
    case sptNormal: {
      const int v = Value();
      if (MinValue != MaxValue && (v < MinValue || v > MaxValue)) SetValue(v);
      break;
    }
    case sptFloat: {
      const double v = FloatValue();
      if (MinFloatValue != MaxFloatValue && (v < MinFloatValue || v > MaxFloatValue)) SetFloatValue(v);
      break;
    }
    case sptDate: {
      const TDateTime v = DateValue();
      if (ClampDate(v, MinDateValue, MaxDateValue) != v) SetDateValue(v);
      break;
    }
    case sptTime: {
      const TDateTime v = TimeValue();
      if (ClampDate(v, MinDateValue, MaxDateValue) != v) SetTimeValue(v);
      break;
    }
  }
}

void TAsgSpinEdit::SetDirection(TSpinDirection value) {
  FButton->SetDirection(value);
  // The button's width has changed but the edit's has not; one pixel more and back again makes
  // Resize place the button and the text anew.
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TAsgSpinEdit::SetEditAlign(TEditAlign value) {
  FEditAlign = value;
  SetAlignment(value == eaRight ? taRightJustify : value == eaCenter ? taCenter : taLeftJustify);
}

void TAsgSpinEdit::SetSpinFlat(bool value) {
  FSpinFlat = value;
  FButton->UpButton().SetFlat(value);
  FButton->DownButton().SetFlat(value);
}

void TAsgSpinEdit::SetSpinTransparent(bool value) {
  FSpinTransparent = value;
  FButton->UpButton().SetTransparent(value);
  FButton->DownButton().SetTransparent(value);
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TAsgSpinEdit::SetIsWinXP(bool value) { FButton->SetIsWinXP(value); }

void TAsgSpinEdit::CreateWnd() { SetEditRect(); }

void TAsgSpinEdit::SetEditRect() {
  const int inset = BorderInset();
  const int cw = Width() - 2 * inset, ch = Height() - 2 * inset;
  const int m = BorderStyle() == bsNone ? 3 : 0;
  // The text must end before the button. With inset 2, width 100, a border and a button 15 wide,
  // its right edge is 2 + 96 - 15 - 2 = 81.
  SetTextRect({inset + m, inset + m, inset + cw - FButton->Width() - 2 - m, inset + ch + 1});
}

void TAsgSpinEdit::Resize() {
  // SetHeight below can call Resize again; the flag lets only the outer call do the layout.
  if (FResizing) return;
  FResizing = true;
  Canvas().Font().Assign(Font());
  const int fh = Canvas().TextHeight(u"0");
  // The least height follows the font: digits 13 high need 13 + 3 + 2 = 18, or 22 with a single
  // border.
  const int minHeight = fh + fh / 4 + 2 + (BorderStyle() == bsSingle ? 4 : 0);
  if (Height() < minHeight) {
    SetHeight(minHeight);
  }
  // Client coordinates of the desktop's edit start inside our painted border.
  const int inset = BorderInset();
  const int d = BorderStyle() == bsNone ? 1 : 5;
  const int bw = FButton->Width();
  FButton->SetBounds(inset + Width() - bw - d, inset, bw, Height() - d);
  // Must follow SetBounds, because the button widens itself to its own minimum and SetEditRect
  // reads the width it ends up with.
  SetEditRect();
  FResizing = false;
  TCustomEdit::Resize();
}
