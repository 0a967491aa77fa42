// TAdvSpinEdit: the value kinds and their texts, range checks, stepping, keys, typing filter,
// clipboard, and the focus and exit rules.
#include "controls/panels/AdvSpinEdit.h"

#include "controls/foundation/ControlVersion.h"
#include "controls/foundation/StyleDetection.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Beep.h"
#include "platform/windows/Clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kSecondsPerDay = 86400.0;

char16_t DecSep() { return FormatSettings().DecimalSeparator; }
char16_t ThouSep() { return FormatSettings().ThousandSeparator; }
char16_t DateSep() { return FormatSettings().DateSeparator; }
char16_t TimeSep() { return FormatSettings().TimeSeparator; }

// 1-based position of c in s after the first `from` characters; 0 when absent.
int PosOf(const String& s, char16_t c, int from = 0) {
  if (from >= static_cast<int>(s.size())) return 0;
  auto p = s.find(c, static_cast<std::size_t>(std::max(from, 0)));
  return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The short date format's field order: 'Y', 'M' and 'D' in the order they appear.
String DateOrder() {
  String order;
  for (char16_t c : FormatSettings().ShortDateFormat) {
    char16_t u = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    if ((u == u'Y' || u == u'M' || u == u'D') && order.find(u) == String::npos) order += u;
  }
  // A format that lacks one of the three fields falls back to year, month, day.
  return order.size() == 3 ? order : String(u"YMD");
}

// The length of a run of letters chooses the width: yy gives two digits, yyyy four, d an unpadded
// day and dd a padded one. A slash stands for the DateSeparator setting. With d/m/yyyy and a dot
// as separator, 5 March 2024 becomes 5.3.2024.
String FormatDate(TDateTime v) {
  int y, m, d;
  DecodeDate(std::floor(v), y, m, d);
  String out;
  const String& f = FormatSettings().ShortDateFormat;
  for (std::size_t i = 0; i < f.size();) {
    char16_t c = f[i];
    char16_t u = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    std::size_t n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    auto padded = [&](int value, std::size_t width) {
      String s = IntToStr(value);
      while (s.size() < width) s.insert(s.begin(), u'0');
      return s;
    };
    if (u == u'Y') out += n <= 2 ? padded(y % 100, 2) : padded(y, 4);
    else if (u == u'M') out += padded(m, n >= 2 ? 2 : 1);
    else if (u == u'D') out += padded(d, n >= 2 ? 2 : 1);
    else if (c == u'/') out += DateSep();
    else out.append(n, c);
    i += n;
  }
  return out;
}

// A date in the short date format's order; false when it is not one.
bool ParseDate(const String& text, TDateTime& result) {
  String t = Trim(text);
  std::vector<int> parts;
  String cur;
  for (char16_t c : t) {
    if (IsDigit(c)) {
      cur += c;
    } else if (c == DateSep() && !cur.empty() && parts.size() < 3) {
      parts.push_back(StrToIntDef(cur, -1));
      cur.clear();
    } else {
      return false;
    }
  }
  if (cur.empty() || cur.size() > 9) return false;
  parts.push_back(StrToIntDef(cur, -1));
  if (parts.size() != 3) return false;
  String order = DateOrder();
  int y = 0, m = 0, d = 0;
  for (int i = 0; i < 3; ++i) {
    if (order[static_cast<std::size_t>(i)] == u'Y') y = parts[static_cast<std::size_t>(i)];
    else if (order[static_cast<std::size_t>(i)] == u'M') m = parts[static_cast<std::size_t>(i)];
    else d = parts[static_cast<std::size_t>(i)];
  }
  // Two-digit years belong to 2000 to 2099: 24 is read as 2024.
  if (y >= 0 && y < 100) y += 2000;
  return TryEncodeDate(y, m, d, result);
}

// "h:nn[:ss]" to a day fraction; false when it is not a time.
bool ParseTime(const String& text, TDateTime& result) {
  String t = Trim(text);
  int fields[3] = {0, 0, 0};
  int n = 0;
  String cur;
  // Runs one step past the end, so that the end of the text closes the last field as a separator
  // would. 9:30 gives 9 * 3600 + 30 * 60 = 34200 seconds, about 0.3958 of a day.
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == TimeSep()) {
      if (cur.empty() || cur.size() > 4 || n >= 3) return false;
      fields[n++] = StrToIntDef(cur, -1);
      cur.clear();
    } else if (IsDigit(t[i])) {
      cur += t[i];
    } else {
      return false;
    }
  }
  if (n < 2 || fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return false;
  result = (fields[0] * 3600 + fields[1] * 60 + fields[2]) / kSecondsPerDay;
  return true;
}

