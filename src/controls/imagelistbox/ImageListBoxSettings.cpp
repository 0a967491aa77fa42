// The settings objects of the image list box: defaults, assignment and change notification.
#include "controls/imagelistbox/ImageListBoxSettings.h"

#include "controls/imagelistbox/AdvSmoothImageListBox.h"

// Reports changes in the settings objects to the list box that owns them, and copies one settings
// object into another. The base class either just repaints or rebuilds the display list first; a
// null owner or a set Silent flag suppresses both. Constructors hook nested fonts and fills, so
// editing those in place also ends in a repaint. The Assign methods write plain fields directly
// and report at the end instead of once per setter, though nested parts with their own Assign may
// report in between. TMargins knows no owner and reports through its callback.
void TImageListBoxSettingsBase::Changed() const {
  if (FOwner && !Silent) FOwner->Invalidate();
}

void TImageListBoxSettingsBase::LayoutChanged() const {
  if (!FOwner || Silent) return;
  // The display list must be current before the repaint is requested. Set takes this path when its
  // layout argument is true, as in SetHeight or SetSpacing.
  FOwner->UpdateDisplayList();
  FOwner->Invalidate();
}

// Calls OnChange once for all four sides, and does so even when the values are equal. The callback
// itself is not copied, so the target keeps its own listener.
void TMargins::Assign(const TMargins& source) {
  FLeft = source.FLeft, FTop = source.FTop, FRight = source.FRight, FBottom = source.FBottom;
  if (OnChange) OnChange();
}

// --- TAdvSmoothImageListBoxHTMLText ------------------------------------------------------------

TAdvSmoothImageListBoxHTMLText::TAdvSmoothImageListBoxHTMLText(TAdvSmoothImageListBox* owner)
    : TImageListBoxSettingsBase(owner) {
  // The lambda holds this, which is sound because the base class forbids copying, so the font
  // cannot end up with a pointer to another text object.
  FFont.OnChange = [this](TGraphicsObject*) {
    if (!Silent) Changed();
  };
}

void TAdvSmoothImageListBoxHTMLText::Assign(const TAdvSmoothImageListBoxHTMLText& source) {
  bool silent = Silent;
  // Keeps the font's own notification from repainting while only half the fields are copied. The
  // earlier value is restored below, so a text that was already silent stays silent and skips the
  // final Changed.
  Silent = true;
  FText = source.FText;
  FURLColor = source.FURLColor;
  FShadowOffset = source.FShadowOffset;
  FFont.Assign(source.FFont);
  FShadowColor = source.FShadowColor;
  FLocation = source.FLocation;
  FLeft = source.FLeft;
  FTop = source.FTop;
  Silent = silent;
  if (!Silent) Changed();
}

// --- TAdvSmoothImageListBoxNavigator -----------------------------------------------------------

TAdvSmoothImageListBoxNavigator::TAdvSmoothImageListBoxNavigator(TAdvSmoothImageListBox* owner,
                                                                 bool visible)
    : TImageListBoxSettingsBase(owner), FVisible(visible) {}

void TAdvSmoothImageListBoxNavigator::Assign(const TAdvSmoothImageListBoxNavigator& source) {
  FVisible = source.FVisible;
  FShape = source.FShape;
  FColor = source.FColor;
  FDownColor = source.FDownColor;
  FHoverColor = source.FHoverColor;
  FSize = source.FSize;
  FLocation = source.FLocation;
  FLeft = source.FLeft;
  FTop = source.FTop;
  FBorderColor = source.FBorderColor;
  FDisabledColor = source.FDisabledColor;
  HintNext = source.HintNext;
  HintPrevious = source.HintPrevious;
  HintNextPage = source.HintNextPage;
  HintPreviousPage = source.HintPreviousPage;
  Changed();
}

// --- TAdvSmoothImageListBoxBar -----------------------------------------------------------------

TAdvSmoothImageListBoxBar::TAdvSmoothImageListBoxBar(TAdvSmoothImageListBox* owner,
                                                     bool navigatorVisible)
    : TImageListBoxSettingsBase(owner), FNavigator(owner, navigatorVisible) {
  FFont.OnChange = [this](TGraphicsObject*) { Changed(); };
  FFill.OnChange = [this](TGDIPFill*) { Changed(); };
}

// A bar with a border width of 2 yields 2 while visible, but 0 once it is hidden or its border
// colour is clNone.
int TAdvSmoothImageListBoxBar::BorderWidth() const {
  return FVisible && FFill.BorderColor() != clNone ? FFill.BorderWidth() : 0;
}

