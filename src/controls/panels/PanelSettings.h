// The settings objects of the panel: caption bar, status bar, auto-size switches, position store
// and a complete panel look (TAdvPanelSettings).
#pragma once

#include "controls/foundation/GradientDirection.h"
#include "controls/foundation/HTMLabel.h"
#include "controls/foundation/SettingsLocation.h"
#include "platform/gdi/Graphics.h"
#include "platform/windows/Controls.h"

#include <functional>

// These classes hold the values that describe how a panel looks and behaves; apart from the
// auto-size switch, which acts on its panel, they store data and report changes. TAdvPanelSettings
// is the outer object and contains a caption and a status bar by value, while the position store
// is attached by pointer. The caption, the status bar and the whole look each tell their owner
// about changes through std::function members that receive the sending object. Many setters store
// and notify in one step, but some only store, so check a setter before relying on a repaint.
enum TBackGroundPosition {
  bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpTiled, bpStretched, bpCenter
};
// The panel's vertical text alignment has the label's values (TTextVAlignment: tvaTop, tvaCenter,
// tvaBottom).
enum TShadeType {
  stNormal, stNoise, stDiagShade, stHShade, stVShade, stHBump, stVBump, stSoftBump, stHardBump,
  stLMetal, stRMetal, stIRadial, stORadial, stHShadeInv, stVShadeInv, stXPCaption, stBitmap,
  stBitmapRStretch, stBitmapLStretch
};
enum TCaptionShape { csRectangle, csRounded, csSemiRounded };
enum TCaptionButtonPosition { cbpRight, cbpLeft };
enum TCaptionPosition { cpTop, cpLeft, cpRight };
using TPanelPositionLocation = TSettingsLocation;  // clRegistry, clInifile

// The value is a system colour index marked with the clSystemColor flag, not an RGB colour, so it
// has to be resolved before its red, green and blue parts are used.
inline constexpr TColor clBtnHighlight = clSystemColor | 20;

// TCaptionEvent names a pointer to the class before the class exists, and the class then has
// members of that event type, so this declaration must come first.
class TPanelCaption;
using TCaptionEvent = std::function<void(TPanelCaption*)>;

// Caption bar settings. Setters notify the owner through the events (see the .cpp for which).
class TPanelCaption {
public:
  TPanelCaption();
  // A member-wise copy would also take the event handlers and so report to the owner of the
  // source. Assign is the way to carry a look from one caption to another.
  TPanelCaption(const TPanelCaption&) = delete;
  TPanelCaption& operator=(const TPanelCaption&) = delete;

  // Copies the look: not Text, Visible, Position, TopIndent or MinMaxCaption.
  void Assign(const TPanelCaption& source);