// General format with `digits` significant digits ("%G" without the exponent's padding).
String GeneralFloat(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  std::string s = buf;
  // Shortens the exponent: with 4 digits, 1234567 prints as 1.235E+06 and leaves as 1.235E6.
  auto e = s.find('E');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    bool neg = !exp.empty() && exp[0] == '-';
    exp.erase(0, exp.find_first_not_of("+-0"));
    s = mant + "E" + (neg ? "-" : "") + (exp.empty() ? "0" : exp);
  }
  String out = Utf8ToString(s);
  std::replace(out.begin(), out.end(), u'.', DecSep());
  return out;
}

// Expects a hex digit. Capital letters start at 65, so 65 - 55 gives 10 for A; the digits lie
// below 59 and lose 48.
int HexDigit(char16_t c) {
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return c < 59 ? c - 48 : c - 55;
}

}  // namespace

TAdvSpinEdit::TAdvSpinEdit() {
  StoreText(u"0");
  FFocusColor = clWindow;
  FFocusFontColor = clWindowText;
  FIsThemed = IsComCtl6OrLater();
  FLabelFont.OnChange = [this](TGraphicsObject*) { UpdateLabel(); };
  FButton = std::make_unique<TAdvSpinButton>();
  FButton->SetParent(this);
  FButton->SetBounds(0, 0, 15, 17);
  FButton->SetFocusControl(this);
  FButton->OnUpClick = [this](TAdvSpinButton*) { UpClick(); };
  FButton->OnDownClick = [this](TAdvSpinButton*) { DownClick(); };
  PlaceButtons();
  SetTextArea();
}

TAdvSpinEdit::~TAdvSpinEdit() {
  // The font callback and the children refer to this edit, so they are cut off before the members
  // are destroyed.
  FLabelFont.OnChange = nullptr;
  if (FButton) FButton->SetParent(static_cast<TCustomControl*>(nullptr));
  if (FLabel) FLabel->SetParent(static_cast<TCustomControl*>(nullptr));
}

String TAdvSpinEdit::Version() const { return VersionText(GetVersionNr()); }

// FBlockChange holds back the change event while SetSpinType and AfterLoad rewrite the text.
void TAdvSpinEdit::Change() {
  if (FBlockChange) return;
  TCustomEdit::Change();
  if (Transparent()) Invalidate();
}

// Puts the caret back after the new text. StepDate and StepTime choose the field from the caret,
// so a moved caret would make the next step act on another field.
void TAdvSpinEdit::WriteKeepingCaret(const String& text) {
  int start = SelStart();
  SetText(text);
  SetSelStart(start);
}

// ---- ranges

bool TAdvSpinEdit::IntRangeActive() const {
  // No range is set when the limits are equal and both check flags are off. Equal limits with both
  // flags on are a range here, but not in the float and date versions.
  return FMinValue != FMaxValue || FCheckMinValue != FCheckMaxValue ||
         (FCheckMinValue && FCheckMaxValue);
}

bool TAdvSpinEdit::FloatRangeActive() const {
  return FMinFloatValue != FMaxFloatValue || FCheckMinValue != FCheckMaxValue;
}

bool TAdvSpinEdit::DateRangeActive() const {
  return FMinDateValue != FMaxDateValue || FCheckMinValue != FCheckMaxValue;
}

