// TAdvTimePickerDropDown: the time text and its format, field stepping, in-place typing, and the
// clock in the pop-up (with the platform's time picker under it) kept in step with Time.
#include "controls/dropdown/AdvTimePickerDropDown.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/EventGuard.h"

#include <algorithm>

namespace {
String TwoDigits(int v) {
  String s = IntToStr(v);
  while (s.size() < 2) s.insert(s.begin(), u'0');
  return s;
}

String Trimmed(const String& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return s.substr(b, e - b);
}

// A part is one or two digits; an empty one reads 0.
bool PartValue(const String& part, int& value) {
  if (part.empty()) {
    value = 0;
    return true;
  }
  for (std::size_t i = 0; i < part.size(); ++i)
    if (!IsDigit(part[i])) return false;
  if (part.size() > 2) return false;
  value = StrToInt(part);
  return true;
}

void Decode(TDateTime t, int& h, int& m, int& s, int& ms) { DecodeTime(t, h, m, s, ms); }
}  // namespace

TAdvTimePickerDropDown::TAdvTimePickerDropDown() {
  // The base applied its default scheme before this class existed; the clock takes it now.
  TAdvWatch::ApplyComponentStyle(FWatchAppearance, GetComponentStyle());
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  {
    FlagScope internal(FInternalUpdate);
    UpdateEditMask();
    SetTextDirect(FormatTime(0, 0, 0));
  }
  DropDownHeader().SetVisible(false);
  DropDownFooter().SetVisible(false);
}

TAdvTimePickerDropDown::~TAdvTimePickerDropDown() {
  if (FWatch) FWatch->OnChange = nullptr;
  SetDropDownControl(nullptr);
}

void TAdvTimePickerDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  TAdvWatch::ApplyComponentStyle(FWatchAppearance, AStyle);
}

// --- text and format

String TAdvTimePickerDropDown::FormatTime(int h, int m, int s) const {
  const String sep(1, GetTimeSeparator());
  String t = TwoDigits(h) + sep + TwoDigits(m);
  if (FShowSeconds) t += sep + TwoDigits(s);
  return t;
}

void TAdvTimePickerDropDown::UpdateEditMask() {
  const String sep(1, GetTimeSeparator());
  FEditMask = u"!90" + sep + u"00" + (FShowSeconds ? sep + u"00" : String()) + u";1; ";
}

void TAdvTimePickerDropDown::WriteText(const String& Value) {
  {
    FlagScope internal(FInternalUpdate);
    if (Value.empty()) FEditMask.clear();
    else UpdateEditMask();
  }
  TAdvCustomDropDown::WriteText(Value);
}

void TAdvTimePickerDropDown::WriteOwnText(const String& text) {
  FlagScope internal(FInternalUpdate);
  WriteText(text);
}

void TAdvTimePickerDropDown::SetTime(TDateTime Value) {
  if (Value == FTime) return;
  FTime = Value;
  int h, m, s, ms;
  Decode(Value, h, m, s, ms);
  {
    // The text follows the time; it is not read back.
    FlagScope internal(FInternalUpdate);
    if (FEditMask.empty()) UpdateEditMask();
    SetTextDirect(FormatTime(h, m, s));
  }
  if (DroppedDown() && FWatch) FWatch->SetTime(Value);
  if (DroppedDown() && ShowTimePicker && FTimePicker) FTimePicker->SetTime(Value - static_cast<int>(Value));
}

void TAdvTimePickerDropDown::SetShowSeconds(bool Value) {
  if (Value == FShowSeconds) return;
  FShowSeconds = Value;
  const TDateTime t = FTime;
  {
    FlagScope internal(FInternalUpdate);
    FEditMask.clear();
    SetTextDirect(String());
  }
  UpdateEditMask();
  FTime = FTime + 1;
  SetTime(t);
}

// --- field stepping

void TAdvTimePickerDropDown::SetPart(int index, int value) {
  int p[3], ms;
  Decode(FTime, p[0], p[1], p[2], ms);
  const int limit = index == 0 ? 23 : 59;
  if (value == p[index] || value < 0 || value > limit) return;
  p[index] = value;
  SetTime(EncodeTime(p[0], p[1], p[2], ms));
  if (OnTimeChange) GuardedEvent([&] { OnTimeChange(this); });
}

