// Typed value editing of TAdvCustomDropDown: the Text setter's formatting, value reads and
// writes, the typing filter of each kind, pasting, cutting and the formatting when the focus
// leaves.
#include "controls/dropdown/AdvDropDown.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/dropdown/DropDownDrawing.h"
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/EventGuard.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// The value with Precision decimals and the locale's decimal separator ("%.nf").
String FormatFixed(double x, int precision) {
  // The buffer fits the longest result: a double has up to 309 integer digits, plus sign, point
  // and at most 18 decimals after the clamp. A negative precision counts as 0.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(precision, 0, 18), x);
  String out = Utf8ToString(buf);
  std::replace(out.begin(), out.end(), u'.', GetDecimalSeparator());
  return out;
}

// As FormatFixed with the locale's thousand separators in the integer part ("%.nn").
String FormatNumber(double x, int precision) {
  String fixed = FormatFixed(x, precision);
  const std::size_t sign = !fixed.empty() && fixed[0] == u'-' ? 1 : 0;
  std::size_t end = fixed.find(GetDecimalSeparator());
  if (end == String::npos) end = fixed.size();
  // Works from the right, so the positions still to come don't move, and the sign offset keeps a
  // separator from following the minus. "-1234567.00" starts at 8, gets separators at 5 and 2 and
  // becomes "-1,234,567.00"; "-123.00" starts at 4 and stays as it is.
  for (std::size_t i = end; i > sign + 3; i -= 3) fixed.insert(i - 3, 1, GetThousandSeparator());
  return fixed;
}

// The general format with up to 15 significant digits ("%g").
String FormatGeneral(double x) {
  String out = FloatToStr(x);
  std::replace(out.begin(), out.end(), u'.', GetDecimalSeparator());
  return out;
}
}  // namespace

// ---- the Text setter and values

void TAdvCustomDropDown::WriteText(const String& Value) {
  // Normalises the value by kind, remembers it in FSavedText and clears the modified flag, so a
  // caller whose write counts as an edit must set the flag afterwards. An empty number becomes "0"
  // first and, as a decimal with precision 2, "0.00". "Error" skips the number formatting, which
  // would turn it into a zero.
  String v = Value;
  const bool number = FEditType == ekInteger || FEditType == ekFloat || FEditType == ekMoney ||
                      FEditType == ekHex;
  if (v.empty() && number) v = u"0";
  if (FPrecision > 0 && !v.empty() && v != u"Error") {
    if (FEditType == ekMoney) v = FormatNumber(TextToFloat(v), FPrecision);
    else if (FEditType == ekFloat) v = FormatFixed(TextToFloat(v), FPrecision);
  }
  if (FEditType == ekHex) v = AnsiUpperCase(v);
  SetText(v);
  FSavedText = v;
  SetModified(false);
}

void TAdvCustomDropDown::SetTextDirect(const String& Value) { SetText(Value); }

void TAdvCustomDropDown::SetModified(bool Value) {
  // A disabled editor or a read-only edit keeps its flags, even when the call would clear them.
  // FOwnModified is the edit's own copy, which DoExit uses to restore the state.
  if (!FEditorEnabled || ReadOnly()) return;
  TCustomEdit::SetModified(Value);
  FOwnModified = Value;
}

void TAdvCustomDropDown::SetEditType(TDropDownEditType Value) {
  if (Value == FEditType) return;
  // The new kind must be in place before the value is checked, since SetIntValue and SetFloatValue
  // switch on it. Text the kind can't hold is replaced by zero: integers take class 0, decimals
  // and money 0 or 1, hex 0 or 5.
  FEditType = Value;
  FPasswordChar = Value == ekPassword ? u'*' : char16_t(0);
  SetPasswordChar(FPasswordChar);
  const int kind = ClassifyEditText(Text());
  if (Value == ekInteger && kind != 0) SetIntValue(0);
  else if ((Value == ekFloat || Value == ekMoney) && kind > 1) SetFloatValue(0);
  else if (Value == ekHex && kind != 0 && kind != 5) SetIntValue(0);
}