// Values pass unchanged while loading; AfterLoad clears FLoading and then writes the value again
// through its setter.
int TAdvSpinEdit::ClampInt(int v) const {
  if (FLoading || !IntRangeActive()) return v;
  if (v < FMinValue && FCheckMinValue) return FMinValue;
  if (v > FMaxValue && FCheckMaxValue) return FMaxValue;
  return v;
}

double TAdvSpinEdit::ClampFloat(double v) const {
  if (FLoading || !FloatRangeActive()) return v;
  if (v < FMinFloatValue) return FMinFloatValue;
  if (v > FMaxFloatValue) return FMaxFloatValue;
  return v;
}

TDateTime TAdvSpinEdit::ClampDate(TDateTime v) const {
  if (FLoading || !DateRangeActive()) return v;
  if (v < FMinDateValue && FCheckMinValue) return FMinDateValue;
  if (v > FMaxDateValue && FCheckMaxValue) return FMaxDateValue;
  return v;
}

// ---- value views

int TAdvSpinEdit::Value() {
  String t = Trim(Text());
  if (t.empty()) return 0;
  int v = 0;
  // Text that is not an integer reads as the minimum, while empty text reads as 0.
  return TryStrToInt(t, v) ? v : FMinValue;
}

void TAdvSpinEdit::SetValue(int v) {
  SetText(IntToStr(ClampInt(v)));
  if (!FEditorEnabled && AutoSelect()) SelectAll();
}

double TAdvSpinEdit::FloatValue() {
  if (Trim(Text()).empty()) return 0;
  double v = 0;
  return TryStrToFloat(Text(), v) ? v : FMinValue;
}

// A negative precision gives 4 significant digits and 0 gives 15, both in general format. A
// positive one is the number of decimals, capped at 18; the largest double has 309 digits before
// the point, so the buffer holds it.
String TAdvSpinEdit::FormatFloatValue(double v) const {
  if (FPrecision < 0) return GeneralFloat(v, 4);
  if (FPrecision == 0) return GeneralFloat(v, 15);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", std::min(FPrecision, 18), v);
  String out = Utf8ToString(buf);
  std::replace(out.begin(), out.end(), u'.', DecSep());
  return out;
}

void TAdvSpinEdit::SetFloatValue(double v) { SetText(FormatFloatValue(ClampFloat(v))); }

TDateTime TAdvSpinEdit::DateValue() {
  String t = Trim(Text());
  // The constructor's text is 0, so an edit switched to dates starts from the present day instead
  // of failing to parse.
  if (t.empty() || t == u"0") return Now();
  TDateTime d = 0;
  if (!ParseDate(t, d)) return FMinDateValue;
  // The text has no time of day, so the fraction of the stored value is carried over.
  return (FDateValue - std::floor(FDateValue)) + d;
}

void TAdvSpinEdit::SetDateValue(TDateTime v) {
  FDateValue = v;
  if (FLoading) return;
  FDateValue = ClampDate(v);
  WriteKeepingCaret(FormatDate(FDateValue));
}

String TAdvSpinEdit::FormatTime(TDateTime v) const {
  double frac = v - std::floor(v);
  // Rounding can reach a full day: 23:59:59.7 becomes 86400 seconds, and the remainder turns that
  // into 0:00:00.
  long secs = std::lround(frac * kSecondsPerDay) % 86400;
  int h = static_cast<int>(secs / 3600), n = static_cast<int>(secs / 60 % 60),
      s = static_cast<int>(secs % 60);
  auto two = [](int x) { return String(x < 10 ? u"0" : u"") + IntToStr(x); };
  String out = IntToStr(h) + TimeSep() + two(n);
  if (FShowSeconds) out += TimeSep() + two(s);
  return out;
}

TDateTime TAdvSpinEdit::TimeValue() {
  String t = Trim(Text());
  if (t.empty()) return 0;
  // Appending zero seconds also makes a bare hour valid: 9 becomes 9:00, and 9:30 becomes 9:30:00.
  if (!FShowSeconds) t += String(1, TimeSep()) + u"00";
  TDateTime time = 0;
  if (!ParseTime(t, time)) return 0;
  return std::floor(FTimeValue) + time;
}

