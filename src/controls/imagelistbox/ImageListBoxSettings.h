// The settings objects around the image list box's tiles: captions in mini-HTML, the header and
// footer bars with their navigators, the scroll indicator, the group bars of splitter items and
// the overlay panels of the top layer. Every change reaches the owning list box directly.
#pragma once

#include "controls/foundation/GDIPFill.h"
#include "platform/gdi/Graphics.h"
#include "platform/windows/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAdvSmoothImageListBox;

enum TAdvSmoothImageListBoxLocation {
  cpTopLeft, cpTopCenter, cpTopRight, cpCenterLeft, cpCenterCenter, cpCenterRight,
  cpBottomLeft, cpBottomCenter, cpBottomRight, cpCustom
};
enum TAdvSmoothImageListBoxNavigatorButtonsShape { nsRounded, nsRoundRect, nsRect };
enum TAdvSmoothImageListBoxScrollIndicatorStyle { issiPhone, issAlways };

// Shared by the settings classes: the list box they repaint (may be null) and the setter helper.
class TImageListBoxSettingsBase {
public:
  explicit TImageListBoxSettingsBase(TAdvSmoothImageListBox* owner) : FOwner(owner) {}
  TImageListBoxSettingsBase(const TImageListBoxSettingsBase&) = delete;
  TImageListBoxSettingsBase& operator=(const TImageListBoxSettingsBase&) = delete;
  TAdvSmoothImageListBox* Owner() const { return FOwner; }
  // Filled by the owner; never invoked here (changes reach the list box directly).
  std::function<void(void*)> OnChange;
  // While set, changes do not repaint (objects built during painting).
  bool Silent = false;

protected:
  ~TImageListBoxSettingsBase() = default;
  // Repaints the list box.
  void Changed() const;
  // UpdateDisplayList, then repaint.
  void LayoutChanged() const;
  template <class T>
  void Set(T& field, T value, bool layout = false) {
    if (field == value) return;
    field = value;
    if (layout) LayoutChanged(); else Changed();
  }
  TAdvSmoothImageListBox* FOwner;
};

// Margins around a tile's picture or caption; every change calls OnChange.
class TMargins {
public:
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int v) { Set(FLeft, v); }
  void SetTop(int v) { Set(FTop, v); }
  void SetRight(int v) { Set(FRight, v); }
  void SetBottom(int v) { Set(FBottom, v); }
  void Assign(const TMargins& source);
  std::function<void()> OnChange;

private:
  void Set(int& field, int v) {
    if (field == v) return;
    field = v;
    if (OnChange) OnChange();
  }
  int FLeft = 3, FTop = 3, FRight = 3, FBottom = 3;
};

// A mini-HTML text placed in a rectangle by Location (cpCustom: Left/Top in control coordinates).
class TAdvSmoothImageListBoxHTMLText : public TImageListBoxSettingsBase {
public:
  explicit TAdvSmoothImageListBoxHTMLText(TAdvSmoothImageListBox* owner);
  const String& Text() const { return FText; }
  void SetText(const String& v) { Set(FText, v); }
  TAdvSmoothImageListBoxLocation Location() const { return FLocation; }
  void SetLocation(TAdvSmoothImageListBoxLocation v) { Set(FLocation, v); }
  int Top() const { return FTop; }
  void SetTop(int v) { Set(FTop, v); }
  int Left() const { return FLeft; }
  void SetLeft(int v) { Set(FLeft, v); }
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor v) { Set(FURLColor, v); }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor v) { Set(FShadowColor, v); }
  int ShadowOffset() const { return FShadowOffset; }
  void SetShadowOffset(int v) { Set(FShadowOffset, v); }
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& v) { FFont.Assign(v); }
  void Assign(const TAdvSmoothImageListBoxHTMLText& source);

private:
  String FText;
  TAdvSmoothImageListBoxLocation FLocation = cpTopLeft;
  int FTop = 0, FLeft = 0;
  TColor FURLColor = 0xFF0000, FShadowColor = 0x808080;
  int FShadowOffset = 5;
  TFont FFont;
};