  int Height() const { return FHeight; }
  void SetHeight(int value);
  const String& Text() const { return FText; }
  void SetText(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value);
  // Edits made through this reference do not pass through SetFont, so that setter's code does not
  // run for them.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool CloseButton() const { return FCloseButton; }
  void SetCloseButton(bool value);
  bool MinMaxButton() const { return FMinMaxButton; }
  void SetMinMaxButton(bool value);
  TColor MinMaxButtonColor() const { return FMinMaxButtonColor; }
  void SetMinMaxButtonColor(TColor value);
  TColor CloseButtonColor() const { return FCloseButtonColor; }
  void SetCloseButtonColor(TColor value);
  TColor CloseButtonHoverColor() const { return FCloseButtonHoverColor; }
  // There is no equality test, so storing the colour that is already set still calls Changed. The
  // other hover colour and ButtonPosition behave the same way.
  void SetCloseButtonHoverColor(TColor value) { FCloseButtonHoverColor = value; Changed(); }
  TColor MinMaxButtonHoverColor() const { return FMinMaxButtonHoverColor; }
  void SetMinMaxButtonHoverColor(TColor value) { FMinMaxButtonHoverColor = value; Changed(); }
  TBitmap& MinGlyph() { return FMinGlyph; }
  // Only the content of the bitmap is assigned, and Changed is not called here. The bitmap object
  // itself stays the same, so references from MinGlyph() remain valid.
  void SetMinGlyph(const TBitmap& value) { FMinGlyph.Assign(value); }
  TBitmap& MaxGlyph() { return FMaxGlyph; }
  void SetMaxGlyph(const TBitmap& value) { FMaxGlyph.Assign(value); }
  TBitmap& CloseMinGlyph() { return FCloseMinGlyph; }
  void SetCloseMinGlyph(const TBitmap& value);
  TBitmap& CloseMaxGlyph() { return FCloseMaxGlyph; }
  void SetCloseMaxGlyph(const TBitmap& value);
  TColor CloseColor() const { return FCloseColor; }
  void SetCloseColor(TColor value);
  int ShadeLight() const { return FShadeLight; }
  // Stores max(value, 200).
  void SetShadeLight(int value);
  int ShadeGrain() const { return FShadeGrain; }
  void SetShadeGrain(int value);
  TShadeType ShadeType() const { return FShadeType; }
  void SetShadeType(TShadeType value);
  TCaptionShape Shape() const { return FShape; }
  void SetShape(TCaptionShape value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TBitmap& Background() { return FBackground; }
  void SetBackground(const TBitmap& value);
  int Indent() const { return FIndent; }
  void SetIndent(int value);
  // The value lives in FTop; it is an indent, not a coordinate of the caption.
  int TopIndent() const { return FTop; }
  void SetTopIndent(int value);
  TCaptionButtonPosition ButtonPosition() const { return FButtonPosition; }
  void SetButtonPosition(TCaptionButtonPosition value) { FButtonPosition = value; Changed(); }
  TCaptionPosition Position() const { return FPosition; }
  void SetPosition(TCaptionPosition value);
  bool MinMaxCaption() const { return FMinMaxCaption; }
  // This setter stores the flag without any event, so a caller that needs the panel to react at
  // once has to trigger that itself.
  void SetMinMaxCaption(bool value) { FMinMaxCaption = value; }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection value);

  // Each handler is empty until an owner assigns it, and calling an empty std::function throws
  // std::bad_function_call. Code that fires one must test it first, as TPanelStatusBar::Changed
  // does.
  TCaptionEvent OnChange, OnShadeChange, OnStateChange, OnPositionChange, OnFontChange;

private:
  void Changed();
  void ShadeChanged();

  int FHeight = 20;
  String FText;
  TColor FColor = clHighlight;
  TFont FFont;
  bool FVisible = false;
  bool FCloseButton = false;
  bool FMinMaxButton = false;
  TColor FMinMaxButtonColor = clWhite;
  TColor FCloseButtonColor = clWhite;
  // The glyphs are members, so they live exactly as long as the caption, and references handed out
  // by the getters must not outlive it.
  TBitmap FMinGlyph, FCloseMinGlyph, FCloseMaxGlyph, FMaxGlyph;
  TColor FCloseColor = clBtnFace;
  int FShadeLight = 200;
  int FShadeGrain = 32;
  TShadeType FShadeType = stNormal;
  TCaptionShape FShape = csRectangle;
  bool FFlat = false;
  TBitmap FBackground;
  int FIndent = 0;
  int FTop = 0;
  TCaptionButtonPosition FButtonPosition = cbpRight;
  TColor FColorTo = clNone;
  TCaptionPosition FPosition = cpTop;
  bool FMinMaxCaption = false;
  TColor FCloseButtonHoverColor = clNone, FMinMaxButtonHoverColor = clNone;
  TGradientDirection FGradientDirection = gdHorizontal;
};

// Settings of the status bar. Unlike the caption it has one event for all kinds of change, and the
// handler gets only the object, not the field that changed, so it has to treat every notice as a
// possible change of layout.
class TPanelStatusBar {
public:
  TPanelStatusBar();
  TPanelStatusBar(const TPanelStatusBar&) = delete;
  TPanelStatusBar& operator=(const TPanelStatusBar&) = delete;
  // Copies Color, ColorTo, GradientDirection, BorderStyle, BorderColor, Font and TopIndent
  // without notifying.
  void Assign(const TPanelStatusBar& source);

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  const String& Text() const { return FText; }
  void SetText(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value);
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  bool BevelInner() const { return FBevelInner; }
  void SetBevelInner(bool value);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  // The font is assigned without calling Changed, unlike a setter that reports through OnChange
  // itself.
  void SetFont(const TFont& value) { FFont.Assign(value); }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  int TopIndent() const { return FTopIndent; }
  void SetTopIndent(int value);