void TAdvSpinEdit::SetTimeValue(TDateTime v) {
  FTimeValue = v;
  if (FLoading) return;
  FTimeValue = ClampDate(v);
  WriteKeepingCaret(FormatTime(FTimeValue));
}

int TAdvSpinEdit::HexValue() {
  const String& t = Text();
  std::uint32_t result = 0;
  std::size_t i = 2;
  // Skips the 0x prefix and takes two digits at a time, with an odd last digit added alone. For
  // 0x1F4, 1F gives 31 and then 31 * 16 + 4 = 500. More than eight digits wrap, as the sum is
  // unsigned 32-bit.
  for (; i + 1 < t.size(); i += 2)
    result = result * 256 + static_cast<std::uint32_t>(16 * HexDigit(t[i]) + HexDigit(t[i + 1]));
  if (i < t.size()) result = result * 16 + static_cast<std::uint32_t>(HexDigit(t[i]));
  return static_cast<int>(result);
}

void TAdvSpinEdit::SetHexValue(int v) {
  if (FLoading) {
    FHexValue = v;
    return;
  }
  String digits = IntToHex(static_cast<std::uint32_t>(v), 1);
  String text = u"0x" + digits;
  // A value whose text is too long is dropped whole: with MaxLength 4, 0xFF fits, while 0x100
  // leaves text and value as they were.
  if (MaxLength() > 0 && static_cast<int>(text.size()) > MaxLength()) return;
  FHexValue = v;
  SetText(text);
}