// Four buttons in a row: 0 previous page, 1 previous item, 2 next item, 3 next page.
class TAdvSmoothImageListBoxNavigator : public TImageListBoxSettingsBase {
public:
  TAdvSmoothImageListBoxNavigator(TAdvSmoothImageListBox* owner, bool visible);
#define QB_ILB_NAVIGATOR_VALUES(X)                                        \
  X(TColor, ArrowColor, 0) X(TColor, ArrowColorDisabled, 0)               \
  X(TColor, ArrowColorHover, 0) X(TColor, ArrowColorDown, 0)              \
  X(TColor, Color, 0x808080) X(TColor, DisabledColor, 0x808080)           \
  X(TColor, HoverColor, 0xFF0000) X(TColor, DownColor, 0x0000FF)          \
  X(TColor, BorderColor, 0x808080) X(int, Size, 20)                       \
  X(TAdvSmoothImageListBoxNavigatorButtonsShape, Shape, nsRoundRect)      \
  X(TAdvSmoothImageListBoxLocation, Location, cpCenterRight)              \
  X(int, Left, 0) X(int, Top, 0)
#define QB_ILB_ACCESSORS(T, N, D) \
  T N() const { return F##N; }    \
  void Set##N(T v) { Set(F##N, v); }
  QB_ILB_NAVIGATOR_VALUES(QB_ILB_ACCESSORS)
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { Set(FVisible, v); }
  String HintNext = u"Next Item", HintPrevious = u"Previous Item", HintNextPage = u"Next Page",
         HintPreviousPage = u"Previous Page";
  // Copies all but the arrow colours.
  void Assign(const TAdvSmoothImageListBoxNavigator& source);

  // The w x h box of the buttons in the bar rectangle (captionRect: the bar caption's box).
  RidIZER::TGPRectF NavigatorRect(const RidIZER::TGPRectF& bar,
                                  TAdvSmoothImageListBoxLocation captionLocation,
                                  const RidIZER::TGPRectF& captionRect) const;
  // Button 0..3 of the box.
  RidIZER::TGPRectF NavigatorButtonRect(const RidIZER::TGPRectF& nav, int button) const;
  // The four buttons on the list box's canvas; pressed and hovered: button codes or -1.
  void DrawNavigator(RidIZER::TGPGraphics* g, const RidIZER::TGPRectF& nav, int pressed,
                     int hovered) const;

private:
#define QB_ILB_FIELD(T, N, D) T F##N = D;
  QB_ILB_NAVIGATOR_VALUES(QB_ILB_FIELD)
  bool FVisible;
};

// A header or footer bar: caption, fill and navigator.
class TAdvSmoothImageListBoxBar : public TImageListBoxSettingsBase {
public:
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v) { Set(FCaption, v); }
  TAdvSmoothImageListBoxLocation CaptionLocation() const { return FCaptionLocation; }
  void SetCaptionLocation(TAdvSmoothImageListBoxLocation v) { Set(FCaptionLocation, v); }
  int CaptionLeft() const { return FCaptionLeft; }
  void SetCaptionLeft(int v) { Set(FCaptionLeft, v); }
  int CaptionTop() const { return FCaptionTop; }
  void SetCaptionTop(int v) { Set(FCaptionTop, v); }
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  int Height() const { return FHeight; }
  void SetHeight(int v) { Set(FHeight, v, true); }
  TGDIPFill& Fill() { return FFill; }
  const TGDIPFill& Fill() const { return FFill; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { Set(FVisible, v, true); }
  TAdvSmoothImageListBoxNavigator& Navigator() { return FNavigator; }
  const TAdvSmoothImageListBoxNavigator& Navigator() const { return FNavigator; }
  void Assign(const TAdvSmoothImageListBoxBar& source);

  // Height when visible, else 0.
  int VisibleHeight() const { return FVisible ? FHeight : 0; }
  // The fill's border width when visible with a border colour, else 0.
  int BorderWidth() const;

protected:
  TAdvSmoothImageListBoxBar(TAdvSmoothImageListBox* owner, bool navigatorVisible);
  ~TAdvSmoothImageListBoxBar() = default;

private:
  String FCaption;
  TAdvSmoothImageListBoxLocation FCaptionLocation = cpCenterCenter;
  int FCaptionLeft = 0, FCaptionTop = 0;
  TFont FFont;
  int FHeight = 50;
  TGDIPFill FFill;
  bool FVisible = true;
  TAdvSmoothImageListBoxNavigator FNavigator;
};

class TAdvSmoothImageListBoxHeader : public TAdvSmoothImageListBoxBar {
public:
  explicit TAdvSmoothImageListBoxHeader(TAdvSmoothImageListBox* owner)
      : TAdvSmoothImageListBoxBar(owner, false) {}
};

class TAdvSmoothImageListBoxFooter : public TAdvSmoothImageListBoxBar {
public:
  explicit TAdvSmoothImageListBoxFooter(TAdvSmoothImageListBox* owner)
      : TAdvSmoothImageListBoxBar(owner, true) {}
};

// The scroll position indicator: a bar of thickness Size along the scrolling edge.
class TAdvSmoothImageListBoxIndicator : public TImageListBoxSettingsBase {
public:
  explicit TAdvSmoothImageListBoxIndicator(TAdvSmoothImageListBox* owner)
      : TImageListBoxSettingsBase(owner) {}
#define QB_ILB_INDICATOR_VALUES(X)                                                    \
  X(TColor, Color, 0) X(TColor, ColorTo, 0x808080) X(bool, Fade, true)                \
  X(RidIZER::TAdvGradientType, GradientType, RidIZER::gtSolid)                        \
  X(RidIZER::HatchStyle, HatchStyle, RidIZER::HatchStyleHorizontal)                   \
  X(std::uint8_t, Opacity, 100)                                                       \
  X(TAdvSmoothImageListBoxScrollIndicatorStyle, Style, issiPhone)                     \
  X(bool, Visible, true) X(int, Size, 5)
  QB_ILB_INDICATOR_VALUES(QB_ILB_ACCESSORS)
  void Assign(const TAdvSmoothImageListBoxIndicator& source);
  // The current fade opacity (its low byte), raised by a scroll and lowered by the animation.
  int CurrentOpacity = 0;
  // The current opacity while the list box tracks and Fade is on, else Opacity.
  std::uint8_t IndicatorOpacity() const;

private:
  QB_ILB_INDICATOR_VALUES(QB_ILB_FIELD)
};

// The group bars drawn for splitter items, with an optional expander button.
class TAdvSmoothImageListBoxSplitter : public TImageListBoxSettingsBase {
public:
  explicit TAdvSmoothImageListBoxSplitter(TAdvSmoothImageListBox* owner);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int v) { Set(FSpacing, v, true); }
  int Size() const { return FSize; }
  void SetSize(int v) { Set(FSize, v, true); }
  TGDIPFill& Fill() { return FFill; }
  const TGDIPFill& Fill() const { return FFill; }
  TFont& TextFont() { return FTextFont; }
  const TFont& TextFont() const { return FTextFont; }
#define QB_ILB_SPLITTER_VALUES(X)                                                      \
  X(TAdvSmoothImageListBoxLocation, TextLocation, cpCenterLeft) X(bool, Expander, false) \
  X(TColor, ExpanderColor, 0x808080) X(TColor, ExpanderBorderColor, 0)                 \
  X(TColor, ExpanderDownColor, 0x0000FF) X(TColor, ExpanderHoverColor, 0xFF0000)       \
  X(int, ExpanderSize, 20)                                                             \
  X(TAdvSmoothImageListBoxNavigatorButtonsShape, ExpanderShape, nsRounded)             \
  X(TAdvSmoothImageListBoxLocation, ExpanderLocation, cpCenterRight)                   \
  X(int, ExpanderLeft, 0) X(int, ExpanderTop, 0)
  QB_ILB_SPLITTER_VALUES(QB_ILB_ACCESSORS)
  void Assign(const TAdvSmoothImageListBoxSplitter& source);

