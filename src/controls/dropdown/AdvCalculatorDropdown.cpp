// TAdvCalculatorDropdown: buttons, typed operator keys and the left-to-right arithmetic.
#include "controls/dropdown/AdvCalculatorDropdown.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/EventGuard.h"

#include <cmath>
#include <cstdio>

namespace {
// Evaluates a running calculation whose right operand is the edit's own text, while the left
// operand sits in FAccumulator and the operator in FPendingOperation. Panel clicks arrive in
// HandleButtonClick, keys typed in the pop-up in HandlePopupKey, and keys typed in the edit in
// KeyPress; all three end in the same StartOperation, EqualsOperation and PercentOperation.
// FNewNumber links them: once a result is shown, the next digit starts a fresh number instead of
// extending it. DoBeforeDropDown has to run before the panel is used, since it creates the panel
// and resets the entry state.
const String kError = u"Error";

// printf's form of X (e.g. "%g"), with the locale's decimal separator.
String FormatC(const char* format, long double x) {
  // The format has no long double modifier, so x is narrowed to double to match it.
  char buf[64];
  std::snprintf(buf, sizeof buf, format, static_cast<double>(x));
  String s;
  for (const char* p = buf; *p; ++p) s += *p == '.' ? GetDecimalSeparator() : char16_t(*p);
  return s;
}

}  // namespace

TAdvCalculatorDropdown::TAdvCalculatorDropdown() {
  // The base constructor's preset did not reach the override.
  CopyButtonColors(GetComponentStyle());
  DropDownColor = clWhite;
  // The same 230 as the panel's width in CreateButtonPanel; change both together.
  SetDropDownWidth(230);
  DropDownHeader().SetVisible(false);
  DropDownFooter().SetVisible(false);
  SetEditType(ekFloat);
  SetPrecision(2);
}

TAdvCalculatorDropdown::~TAdvCalculatorDropdown() {
  // The click handler captures this, and the base destructor runs after FButtonPanel is gone, so
  // both links are cut while the panel still exists.
  if (FButtonPanel) {
    FButtonPanel->OnButtonClick = nullptr;
    SetDropDownControl(nullptr);
  }
}

void TAdvCalculatorDropdown::SetComponentStyle(TZarnicStyle AStyle) {
  // The base goes first because CopyButtonColors reads the bar button colours that the preset has
  // just set.
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  CopyButtonColors(AStyle);
}

void TAdvCalculatorDropdown::CopyButtonColors(TZarnicStyle AStyle) {
  const TAdvButtonAppearance& b = ButtonAppearance();
  TButtonAppearance& c = FCalcButtonAppearance;
  c.BorderColor = b.BorderColor, c.BorderColorHot = b.BorderColorHot;
  c.BorderColorDown = b.BorderColorDown;
  c.Color = b.Color, c.ColorTo = b.ColorTo, c.ColorDown = b.ColorDown;
  c.ColorDownTo = b.ColorDownTo, c.ColorHot = b.ColorHot, c.ColorHotTo = b.ColorHotTo;
  c.BorderColorDisabled = b.BorderColorDisabled;
  c.ColorExtra[0] = b.ColorHotTo, c.ColorExtra[1] = b.ColorDisabled;
  c.ColorExtra[2] = c.ColorExtra[3] = b.ColorDisabledTo;
  // A range test on the enum: the Office 2010 styles must stay adjacent, with Blue first and Black
  // last.
  const bool office2010 = AStyle >= tsOffice2010Blue && AStyle <= tsOffice2010Black;
  c.GlowColorHot = office2010 ? b.ColorHot : b.ColorDownTo;
  c.GlowColorDown = office2010 ? b.ColorHot : 0xD5C244;
  // The fields are assigned directly, so one Changed() follows the last of them.
  c.Changed();
}

void TAdvCalculatorDropdown::SetShowThousandSeparator(bool value) {
  if (value == FShowThousandSeparator) return;
  FShowThousandSeparator = value;
  SetEditType(value ? ekMoney : ekFloat);
  SetFloatValue(GetFloatValue());
}