void TAdvTimePickerDropDown::SetHourPart(int h) { SetPart(0, h); }
void TAdvTimePickerDropDown::SetMinutePart(int m) { SetPart(1, m); }
void TAdvTimePickerDropDown::SetSecondPart(int s) { SetPart(2, s); }

void TAdvTimePickerDropDown::StepField(TKey key, int caret, int selection) {
  const String text = Text();
  int h, m, s, ms;
  Decode(FTime, h, m, s, ms);
  const char16_t sep = GetTimeSeparator();
  const int p1 = static_cast<int>(text.find(sep)) + 1;  // 0 when there is none
  const int p2 = p1 > 0 ? static_cast<int>(text.find(sep, static_cast<std::size_t>(p1))) + 1 - p1 : 0;
  // Up lowers the field and Down raises it, wrapping round.
  const int d = key == VK_UP ? -1 : 1;
  if (caret < p1) SetHourPart((h + d + 24) % 24);
  else if (p2 > 0 && caret - p1 >= p2 && FShowSeconds) SetSecondPart((s + d + 60) % 60);
  else SetMinutePart((m + d + 60) % 60);
  SetSelStart(caret);
  SetSelLength(selection);
}

void TAdvTimePickerDropDown::KeyDown(TKey& key, TShiftState shift) {
  const TKey pressed = key;
  // The field is the one the caret was in before the edit's own handling of the key.
  const int caret = SelStart(), selection = SelLength();
  if (pressed == VK_DELETE && EditorEnabled() && !ReadOnly() && !FEditMask.empty()) {
    // A masked edit blanks the digit instead of removing it.
    BlankDigit(SelStart());
    key = 0;
    return;
  }
  TAdvCustomDropDown::KeyDown(key, shift);
  if (shift & (ssAlt | ssCtrl)) return;
  if (pressed == VK_UP || pressed == VK_DOWN) StepField(pressed, caret, selection);
}

// --- typing

bool TAdvTimePickerDropDown::OverwriteDigit(char16_t digit) {
  String text = Text();
  int pos = SelStart();
  const char16_t sep = GetTimeSeparator();
  while (pos < static_cast<int>(text.size()) && text[static_cast<std::size_t>(pos)] == sep) ++pos;
  if (pos >= static_cast<int>(text.size())) return false;
  text[static_cast<std::size_t>(pos)] = digit;
  SetModified(true);
  SetTextDirect(text);
  SetSelStart(pos + 1);
  SetSelLength(0);
  return true;
}

void TAdvTimePickerDropDown::BlankDigit(int index) {
  String text = Text();
  if (index < 0 || index >= static_cast<int>(text.size())) return;
  if (text[static_cast<std::size_t>(index)] == GetTimeSeparator()) return;
  text[static_cast<std::size_t>(index)] = u' ';
  SetModified(true);
  SetTextDirect(text);
  SetSelStart(index);
  SetSelLength(0);
}

void TAdvTimePickerDropDown::KeyPress(char16_t& key) {
  if (!EditorEnabled() || ReadOnly() || FEditMask.empty() || key == 13 || key == 27 ||
      key == 3 || key == 22 || key == 24) {
    TAdvCustomDropDown::KeyPress(key);
    return;
  }
  if (key == 8) {
    const int caret = SelStart();
    int i = caret - 1;
    while (i >= 0 && Text()[static_cast<std::size_t>(i)] == GetTimeSeparator()) --i;
    if (i >= 0) BlankDigit(i);
  } else if (IsDigit(key)) {
    OverwriteDigit(key);
  }
  // The mask takes digits only.
  key = 0;
}

