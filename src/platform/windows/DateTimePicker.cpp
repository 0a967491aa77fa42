// The date and time picker: sections, keys, digits, check box and painting. The month calendar
// window is in DateTimePickerCalendar.cpp.
#include "platform/windows/DateTimePicker.h"

#include "platform/gdi/FrameControls.h"
#include "platform/runtime/DateConvert.h"
#include "platform/runtime/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// Room TextLeft keeps for the check box. Paint draws a 13-pixel box in it, and the rest is the gap
// before the text.
constexpr int kCheckBoxWidth = 18;

struct TPiece {
  // Otherwise the section's letter: y, M, d, h, n or s. Section indexes count just the pieces
  // whose Kind is not 0.
  char16_t Kind = 0;  // 0: literal text
  String Text;
};

// The format split into sections and literals; "m" is minutes in the time kind and after an
// hour token.
std::vector<TPiece> SplitFormat(StringView f, TDateTimeKind kind, TDateTime value) {
  std::vector<TPiece> out;
  size_t i = 0;
  bool afterHour = false;
  while (i < f.size()) {
    const char16_t c = f[i];
    if (c == u'"' || c == u'\'') {
      // A quoted run is taken literally, without its quotes. When the closing quote is missing the
      // run goes to the end of the format, and i then passes f.size(), which ends the loop.
      size_t end = f.find(c, i + 1);
      if (end == StringView::npos) end = f.size();
      out.push_back({0, String(f.substr(i + 1, end - i - 1))});
      i = end + 1;
      continue;
    }
    const char16_t l = AsciiLower(c);
    if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u'n' || l == u's') {
      size_t k = i;
      while (k < f.size() && AsciiLower(f[k]) == l) ++k;
      const String token(f.substr(i, k - i));
      char16_t kindOf = l;
      // Just a lower-case m can mean minutes; M is the month in both kinds. In the date kind
      // "yyyy/mm/dd hh:mm" gives M for the first mm and n for the second, because afterHour is set
      // by then.
      if (l == u'm') kindOf = (kind == dtkTime || afterHour) && c == u'm' ? u'n' : u'M';
      if (l == u'h') afterHour = true;
      // Each token is formatted by itself, so FormatDateTime cannot see an hour before it. Minutes
      // are therefore passed as a run of n of the same length; an mm would come out as the month.
      String text = FormatDateTime(kindOf == u'n' ? String(token.size(), u'n') : token, value);
      out.push_back({kindOf, text});
      i = k;
      continue;
    }
    // Neighbouring literal characters join one piece, including one begun by a quoted run.
    if (!out.empty() && out.back().Kind == 0) out.back().Text.push_back(c);
    else out.push_back({0, String(1, c)});
    ++i;
  }
  return out;
}

}  // namespace

unsigned PickerKeyDownMessage() {
  static const unsigned msg = RegisterWindowMessage(u"QuiltbookPickerKeyDown");
  return msg;
}

void TDateTimePicker::SetKind(TDateTimeKind value) {
  if (FKind == value) return;
  FKind = value;
  // The other kind may have different sections, so the old index and any half-typed digits no
  // longer apply.
  FSection = 0;
  FTyped = 0;
  if (DroppedDown()) CloseUp();
  Invalidate();
}

void TDateTimePicker::SetDateMode(TDTDateMode value) {
  FDateMode = value;
  Invalidate();
}

void TDateTimePicker::SetFormat(const String& value) {
  FFormat = value;
  FSection = 0;
  FTyped = 0;
  Invalidate();
}

String TDateTimePicker::EffectiveFormat() const {
  if (!FFormat.empty()) return FFormat;
  return FKind == dtkTime ? FormatSettings().LongTimeFormat : FormatSettings().ShortDateFormat;
}

