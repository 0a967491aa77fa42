// Caption, status bar, auto-size, position and settings objects of the panel.
#include "controls/panels/PanelSettings.h"

#include "controls/panels/AdvPanel.h"

#include <algorithm>

// ---- caption

TPanelCaption::TPanelCaption() {
  // The colour is set before the handler is attached, so construction notifies nobody.
  FFont.SetColor(clHighlightText);
  // The handler captures this, so it is valid only for the caption that created it. A font edit
  // reports OnFontChange first and the general OnChange second.
  FFont.OnChange = [this](TGraphicsObject*) {
    if (OnFontChange) OnFontChange(this);
    Changed();
  };
}

void TPanelCaption::Changed() {
  if (OnChange) OnChange(this);
}

// For properties that affect the shading: listeners get the specific event first, then the general
// one through Changed.
void TPanelCaption::ShadeChanged() {
  if (OnShadeChange) OnShadeChange(this);
  Changed();
}

// Most values go through their setters, so one call can raise many notifications; the button
// position and hover colours are stored silently. Text, visibility, position, top indent and
// MinMaxCaption are not copied, and TAdvPanelSettings::Assign adds them itself.
void TPanelCaption::Assign(const TPanelCaption& source) {
  if (&source == this) return;
  SetBackground(source.FBackground);
  FButtonPosition = source.FButtonPosition;
  SetColor(source.FColor);
  SetColorTo(source.FColorTo);
  SetCloseColor(source.FCloseColor);
  SetCloseButton(source.FCloseButton);
  SetCloseButtonColor(source.FCloseButtonColor);
  FCloseButtonHoverColor = source.FCloseButtonHoverColor;
  SetCloseMinGlyph(source.FCloseMinGlyph);
  SetCloseMaxGlyph(source.FCloseMaxGlyph);
  SetFlat(source.FFlat);
  SetFont(source.FFont);
  SetHeight(source.FHeight);
  SetIndent(source.FIndent);
  SetMaxGlyph(source.FMaxGlyph);
  SetMinGlyph(source.FMinGlyph);
  SetMinMaxButton(source.FMinMaxButton);
  SetMinMaxButtonColor(source.FMinMaxButtonColor);
  FMinMaxButtonHoverColor = source.FMinMaxButtonHoverColor;
  SetShadeLight(source.FShadeLight);
  SetShadeGrain(source.FShadeGrain);
  SetShadeType(source.FShadeType);
  SetShape(source.FShape);
  SetGradientDirection(source.FGradientDirection);
}

void TPanelCaption::SetHeight(int value) {
  if (value == FHeight) return;
  FHeight = value;
  Changed();
}

// Has no equality check, so setting the same text again still notifies.
void TPanelCaption::SetText(const String& value) {
  FText = value;
  Changed();
}

void TPanelCaption::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  ShadeChanged();
}

// Reports only OnChange, unlike SetColor, which also raises OnShadeChange.
void TPanelCaption::SetColorTo(TColor value) {
  FColorTo = value;
  Changed();
}

// Needs no call to Changed, because the handler attached to FFont in the constructor reports the
// new font.
void TPanelCaption::SetFont(const TFont& value) {
  if (&value == &FFont) return;
  FFont.Assign(value);
}

// OnStateChange comes after OnChange and also follows a call that leaves the value as it was.
void TPanelCaption::SetVisible(bool value) {
  FVisible = value;
  Changed();
  if (OnStateChange) OnStateChange(this);
}

void TPanelCaption::SetCloseButton(bool value) {
  if (value == FCloseButton) return;
  FCloseButton = value;
  Changed();
}

void TPanelCaption::SetMinMaxButton(bool value) {
  if (value == FMinMaxButton) return;
  FMinMaxButton = value;
  Changed();
}

void TPanelCaption::SetMinMaxButtonColor(TColor value) {
  if (value == FMinMaxButtonColor) return;
  FMinMaxButtonColor = value;
  Changed();
}

void TPanelCaption::SetCloseButtonColor(TColor value) {
  if (value == FCloseButtonColor) return;
  FCloseButtonColor = value;
  Changed();
}

// Passing the caption's own bitmap skips the copy but still notifies, so a glyph edited in place
// can be announced this way.
void TPanelCaption::SetCloseMinGlyph(const TBitmap& value) {
  if (&value != &FCloseMinGlyph) FCloseMinGlyph.Assign(value);
  Changed();
}

void TPanelCaption::SetCloseMaxGlyph(const TBitmap& value) {
  if (&value != &FCloseMaxGlyph) FCloseMaxGlyph.Assign(value);
  Changed();
}