  std::function<void(TPanelStatusBar*)> OnChange;

private:
  // The test lets the object be used before an owner has attached a handler; without it the call
  // would throw.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  // Image indices start at 0, so the default of -1 selects no picture.
  int FImageIndex = -1;
  String FText;
  TColor FColor = clBtnFace;
  TColor FColorTo = clNone;
  TGradientDirection FGradientDirection = gdHorizontal;
  bool FVisible = false;
  int FHeight = 18;
  bool FBevelInner = false;
  TFont FFont;
  TBorderStyle FBorderStyle = bsNone;
  TColor FBorderColor = clBlack;
  int FTopIndent = 0;
};

// Only a pointer to the panel is stored below, so the declaration is enough and this header does
// not need the panel's own.
class TCustomAdvPanel;

// Chooses which dimensions follow the content and whether auto-sizing is on. Height and Width
// start as true but mean nothing until Enabled is set. Their setters only store, so choose the
// dimensions before calling SetEnabled(true); changing one later does not resize the panel by
// itself.
class TAutoSize {
public:
  explicit TAutoSize(TCustomAdvPanel* owner) : FOwner(owner) {}
  void Assign(const TAutoSize& source);
  bool Enabled() const { return FEnabled; }
  // Turning it on sizes the panel at once.
  void SetEnabled(bool value);
  bool Height() const { return FHeight; }
  void SetHeight(bool value) { FHeight = value; }
  bool Width() const { return FWidth; }
  void SetWidth(bool value) { FWidth = value; }

private:
  // The pointer is not owned, and the panel must outlive this object. The class can be copied, and
  // a plain copy takes FOwner along, which ties the copy to the same panel.
  TCustomAdvPanel* FOwner;
  bool FHeight = true;
  bool FWidth = true;
  bool FEnabled = false;
};

// Where a panel's position is kept across runs (no panel of the program enables it).
class TPanelPosition {
public:
  // The setters of this class are plain stores with no event, so code that saves or restores a
  // position has to read these values at the moment it needs them.
  void Assign(const TPanelPosition& source);
  bool Save() const { return FSave; }
  void SetSave(bool value) { FSave = value; }
  const String& Key() const { return FKey; }
  void SetKey(const String& value) { FKey = value; }
  const String& Section() const { return FSection; }
  void SetSection(const String& value) { FSection = value; }
  TPanelPositionLocation Location() const { return FLocation; }
  void SetLocation(TPanelPositionLocation value) { FLocation = value; }

private:
  bool FSave = false;
  String FKey;
  String FSection;
  // Despite its cl prefix this is a storage location from TSettingsLocation, not a colour.
  TPanelPositionLocation FLocation = clRegistry;
};