TDateTime TDateTimePicker::Clamp(TDateTime value) const {
  // The bounds are days: the time of day stays.
  const TDateTime time = std::fabs(value - std::trunc(value));
  // A bound of 0 means no bound. With FMinDate 45000 the value 44990.25 becomes 45000.25.
  if (FMinDate != 0 && std::trunc(value) < std::trunc(FMinDate)) value = std::trunc(FMinDate) + time;
  if (FMaxDate != 0 && std::trunc(value) > std::trunc(FMaxDate)) value = std::trunc(FMaxDate) + time;
  return value;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
  // NaN and infinities are ignored, since they cannot be split into day and time.
  if (!std::isfinite(value)) return;
  const TDateTime v = Clamp(value);
  // Writing the value it has keeps digits being typed.
  if (v != FValue) FTyped = 0;
  FValue = v;
  SendSystemTime(FValue, true);
  Invalidate();
}

TDateTime TDateTimePicker::Date() const { return std::trunc(FValue); }

void TDateTimePicker::SetDate(TDateTime value) {
  // Replaces the day and keeps the time: with FValue 45000.75, SetDate(45010.2) gives 45010.75,
  // which SetDateTime then clamps.
  SetDateTime(std::trunc(value) + std::fabs(FValue - std::trunc(FValue)));
}

TDateTime TDateTimePicker::Time() const { return std::fabs(FValue - std::trunc(FValue)); }

void TDateTimePicker::SetTime(TDateTime value) {
  SetDateTime(std::trunc(FValue) + std::fabs(value - std::trunc(value)));
}

String TDateTimePicker::Text() const {
  String out;
  for (const TPiece& p : SplitFormat(EffectiveFormat(), FKind, FValue)) out += p.Text;
  return out;
}

std::vector<char16_t> TDateTimePicker::Sections() const {
  std::vector<char16_t> out;
  for (const TPiece& p : SplitFormat(EffectiveFormat(), FKind, FValue))
    if (p.Kind) out.push_back(p.Kind);
  return out;
}

void TDateTimePicker::SetShowCheckbox(bool value) {
  FShowCheckbox = value;
  Invalidate();
}

void TDateTimePicker::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  // A change made by the program is sent on but does not call Change; the toggles in KeyPress and
  // MouseDown do both.
  SendSystemTime(FValue, Checked());
  Invalidate();
}

void TDateTimePicker::SetCtl3D(bool value) {
  FCtl3D = value;
  Invalidate();
}

// Does nothing here and exists to be overridden. SetDateTime calls it even when the value stays
// the same, while ApplyUserValue does not call it.
void TDateTimePicker::SendSystemTime(TDateTime, bool) {}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

// Stepped, typed and parsed values end up here. The comparison follows the clamp, so an edit that
// the bounds push back to the present value fires no OnChange.
void TDateTimePicker::ApplyUserValue(TDateTime value) {
  value = Clamp(value);
  if (value == FValue) return;
  FValue = value;
  Invalidate();
  Change();
}

void TDateTimePicker::UserString(const String& text, TDateTime& value, bool& valid) {
  TDateTime parsed = FValue;
  const bool ok = TryStrToDateTime(text, parsed);
  if (OnUserInput) {
    // The handler starts from the parser's verdict and may overrule it both ways: accept a text
    // that did not parse by filling in parsed, or refuse one that did.
    bool allow = ok;
    OnUserInput(this, text, parsed, allow);
    valid = allow;
  } else {
    // Nothing we can read and nobody to ask: refused, the old value stays.
    valid = ok;
  }
  if (valid) value = parsed;
}

bool TDateTimePicker::SimulateUserString(const String& text) {
  if (!ParseInput) return false;
  TDateTime value = FValue;
  bool valid = false;
  UserString(text, value, valid);
  if (valid) ApplyUserValue(value);
  // True means the text was accepted, even if it gave the value already held and so fired no
  // OnChange.
  return valid;
}