void TPanelCaption::SetCloseColor(TColor value) {
  if (value == FCloseColor) return;
  FCloseColor = value;
  Changed();
}

// Values below 200 are raised to it: 120 becomes 200, while 230 stays.
void TPanelCaption::SetShadeLight(int value) {
  FShadeLight = std::max(value, 200);
  ShadeChanged();
}

// Only the low byte is kept, so 300 is stored as 44 and 256 as 0.
void TPanelCaption::SetShadeGrain(int value) {
  FShadeGrain = value & 0xFF;
  ShadeChanged();
}

void TPanelCaption::SetShadeType(TShadeType value) {
  FShadeType = value;
  ShadeChanged();
}

void TPanelCaption::SetShape(TCaptionShape value) {
  FShape = value;
  ShadeChanged();
}

void TPanelCaption::SetFlat(bool value) {
  FFlat = value;
  ShadeChanged();
}

void TPanelCaption::SetBackground(const TBitmap& value) {
  if (&value != &FBackground) FBackground.Assign(value);
  ShadeChanged();
}

void TPanelCaption::SetIndent(int value) {
  if (value == FIndent) return;
  FIndent = value;
  Changed();
}

void TPanelCaption::SetTopIndent(int value) {
  if (value == FTop) return;
  FTop = value;
  Changed();
}

// Raises OnPositionChange alone; a listener on OnChange does not hear of a move.
void TPanelCaption::SetPosition(TCaptionPosition value) {
  if (value == FPosition) return;
  FPosition = value;
  if (OnPositionChange) OnPositionChange(this);
}

void TPanelCaption::SetGradientDirection(TGradientDirection value) {
  FGradientDirection = value;
  Changed();
}

// ---- status bar

TPanelStatusBar::TPanelStatusBar() {
  // Set before the handler is attached, so it causes no notification.
  FFont.SetName(u"Tahoma");
  FFont.OnChange = [this](TGraphicsObject*) { Changed(); };
}

// Writes the fields directly and notifies nobody, so the caller must trigger any repaint. Image
// index, text, visibility, height and inner bevel keep their current values.
void TPanelStatusBar::Assign(const TPanelStatusBar& source) {
  if (&source == this) return;
  FColor = source.FColor;
  FColorTo = source.FColorTo;
  FGradientDirection = source.FGradientDirection;
  FBorderStyle = source.FBorderStyle;
  FBorderColor = source.FBorderColor;
  // The font's handler is set aside during the copy to keep it silent. The explicit null is needed
  // because a moved-from std::function is not guaranteed to be empty.
  auto handler = std::move(FFont.OnChange);
  FFont.OnChange = nullptr;
  FFont.Assign(source.FFont);
  FFont.OnChange = std::move(handler);
  FTopIndent = source.FTopIndent;
}

// Contains an early return and its own final semicolon, so it has to form the whole body of a
// setter whose parameter is called value.
#define QB_STORE_CHANGED(Field)  \
  if (value == Field) return;    \
  Field = value;                 \
  Changed();

void TPanelStatusBar::SetImageIndex(int value) { QB_STORE_CHANGED(FImageIndex) }
void TPanelStatusBar::SetText(const String& value) { QB_STORE_CHANGED(FText) }
void TPanelStatusBar::SetColor(TColor value) { QB_STORE_CHANGED(FColor) }
void TPanelStatusBar::SetColorTo(TColor value) { QB_STORE_CHANGED(FColorTo) }
void TPanelStatusBar::SetGradientDirection(TGradientDirection value) {
  QB_STORE_CHANGED(FGradientDirection)
}
void TPanelStatusBar::SetVisible(bool value) { QB_STORE_CHANGED(FVisible) }
void TPanelStatusBar::SetHeight(int value) { QB_STORE_CHANGED(FHeight) }
void TPanelStatusBar::SetBevelInner(bool value) { QB_STORE_CHANGED(FBevelInner) }
void TPanelStatusBar::SetBorderStyle(TBorderStyle value) { QB_STORE_CHANGED(FBorderStyle) }
void TPanelStatusBar::SetBorderColor(TColor value) { QB_STORE_CHANGED(FBorderColor) }
void TPanelStatusBar::SetTopIndent(int value) { QB_STORE_CHANGED(FTopIndent) }

#undef QB_STORE_CHANGED

// ---- auto size and position

void TAutoSize::Assign(const TAutoSize& source) {
  SetEnabled(source.FEnabled);
  FHeight = source.FHeight;
  FWidth = source.FWidth;
}