// Reads the current text as the new kind and writes it back in that kind's form. Text the new kind
// cannot read is replaced: 12.5 turned into sptNormal becomes the minimum.
void TAdvSpinEdit::SetSpinType(TAdvSpinType value) {
  FSpinType = value;
  if (FLoading) return;
  FBlockChange = true;
  switch (value) {
    case sptNormal: SetValue(Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
    case sptHex: SetHexValue(HexValue()); break;
  }
  FBlockChange = false;
}

void TAdvSpinEdit::SetPrecision(int value) {
  FPrecision = value;
  // Works from the text, so digits cut by a lower precision are lost: 1.239 at 2 becomes 1.24, and
  // back at 3 it is 1.240.
  if (FSpinType == sptFloat && !FLoading) SetFloatValue(FloatValue());
}

void TAdvSpinEdit::SetShowSeconds(bool value) {
  FShowSeconds = value;
  // Starts from FTimeValue, because a text without seconds could not give them back.
  if (FSpinType == sptTime && !FLoading) SetTimeValue(FTimeValue);
}

void TAdvSpinEdit::AfterLoad() {
  FLoading = false;
  FBlockChange = true;
  TColor colour = Color();
  Init();
  // Dates, times and hex values set while loading were just stored, so their text is written
  // first; SetSpinType then reads it back through the normal getters and setters.
  if (FSpinType == sptDate) SetText(FormatDate(FDateValue));
  else if (FSpinType == sptTime) SetText(FormatTime(FTimeValue));
  else if (FSpinType == sptHex) SetText(u"0x" + IntToHex(static_cast<std::uint32_t>(FHexValue), 1));
  SetSpinType(FSpinType);
  // SetSpinType cleared the flag, so it is raised again for the resize.
  FBlockChange = true;
  SetBounds(Left(), Top(), Width(), Height());
  FBlockChange = false;
  FNormalColor = colour;
  if (!Enabled() && FDisabledColor != clNone) SetColor(FDisabledColor);
  UpdateLabel();
}

void TAdvSpinEdit::Init() {
  FNormalColor = Color();
  if (!Enabled() && FDisabledColor != clNone) SetColor(FDisabledColor);
}

// ---- stepping

void TAdvSpinEdit::StepDate(int dir) {
  TDateTime v = DateValue();
  int y, m, d;
  DecodeDate(std::floor(v), y, m, d);
  double time = v - std::floor(v);
  int selStart = SelStart();
  const String& t = Text();
  int f = PosOf(t, DateSep());
  int s = f > 0 ? PosOf(t, DateSep(), f + 1) : 0;
  if (s == 0) s = static_cast<int>(t.size()) + 1;
  // The caret picks the field. In 31/01/2024 the separators are at 3 and 6, so carets 0 to 2
  // choose the first field, 3 to 5 the second and later ones the third.
  int field = selStart < f ? 0 : selStart < s ? 1 : 2;
  // which part each field is: the order code of the short date format
  String upper;
  for (char16_t c : FormatSettings().ShortDateFormat)
    upper += static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
  auto pos = [&](char16_t c) {
    auto p = upper.find(c);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
  };
  int pd = pos(u'D'), pm = pos(u'M'), py = pos(u'Y');
  // Comparing the letter positions gives the field order: dd/mm/yyyy has D at 1, M at 4 and Y at
  // 7, which ends at DMY.
  const char16_t* order = pd > pm ? (pm > py ? u"YMD" : u"MDY") : (pm > py ? u"YDM" : u"DMY");
  char16_t part = order[field];
  TDateTime result = 0;
  if (part == u'Y') {
    int ny = y + dir;
    int nd = std::min(d, DaysInMonth(ny, m));  // 29 February into a common year: the 28th
    result = EncodeDate(ny, m, nd);
  } else if (part == u'M') {
    // Months are counted from year 0 so that the year carries by itself. 31 January 2024 up one
    // month is 24289, which divides into 2024 with remainder 1, so February, and the day is cut to
    // 29.
    int total = y * 12 + (m - 1) + dir;
    int ny = total / 12, nm = total % 12 + 1;
    result = EncodeDate(ny, nm, std::min(d, DaysInMonth(ny, nm))) + time;
  } else {
    result = std::floor(v) + dir + time;
  }
  SetDateValue(result);
}

// The caret picks the unit. In 9:30:15 the separators are at 2 and 5, so caret 1 moves the hours,
// 4 the minutes and 5 the seconds. With FIncrementHours at 0 the hour field steps by
// FIncrementMinutes instead.
void TAdvSpinEdit::StepTime(int dir) {
  const String& t = Text();
  int first = PosOf(t, TimeSep());
  int second = first > 0 ? PosOf(t, TimeSep(), first) : 0;
  int selStart = SelStart();
  double step;
  if (selStart < first) {
    step = FIncrementHours != 0 ? FIncrementHours / 24.0 : FIncrementMinutes / 1440.0;
  } else if ((second == 0 || selStart >= second) && FShowSeconds) {
    step = 1 / kSecondsPerDay;
  } else {
    step = FIncrementMinutes / 1440.0;
  }
  TDateTime v = TimeValue();
  if (dir < 0) {
    // With no day part, a step below zero is refused instead of wrapping: 0:10 less 15 minutes
    // stays 0:10. The small tolerance absorbs rounding, so that 0:15 less 15 minutes still reaches
    // 0:00.
    if (v + 1e-9 < step) return;
    SetTimeValue(std::max(0.0, v - step));
  } else {
    SetTimeValue(v + step);
  }
}

void TAdvSpinEdit::Step(int dir) {
  int selStart = SelStart(), selLength = SelLength();
  String old = Text();
  if (ReadOnly()) {
    MessageBeep();
  } else {
    switch (FSpinType) {
      case sptNormal:
        if (FIncrementSmart) dir > 0 ? IncSmart() : DecSmart();
        else SetValue(Value() + dir * FIncrement);
        break;
      case sptFloat:
        if (FIncrementSmart) dir > 0 ? IncSmart() : DecSmart();
        else SetFloatValue(FloatValue() + dir * FIncrementFloat);
        break;
      case sptDate: StepDate(dir); break;
      case sptTime: StepTime(dir); break;
      case sptHex: SetHexValue(HexValue() + dir * FIncrement); break;
    }
  }
  // A minus sign that appears or goes shifts the digits by one, and the caret moves with them:
  // from 0 to -1, a caret at 1 goes to 2.
  bool hadMinus = old.find(u'-') != String::npos, hasMinus = Text().find(u'-') != String::npos;
  if (hadMinus && !hasMinus) --selStart;
  if (!hadMinus && hasMinus) ++selStart;
  SetSelStart(selStart);
  SetSelLength(selLength);
  if (dir > 0 && old.size() != Text().size() && FSpinType != sptDate && FSpinType != sptTime)
    SetSelLength(static_cast<int>(Text().size()));
  if (Text() != old) SetModified(true);
}

void TAdvSpinEdit::UpClick() {
  Step(1);
  if (OnUpClick) OnUpClick(this);
}

void TAdvSpinEdit::DownClick() {
  Step(-1);
  if (OnDownClick) OnDownClick(this);
}

// Steps by the place value of the digit left of the caret; at the start, or just after a minus
// sign, the ordinary increment applies. k counts the characters right of the caret and p the
// decimals, or -1 without a separator. In 12.34, caret 1 gives e = 4 - 2 - 1 = 1 and steps by 10,
// caret 2 steps by 1, caret 4 by 0.1 and caret 5 by 0.01. In 250, caret 2 gives e = 1 + 1 - 1 = 1,
// again 10.
void TAdvSpinEdit::IncSmart() {
  const String& t = Text();
  int selStart = SelStart();
  bool plain = selStart == 0 || (t.find(u'-') != String::npos && selStart == 1);
  int L = static_cast<int>(t.size());
  int k = L - selStart;
  int dp = PosOf(t, DecSep());
  int p = dp == 0 ? -1 : L - dp;
  auto add = [&](double step) {
    if (FSpinType == sptNormal) SetValue(Value() + static_cast<int>(step));
    else SetFloatValue(FloatValue() + step);
  };
  double sign = 1;
  if (FSmartSign < 0) sign = -1;
  if (plain) {
    add(sign * (FSpinType == sptNormal ? FIncrement : FIncrementFloat));
  } else if (k >= p) {
    int e = k - p - 1;
    add(sign * (e <= 0 ? 1 : std::pow(10.0, e)));
  } else if (FSpinType == sptFloat) {
    add(sign * std::pow(10.0, -(p - k)));
  }
}

void TAdvSpinEdit::DecSmart() {
  // The sign turns the next IncSmart into a subtraction and must return to 1, or later up steps
  // would go down.
  FSmartSign = -1;
  IncSmart();
  FSmartSign = 1;
}

// ---- keys and characters

namespace {
unsigned TabKeyMessage() {
  static const unsigned msg = RegisterWindowMessage(u"AdvSpinEditTabKey");
  return msg;
}
}  // namespace

void TAdvSpinEdit::DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  // Posted by KeyDown for Enter, so that the focus moves after that key has been handled and not
  // in the middle of it.
  if (msg == TabKeyMessage()) {
    SelectNextControl(this, true, true);
    return;
  }
  TCustomEdit::DispatchWindowMessage(msg, wParam, lParam);
}