  // The band of a group bar around its entry rectangle.
  RidIZER::TGPRectF SplitterBand(const RidIZER::TGPRectF& entry) const;
  // The expander square in the band.
  RidIZER::TGPRectF ExpanderRect(const RidIZER::TGPRectF& band) const;
  // The expander; down and hover: -1 when not pressed / hovered.
  void DrawExpander(RidIZER::TGPGraphics* g, const RidIZER::TGPRectF& r, int down, int hover,
                    bool collapsed) const;

private:
  int FSpacing = 10, FSize = 3;
  TGDIPFill FFill;
  TFont FTextFont;
  QB_ILB_SPLITTER_VALUES(QB_ILB_FIELD)
};

class TAdvSmoothImageListBoxTopLayerItems;

// An overlay panel laid over the tiles.
class TAdvSmoothImageListBoxTopLayerItem : public TImageListBoxSettingsBase {
public:
  explicit TAdvSmoothImageListBoxTopLayerItem(TAdvSmoothImageListBox* owner);
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { Set(FVisible, v); }
  int Top() const { return FTop; }
  void SetTop(int v) { Set(FTop, v); }
  int Left() const { return FLeft; }
  void SetLeft(int v) { Set(FLeft, v); }
  TAdvSmoothImageListBoxHTMLText& HTMLText() { return FHTMLText; }
  TGDIPFill& Fill() { return FFill; }
  const TGDIPFill& Fill() const { return FFill; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v) { Set(FAlign, v); }
  int Width() const { return FWidth; }
  void SetWidth(int v) { Set(FWidth, v); }
  int Height() const { return FHeight; }
  void SetHeight(int v) { Set(FHeight, v); }
  // Free for the application; not owned.
  void* ItemObject = nullptr;
  int Tag = 0;
  void Assign(const TAdvSmoothImageListBoxTopLayerItem& source);

  // The panel in the items area A; empty when hidden.
  RidIZER::TGPRectF TopLayerItemRect(const RidIZER::TGPRectF& A) const;
  void DrawTopLayerItem(RidIZER::TGPGraphics* g, const RidIZER::TGPRectF& A);

private:
  bool FVisible = true;
  int FTop = 0, FLeft = 0;
  TAdvSmoothImageListBoxHTMLText FHTMLText;
  TGDIPFill FFill;
  TAlign FAlign = alCustom;
  int FWidth = 100, FHeight = 100;
};

// The overlay panels in drawing order.
class TAdvSmoothImageListBoxTopLayerItems {
public:
  explicit TAdvSmoothImageListBoxTopLayerItems(TAdvSmoothImageListBox* owner) : FOwner(owner) {}
  TAdvSmoothImageListBoxTopLayerItem* Add();
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr for an index out of range.
  TAdvSmoothImageListBoxTopLayerItem* Items(int index) const;
  void Assign(const TAdvSmoothImageListBoxTopLayerItems& source);
  std::function<void(void*)> OnChange;

private:
  TAdvSmoothImageListBox* FOwner;
  std::vector<std::unique_ptr<TAdvSmoothImageListBoxTopLayerItem>> FItems;
};

#undef QB_ILB_ACCESSORS
#undef QB_ILB_FIELD