bool TAdvTimePickerDropDown::ParseTypedTime(const String& raw, int& h, int& m, int& s) const {
  const String trimmed = Trimmed(raw);
  if (trimmed.size() != 5 && trimmed.size() != 8) return false;
  const char16_t sep = GetTimeSeparator();
  const std::size_t first = raw.find(sep);
  if (first == String::npos) return false;
  const String rest = Trimmed(raw.substr(first + 1));
  const std::size_t second = rest.find(sep);
  if ((second != String::npos) != FShowSeconds) return false;
  if (second != String::npos && Trimmed(rest.substr(second + 1)).find(sep) != String::npos)
    return false;
  String text = raw;
  for (char16_t& c : text)
    if (c == u' ') c = u'0';
  const std::size_t f = text.find(sep);
  const String hour = Trimmed(text.substr(0, f));
  const String after = Trimmed(text.substr(f + 1));
  const std::size_t g = after.find(sep);
  const String minute = Trimmed(FShowSeconds ? after.substr(0, g) : after);
  const String sec = FShowSeconds ? Trimmed(after.substr(g + 1)) : String();
  if (!PartValue(hour, h) || !PartValue(minute, m) || !PartValue(sec, s)) return false;
  // A time out of range ("25:00") is no time: the last one stays.
  return h <= 23 && m <= 59 && s <= 59;
}

void TAdvTimePickerDropDown::Change() {
  TAdvCustomDropDown::Change();
  if (FInternalUpdate) return;
  int h = 0, m = 0, s = 0;
  if (!ParseTypedTime(Text(), h, m, s)) return;
  FTime = EncodeTime(h, m, s, 0);
  const String formatted = FormatTime(h, m, s);
  if (formatted != Text() && m == 0 && s == 0) WriteOwnText(formatted);
}

// --- the pop-up

void TAdvTimePickerDropDown::CreateWatch() {
  if (FWatch) return;
  FPanel = std::make_unique<TCustomControl>();
  FPanel->SetBounds(0, 0, 170, 180);
  FWatch = std::make_unique<TAdvWatch>();
  FWatch->SetParent(FPanel.get());
  FWatch->SetBounds(0, 0, 170, 180);
}

void TAdvTimePickerDropDown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  CreateWatch();
  FPanel->SetBounds(0, 0, 170, 170);
  FWatch->SetBounds(0, 0, 170, 170);
  // A click outside keeps the time chosen on the clock.
  DropDownForm()->CloseCancels = false;
  FPanel->SetColor(DropDownColor);
  FWatch->SetColor(DropDownColor);
  FWatch->Appearance().Assign(FWatchAppearance);
  FWatch->Settings().Assign(FWatchSettings);
  FWatch->SetShowAMPM(ShowWatchAMPM);
  FWatch->SetShowNumbers(ShowWatchNumbers);
  FWatch->SetAnimation(Animation);
  FWatch->SetAnimationFactor(AnimationFactor);
  FWatch->OnChange = nullptr;
  // The clock opens on the text's time: none for an empty text, Time for one that is no time.
  TDateTime shown = FTime;
  int h = 0, m = 0, s = 0;
  if (Text().empty()) shown = 0;
  else if (ParseTypedTime(Text(), h, m, s)) shown = EncodeTime(h, m, s, 0);
  if (!FWatch->Settings().Auto()) FWatch->SetTime(shown);
  FOpeningTime = FTime;
  FWatch->OnChange = [this](TAdvWatch*) { WatchTimeChanged(); };
  if (ShowTimePicker) ShowPicker();
  else if (FTimePicker) FTimePicker->Hide();
  SetDropDownControl(FPanel.get());
}

void TAdvTimePickerDropDown::ShowPicker() {
  if (!FTimePicker) {
    FTimePicker = std::make_unique<TDateTimePicker>();
    FTimePicker->SetKind(dtkTime);
    FTimePicker->SetParent(FPanel.get());
  }
  TDateTimePicker& p = *FTimePicker;
  p.OnChange = nullptr;
  p.SetFormat(FShowSeconds ? u"hh:mm:ss" : u"hh:mm");
  p.SetColor(DropDownColor);
  // Along the panel's bottom, under the clock.
  p.SetBounds(0, FPanel->Height(), FPanel->Width(), p.Height());
  p.Show();
  p.SetTime(FWatch->Time() - static_cast<int>(FWatch->Time()));
  p.OnChange = [this](TDateTimePicker*) { GuardedEvent([&] { PickerTimeChanged(); }); };
  p.OnKeyDown = [this](TCustomControl*, TKey& Key, TShiftState Shift) { DropDownControlKeyDown(Key, Shift); };
  p.OnKeyUp = [this](TCustomControl*, TKey& Key, TShiftState Shift) { DropDownControlKeyUp(Key, Shift); };
  p.OnKeyPress = [this](TCustomControl*, char16_t& Key) { DropDownControlKeyPress(Key); };
  FPanel->SetBounds(0, 0, FPanel->Width(), FPanel->Height() + p.Height());
}

