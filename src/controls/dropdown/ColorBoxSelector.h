// The colour picker's "discrete" pop-up control: small colour boxes in columns, a row of
// stand-alone theme colours above column groups of tints and shades drawn as connected vertical
// strips. The mouse and the keyboard move a hot and a selected box.
#pragma once

#include "controls/dropdown/ColorCube.h"

#include <memory>
#include <vector>

namespace AdvColorPickerDropDown {

enum TItemPos { ipStandAlone, ipTop, ipMiddle, ipBottom };

class TColorBoxItems;

class TColorBoxItem {
public:
  explicit TColorBoxItem(TColorBoxItems* Collection) : FCollection(Collection) {}
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TItemPos ColorBoxPos = ipStandAlone;
  // A disabled box can be neither selected nor hot.
  bool Enabled = true;
  // Set by ArrangeBoxes.
  TRect BoxRect{-1, -1, -1, -1};
  // The colour (through its setter) and the enabled flag.
  void Assign(const TColorBoxItem& source);

private:
  TColorBoxItems* FCollection;
  TColor FColor = clNone;
};

class TColorBoxItems {
public:
  TColorBoxItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TColorBoxItem& Items(int index) { return *FItems.at(static_cast<std::size_t>(index)); }
  const TColorBoxItem& Items(int index) const {
    return *FItems.at(static_cast<std::size_t>(index));
  }
  void Clear() { FItems.clear(); }
  // Fired when a box's colour changes; nothing is bound to it here.
  std::function<void()> OnChange;

private:
  std::vector<std::unique_ptr<TColorBoxItem>> FItems;
};

struct TColorBoxAppearance {
  TColor BorderColor = 0xC5C5C5;
  TColor OuterBorderColorHot = 0x3694F2;
  TColor InnerBorderColorHot = 0x94E2FF;
  TColor OuterBorderColorSelected = 0x0000FF;
  TColor InnerBorderColorSelected = 0x94E2FF;
  void Assign(const TColorBoxAppearance& source) { *this = source; }
};

class TCustomColorSelector : public TAdvCustomColorSelectorPanel {
public:
  TCustomColorSelector();
  TColorBoxItems& Items() { return FItems; }
  TColorBoxAppearance& BoxAppearance() { return FBoxAppearance; }
  int ItemIndex() const { return FItemIndex; }
  int HotItem() const { return FHotItem; }
  TColor SelectedColor() const { return FSelectedColor; }
  int Columns() const { return FColumns; }

  virtual void DrawColorBox(int Index, TCanvas& Canvas);
  // The client rectangle less the offsets.
  virtual void GetBoxArea(TRect& R);
  virtual void GetBoxSize(TSize& Size);
  // Places the boxes and sizes the control to hold them (100 x 50 without boxes).
  virtual void ArrangeBoxes();
  virtual void InvalidateBox(int Index);

  // Selects a box (a negative Index clears the selection) and fires OnSelect, also when it was
  // selected already; a disabled box is refused.
  void SelectBox(int Index);
  void SetHotBox(int Index);
  void SelectFirstBox();
  void SelectLastBox();
  void SelectNextBox();
  void SelectPreviousBox();
  void HotNextBox();
  void HotPreviousBox();
  // Selects the first box of exactly that colour, or none.
  void SetSelectedColor(TColor Color);
  // The default palette: 60 boxes, 10 per row.
  void InitColorBoxes();
  // The first box containing the point (right and bottom edges excluded); -1 for none.
  int BoxAt(int X, int Y) const;
  TRect GetBoxRect(int Index) const;
  int ItemColorStyle() const { return FItemColorStyle; }
  // Styles 1 to 3 set the box appearance's colours to their initial values.
  void SetItemColorStyle(int Style);
  // The picker's keys.
  void ColorBoxKeyDown(TKey Key, bool EditorEnabled, bool DroppedDown);
  std::function<void(TCustomControl*)> OnSelect;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;

private:
  bool ValidIndex(int Index) const { return Index >= 0 && Index < FItems.Count(); }
  int FItemIndex = -1, FHotItem = -1;
  int FOffsetX = 4, FOffsetY = 4;
  int FColumns = 10;
  int FColumnGap = 4;
  int FBoxHeight = 12, FBoxWidth = 12;
  TColorBoxAppearance FBoxAppearance;
  TColorBoxItems FItems;
  int FItemColorStyle = 0;
  TColor FSelectedColor = clNone;
};

}  // namespace AdvColorPickerDropDown