void TAdvCalculatorDropdown::CreateButtonPanel() {
  // The panel is built at the first opening and reused by later ones.
  if (FButtonPanel) return;
  FButtonPanel = std::make_unique<TCustomButtonPanel>();
  FButtonPanel->DropDown = this;
  FButtonPanel->SetBounds(0, 0, 230, 150);
  FButtonPanel->CreateDefaultButtons();
  SetDropDownControl(FButtonPanel.get());
  FButtonPanel->OnButtonClick = [this](TCustomButtonPanel* p, int i) {
    GuardedEvent([&] { HandleButtonClick(p, i); });
  };
}

void TAdvCalculatorDropdown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  CreateButtonPanel();
  DropDownForm()->CloseCancels = false;
  FButtonPanel->SetAppearance(FCalcButtonAppearance);
  FButtonPanel->SetColor(DropDownColor);
  FButtonPanel->LayoutButtons();
  // The first digit replaces the value the edit already holds, while an operator pressed first
  // takes that value as its left operand.
  FNewNumber = true;
  FDecimalDivisor = 0;
  FKeypadActive = false;
}

void TAdvCalculatorDropdown::DoHideDropDown(bool Cancelled) {
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
}

void TAdvCalculatorDropdown::DropDownFormHidden() { TAdvCustomDropDown::DropDownFormHidden(); }

long double TAdvCalculatorDropdown::ParsedText() const {
  return static_cast<long double>(TextToFloat(ReadText()));
}

bool TAdvCalculatorDropdown::TextFull() const {
  // A MaxLength of 0 means no limit. Sign and separators count towards the length as well as
  // digits.
  return MaxLength() > 0 && static_cast<int>(ReadText().size()) >= MaxLength();
}

// FMemory is left alone, so a stored number survives clearing.
void TAdvCalculatorDropdown::ClearAll() {
  WriteText(u"0");
  FAccumulator = 0;
  FPendingOperation = -1;
}

void TAdvCalculatorDropdown::HandleButtonClick(TCustomButtonPanel* Panel, int Index) {
  if (!Panel || Index < 0 || Index >= Panel->Buttons().Count()) return;
  BeforeCalculatorInput();
  const int tag = Panel->Buttons().Items(Index).Tag;
  // An operator, sign change, clear, equals or percent ends the entry of decimals; the next digit
  // is a whole one again.
  if ((tag >= 10 && tag <= 14) || (tag >= 16 && tag <= 18)) FDecimalDivisor = 0;
  // A full display blocks digits, the sign and the decimal separator, but operators and functions
  // still work.
  if (tag >= 0 && tag <= 15 && tag != 10 && tag != 11 && tag != 12 && tag != 13 && TextFull())
    return;
  if (tag >= 0 && tag <= 9) {
    const double value = GetFloatValue();
    // A lone 0 is replaced, not extended, unless a decimal separator was just pressed: then
    // FDecimalDivisor is 10 and the 0 must stay as the whole part.
    if ((value == 0 && FDecimalDivisor == 0) || FNewNumber) {
      WriteText(String(1, char16_t(u'0' + tag)));
      FNewNumber = false;
    } else {
      double v = value;
      if (FDecimalDivisor > 0) {
        // The divisor is the weight of the next decimal digit. After 12 and the separator it is
        // 10, so 5 gives 12 + 5/10 = 12.5 and the divisor becomes 100 for the digit after it.
        v += double(tag) / FDecimalDivisor;
        FDecimalDivisor *= 10;
      } else {
        v = v * 10 + tag;
      }
      SetFloatValue(v);
    }
  } else {
    switch (tag) {
      case 10: StartOperation(0); break;
      case 11: StartOperation(2); break;
      case 12: StartOperation(1); break;
      case 13: StartOperation(3); break;
      case 14: {
        const String t = ReadText();
        WriteText(Contains(t, u'-') ? t.substr(1) : u"-" + t);
        break;
      }
      case 15: {
        const String t = ReadText();
        if (!Contains(t, GetDecimalSeparator())) WriteText(t + GetDecimalSeparator());
        FDecimalDivisor = 10;
        // After a result, the separator begins a new number at 0; the divisor already set to 10
        // makes a following 5 read as 0.5.
        if (FNewNumber) WriteText(u"0");
        FNewNumber = false;
        break;
      }
      case 16:
      case 30:
      case 32: ClearAll(); break;
      case 17: EqualsOperation(); break;
      case 18: PercentOperation(); break;
      case 31:
        // Removes the last character of the value, so 123 becomes 12. It does nothing while an
        // operation is pending.
        if (FPendingOperation == -1) {
          String t = FormatC("%.15g", GetFloatValue());
          if (!t.empty()) t.pop_back();
          WriteText(t);
        }
        break;
      case 33: FMemory = 0; break;
      case 34: SetFloatValue(static_cast<double>(FMemory)); break;
      case 35: FMemory = ParsedText(); break;
      case 36: FMemory += ParsedText(); break;
      case 37: {
        const double v = GetFloatValue();
        if (v >= 0) SetFloatValue(std::sqrt(v));
        else WriteText(kError);
        break;
      }
      case 38: {
        const double v = GetFloatValue();
        if (v != 0) SetFloatValue(1 / v);
        else WriteText(kError);
        break;
      }
      // An unknown tag leaves without marking the edit as modified.
      default: return;
    }
  }
  SetModified(true);
}