void TDateTimePicker::StepSection(int delta) {
  const std::vector<char16_t> secs = Sections();
  // FSection is -1 while the check box has the keys; there is nothing to step then.
  if (FSection < 0 || FSection >= static_cast<int>(secs.size())) return;
  int y, m, d, h, n, s, ms;
  DecodeDate(FValue, y, m, d);
  DecodeTime(FValue, h, n, s, ms);
  auto wrap = [delta](int v, int lo, int hi) {
    const int span = hi - lo + 1;
    // The remainder of a negative number is negative in C++, so span is added and the remainder
    // taken again. For months, 12 stepped by 1 gives 1 + 12 % 12 = 1, and 1 stepped by -1 gives 1
    // + (-1 + 12) % 12 = 12. Nothing carries over: December to January leaves the year alone.
    return lo + ((v - lo + delta) % span + span) % span;
  };
  switch (secs[FSection]) {
    // The year stops at its ends instead of wrapping.
    case u'y': y = std::clamp(y + delta, 1, 9999); break;
    case u'M': m = wrap(m, 1, 12); break;
    case u'd': d = wrap(d, 1, DaysInMonth(y, m)); break;
    case u'h': h = wrap(h, 0, 23); break;
    case u'n': n = wrap(n, 0, 59); break;
    case u's': s = wrap(s, 0, 59); break;
    default: break;
  }
  // A new month or year may be shorter than the day: 31 January stepped to February becomes the
  // 28th or 29th. EncodeDate needs a day that exists.
  d = std::min(d, DaysInMonth(y, m));
  ApplyUserValue(EncodeDate(y, m, d) + EncodeTime(h, n, s, ms));
}

namespace {
int SectionMax(char16_t k, int y, int m) {
  switch (k) {
    case u'y': return 9999;
    case u'M': return 12;
    case u'd': return DaysInMonth(y, m);
    case u'h': return 23;
    default: return 59;
  }
}
}  // namespace

// Digits that could still grow into a larger value of the section wait for the next one; the
// section takes them when it is full, when no larger value fits, or when the user moves on.
void TDateTimePicker::TypeDigit(int digit) {
  const std::vector<char16_t> secs = Sections();
  if (FSection < 0 || FSection >= static_cast<int>(secs.size())) return;
  const char16_t k = secs[FSection];
  const int width = k == u'y' ? 4 : 2;
  int y, m, d;
  DecodeDate(FValue, y, m, d);
  const int max = SectionMax(k, y, m);
  int v = FTyped > 0 ? FTypedValue * 10 + digit : digit;
  // A digit that would overflow the section starts a new number. In an hour section 2 waits, as 20
  // still fits; a 7 after it would make 27, so 7 stands alone and is taken at once because 70
  // cannot fit.
  if (FTyped > 0 && v > max) {
    v = digit;
    FTyped = 0;
  }
  FTypedValue = v;
  ++FTyped;
  // A year waits for all four digits. In a month section 1 waits (10 fits in 12) but 3 is taken at
  // once (30 does not). A leading 0 waits too, so 0 then 5 gives 5.
  if (FTyped < width && (k == u'y' || v * 10 <= max)) {
    Invalidate();
    return;
  }
  // Cleared before the commit, which can run OnChange, so that a handler finds no digits pending.
  FTyped = 0;
  CommitSection(k, v);
}

void TDateTimePicker::CommitPending() {
  if (FTyped == 0) return;
  FTyped = 0;
  const std::vector<char16_t> secs = Sections();
  // A year cut short is dropped rather than read as a year of the first century.
  if (FSection < 0 || FSection >= static_cast<int>(secs.size()) || secs[FSection] == u'y') {
    Invalidate();
    return;
  }
  CommitSection(secs[FSection], FTypedValue);
}

void TDateTimePicker::CommitSection(char16_t k, int v) {
  int y, m, d, h, n, s, ms;
  DecodeDate(FValue, y, m, d);
  DecodeTime(FValue, h, n, s, ms);
  const int min = (k == u'M' || k == u'd' || k == u'y') ? 1 : 0;
  // A value out of range, such as month 0 or day 31 in April, is refused and the old one stays.
  // The repaint removes the typed digits from the display.
  if (v < min || v > SectionMax(k, y, m)) {
    Invalidate();
    return;
  }
  switch (k) {
    case u'y': y = v; break;
    case u'M': m = v; break;
    case u'd': d = v; break;
    case u'h': h = v; break;
    case u'n': n = v; break;
    case u's': s = v; break;
    default: break;
  }
  d = std::min(d, DaysInMonth(y, m));
  ApplyUserValue(EncodeDate(y, m, d) + EncodeTime(h, n, s, ms));
}

