// TAdvCustomItemSelector: a grid of items (an image-list image or a colour box, with an optional
// mini-HTML caption) in a fixed number of columns, shown in the pop-ups of the pickers. The
// items are laid out on an inner panel, TCustomItemSelector, sized to hold them all; the outer
// control shows it shifted by its scroll position, with a vertical scroll bar while it is taller
// and a horizontal one while it is wider than the room left, and scrolls it by the wheel.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/windows/Controls.h"
#include "platform/windows/ScrollBar.h"

#include <functional>
#include <memory>
#include <vector>

enum TSelectorType { stImage, stColor };
enum TItemLayout { ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom };

class TSelectorItems;

class TSelectorItem {
public:
  explicit TSelectorItem(TSelectorItems* Collection) : FCollection(Collection) {}
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  String Hint;
  // Drawn instead of the image-list image when it holds a graphic.
  TPicture Image;
  bool Enabled = true;
  // Set by the panel's arrangement.
  TRect ItemRect{0, 0, 0, 0};
  // Caption, colour and image index through their setters, the picture, the enabled flag and
  // the hint.
  void Assign(const TSelectorItem& source);

private:
  void Changed();
  TSelectorItems* FCollection;
  String FCaption;
  TColor FColor = clNone;
  int FImageIndex = -1;
};