void TAdvCalculatorDropdown::StartOperation(int Operation) {
  // The earlier operation is settled before the new one is stored, which gives the left-to-right
  // order. For 2 + 3 * 4 =, the * first makes the accumulator 5, and = then yields 20.
  ApplyPendingOperation();
  FPendingOperation = Operation;
}

void TAdvCalculatorDropdown::ApplyPendingOperation() {
  if (ReadText().empty() || ReadText() == kError) WriteText(u"0");
  const long double x = ParsedText();
  switch (FPendingOperation) {
    case 0: FAccumulator += x; break;
    case 1: FAccumulator *= x; break;
    case 2: FAccumulator -= x; break;
    case 3:
      if (x == 0) {
        FAccumulator = 0;
        WriteText(kError);
        // Returns before SetFloatValue below, which would overwrite the error text with a number.
        return;
      }
      FAccumulator /= x;
      break;
    // With nothing pending, the display simply becomes the left operand.
    default: FAccumulator = x; break;
  }
  // An overflow leaves 0 on the display.
  if (!std::isfinite(FAccumulator)) FAccumulator = 0;
  SetFloatValue(static_cast<double>(FAccumulator));
  FNewNumber = true;
}

void TAdvCalculatorDropdown::EqualsOperation() {
  ApplyPendingOperation();
  if (ReadText().empty()) WriteText(u"0");
  FPendingOperation = -1;
  // Takes the result back from the display, so the accumulator matches what is shown. An error
  // keeps the accumulator as it was.
  if (ReadText() != kError) FAccumulator = ParsedText();
}

void TAdvCalculatorDropdown::PercentOperation() {
  if (ReadText().empty() || ReadText() == kError) WriteText(u"0");
  const long double x = ParsedText();
  // The percentage is taken of the accumulator and the pending operation stays: 200 + 10 % shows
  // 20, and = then gives 220. With an accumulator of 0 the result is 0.
  WriteText(FormatC("%g", FAccumulator * x / 100));
}