void TAdvCustomDropDown::SetPrecision(int Value) {
  if (Value == FPrecision) return;
  if (FEditType != ekText && FEditType != ekFloat && FEditType != ekMoney) return;
  FPrecision = Value;
  if (ClassifyEditText(Text()) > 1) SetFloatValue(0);
  else SetFloatValue(GetFloatValue());
}

double TAdvCustomDropDown::TextToFloat(const String& Text) const {
  String t = Text;
  if (Contains(t, GetThousandSeparator())) StripThousandSeparators(Text, t);
  double v = 0;
  return TryStrToFloat(t, v) ? v : 0.0;
}

double TAdvCustomDropDown::GetFloatValue() {
  const String t = Text();
  switch (FEditType) {
    case ekText: {
      // The run-time library's value conversion: "." as decimal point.
      double v = 0;
      return TryDotTextToFloat(t, v) ? v : 0.0;
    }
    case ekInteger:
    case ekFloat:
      if (t.empty() || t == u"Error" || t == u"-") return 0;
      return TextToFloat(t);
    case ekMoney: {
      if (t.empty()) return 0;
      String s;
      StripThousandSeparators(t, s);
      if (!s.empty() && s.back() == GetDecimalSeparator()) s.pop_back();
      if (s.empty() || s == u"-") return 0;
      return TextToFloat(s);
    }
    case ekHex: return t.empty() ? 0 : HexTextToInt(t);
    default: return 0;
  }
}

void TAdvCustomDropDown::SetFloatValue(double X) {
  switch (FEditType) {
    case ekText:
    case ekFloat:
      WriteText(FPrecision < 0 ? FormatGeneral(X) : FormatFixed(X, FPrecision));
      break;
    case ekInteger:
      WriteText(FPrecision < 0 ? FormatGeneral(X) : FormatNumber(X, FPrecision));
      break;
    case ekMoney:
      // WriteText groups money only for a precision above 0, so FormatMoneyText covers the rest:
      // with precision 0, 1234567 is written as "1234567" and then becomes "1,234,567".
      WriteText(FPrecision < 0 ? FormatGeneral(X) : FormatFixed(X, FPrecision));
      FormatMoneyText();
      break;
    case ekHex:
      WriteText(IntToHex(static_cast<std::uint32_t>(static_cast<std::int32_t>(Trunc(X))), 0));
      break;
    default: break;
  }
  SetModified(true);
}

void TAdvCustomDropDown::SetIntValue(int N) {
  switch (FEditType) {
    case ekInteger:
    case ekFloat: WriteText(IntToStr(N)); break;
    case ekMoney:
      WriteText(IntToStr(N));
      FormatMoneyText();
      break;
    case ekHex: WriteText(IntToHex(static_cast<std::uint32_t>(N), 0)); break;
    default: break;
  }
  SetModified(true);
}

void TAdvCustomDropDown::SelectValue() {
  SetSelStart(0);
  SetSelLength(static_cast<int>(Text().size()));
}

void TAdvCustomDropDown::CaretAfterDecimalSeparator() {
  // CharPos counts from 1 and gives 0 for a missing separator, so its result is already the caret
  // position behind it: 3 for "12.50".
  SetSelStart(CharPos(GetDecimalSeparator(), Text()));
}

void TAdvCustomDropDown::CaretBeforeDecimalSeparator() {
  SetSelStart(std::max(0, CharPos(GetDecimalSeparator(), Text()) - 1));
}

void TAdvCustomDropDown::Change() {
  // The flag swallows a single notice and clears itself, so the regrouping in FormatMoneyText
  // isn't reported as a change of its own.
  if (FSuppressChangeOnce) {
    FSuppressChangeOnce = false;
    return;
  }
  GuardedEvent([&] { TCustomEdit::Change(); });
}

// ---- typing

bool TAdvCustomDropDown::FractionFull(const String& text, int caret) const {
  // Tells whether the caret stands in a fraction that already has FPrecision digits. With
  // precision 2 and "12.34" the separator is at 3, so carets 3 to 5 give true. At caret 2 three
  // characters follow, more than the precision, and integer digits can still be typed.
  if (FPrecision <= 0) return false;
  const int length = static_cast<int>(text.size());
  if (length - caret > FPrecision) return false;
  const int d = CharPos(GetDecimalSeparator(), text);
  if (d == 0) return false;
  return caret >= d && length - d >= FPrecision;
}