void TAutoSize::SetEnabled(bool value) {
  FEnabled = value;
  // Setting true again repeats the sizing, since there is no equality check. Without an owner only
  // the flag is stored.
  if (value && FOwner) FOwner->DoAutoSize();
}

void TPanelPosition::Assign(const TPanelPosition& source) {
  FKey = source.FKey;
  FSection = source.FSection;
  FSave = source.FSave;
  FLocation = source.FLocation;
}

// ---- settings block

TAdvPanelSettings::TAdvPanelSettings() {
  // Caption edits are passed on as changes of the whole block. Going through Changed lets the
  // update counter hold them back.
  FCaption.OnChange = [this](TPanelCaption*) { Changed(); };
}

void TAdvPanelSettings::Changed() {
  if (FUpdateCount > 0) return;
  if (OnChange) OnChange(this);
}

// Calls nest: with a count of 2, the first call is silent and the second notifies once, whether or
// not anything changed. A surplus call is ignored, so the count cannot go negative.
void TAdvPanelSettings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) Changed();
}

void TAdvPanelSettings::SetColorTo(TColor value) {
  if (value == FColorTo) return;
  FColorTo = value;
  Changed();
}

void TAdvPanelSettings::SetColorMirror(TColor value) {
  if (value == FColorMirror) return;
  FColorMirror = value;
  Changed();
}

void TAdvPanelSettings::SetColorMirrorTo(TColor value) {
  if (value == FColorMirrorTo) return;
  FColorMirrorTo = value;
  Changed();
}

// Copies every part without raising this block's OnChange, so the caller has to announce the new
// settings.
void TAdvPanelSettings::Assign(const TAdvPanelSettings& s) {
  if (&s == this) return;
  ++FUpdateCount;  // the caption copy must not notify
  FFixedHeight = s.FFixedHeight; FCanMove = s.FCanMove; FFixedWidth = s.FFixedWidth;
  FHover = s.FHover; FAutoHideChildren = s.FAutoHideChildren; FAnchorHint = s.FAnchorHint;
  FFixedLeft = s.FFixedLeft; FCanSize = s.FCanSize; FShowHint = s.FShowHint;
  FFixedTop = s.FFixedTop; FCollaps = s.FCollaps; FShowMoveCursor = s.FShowMoveCursor;
  FCollapsDelay = s.FCollapsDelay; FBevelWidth = s.FBevelWidth; FCollapsSteps = s.FCollapsSteps;
  FHeight = s.FHeight; FShadowOffset = s.FShadowOffset; FText = s.FText; FHint = s.FHint;
  FBevelOuter = s.FBevelOuter; FBevelInner = s.FBevelInner; FHoverColor = s.FHoverColor;
  FCollapsColor = s.FCollapsColor; FBorderColor = s.FBorderColor;
  FHoverFontColor = s.FHoverFontColor; FShadowColor = s.FShadowColor; FColor = s.FColor;
  FColorTo = s.FColorTo; FColorMirror = s.FColorMirror; FColorMirrorTo = s.FColorMirrorTo;
  FURLColor = s.FURLColor;
  FFont.Assign(s.FFont);
  FCaption.Assign(s.FCaption);
  // The whole caption: Assign leaves out what a panel keeps of its own.
  FCaption.SetText(s.FCaption.Text());
  // The counter silences only this block's OnChange. The caption's own OnStateChange and
  // OnPositionChange still run if they are set.
  FCaption.SetVisible(s.FCaption.Visible());
  FCaption.SetPosition(s.FCaption.Position());
  FCaption.SetTopIndent(s.FCaption.TopIndent());
  FCaption.SetMinMaxCaption(s.FCaption.MinMaxCaption());
  FPosition = s.FPosition;
  FTextVAlign = s.FTextVAlign; FBorderStyle = s.FBorderStyle; FCursor = s.FCursor;
  FBorderShadow = s.FBorderShadow; FIndent = s.FIndent; FTopIndent = s.FTopIndent;
  FWidth = s.FWidth; FBorderWidth = s.FBorderWidth;
  FStatusBar.Assign(s.FStatusBar);
  // These setters add the values that the status bar's Assign leaves out. Each reports to the
  // status bar's own OnChange if its value differs.
  FStatusBar.SetImageIndex(s.FStatusBar.ImageIndex());
  FStatusBar.SetText(s.FStatusBar.Text());
  FStatusBar.SetVisible(s.FStatusBar.Visible());
  FStatusBar.SetHeight(s.FStatusBar.Height());
  FStatusBar.SetBevelInner(s.FStatusBar.BevelInner());
  // Lowered directly and not through EndUpdate, which would notify on reaching zero.
  --FUpdateCount;
}