void TAdvSpinEdit::KeyDown(TKey& key, TShiftState shift) {
  // Delete is swallowed where it would change a locked text or eat into the 0x prefix.
  if (key == VK_DELETE && (!FEditorEnabled || (FSpinType == sptHex && SelStart() < 2))) key = 0;
  if (key == VK_RETURN && (shift & ssCtrl)) UpClick();
  TCustomEdit::KeyDown(key, shift);
  int selStart = SelStart(), selLength = SelLength();
  String old = Text();
  bool numeric = FSpinType == sptNormal || FSpinType == sptFloat;
  switch (key) {
    case VK_RETURN:
      if (FReturnIsTab) {
        key = VK_TAB;
        PostMessage(TabKeyMessage(), VK_TAB, 0);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      int dir = key == VK_PRIOR ? 1 : -1;
      if (FIncrementSmart && selLength == 0) dir > 0 ? IncSmart() : DecSmart();
      else if (FSpinType == sptNormal) SetValue(Value() + dir * FIncrementPage);
      else if (FSpinType == sptFloat) SetFloatValue(FloatValue() + dir * FIncrementFloatPage);
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (FIncrementSmart && selLength == 0 && numeric) key == VK_UP ? IncSmart() : DecSmart();
      else key == VK_UP ? UpClick() : DownClick();
      break;
    default: break;
  }
  if (key == VK_RETURN || key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
      key == VK_DELETE) {
    SetSelStart(selStart);
    SetSelLength(selLength);
  }
  if (Text() != old) SetModified(true);
}

void TAdvSpinEdit::KeyPress(char16_t& key) {
  if (key == u'+') {
    key = 0;
    return;
  }
  // Minus is a sign switch wherever the caret stands, not a typed character: 25 with the caret at
  // 2 becomes -25 with the caret at 3, and a second press undoes it. Without FSigned the text
  // stays as it is. In dates with a dash as separator the key goes on to IsValidChar.
  if (key == u'-' && !(FSpinType == sptDate && DateSep() == u'-')) {
    int selStart = SelStart(), selLength = SelLength();
    String t = Text();
    if (FSigned) {
      if (!t.empty() && t[0] == u'-') {
        t.erase(0, 1);
        --selStart;
      } else {
        t.insert(t.begin(), u'-');
        ++selStart;
      }
    }
    SetText(t);
    SetSelStart(selStart);
    SetSelLength(selLength);
    char16_t minus = u'-';
    if (OnKeyPress) OnKeyPress(this, minus);
    key = 0;
    return;
  }
  if (key == VK_RETURN) {
    char16_t enter = VK_RETURN;
    if (OnKeyPress) OnKeyPress(this, enter);
    key = 0;
    // Enter leaves the control: its parent gets the key.
    if (!FDefaultHandling && Parent()) Parent()->HandleKeyPress(VK_RETURN, 0, String());
    return;
  }
  if (!IsValidChar(key)) {
    key = 0;
    MessageBeep();
    return;
  }
  TCustomEdit::KeyPress(key);
}

// May replace the key as well as judge it, hence the reference: the thousand separator becomes the
// decimal one for floats, and a comma or dot becomes the time separator for times.
bool TAdvSpinEdit::IsValidChar(char16_t& key) {
  const char16_t dec = DecSep(), thou = ThouSep(), tsep = TimeSep(), dsep = DateSep();
  const bool separator = key == dec || key == thou || key == tsep || key == dsep;
  bool ok = IsDigit(key) || key == u'+' || key == u'-' || separator || (key < 32 && key != 13);
  const String& t = Text();
  if (FSpinType == sptNormal && separator) ok = false;
  // Refuses a separator that belongs to another kind, unless the same character also serves in
  // numbers. With a dot as both date and thousand separator, a float still accepts it.
  auto foreignSeparator = [&](char16_t sep, TAdvSpinType own) {
    if (key != sep || FSpinType == own) return;
    bool standsIn = (sep == dec || sep == thou || sep == u'-' || sep == u'+') &&
                    (FSpinType == sptNormal || FSpinType == sptFloat);
    if (!standsIn) ok = false;
  };
  foreignSeparator(tsep, sptTime);
  foreignSeparator(dsep, sptDate);
  if (FSpinType == sptFloat && key != 27 && key != 13 && key != 8) {
    if (key == thou) key = dec;
    if (key == dec) {
      if (SelLength() == static_cast<int>(t.size()) && !t.empty()) ok = true;
      else if (t.find(dec) != String::npos || FPrecision == 0) ok = false;
    }
    int p = PosOf(t, dec);
    // Applies once the decimals are full: with precision 2, 12.34 has its separator at 3, and 5 >=
    // 3 + 2. Typing left of the separator or over a selection stays possible.
    if (FPrecision > 0 && p > 0 && SelStart() >= p && SelLength() == 0 &&
        static_cast<int>(t.size()) >= p + FPrecision)
      ok = false;
  }
  if (FSpinType == sptTime) {
    if (key == u',' || key == u'.') key = tsep;
    if (key == tsep && t.find(tsep) != String::npos) ok = false;
  }
  if (FSpinType == sptHex) {
    bool hex = IsDigit(key) || (key >= u'A' && key <= u'F') || (key >= u'a' && key <= u'f') ||
               (key < 32 && key != 13);
    // The caret must be behind 0x, and backspace at 2 would take the x.
    ok = hex && SelStart() >= 2;
    if (key == 8 && SelStart() == 2) ok = false;
  }
  if (!FEditorEnabled && (key >= 32 || key == 8)) ok = false;
  return ok;
}

// ---- clipboard

void TAdvSpinEdit::PasteFromClipboard() {
  if (!FEditorEnabled || ReadOnly()) return;
  // Builds the text the paste would give and tests the whole of it, since a fragment can be a
  // number alone and still spoil the text: 1.5 pasted at the end of 2.5 gives 2.51.5.
  String result = Text();
  result.replace(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()),
                 ClipboardText());
  double v = 0;
  if (!TryStrToFloat(result, v)) return;
  TCustomEdit::PasteFromClipboard();
}