bool TAdvCustomDropDown::NearThousandSeparator(const String& text, int caret) const {
  const char16_t th = GetThousandSeparator();
  String t = text;
  if (!Contains(t, th)) return false;
  int m = static_cast<int>(t.size()), p = caret;
  for (int e; (e = CharPos(th, t)) > 0;) {
    // Takes the separators in turn, cutting the text up to each one and moving p along when the
    // caret lies behind it. A distance below 3 is too near, and a smallest distance above 3 counts
    // as misplaced too. In "1,234" caret 5 is 3 away and passes, while caret 4 is 2 away and
    // doesn't; in "1,2345" caret 6 is 4 away and doesn't pass either.
    m = std::min(m, std::abs(e - p));
    if (std::abs(e - p) < 3) return true;
    if (e < p) p -= e;
    t.erase(0, static_cast<std::size_t>(e));
  }
  return m > 3;
}

void TAdvCustomDropDown::FormatMoneyText() {
  const String text = Text();
  if (text.empty()) return;
  const int l = static_cast<int>(text.size()), k = SelStart();
  String rest = text, sign;
  if (rest[0] == u'-') {
    sign = u"-";
    rest.erase(0, 1);
  }
  const std::size_t d = rest.find(GetDecimalSeparator());
  const String fraction = d == String::npos ? String() : rest.substr(d);
  // Only the integer part is regrouped, without its sign, which was split off above. The fraction
  // goes back as typed: "1234.5" becomes "1,234.5".
  String whole = FormatNumber(static_cast<double>(Trunc(std::fabs(GetFloatValue()))), 2);
  whole.erase(std::min(whole.size(), whole.find(GetDecimalSeparator())));
  const String formatted = sign + whole + fraction;
  if (formatted != text) {
    FSuppressChangeOnce = true;
    SetText(formatted);
  }
  // The caret keeps its distance from the end of the text: "1234" with the caret at 4 becomes
  // "1,234" with the caret at 5.
  SetSelStart(k + static_cast<int>(formatted.size()) - l);
}

// The typing rule of a decimal or money kind; false swallows the key.
bool TAdvCustomDropDown::FloatKey(char16_t& key, bool money) {
  const char16_t dec = GetDecimalSeparator(), th = GetThousandSeparator();
  const String text = Text();
  const bool digit = IsDigit(key);
  if (!money) {
    if (key == u',' && dec != u',' && th != u',') return false;
    if (key == u'.' && dec != u'.' && th != u'.') return false;
    if (!(key == 8 || key == 9 || key == 13 || key == u',' || key == u'-' || key == u'.' || digit))
      return false;
    // A second decimal separator just moves the caret behind the present one, unless the selection
    // contains that one and the key replaces it. Precision 0 refuses the key without moving the
    // caret; a negative precision allows one separator.
    if (key == dec && !Contains(SelText(), dec) && (Contains(text, dec) || FPrecision == 0)) {
      if (FPrecision > 0) CaretAfterDecimalSeparator();
      return false;
    }
  } else {
    if (key == dec && (Contains(text, dec) || FPrecision == 0)) {
      if (FPrecision > 0) {
        if (!text.empty() && SelLength() == static_cast<int>(text.size())) WriteText(u"0,0");
        CaretAfterDecimalSeparator();
      }
      return false;
    }
    if (!(key == 8 || key == 9 || key == 13 || key == u'-' || digit || key == dec)) return false;
  }
  if ((key == th || key == dec) && NearThousandSeparator(text, SelStart())) return false;
  // With precision 2 and "12.34", typing 9 at caret 4 selects the "4" and gives "12.39"; at caret
  // 5 there is nothing to replace and the key is refused. With a selection, the digit replaces
  // that instead.
  if (FractionFull(text, SelStart()) && (digit || key == dec) && SelLength() == 0) {
    if (!digit || SelStart() >= static_cast<int>(text.size())) return false;
    // A full fraction: the digit replaces the one after the caret.
    SetSelLength(1);
  }
  if (SelStart() == 0 && text.empty() && key == dec) {
    // WriteText would pad this to "0.00" at precision 2, hence the direct setter. The separator is
    // now in the text, so false keeps KeyPress from inserting it again.
    SetTextDirect(String(u"0") + dec);
    SetSelStart(2);
    SetModified(true);
    return false;
  }
  return true;
}