void TAdvSmoothImageListBoxBar::Assign(const TAdvSmoothImageListBoxBar& source) {
  FCaption = source.FCaption;
  FCaptionLocation = source.FCaptionLocation;
  FCaptionTop = source.FCaptionTop;
  FCaptionLeft = source.FCaptionLeft;
  FFill.Assign(source.FFill);
  FHeight = source.FHeight;
  FVisible = source.FVisible;
  FFont.Assign(source.FFont);
  // The navigator is a settings object with its own Silent flag, so it reports separately from the
  // bar.
  FNavigator.Assign(source.FNavigator);
  Changed();
}

// --- TAdvSmoothImageListBoxIndicator -----------------------------------------------------------

void TAdvSmoothImageListBoxIndicator::Assign(const TAdvSmoothImageListBoxIndicator& source) {
#define QB_ILB_COPY(T, N, D) F##N = source.F##N;
  // Expands to one assignment per entry of the value list, so a value added there is copied too.
  // CurrentOpacity is not in the list and keeps its running fade state.
  QB_ILB_INDICATOR_VALUES(QB_ILB_COPY)
  Changed();
}

std::uint8_t TAdvSmoothImageListBoxIndicator::IndicatorOpacity() const {
  // Only the low byte survives: a CurrentOpacity of 300 gives 44.
  if (FOwner && FOwner->Tracking && FFade) return static_cast<std::uint8_t>(CurrentOpacity & 0xFF);
  return FOpacity;
}

// --- TAdvSmoothImageListBoxSplitter ------------------------------------------------------------

TAdvSmoothImageListBoxSplitter::TAdvSmoothImageListBoxSplitter(TAdvSmoothImageListBox* owner)
    : TImageListBoxSettingsBase(owner) {
  FFill.OnChange = [this](TGDIPFill*) { Changed(); };
  FTextFont.OnChange = [this](TGraphicsObject*) { Changed(); };
}

void TAdvSmoothImageListBoxSplitter::Assign(const TAdvSmoothImageListBoxSplitter& source) {
  FSpacing = source.FSpacing;
  FSize = source.FSize;
  FFill.Assign(source.FFill);
  FTextFont.Assign(source.FTextFont);
  QB_ILB_SPLITTER_VALUES(QB_ILB_COPY)
  Changed();
}

// --- top layer ---------------------------------------------------------------------------------

TAdvSmoothImageListBoxTopLayerItem::TAdvSmoothImageListBoxTopLayerItem(
    TAdvSmoothImageListBox* owner)
    : TImageListBoxSettingsBase(owner), FHTMLText(owner) {
  FFill.OnChange = [this](TGDIPFill*) { Changed(); };
}

void TAdvSmoothImageListBoxTopLayerItem::Assign(const TAdvSmoothImageListBoxTopLayerItem& source) {
  // The nested text repaints through its own owner pointer. ItemObject and Tag are not copied.
  FHTMLText.Assign(source.FHTMLText);
  FVisible = source.FVisible;
  FTop = source.FTop;
  FLeft = source.FLeft;
  FHeight = source.FHeight;
  FWidth = source.FWidth;
  FFill.Assign(source.FFill);
  FAlign = source.FAlign;
  Changed();
}

// The list owns the item. Since the vector stores pointers, the returned one stays valid when
// later calls to Add grow it, until the item is deleted or the list is cleared or reassigned.
TAdvSmoothImageListBoxTopLayerItem* TAdvSmoothImageListBoxTopLayerItems::Add() {
  FItems.push_back(std::make_unique<TAdvSmoothImageListBoxTopLayerItem>(FOwner));
  if (FOwner) FOwner->Invalidate();
  return FItems.back().get();
}

// An index out of range is ignored without a repaint. Otherwise the item is destroyed and those
// behind it move down by one index.
void TAdvSmoothImageListBoxTopLayerItems::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
  if (FOwner) FOwner->Invalidate();
}

void TAdvSmoothImageListBoxTopLayerItems::Clear() {
  FItems.clear();
  if (FOwner) FOwner->Invalidate();
}

TAdvSmoothImageListBoxTopLayerItem* TAdvSmoothImageListBoxTopLayerItems::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[std::size_t(index)].get() : nullptr;
}

void TAdvSmoothImageListBoxTopLayerItems::Assign(const TAdvSmoothImageListBoxTopLayerItems& source) {
  FItems.clear();
  // Builds new items with this list's owner, so the copies repaint this list box and share no item
  // with the source.
  for (const auto& item : source.FItems) Add()->Assign(*item);
  // Covers an empty source, where the loop never reaches Add.
  if (FOwner) FOwner->Invalidate();
}

#undef QB_ILB_COPY