void TAdvSpinEdit::CutToClipboard() {
  if (!FEditorEnabled || ReadOnly()) return;
  TCustomEdit::CutToClipboard();
}

// ---- entering and leaving

void TAdvSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Set just during the inherited call: a DoEnter that runs inside it sees the click and does not
  // select all, so the caret position is left to the click. With the editor disabled, DoEnter
  // selects anyway.
  if (button == TMouseButton::mbLeft) FLeftButtonDown = true;
  TCustomEdit::MouseDown(button, shift, x, y);
  FLeftButtonDown = false;
}

void TAdvSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FLeftButtonDown = false;
  TCustomEdit::MouseUp(button, shift, x, y);
}

void TAdvSpinEdit::DoEnter() {
  if (AutoSelect() && (!FLeftButtonDown || !FEditorEnabled)) SelectAll();
  if (FFocusColor != clNone) SetColor(FFocusColor);
  if (FFocusFontColor != clNone) {
    FFontColor = Font().Color();
    Font().SetColor(FFocusFontColor);
    UpdateLabel();
  }
  if (FFocusLabel && FLabel) {
    FLabel->Font().SetStyle(FLabel->Font().Style() | fsBold);
    UpdateLabel();
  }
  Invalidate();
  TCustomControl::DoEnter();
}

