// TAdvDateTimePicker: kinds, the time part, values, automatic advance and the label.
#include "controls/grid/editors/AdvDateTimePicker.h"

#include "platform/windows/ThemeParts.h"

#include <algorithm>
#include <cmath>

namespace {
// A date before day zero has a negative fraction that still counts forward in time, so the sign is
// dropped: -1.25 gives 0.25, six o'clock.
TDateTime TimeOf(TDateTime v) { return std::fabs(v - std::trunc(v)); }

// Hour, minute and second of v, milliseconds dropped.
TDateTime WholeSeconds(TDateTime v) {
  int h, n, s, ms;
  DecodeTime(v, h, n, s, ms);
  return EncodeTime(h, n, s, 0);
}
}  // namespace

// FKind already starts as dkDateTime, yet no time part exists after construction. It is made by
// CreateWnd or by the first SetDateTime.
TAdvDateTimePicker::TAdvDateTimePicker() {
  FBorderStyle = 1;
  SetCtl3D(true);
  SetWidth(186);
}

TAdvDateTimePicker::~TAdvDateTimePicker() {
  // The label is a child of this control's parent, not of the control, so it is taken out of there
  // before the member frees it.
  if (FLabel) FLabel->SetParent(static_cast<TCustomControl*>(nullptr));
}

void TAdvDateTimePicker::SetKind(TAdvDateTimeKind value) {
  if (FKind == value) return;
  FKind = value;
  // The platform control knows only dates and times. dkDateTime is therefore a platform date
  // picker with the time part laid over it.
  TDateTimePicker::SetKind(value == dkTime ? dtkTime : dtkDate);
  if (value == dkDateTime) CreateTimePart();
  // On leaving dkDateTime this call also destroys the time part.
  UpdateTimePart();
}

void TAdvDateTimePicker::CreateWnd() {
  TCustomDateTimePicker::CreateWnd();
  // The platform kind and the time part follow the new window.
  const TAdvDateTimeKind k = FKind;
  // SetKind returns at once for an unchanged kind. Setting the field to dkDate first makes it do
  // its work again for dkTime and dkDateTime.
  FKind = dkDate;
  SetKind(k);
  if (FLabel) PlaceLabel();
}

void TAdvDateTimePicker::CreateTimePart() {
  if (FTimePart || FKind != dkDateTime) return;
  FTimePart = std::make_unique<TCustomDateTimePicker>();
  TCustomDateTimePicker& t = *FTimePart;
  t.SetParent(this);
  t.SetBounds(0, 0, 90, 17);
  // It stays hidden until UpdateTimePart has given it a format, font and place.
  t.Hide();
  t.SetEnabled(Enabled());
  t.SetKind(dtkTime);
  t.SetCtl3D(false);
  // The events are passed on through this control, so handlers see the picker as the sender and
  // need not know of the time part.
  t.OnChange = [this](TDateTimePicker*) { DoChange(); };
  t.OnClick = [this](TCustomControl*) {
    if (OnClick) OnClick(this);
  };
  t.OnKeyPress = [this](TCustomControl*, char16_t& key) { TimePartKeyPress(key); };
  t.OnKeyDown = [this](TCustomControl*, TKey& key, TShiftState shift) { KeyDown(key, shift); };
}

void TAdvDateTimePicker::UpdateTimePart() {
  if (!FTimePart) return;
  TCustomDateTimePicker& t = *FTimePart;
  t.SetColor(Color());
  t.SetEnabled(Enabled() && (Checked() || !ShowCheckbox()));
  const bool visible = FKind == dkDateTime;
  t.SetVisible(visible);
  const TDateTime value = TDateTimePicker::DateTime();
  // The time part takes over the picker's day and keeps its own time: a picker at 45000.25 and a
  // time part at 45000.75 or 44999.75 both give 45000.75.
  t.TDateTimePicker::SetDateTime(std::trunc(value) + TimeOf(t.DateTime()));
  t.SetFormat(FTimeFormat);
  t.Font().Assign(Font());
  // Any kind but dkDateTime drops the time part here, together with the time it held.
  if (!visible) {
    FTimePart.reset();
    return;
  }
  // The time part sits left of the drop button, as wide as its text needs.
  t.Canvas().Font().Assign(Font());
  // For a text 60 pixels wide w is 91. In a picker 186 wide the time part then starts at 186 - 91
  // - 34 = 61 with visual styles and at 74 without.
  const int w = t.Canvas().TextWidth(t.Text().substr(0, 255)) + 31;
  const int W = Width(), H = Height();
  if (VisualStylesActive()) t.SetBounds(W - w - 34, 1, w, H - 2);
  else t.SetBounds(W - w - 21, 2, w, H - 4);
}