// The typing rule of the edit's kind; false swallows the key.
bool TAdvCustomDropDown::KindAccepts(char16_t& key) {
  const bool control = key == 8 || key == 9 || key == 13;
  switch (FEditType) {
    case ekText:
    case ekPassword: SetModified(true); return true;
    case ekInteger: return key == 9 || IsDigit(key) || FCtrlDown;
    case ekFloat: return FloatKey(key, false);
    case ekMoney: return FloatKey(key, true);
    case ekUpperCase: key = AnsiUpperCase(String(1, key))[0]; return true;
    case ekLowerCase: key = AnsiLowerCase(String(1, key))[0]; return true;
    case ekMixedCase: return true;
    case ekRangeList: {
      if (!(control || IsDigit(key) || IsRangeSeparator(key))) return false;
      SetModified(true);
      if (!IsRangeSeparator(key)) return true;
      const String& t = Text();
      const int at = SelStart();
      // A separator can't come first, and neither character beside the caret may be a separator
      // already.
      if (at == 0) return false;
      if (IsRangeSeparator(t[static_cast<std::size_t>(at - 1)])) return false;
      if (at < static_cast<int>(t.size()) && IsRangeSeparator(t[static_cast<std::size_t>(at)])) return false;
      return true;
    }
    case ekHex:
      if (!(control || key == u'-' || HexDigitValue(key) >= 0)) return false;
      SetModified(true);
      return true;
    case ekAlphaNumeric: {
      const bool letter = (key >= u'A' && key <= u'Z') || (key >= u'a' && key <= u'z');
      if (!(control || IsDigit(key) || letter)) return false;
      SetModified(true);
      return true;
    }
    case ekAllowedChars:
      // No characters are allowed in this system: only deleting goes on.
      return key == 8;
  }
  return true;
}

void TAdvCustomDropDown::KeyPress(char16_t& key) {
  if (!FEditorEnabled) {
    key = 0;
    return;
  }
  const String before = Text();
  const bool allSelected = !before.empty() && SelLength() == static_cast<int>(before.size());
  // Typing over the whole value reports no change for that keystroke.
  if (allSelected) FSuppressChangeOnce = true;
  // Clears the flag on every way out of the method, so an unused suppression can't swallow the
  // notice of a later change.
  struct ResetSuppress {
    bool& flag;
    ~ResetSuppress() { flag = false; }
  } reset{FSuppressChangeOnce};
  if (key == 13) {
    if (!FCtrlDown && OnKeyPress) GuardedEvent([&] { OnKeyPress(this, key); });
    key = 0;
    return;
  }
  if (key == 27) {
    // Esc acted on key-down (closing the pop-up, or selecting the value); its character
    // changes nothing.
    if (FEditType == ekPassword) TCustomEdit::KeyPress(key);
    key = 0;
    return;
  }
  // Ctrl+C, Ctrl+V and Ctrl+X arrive as the characters 3, 22 and 24 and must bypass the typing
  // filter, where kinds such as hex would refuse them.
  if (FCtrlDown && (key == 3 || key == 22 || key == 24)) {
    TCustomEdit::KeyPress(key);
    return;
  }
  if (key == 8) {
    // Backspace bypasses KindAccepts, whose integer rule would refuse it without Ctrl. Money isn't
    // regrouped after a deletion.
    TCustomEdit::KeyPress(key);
    // The deletion's own notice was swallowed above: report the emptied value once.
    if (allSelected && Text().empty()) {
      FSuppressChangeOnce = false;
      Change();
    }
  } else if (key == 10 && FCtrlDown) {
    key = 0;
    return;
  } else if (key == u'-' && (FEditType == ekInteger || FEditType == ekFloat || FEditType == ekMoney)) {
    key = 0;
    return;
  } else if (!KindAccepts(key)) {
    key = 0;
    return;
  } else {
    // Taken before the base inserts the character, because the caret is set again after the
    // mixed-case rewrite; one further on is right behind the new character.
    const int caret = SelStart();
    TCustomEdit::KeyPress(key);
    if (FEditType == ekMixedCase) {
      SetTextDirect(ToMixedCase(Text()));
      SetSelStart(caret + 1);
    } else if (FEditType == ekMoney && !Text().empty() && Text() != u"-" &&
               key != GetDecimalSeparator()) {
      FormatMoneyText();
    }
  }
  // Carries a flag set by the base during the keystroke over to FOwnModified.
  if (Modified()) SetModified(true);
}