void TAdvCalculatorDropdown::KeyPress(char16_t& key) {
  const bool closed =
      FKeypadActive || (DropDownForm() && FButtonPanel && !DropDownForm()->IsOpen());
  if (closed) {
    switch (key) {
      case 13:
      case u'=': EqualsOperation(); break;
      case u'%': PercentOperation(); break;
      case u'*': StartOperation(1); break;
      case u'+': StartOperation(0); break;
      case u'-': StartOperation(2); break;
      case u'/': StartOperation(3); break;
      case u'C':
      case u'c':
        WriteText(u"0");
        FNewNumber = true;
        // The accumulator may keep its old value here: with nothing pending, the next operation
        // overwrites it.
        FPendingOperation = -1;
        break;
      default: break;
    }
  }
  const char16_t dec = GetDecimalSeparator();
  const bool digit = IsUnicodeNumber(key);
  // Enter, =, C and the other characters handled above end here with key cleared, so they don't
  // land in the text.
  if (!digit && key != dec && key != 8 && key != u'-') {
    key = 0;
    return;
  }
  // A digit typed over a lone 0 or a finished result replaces it, and the caret goes behind it for
  // the next one.
  if (digit && (ReadText() == u"0" || FNewNumber)) {
    WriteText(String(1, key));
    SetSelStart(1);
    FNewNumber = false;
    key = 0;
    return;
  }
  // Deleting the last remaining character leaves 0 instead of an empty display.
  if (key == 8 && ReadText().size() == 1) {
    WriteText(u"0");
    SetSelStart(1);
    key = 0;
    return;
  }
  if (key == GetThousandSeparator() || (key == dec && Contains(ReadText(), dec))) {
    key = 0;
    return;
  }
  TAdvCustomDropDown::KeyPress(key);
}

void TAdvCalculatorDropdown::KeyDown(TKey& key, TShiftState shift) {
  // Kept because the base receives key by reference and can change it.
  const TKey pressed = key;
  TAdvCustomDropDown::KeyDown(key, shift);
  if (pressed == VK_DELETE && (ReadText().empty() || ReadText() == kError)) WriteText(u"0");
}

void TAdvCalculatorDropdown::DropDownFormKeyPress(char16_t& Key) {
  const char16_t typed = Key;
  // DropDownFormKeyDown has already removed the character and set this flag; one Backspace
  // character is dropped per flag.
  if (typed == 8 && FSkipBackspaceChar) {
    FSkipBackspaceChar = false;
    Key = 0;
    return;
  }
  TAdvCustomDropDown::DropDownFormKeyPress(Key);
  HandlePopupKey(typed);
}

void TAdvCalculatorDropdown::HandlePopupKey(char16_t Key) {
  BeforeCalculatorInput();
  const char16_t dec = GetDecimalSeparator();
  if (Key == dec && !Contains(ReadText(), dec)) WriteText(ReadText() + dec);
  // For a digit this method writes no text; it only ends the new-number state.
  const bool digit = IsUnicodeNumber(Key);
  if (digit && TextFull()) return;
  switch (Key) {
    case 13:
      // Enter acts at key-down; a character that still arrives while open does the same.
      if (DroppedDown()) {
        EqualsOperation();
        DoHideDropDown(false);
      }
      break;
    case 27: DoHideDropDown(true); break;
    case u'&':
      // Relies on FAltDown from the key-down that came before this character.
      if (FAltDown) DoHideDropDown(true);
      break;
    case u'%': PercentOperation(); break;
    case u'*': StartOperation(1); break;
    case u'+': StartOperation(0); break;
    case u'-': StartOperation(2); break;
    case u'/': StartOperation(3); break;
    case u'=': EqualsOperation(); break;
    case u'C':
    case u'c':
      ClearAll();
      FNewNumber = true;
      break;
    default:
      if (digit && (ReadText() == u"0" || FNewNumber)) FNewNumber = false;
      break;
  }
}

void TAdvCalculatorDropdown::DropDownFormKeyDown(TKey& Key, TShiftState Shift) {
  constexpr TKey VK_F4 = VK_F1 + 3;
  FAltDown = Shift & ssAlt;
  if (Key == VK_RETURN) {
    // The base would close first; the result is shown before the pop-up closes accepted.
    BeforeCalculatorInput();
    EqualsOperation();
    DoHideDropDown(false);
    Key = 0;
    return;
  }
  const TKey pressed = Key;
  TAdvCustomDropDown::DropDownFormKeyDown(Key, Shift);
  // Tab and F4 accept the display as it stands, without evaluating a pending operation.
  if (pressed == VK_TAB || pressed == VK_F4) {
    DoHideDropDown(false);
  } else if (pressed == VK_BACK) {
    // The key's character, which would delete a second one, is dropped.
    FSkipBackspaceChar = true;
    String t = ReadText();
    if (!t.empty()) t.pop_back();
    WriteText(t.empty() || t == kError ? u"0" : t);
  }
}