void TAdvSpinEdit::DoExit() {
  if (FFocusColor != clNone && FNormalColor != clNone) SetColor(FNormalColor);
  if (FFocusLabel && FLabel) FLabel->Font().SetStyle(FLabel->Font().Style() & ~fsBold);
  if (FFocusFontColor != clNone) Font().SetColor(FFontColor);
  Invalidate();
  bool empty = Text().empty();
  // Empty text first becomes the minimum, if null is not allowed and the minimum is checked, so
  // the range check below sees a proper value.
  if (!FAllowNullValue && empty && FCheckMinValue) {
    switch (FSpinType) {
      case sptNormal:
        if (IntRangeActive()) SetValue(FMinValue);
        break;
      case sptHex:
        if (IntRangeActive()) SetHexValue(FMinValue);
        break;
      case sptFloat:
        if (FloatRangeActive()) SetFloatValue(FMinFloatValue);
        break;
      case sptDate:
        if (DateRangeActive()) SetDateValue(FMinDateValue);
        break;
      case sptTime:
        if (DateRangeActive()) SetTimeValue(FMinDateValue);
        break;
    }
  }
  // Integers, dates and times are rewritten when out of range, and their setters do the clamping:
  // 150 with a checked maximum of 100 becomes 100. Floats and hex values are rewritten in any
  // case, so 3.1 at precision 2 leaves as 3.10.
  if (!(FAllowNullValue && Text().empty())) {
    switch (FSpinType) {
      case sptNormal: {
        int v = Value();
        if (ClampInt(v) != v) SetValue(v);
        break;
      }
      case sptFloat: SetFloatValue(ClampFloat(FloatValue())); break;
      case sptDate: {
        TDateTime v = DateValue();
        if (ClampDate(v) != v) SetDateValue(v);
        break;
      }
      case sptTime: {
        TDateTime v = TimeValue();
        if (ClampDate(v) != v) SetTimeValue(v);
        break;
      }
      case sptHex: SetHexValue(ClampInt(HexValue())); break;
    }
  }
  TCustomControl::DoExit();
}