// ---- clipboard

void TAdvCustomDropDown::PasteFromClipboard() {
  if (ReadOnly() || !ClipboardHasText()) return;
  const String t = ClipboardText();
  const String text = Text();
  const int start = SelStart(), length = SelLength();
  String v = text;
  v.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), t);
  const int selStart = length > 0 ? start : start + static_cast<int>(t.size());
  const int selLength = length > 0 ? static_cast<int>(t.size()) : 0;
  // Selected characters don't count, as they are replaced: with a limit of 10, 8 characters
  // present and 3 of them selected, 5 can be pasted but 6 can't.
  if (MaxLength() > 0 &&
      static_cast<int>(t.size() + text.size()) - length > MaxLength())
    return;
  const bool minus = Contains(v, u'-');
  switch (FEditType) {
    case ekText:
    case ekPassword: WriteText(v); break;
    case ekInteger:
      if (ClassifyEditText(v) == 0 && !minus) {
        WriteText(v);
        SetModified(true);
      }
      break;
    case ekFloat:
    case ekMoney:
      if (ClassifyEditText(v) <= 1 && !(FPrecision == 0 && Contains(t, GetDecimalSeparator())) &&
          !minus) {
        WriteText(v);
        // Reading the value back and writing it again also groups money at precision 0, where
        // WriteText alone would leave "1234" as it is.
        SetFloatValue(GetFloatValue());
        SetModified(true);
      }
      break;
    case ekUpperCase: WriteText(AnsiUpperCase(v)); break;
    case ekLowerCase: WriteText(AnsiLowerCase(v)); break;
    case ekMixedCase: WriteText(ToMixedCase(v)); break;
    case ekAlphaNumeric:
      if (std::all_of(v.begin(), v.end(), [](char16_t c) {
            return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
          })) {
        WriteText(v);
        SetModified(true);
      }
      break;
    case ekAllowedChars:
      if (v.empty()) WriteText(v);
      break;
    case ekRangeList:
    case ekHex: break;
  }
  // Grouping may have shifted the characters, so the positions computed above no longer fit a
  // longer money value.
  if (FEditType == ekMoney && Text().size() > 3) {
    SelectValue();
  } else {
    SetSelStart(selStart);
    SetSelLength(selLength);
  }
  // The range test depends on the order in which TDropDownEditType declares its kinds. The flag
  // has to be set this late because WriteText clears it.
  if (FEditType == ekText || (FEditType >= ekUpperCase && FEditType <= ekPassword)) SetModified(true);
}

void TAdvCustomDropDown::CutToClipboard() {
  if (!FEditorEnabled || ReadOnly()) return;
  FCutInProgress = true;
  TCustomEdit::CutToClipboard();
  FCutInProgress = false;
}

// ---- focus

void TAdvCustomDropDown::DoExit() {
  if (FPrecision > 0 && (FEditType == ekFloat || FEditType == ekMoney)) {
    // SetFloatValue marks the edit as modified, but padding "12.5" to "12.50" on leaving is no
    // change by the user, so the earlier state is put back.
    const bool modified = FOwnModified;
    SetFloatValue(GetFloatValue());
    SetModified(modified);
  } else if (Text().empty() && FEditType == ekInteger) {
    WriteText(u"0");
  } else if (Text().empty() && (FEditType == ekFloat || FEditType == ekMoney)) {
    SetFloatValue(0);
  }
  TCustomEdit::DoExit();
}