void TAdvTimePickerDropDown::SizeDropDown() {
  TAdvCustomDropDown::SizeDropDown();
  // A width taken from the clock holds it inside the border.
  if (DropDownWidth() > 0 || !FPanel) return;
  const TRect b = DropDownForm()->BoundsRect();
  DropDownForm()->SetBounds(b.Left, b.Top, FPanel->Width() + 2 * DropDownBorderWidth, b.Height());
}

namespace {
// Whole seconds of the day, so that times read back from a picker compare equal.
int DaySeconds(TDateTime t) {
  int h, m, s, ms;
  Decode(t, h, m, s, ms);
  return (h * 60 + m) * 60 + s;
}
}  // namespace

void TAdvTimePickerDropDown::AdjustDropDownHeight(int& AHeight) {
  TAdvCustomDropDown::AdjustDropDownHeight(AHeight);
  if (ShowTimePicker && FPanel && DropDownHeight() <= 0)
    AHeight = std::max(AHeight, FPanel->Height() + 2 * DropDownBorderWidth);
}

void TAdvTimePickerDropDown::WatchTimeChanged() {
  if (FTimePicker && ShowTimePicker && DaySeconds(FTimePicker->Time()) != DaySeconds(FWatch->Time())) {
    FTimePicker->SetTime(FWatch->Time() - static_cast<int>(FWatch->Time()));
    if (OnTimeChange) OnTimeChange(this);
  }
  SetTime(FWatch->Time());
}

void TAdvTimePickerDropDown::PickerTimeChanged() {
  if (!FTimePicker || !FWatch || FWatchSettings.Auto()) return;
  // The clock and the text follow the picker; Time follows when the pop-up closes.
  const TDateTime t = FTimePicker->Time();
  FWatch->SetTime(t);
  int h, m, s, ms;
  Decode(t, h, m, s, ms);
  if (FormatTime(h, m, s) != Text()) WriteOwnText(FormatTime(h, m, s));
}

void TAdvTimePickerDropDown::DropDownFormHidden() {
  TAdvCustomDropDown::DropDownFormHidden();
  if (FCancelling || !FWatch) return;
  SetTime(FWatch->Time());
}

void TAdvTimePickerDropDown::DoHideDropDown(bool Cancelled) {
  if (!DropDownForm() || !DropDownForm()->IsOpen()) return;
  // A hand still on its way arrives before an accepted close and stays where it is on a cancel.
  if (FWatch) FWatch->FinishAnimation(!Cancelled);
  {
    FlagScope cancelling(FCancelling);
    FCancelling = Cancelled;
    // A cancel brings back the opening text as it was, without reading a time from it.
    FlagScope internal(FInternalUpdate);
    FInternalUpdate = Cancelled;
    TAdvCustomDropDown::DoHideDropDown(Cancelled);
  }
  if (!FWatch) return;
  if (Cancelled) {
    FTime = FOpeningTime;
    FWatch->OnChange = nullptr;
    FWatch->SetTime(FOpeningTime);
  } else {
    SetTime(FWatch->Time());
  }
}

namespace {
// Page Up, Page Down, Up and Down belong to the clock unless Alt is held.
bool PassesKeyFilter(TKey key, TShiftState shift) {
  const bool clockKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
  return !clockKey || (shift & ssAlt);
}
}  // namespace

void TAdvTimePickerDropDown::DropDownFormKeyDown(TKey& Key, TShiftState Shift) {
  if (PassesKeyFilter(Key, Shift)) TAdvCustomDropDown::DropDownFormKeyDown(Key, Shift);
  if (FWatch && Key != 0 && DropDownForm()->IsOpen()) GuardedEvent([&] { FWatch->WatchKeyDown(Key); });
}

void TAdvTimePickerDropDown::DropDownFormKeyUp(TKey& Key, TShiftState Shift) {
  if (PassesKeyFilter(Key, Shift)) TAdvCustomDropDown::DropDownFormKeyUp(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyDown(TKey& Key, TShiftState Shift) {
  if (PassesKeyFilter(Key, Shift)) TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyUp(TKey& Key, TShiftState Shift) {
  if (PassesKeyFilter(Key, Shift)) TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
}