// The base control holds the day and the time part the time on screen, so they are joined at each
// read. Reading the base value directly can give an older time.
TDateTime TAdvDateTimePicker::GetDateTime() {
  if (FTimePart) TDateTimePicker::SetTime(FTimePart->Time());
  return TDateTimePicker::DateTime();
}

void TAdvDateTimePicker::SetDateTime(TDateTime value) {
  const TDateTime time = WholeSeconds(value);
  const TDateTime day = std::trunc(value);
  // A value of 0.5 has no day, so the base control gets noon of today.
  TDateTimePicker::SetDateTime(day != 0 ? day + time : ::Date() + time);
  CreateTimePart();
  if (FTimePart) FTimePart->TDateTimePicker::SetDateTime(day + time);
}

void TAdvDateTimePicker::SetDate(TDateTime value) {
  // Going through GetDateTime keeps a time the user has changed in the time part.
  SetDateTime(std::trunc(value) + WholeSeconds(GetDateTime()));
}

TDateTime TAdvDateTimePicker::GetTime() const {
  if (FKind == dkDateTime && FTimePart) return FTimePart->Time();
  return TDateTimePicker::Time();
}

void TAdvDateTimePicker::SetTime(TDateTime value) {
  TDateTimePicker::SetTime(value);
  if (FTimePart) FTimePart->SetTime(value);
  UpdateTimePart();
}

void TAdvDateTimePicker::SetTimeFormat(const String& value) {
  if (FTimePart) FTimePart->SetFormat(value);
  if (FKind == dkTime) SetFormat(value);
  // The format must be stored before UpdateTimePart, which applies FTimeFormat and measures the
  // resulting text.
  FTimeFormat = value;
  UpdateTimePart();
}

void TAdvDateTimePicker::SetAutoTab(bool value) {
  TCustomDateTimePicker::SetAutoTab(value);
  if (FTimePart) FTimePart->SetAutoTab(value);
}

void TAdvDateTimePicker::SetBorderStyle(int value) {
  TCustomDateTimePicker::SetBorderStyle(value);
  UpdateTimePart();
}

void TAdvDateTimePicker::KeyPress(char16_t& key) {
  // The date before the digit is taken in is remembered here; ShiftFocus compares against it to
  // learn which field the typing changed. It has to happen before the base class handles the key.
  if (key >= u'0' && key <= u'9' && FAutoTab) DecodeDate(GetDateTime(), FYear, FMonth, FDay);
  TCustomDateTimePicker::KeyPress(key);
}

void TAdvDateTimePicker::ShiftFocus() {
  if (FKind == dkTime) {
    TCustomDateTimePicker::ShiftFocus();
    return;
  }
  int y, m, d;
  DecodeDate(GetDateTime(), y, m, d);
  const bool dayChanged = d != FDay, monthChanged = m != FMonth, yearChanged = y != FYear;
  auto toTimePart = [this] {
    if (FTimePart && FTimePart->Visible()) FTimePart->SetFocus();
  };
  // The last letter of the format names the last field. With "dd/MM/yyyy" a changed year moves on
  // to the time part, while a changed day or month posts a Right key to reach the next field. If
  // nothing changed, the focus stays.
  if (!Format().empty()) {
    const char16_t last = AsciiLower(Format().back());
    if ((dayChanged && last == u'd') || (monthChanged && last == u'm') ||
        (yearChanged && last == u'y'))
      toTimePart();
    else if (dayChanged || monthChanged || yearChanged)
      PostKeyDown(VK_RIGHT);
    return;
  }
  // The short date format: year, month, day here, yet the rule keeps the desktop's own order.
  if (dayChanged || monthChanged) PostKeyDown(VK_RIGHT);
  else if (yearChanged) toTimePart();
}

// Call this only while the check box is shown: it uses Checked() as it stands, whereas
// UpdateTimePart ignores it without a check box.
void TAdvDateTimePicker::SyncTimePartEnabled() {
  if (FTimePart) FTimePart->SetEnabled(Enabled() && Checked());
}

void TAdvDateTimePicker::SendSystemTime(TDateTime value, bool valid) {
  // The base class goes first, so that Checked() is read after the new state has been sent.
  TCustomDateTimePicker::SendSystemTime(value, valid);
  if (ShowCheckbox()) SyncTimePartEnabled();
}

void TAdvDateTimePicker::Change() {
  if (ShowCheckbox()) SyncTimePartEnabled();
  DoChange();
}

void TAdvDateTimePicker::DoChange() {
  if (OnChange) OnChange(this);
}