void TDateTimePicker::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // A key set to 0 by the base class's handling counts as used up.
  if (key == 0) return;
  const int count = static_cast<int>(Sections().size());
  // With a check box there is one more stop, -1, to the left of the first section.
  const int first = FShowCheckbox ? -1 : 0;
  // Pending digits belong to the section being left, so they are taken before FSection moves.
  // Return does nothing more than this.
  if (key == VK_RIGHT || key == VK_LEFT || key == VK_HOME || key == VK_END || key == VK_RETURN)
    CommitPending();
  switch (key) {
    case VK_RIGHT: FSection = std::min(FSection + 1, count - 1); FTyped = 0; Invalidate(); break;
    case VK_LEFT: FSection = std::max(FSection - 1, first); FTyped = 0; Invalidate(); break;
    case VK_HOME: FSection = first; FTyped = 0; Invalidate(); break;
    case VK_END: FSection = count - 1; FTyped = 0; Invalidate(); break;
    case VK_UP: StepSection(1); break;
    case VK_DOWN:
      if (shift & ssAlt) DropDown();
      else StepSection(-1);
      break;
    case VK_F1 + 3:  // F4
      if (DroppedDown()) CloseUp();
      else DropDown();
      break;
    default: return;
  }
}

void TDateTimePicker::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  if (key >= u'0' && key <= u'9') {
    // Digits are ignored while the check box is cleared.
    if (Checked()) TypeDigit(key - u'0');
  } else if (key == u' ' && FShowCheckbox) {
    FChecked = !FChecked;
    SendSystemTime(FValue, FChecked);
    Invalidate();
    Change();
  }
}

void TDateTimePicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  if (Enabled() && Visible()) SetFocus();
  // The whole strip left of the text toggles the check box, not just the drawn box.
  if (FShowCheckbox && x < TextLeft()) {
    FChecked = !FChecked;
    SendSystemTime(FValue, FChecked);
    Invalidate();
    Change();
    return;
  }
  if (x >= Width() - ButtonAreaWidth()) {
    if (FDateMode == dmComboBox && FKind == dtkDate) {
      if (DroppedDown()) CloseUp();
      else DropDown();
    } else {
      StepSection(y < Height() / 2 ? 1 : -1);
    }
    return;
  }
  // Must come before FSection changes, and before the widths are measured, since the commit can
  // alter the shown text.
  CommitPending();
  // The section under the mouse.
  int left = TextLeft();
  int index = 0;
  // Walks the pieces as Paint lays them out. A click on a literal selects the section after it: on
  // the first slash of "2024/05/06", the month. Past the last section index equals the count and
  // is cut back to the last one.
  for (const TPiece& p : SplitFormat(EffectiveFormat(), FKind, FValue)) {
    const int w = Canvas().TextWidth(p.Text);
    if (p.Kind) {
      if (x < left + w) break;
      ++index;
    }
    left += w;
  }
  FSection = std::min<int>(index, static_cast<int>(Sections().size()) - 1);
  FTyped = 0;
  Invalidate();
}

void TDateTimePicker::PostKeyDown(TKey key) { PostMessage(PickerKeyDownMessage(), key, 0); }

void TDateTimePicker::DispatchWindowMessage(unsigned msg, std::intptr_t wParam,
                                            std::intptr_t lParam) {
  if (msg == PickerKeyDownMessage()) {
    TKey key = static_cast<TKey>(wParam);
    // The posted key arrives with no shift state and no text.
    HandleKeyPress(key, 0, String());
    return;
  }
  TCustomControl::DispatchWindowMessage(msg, wParam, lParam);
}

