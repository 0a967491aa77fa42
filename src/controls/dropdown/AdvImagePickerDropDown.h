// TAdvImagePickerDropDown: the image choice edit of the drop-down family. Its items each carry a
// caption, an image-list index and an optional picture; the pop-up lists them in an item
// selector, and the edit shows the chosen item's picture or image-list image centred.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/PickerItems.h"
#include "controls/dropdown/ItemSelector.h"
#include "platform/windows/Timers.h"

#include <memory>
#include <vector>

class TImageItems;

class TImageItem : public TPickerImageItem<TImageItems> {
public:
  using TPickerImageItem::TPickerImageItem;
  String Hint;
  bool Enabled = true;
  // Caption and image index through their setters, the picture, the enabled flag and the hint.
  void Assign(const TImageItem& source);
};

// OnChange fires when an item's caption or image index changes; the picker binds nothing to it.
class TImageItems : public TPickerItems<TImageItems, TImageItem> {};

class TAdvImagePickerDropDown : public TAdvCustomDropDown {
public:
  TAdvImagePickerDropDown();
  ~TAdvImagePickerDropDown() override;

  // Columns and Layout take effect at the next opening.
  int Columns() const { return FColumns; }
  void SetColumns(int value) { FColumns = value; }
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout value) { FLayout = value; }
  TImageItems& Items() { return FItems; }
  void SetItems(const TImageItems& value) { FItems.Assign(value); }
  TItemAppearance& ItemAppearance() { return FItemAppearance; }
  void SetItemAppearance(const TItemAppearance& value) { FItemAppearance.Assign(value); }
  int ItemIndex() const { return FItemIndex; }
  // Nothing for the current index or one at or beyond the item count; otherwise repaints and
  // fires OnChange, then OnSelect.
  void SetItemIndex(int Value);
  // Adds an item per image of Images (image indexes 0..count - 1, no caption) after the others.
  void AddImageListItems();
  // The image index of the selected item; -1 with no selection.
  int GetSelectedImageIndex() const;
  // Selects the first item with that image index, or none.
  void SetSelectedImageIndex(int ImageIndex);
  void SelectFirstImage();
  void SelectLastImage();
  void SelectNextImage();
  void SelectPreviousImage();
  // The pop-up's list.
  TAdvCustomItemSelector* ItemSelector() const { return FItemSelector.get(); }
  // The characters typed for the look-up; cleared 500 ms after the first.
  const String& LookupText() const { return FLookupText; }

  std::function<void(TAdvImagePickerDropDown*)> OnSelect;
  // Replaces the painting of the chosen image in the edit.
  std::function<void(TAdvImagePickerDropDown* Sender, TCanvas& Canvas, const TRect& R)>
      OnDrawSelectedImage;
  // Replaces the drawing of a list item's content.
  std::function<void(TAdvImagePickerDropDown* Sender, TCanvas& Canvas, const TRect& R, int Index)>
      OnDrawItem;

  void DoHideDropDown(bool Cancelled) override;
  // The base's preset, then the list's hover and selection colours for the style.
  void SetComponentStyle(TZarnicStyle AStyle) override;
  // The base's, then the list's item look takes the style.
  void SetSelectionColorStyle(int Value) override;

protected:
  void DoBeforeDropDown() override;
  void SizeDropDown() override;
  void SelectNext() override;
  void SelectPrevious() override;
  void PaintFocusedText() override;
  void KeyDown(TKey& key, TShiftState shift) override;

private:
  struct TKeyboardScope;
  void PaintSelectedImage();
  void UpdateSelector();
  void FillSelectorItems();
  void ListItemSelected();
  void SelectInList(int Index);

  std::unique_ptr<TAdvCustomItemSelector> FItemSelector;
  int FColumns = 1;
  TItemLayout FLayout = ilCaptionRight;
  TImageItems FItems;
  int FItemIndex = -1;
  TItemAppearance FItemAppearance;
  bool FKeyboard = false;
  TTimer FLookupTimer;
  String FLookupText;
  int FIndexAtDropDown = -1;
};