void TAdvDateTimePicker::Resize() {
  TCustomDateTimePicker::Resize();
  UpdateTimePart();
  if (FLabel && FLabel->Parent()) UpdateLabel();
}

void TAdvDateTimePicker::Paint() {
  TCustomDateTimePicker::Paint();
  if (FFirstPaint) {
    // The time part's text can first be measured now.
    FFirstPaint = false;
    UpdateTimePart();
  }
}

void TAdvDateTimePicker::SetEnabledAll(bool value) {
  SetEnabled(value);
  if (FTimePart) FTimePart->SetEnabled(value && (Checked() || !ShowCheckbox()));
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(value);
}

void TAdvDateTimePicker::DoEnter() {
  TCustomDateTimePicker::DoEnter();
  if (FocusLabel && FLabel) FLabel->Font().SetStyle(FLabel->Font().Style() | fsBold);
}

void TAdvDateTimePicker::DoExit() {
  if (FocusLabel && FLabel) FLabel->Font().SetStyle(FLabel->Font().Style() & ~fsBold);
  TCustomDateTimePicker::DoExit();
}

void TAdvDateTimePicker::SetLabelCaption(const String& value) {
  if (!FLabel) {
    FLabel = std::make_unique<TLabel>();
    // The picker may have no parent yet; UpdateLabel tries again on later calls.
    if (Parent()) FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font().Assign(FLabelFont);
    FLabel->OnClick = [this](TCustomControl*) {
      if (OnLabelClick) OnLabelClick(this);
    };
    FLabel->OnDblClick = [this](TCustomControl*) {
      if (OnLabelDblClick) OnLabelDblClick(this);
    };
  }
  FLabel->SetCaption(value);
  UpdateLabel();
}

void TAdvDateTimePicker::SetLabelPosition(TLabelPosition value) {
  FLabelPosition = value;
  if (FLabel) UpdateLabel();
}

void TAdvDateTimePicker::SetLabelMargin(int value) {
  FLabelMargin = value;
  if (FLabel) UpdateLabel();
}

void TAdvDateTimePicker::SetLabelAlwaysEnabled(bool value) {
  FLabelAlwaysEnabled = value;
  // Turning the option off does not disable the label now; the next SetEnabledAll decides.
  if (FLabel && value) FLabel->SetEnabled(true);
  if (FLabel) FLabel->Invalidate();
}

void TAdvDateTimePicker::UpdateLabel() {
  if (!FLabel) return;
  if (!FLabel->Parent() && Parent()) FLabel->SetParent(Parent());
  if (!FLabel->Parent()) return;
  FLabel->Font().Assign(FLabelFont);
  // The label's size depends on its font and PlaceLabel uses that size, so font, bounds and place
  // must follow in this order.
  FLabel->AdjustBounds();
  PlaceLabel();
}

void TAdvDateTimePicker::PlaceLabel() {
  if (!FLabel) return;
  const int L = Left(), T = Top(), W = Width(), H = Height();
  const int lw = FLabel->Width(), lh = FLabel->Height();
  FLabel->Canvas().Font().Assign(FLabel->Font());
  // Places left of the control use the text's width, so the text ends at the margin: with L 100, a
  // text of 40 and margin 4 it starts at 56. Centred places use the label's own width.
  const int tw = FLabel->Canvas().TextWidth(FLabel->Caption());
  const int m = FLabelMargin;
  int top = T, left = L;
  switch (FLabelPosition) {
    case lpLeftTop: top = T; left = L - tw - m; break;
    case lpLeftCenter: top = T + (H - lh) / 2; left = L - tw - m; break;
    case lpLeftBottom: top = T + H - lh; left = L - tw - m; break;
    case lpTopLeft: top = T - lh - m; left = L; break;
    case lpBottomLeft: top = T + H + m; left = L; break;
    case lpLeftTopLeft: top = T; left = L - m; break;
    case lpLeftCenterLeft: top = T + (H - lh) / 2; left = L - m; break;
    case lpLeftBottomLeft: top = T + H - lh; left = L - m; break;
    case lpTopCenter: top = T - lh - m; left = L + (W - lw) / 2; break;
    case lpBottomCenter: top = T + H + m; left = L + (W - lw) / 2; break;
    case lpRightTop: top = T; left = L + W + m; break;
    case lpRightCenter: top = T + (H - lh) / 2; left = L + W + m; break;
    case lpRighBottom: top = T + H - lh; left = L + W + m; break;
  }
  FLabel->SetBounds(left, top, lw, lh);
  FLabel->SetVisible(Visible());
}