void TDateTimePicker::DoExit() {
  // Before the base class's exit handling, so that whatever runs there sees the finished value.
  CommitPending();
  TCustomControl::DoExit();
}

int TDateTimePicker::ButtonAreaWidth() const { return FDateMode == dmComboBox && FKind == dtkDate ? 19 : 17; }

// For example 2 + 2 + 18 = 22 with the 3D edge and a check box, and 1 + 2 = 3 with neither.
int TDateTimePicker::TextLeft() const { return (FCtl3D ? 2 : 1) + 2 + (FShowCheckbox ? kCheckBoxWidth : 0); }

// Computed alike in both modes; Paint halves it for the up-down arrows.
TRect TDateTimePicker::DropButtonRect() const {
  const int e = FCtl3D ? 2 : 1;
  return {Width() - e - ButtonAreaWidth(), e, Width() - e, Height() - e};
}

void TDateTimePicker::Paint() {
  TCanvas& c = Canvas();
  TDeviceContext& dc = *c.Handle();
  const TRect all = ClientRect();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Enabled() ? Color() : clBtnFace);
  c.FillRect(all);
  TRect inner = all;
  // BF_ADJUST shrinks inner to the area within the edge, from which the check box is placed.
  if (FCtl3D) DrawEdge(dc, inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (FShowCheckbox) {
    const int top = (Height() - 13) / 2;
    DrawFrameControl(dc, TRect{inner.Left + 2, top, inner.Left + 15, top + 13}, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (FChecked ? DFCS_CHECKED : 0u) | DFCS_FLAT);
  }
  // Sections, the selected one highlighted while the control has the focus.
  c.Font().Assign(Font());
  const bool active = Enabled() && Checked();
  const int th = c.TextHeight(u"0");
  int x = TextLeft();
  const int y = (Height() - th) / 2;
  int index = 0;
  c.Brush().SetStyle(TBrushStyle::bsClear);
  for (TPiece p : SplitFormat(EffectiveFormat(), FKind, FValue)) {
    // Digits typed but not yet taken show in place of the section's value.
    if (p.Kind && index == FSection && FTyped > 0) {
      String digits = IntToStr(FTypedValue);
      // Right-aligns the digits in the section's width: 19 typed over 2024 shows as two spaces and
      // 19. Under a yy format three waiting digits outgrow the text, and max keeps the unsigned
      // subtraction from going below zero.
      p.Text = String(std::max<size_t>(digits.size(), p.Text.size()) - digits.size(), u' ') + digits;
    }
    const int w = c.TextWidth(p.Text);
    const bool selected = p.Kind && index == FSection && Focused() && active && !DroppedDown();
    if (selected) {
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Brush().SetColor(clHighlight);
      c.FillRect(TRect{x, y, x + w, y + th});
      c.Brush().SetStyle(TBrushStyle::bsClear);
    }
    c.Font().SetColor(selected ? clHighlightText : active ? Font().Color() : clGrayText);
    c.TextOut(x, y, p.Text);
    if (p.Kind) ++index;
    x += w;
  }
  // The drop button, or the up-down arrows.
  const TRect b = DropButtonRect();
  const unsigned inactive = Enabled() ? 0u : static_cast<unsigned>(DFCS_INACTIVE);
  if (FDateMode == dmComboBox && FKind == dtkDate) {
    DrawFrameControl(dc, b, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | inactive | (DroppedDown() ? DFCS_PUSHED | DFCS_FLAT : 0u));
  } else {
    // The rectangle is inset equally at top and bottom, so mid is Height() / 2, the same line at
    // which MouseDown divides up from down.
    const int mid = (b.Top + b.Bottom) / 2;
    DrawFrameControl(dc, TRect{b.Left, b.Top, b.Right, mid}, DFC_SCROLL, DFCS_SCROLLUP | inactive);
    DrawFrameControl(dc, TRect{b.Left, mid, b.Right, b.Bottom}, DFC_SCROLL,
                     DFCS_SCROLLDOWN | inactive);
  }
}
