// The edit mask: its slots, the text laid into them, and typing that fills them.
#include "controls/grid/editors/GridMaskEdit.h"

#include "controls/grid/support/GridCommon_p.h"
#include "platform/windows/Beep.h"

namespace {
// Turns a mask into a list of slots, literal or input, and keeps the edit's text aligned with
// them, one character per slot. SetEditMask builds the slots, SetMaskedText lays a value into them
// and MaskedValue reads it back. Typing, Backspace and Delete overwrite or blank a single slot in
// place, so the length stays the same. Without slots the control works as a plain edit.
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80; }
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
}  // namespace

void TGridMaskEdit::SetEditMask(const String& Mask) {
  // Read through the old slots, keep flag and blank, so this has to come before they are reset.
  const String value = FSlots.empty() ? Text() : MaskedValue();
  FMask = Mask;
  FSlots.clear();
  FKeepLiterals = true;
  FBlank = u'_';
  // The last two ";"-separated parts, when present, are the keep flag and the blank.
  String pattern = Mask;
  const std::size_t last = Mask.rfind(u';');
  if (last != String::npos && last > 0) {
    // The mask 00/00;0;_ splits at 5 and 7 into the pattern 00/00, the keep flag off and the blank
    // _. With a single semicolon the whole mask stays the pattern.
    const std::size_t first = Mask.rfind(u';', last - 1);
    if (first != String::npos) {
      pattern = Mask.substr(0, first);
      FKeepLiterals = Mask.substr(first + 1, last - first - 1) != u"0";
      if (last + 1 < Mask.size()) FBlank = Mask[last + 1];
    }
  }
  int caseMode = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'!') continue;
    if (c == u'<' && i + 1 < pattern.size() && pattern[i + 1] == u'>') {
      caseMode = 0;
      ++i;
    } else if (c == u'>' || c == u'<') {
      caseMode = c == u'>' ? 1 : -1;
    } else if (c == u'\\' && i + 1 < pattern.size()) {
      FSlots.push_back({pattern[++i], 0, 0});
    } else if (String(u"09#LlAaCc").find(c) != String::npos) {
      FSlots.push_back({0, c, caseMode});
    } else {
      FSlots.push_back({c, 0, 0});
    }
  }
  SetMaskedText(value);
}

// C is changed in place to the slot's case, so callers store C afterwards: b in an L slot after >
// comes back as B.
bool TGridMaskEdit::Accepts(const TSlot& Slot, char16_t& C) const {
  bool ok = false;
  switch (Slot.Kind) {
    case u'0': case u'9': ok = IsDigit(C); break;
    case u'#': ok = IsDigit(C) || C == u'+' || C == u'-'; break;
    case u'L': case u'l': ok = IsLetter(C); break;
    case u'A': case u'a': ok = IsLetter(C) || IsDigit(C); break;
    default: ok = C >= u' '; break;
  }
  if (ok && Slot.Case == 1) C = Upper(C);
  if (ok && Slot.Case == -1) C = Lower(C);
  return ok;
}

void TGridMaskEdit::SetMaskedText(const String& Value) {
  if (FSlots.empty()) {
    SetText(Value);
    return;
  }
  String shown;
  std::size_t next = 0;
  for (std::size_t i = 0; i < FSlots.size(); ++i) {
    const TSlot& s = FSlots[i];
    if (s.Literal) {
      shown += s.Literal;
      // With literals kept, the value has a character at this place too, skipped whatever it is.
      // So 12/34 with the flag and 1234 without it both show as 12/34.
      if (FKeepLiterals && next < Value.size()) ++next;
      continue;
    }
    char16_t c = next < Value.size() ? Value[next++] : FBlank;
    // A refused character still uses up its slot, so later ones keep their places: 1x34 in 00/00
    // without kept literals shows 1_/34.
    if (c != FBlank && !Accepts(s, c)) c = FBlank;
    shown += c;
  }
  SetText(shown);
  SetSelStart(InputAt(0, true) < 0 ? 0 : InputAt(0, true));
}

String TGridMaskEdit::MaskedValue() const {
  if (FSlots.empty()) return Text();
  String value;
  for (std::size_t i = 0; i < FSlots.size() && i < Text().size(); ++i) {
    if (FSlots[i].Literal && !FKeepLiterals) continue;
    const char16_t c = Text()[i];
    value += !FSlots[i].Literal && c == FBlank ? u' ' : c;
  }
  return value;
}

// Forward may return At itself, backward starts one before it. In 00/00, 2 forward gives 3 and 3
// backward gives 1; -1 means no input slot that way.
int TGridMaskEdit::InputAt(int At, bool Forward) const {
  const int n = static_cast<int>(FSlots.size());
  for (int i = Forward ? At : At - 1; i >= 0 && i < n; i += Forward ? 1 : -1)
    if (!FSlots[static_cast<std::size_t>(i)].Literal) return i;
  return -1;
}

void TGridMaskEdit::BlankInputAt(bool Forward) {
  const int at = InputAt(SelStart(), Forward);
  if (at < 0) return;
  String t = Text();
  t[static_cast<std::size_t>(at)] = FBlank;
  StoreText(t);
  SetSelStart(at);
  Change();
}

void TGridMaskEdit::KeyDown(TKey& key, TShiftState shift) {
  if (!FSlots.empty() && key == VK_DELETE && !ReadOnly()) {
    BlankInputAt(true);
    key = 0;
    return;
  }
  TControlEdit::KeyDown(key, shift);
}

void TGridMaskEdit::KeyPress(char16_t& key) {
  // Return, Tab and Escape go on to TControlEdit even with a mask, since Return and Tab reach the
  // grid from there.
  if (FSlots.empty() || ReadOnly() || key == u'\r' || key == 27 || (key < u' ' && key != 8)) {
    TControlEdit::KeyPress(key);
    return;
  }
  if (key == 8) {
    BlankInputAt(false);
    key = 0;
    return;
  }
  String t = Text();
  const int at = InputAt(SelStart(), true);
  char16_t c = key;
  key = 0;
  if (at < 0 || !Accepts(FSlots[static_cast<std::size_t>(at)], c)) {
    MessageBeep();
    return;
  }
  t[static_cast<std::size_t>(at)] = c;
  StoreText(t);
  const int after = InputAt(at + 1, true);
  SetSelStart(after < 0 ? static_cast<int>(t.size()) : after);
  Change();
}