class TSelectorItems {
public:
  TSelectorItem* AddItem();
  int Count() const { return static_cast<int>(FItems.size()); }
  TSelectorItem& Items(int index) { return *FItems.at(static_cast<std::size_t>(index)); }
  const TSelectorItem& Items(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  void Clear() { FItems.clear(); }
  void Assign(const TSelectorItems& source);
  // Fired when an item's caption, colour or image index changes (not by adding or deleting).
  std::function<void()> OnItemChange;

private:
  std::vector<std::unique_ptr<TSelectorItem>> FItems;
};

class TItemAppearance {
public:
  TItemAppearance();
  TColor BorderColor = clNone, BorderColorTop = clNone, BorderColorBottom = clNone;
  TColor BorderColorHot = clNone, BorderColorSelected = clNone;
  TColor ColorHot = clNone, ColorHotTo = clNone, ColorHotText = clBlack;
  TColor ColorMirrorHot = clNone, ColorMirrorHotTo = clNone;
  TColor ColorSelected = clNone, ColorSelectedTo = clNone;
  TColor ColorMirrorSelected = clNone, ColorMirrorSelectedTo = clNone;
  TColor ColorSelectedText = clBlack;
  TColor EdgeColor = clNone;
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  int ColorStyle() const { return FColorStyle; }
  // Styles 1 to 3 set the twelve preset colours; any other only stores the style.
  void SetColorStyle(int Style);
  void Assign(const TItemAppearance& source);

private:
  TFont FFont;
  int FColorStyle = 0;
};

class TAdvCustomItemSelector;

class TCustomItemSelector : public TCustomControl {
public:
  // Raises "Invalid parent" without an owning selector.
  explicit TCustomItemSelector(TAdvCustomItemSelector* Owner);
  int SelectedIndex() const { return FSelectedIndex; }
  int HotIndex() const { return FHotIndex; }
  virtual void DrawItem(int Index, TCanvas& Canvas);
  // The client rectangle less the margins.
  virtual void GetItemsRect(TRect& R);
  virtual void GetItemSize(TSize& Size);
  virtual void InvalidateItem(int Index);
  virtual void ArrangeItems();
  void SelectItem(int Index);
  void SetHotItem(int Index);
  // The item under the point; -1 for none.
  int ItemAtPos(int X, int Y) const;
  // (-1, -1, -1, -1) for an invalid index.
  TRect ItemRect(int Index) const;
  void DrawItems(TCanvas& Canvas);
  void SelectFirstItem();
  void SelectLastItem();
  void SelectNextItem();
  void SelectPreviousItem();
  void HotNextItem();
  void HotPreviousItem();
  // Selects the next item whose plain, trimmed, upper-cased caption starts with Text.
  bool LookupText(const String& Text);
  std::function<void()> OnSelect;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  // The wheel scrolls the owner.
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;

private:
  bool ValidIndex(int Index) const;
  TAdvCustomItemSelector* FOwner;
  int FSelectedIndex = -1, FHotIndex = -1;
  int FMarginX = 2, FMarginY = 2;
  int FInsetX = 4, FInsetY = 4;
  int FGap = 4;
};

class TAdvCustomItemSelector : public TCustomControl {
public:
  TAdvCustomItemSelector();
  ~TAdvCustomItemSelector() override;
  TSelectorItems& Items() { return FItems; }
  void SetItems(const TSelectorItems& value) { FItems.Assign(value); }
  // The panel takes the colour too: it is the background of the items that are neither hot nor
  // selected.
  void SetColor(TColor value);
  int Columns() const { return FColumns; }
  // Values below 1 are ignored.
  void SetColumns(int value);
  int ItemIndex() const { return FPanel ? FPanel->SelectedIndex() : -1; }
  void SetItemIndex(int value);
  int HotItemIndex() const { return FPanel ? FPanel->HotIndex() : -1; }
  TSelectorType SelectorType() const { return FSelectorType; }
  void SetSelectorType(TSelectorType value);
  // Takes effect at the next arrangement.
  TItemLayout ItemLayout = ilCaptionRight;
  const TCustomImageList* Images() const { return FImages; }
  // The list is dropped (and the items arranged again) when it goes.
  void SetImages(const TCustomImageList* value);
  TItemAppearance& ItemAppearance() { return FItemAppearance; }
  void SetItemAppearance(const TItemAppearance& value) { FItemAppearance.Assign(value); }
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int value);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int value);
  std::function<void(TAdvCustomItemSelector*)> OnItemSelect;
  std::function<void(TCustomControl* Sender, TCanvas& Canvas, const TRect& R, int Index)> OnDrawItem;
  std::function<void(TCustomControl* Sender, TSize& ASize)> OnItemSize;

  TCustomItemSelector* SelectorPanel() const { return FPanel.get(); }
  void UpdateSelectorPanel();
  void SelectFirstItem();
  void SelectLastItem();
  void SelectNextItem();
  void SelectPreviousItem();
  void HotNextItem();
  void HotPreviousItem();
  bool LookupText(const String& Text);
  // The items of the rows that fit the height (less 20 under a horizontal scroll bar); 0
  // without items or with items of no height.
  int ItemsPerPage() const;
  // The panel's size; 100 x 50 without a panel.
  void GetPanelSize(TSize& Size) const;
  // Scrolls so that the item shows whole (the top of one taller than the client area).
  void ScrollInView(int Index);
  int ScrollPos() const { return FScrollPos; }
  int HorzScrollPos() const { return FHorzScrollPos; }
  // Shown at the right edge while the panel is taller than the room beside it.
  TScrollBar& VertScrollBar() { return *FScrollBar; }
  // Shown at the bottom while the panel is wider than the room above it.
  TScrollBar& HorzScrollBar() { return *FHorzScrollBar; }
  // The room the panel shows in: the control less the scroll bars shown.
  int ClientWidth() const;
  int ClientHeight() const;

protected:
  void Resize() override;
  // A notch scrolls a row up or down, or across when only the horizontal bar shows (or with
  // Shift).
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;

private:
  void UpdateScrollBar();
  void SetHorzScrollPos(int value);
  void ReleaseImages();
  friend class TCustomItemSelector;
  void ItemsChanged() { UpdateSelectorPanel(); }
  void DoItemSelect();
  void SetScrollPos(int value);
  TSelectorItems FItems;
  std::unique_ptr<TCustomItemSelector> FPanel;
  std::unique_ptr<TScrollBar> FScrollBar, FHorzScrollBar;
  int FColumns = 1;
  TSelectorType FSelectorType = stImage;
  const TCustomImageList* FImages = nullptr;
  TItemAppearance FItemAppearance;
  int FColorBoxHeight = 14, FColorBoxWidth = 14;
  int FScrollPos = 0, FHorzScrollPos = 0;
  int FImagesFreeNotice = 0;
};