// A complete panel look. Every effective change fires OnChange unless an update is open.
class TAdvPanelSettings {
public:
  TAdvPanelSettings();
  // The caption and status bar members cannot be copied either, so a whole look is transferred
  // with Assign.
  TAdvPanelSettings(const TAdvPanelSettings&) = delete;
  TAdvPanelSettings& operator=(const TAdvPanelSettings&) = delete;
  // Copies every value (caption, font and status bar by value, Position as the reference)
  // without firing OnChange.
  void Assign(const TAdvPanelSettings& source);
  // Updates are counted, so they can be nested: two BeginUpdate calls need two EndUpdate calls. A
  // missing EndUpdate leaves the count above zero and OnChange silent from then on.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

// Generates a getter and a notifying setter: QB_SETTING(int, Indent) gives Indent() and
// SetIndent(int) working on FIndent. The field must be declared by hand below, and a new setting
// must also be added to Assign. The generated setter does not compare values, so SetIndent(0) on
// an indent of 0 still calls Changed.
#define QB_SETTING(Type, Name)                         \
  Type Name() const { return F##Name; }                \
  void Set##Name(Type value) {                         \
    F##Name = value;                                   \
    Changed();                                         \
  }
  QB_SETTING(bool, FixedHeight)
  QB_SETTING(bool, CanMove)
  QB_SETTING(bool, FixedWidth)
  QB_SETTING(bool, Hover)
  QB_SETTING(bool, AutoHideChildren)
  QB_SETTING(bool, AnchorHint)
  QB_SETTING(bool, FixedLeft)
  QB_SETTING(bool, CanSize)
  QB_SETTING(bool, ShowHint)
  QB_SETTING(bool, FixedTop)
  QB_SETTING(bool, Collaps)
  QB_SETTING(bool, ShowMoveCursor)
  QB_SETTING(int, CollapsDelay)
  QB_SETTING(int, BevelWidth)
  QB_SETTING(int, CollapsSteps)
  QB_SETTING(int, Height)
  QB_SETTING(int, ShadowOffset)
  QB_SETTING(String, Text)
  QB_SETTING(String, Hint)
  QB_SETTING(TBevelCut, BevelOuter)
  QB_SETTING(TBevelCut, BevelInner)
  QB_SETTING(TColor, HoverColor)
  QB_SETTING(TColor, CollapsColor)
  QB_SETTING(TColor, BorderColor)
  QB_SETTING(TColor, HoverFontColor)
  QB_SETTING(TColor, ShadowColor)
  QB_SETTING(TColor, Color)
  QB_SETTING(TColor, URLColor)
  QB_SETTING(TTextVAlignment, TextVAlign)
  QB_SETTING(TBorderStyle, BorderStyle)
  QB_SETTING(TCursor, Cursor)
  QB_SETTING(bool, BorderShadow)
  QB_SETTING(int, Indent)
  QB_SETTING(int, TopIndent)
  QB_SETTING(int, Width)
  QB_SETTING(int, BorderWidth)
#undef QB_SETTING
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value);
  TColor ColorMirror() const { return FColorMirror; }
  void SetColorMirror(TColor value);
  TColor ColorMirrorTo() const { return FColorMirrorTo; }
  void SetColorMirrorTo(TColor value);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  // The font is assigned in place and Changed is not called here.
  void SetFont(const TFont& value) { FFont.Assign(value); }
  TPanelCaption& Caption() { return FCaption; }
  const TPanelCaption& Caption() const { return FCaption; }
  // This goes through TPanelCaption::Assign, so the caption keeps its own Text, Visible, Position,
  // TopIndent and MinMaxCaption. Set those separately if they should follow.
  void SetCaption(const TPanelCaption& value) { FCaption.Assign(value); }
  TPanelStatusBar& StatusBar() { return FStatusBar; }
  const TPanelStatusBar& StatusBar() const { return FStatusBar; }
  void SetStatusBar(const TPanelStatusBar& value) { FStatusBar.Assign(value); }
  TPanelPosition* Position() const { return FPosition; }
  // Only the pointer is stored, and Changed is not called. Two looks can therefore share one
  // position object, and a change to it shows through both.
  void SetPosition(TPanelPosition* value) { FPosition = value; }

  std::function<void(TAdvPanelSettings*)> OnChange;

private:
  void Changed();

  bool FFixedHeight = false, FCanMove = false, FFixedWidth = false, FHover = false;
  bool FAutoHideChildren = true, FAnchorHint = false, FFixedLeft = false, FCanSize = false;
  bool FShowHint = false, FFixedTop = false, FCollaps = false, FShowMoveCursor = false;
  int FCollapsDelay = 0, FBevelWidth = 1, FCollapsSteps = 0, FHeight = 120, FShadowOffset = 0;
  String FText, FHint;
  TBevelCut FBevelOuter = bvNone, FBevelInner = bvNone;
  TColor FHoverColor = clNone, FCollapsColor = clBtnFace, FBorderColor = clBlack;
  TColor FHoverFontColor = clNone, FShadowColor = clBlack, FColor = clBtnFace;
  TColor FColorTo = clNone, FColorMirror = clNone, FColorMirrorTo = clNone, FURLColor = clBlue;
  TFont FFont;
  TPanelCaption FCaption;
  // Not owned: nothing in this class deletes it, so the caller keeps the object alive while it is
  // attached. Null, the default, means that no position store is attached.
  TPanelPosition* FPosition = nullptr;
  TTextVAlignment FTextVAlign = tvaTop;
  TBorderStyle FBorderStyle = bsSingle;
  TCursor FCursor = crDefault;
  bool FBorderShadow = false;
  int FIndent = 0, FTopIndent = 0;
  int FWidth = 0;
  // Zero means that no update is open and changes are reported as they happen.
  int FUpdateCount = 0;
  int FBorderWidth = 0;
  TPanelStatusBar FStatusBar;
};
