// TAdvDetailDropDown: an editable drop-down whose pop-up lists detail items, one full-width row
// each with a picture or image-list image, a caption and a mini-HTML note under it. Typing
// completes the text from the captions, Enter accepts the item whose caption the text is, and the
// navigation keys move the selection in the edit or in the open list.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/PickerItems.h"
#include "controls/dropdown/ItemSelector.h"
#include "platform/windows/Timers.h"

#include <memory>
#include <vector>

class TDetailItems;

class TDetailItem : public TPickerImageItem<TDetailItems> {
public:
  using TPickerImageItem::TPickerImageItem;
  // Mini-HTML drawn under the caption.
  String Notes;
  int Tag = 0;
  // The user's object; not owned.
  void* ItemObject = nullptr;
  // Caption and image index through their setters, the picture, Tag and ItemObject; not Notes.
  void Assign(const TDetailItem& source);
};

// OnChange fires when an item's caption or image index changes.
class TDetailItems : public TPickerItems<TDetailItems, TDetailItem> {
public:
  // The items' copies, with their notes.
  void Assign(const TDetailItems& source);
  // The first item whose caption is Text exactly (case counts); -1 for none.
  int IndexOfCaption(const String& Text) const;
};

class TAdvDetailDropDown : public TAdvCustomDropDown {
public:
  TAdvDetailDropDown();
  ~TAdvDetailDropDown() override;

  TDetailItems& Items() { return FItems; }
  void SetItems(const TDetailItems& value) { FItems.Assign(value); }
  int ItemIndex() const { return FItemIndex; }
  // Shows the item's caption, whole text selected, and fires OnSelect; -1 empties the text
  // without OnSelect; other indexes outside the items and the current index change nothing.
  void SetItemIndex(int Value);
  // Height of a list row.
  int ItemHeight = 22;
  // Takes effect at the next opening.
  TItemLayout Layout = ilCaptionRight;
  TItemAppearance& ItemAppearance() { return FItemAppearance; }
  void SetItemAppearance(const TItemAppearance& value) { FItemAppearance.Assign(value); }
  TFont& CaptionFont() { return FCaptionFont; }
  void SetCaptionFont(const TFont& value) { FCaptionFont.Assign(value); }
  TFont& NotesFont() { return FNotesFont; }
  void SetNotesFont(const TFont& value) { FNotesFont.Assign(value); }
  // The pop-up's list.
  TAdvCustomItemSelector* ItemSelector() const { return FItemSelector.get(); }
  // The characters typed for the list look-up; cleared 500 ms after the first.
  const String& LookupText() const { return FLookupText; }

  void SelectFirstDetail();
  void SelectLastDetail();
  void SelectNextDetail();
  void SelectPreviousDetail();

  std::function<void(TAdvDetailDropDown*)> OnSelect;
  // Replaces the drawing of every list item.
  std::function<void(TAdvDetailDropDown* Sender, TCanvas& Canvas, const TRect& R)>
      OnDrawSelectedImage;

  void DoHideDropDown(bool Cancelled) override;
  // The base's preset, then the list's hover and selection colours for the style.
  void SetComponentStyle(TZarnicStyle AStyle) override;
  void SetSelectionColorStyle(int Value) override;

protected:
  void DoBeforeDropDown() override;
  void DoShowDropDown() override;
  void SizeDropDown() override;
  void SelectNext() override;
  void SelectPrevious() override;
  void DropDownFormResizing() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyUp(TKey& key, TShiftState shift) override;
  void Change() override;

private:
  struct TKeyboardScope;
  void UpdateSelector();
  void FillSelectorItems();
  void ListItemSelected();
  void SelectInList(int Index);
  // The navigation keys; true when the key was the open list's.
  bool NavigationKey(TKey key, TShiftState shift);
  void DrawDetailItem(TCanvas& Canvas, TRect R, int Index);
  void MeasureDetailItem(TSize& Size);
  void Complete();

  std::unique_ptr<TAdvCustomItemSelector> FItemSelector;
  TDetailItems FItems;
  int FItemIndex = -1;
  TItemAppearance FItemAppearance;
  bool FKeyboard = false;
  TTimer FLookupTimer;
  String FLookupText;
  int FIndexAtDropDown = -1;
  TFont FCaptionFont, FNotesFont;
  bool FAutoComplete = true;
  bool FCompleted = false;
  int FCompletedIndex = -1;
  int FTypedLength = 0;
  bool FInChange = false;
};
