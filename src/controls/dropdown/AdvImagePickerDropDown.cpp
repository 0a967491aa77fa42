// TAdvImagePickerDropDown: items and selection, the pop-up's item selector, sizing, cancel,
// wheel, keys with the incremental look-up, and the chosen image in the edit.
#include "controls/dropdown/AdvImagePickerDropDown.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/dropdown/PickerKeys.h"
#include "controls/foundation/EventGuard.h"

#include <algorithm>

// ---- items

void TImageItem::Assign(const TImageItem& source) {
  AssignCaptionAndImage(source);
  Enabled = source.Enabled;
  Hint = source.Hint;
}

// ---- the picker

struct TAdvImagePickerDropDown::TKeyboardScope : TPickerKeyboardScope {
  using TPickerKeyboardScope::TPickerKeyboardScope;
};

// The list lives on the pop-up form's surface and is registered as its drop-down control. The edit
// is not editable here, so typed characters serve the look-up in KeyDown instead of changing a
// text.
TAdvImagePickerDropDown::TAdvImagePickerDropDown() {
  FItemSelector = std::make_unique<TAdvCustomItemSelector>();
  TAdvCustomItemSelector& s = *FItemSelector;
  s.SetParent(&DropDownForm()->Surface());
  s.SetSelectorType(stImage);
  s.SetBounds(0, 0, s.Width(), 150);
  s.SetColor(DropDownColor);
  s.UpdateSelectorPanel();
  SetDropDownControl(FItemSelector.get());
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetCursor(crArrow);
  // The timer works as a one-shot: KeyDown switches it on, and its handler switches it off again
  // and forgets the characters collected so far.
  FLookupTimer.SetEnabled(false);
  FLookupTimer.SetInterval(500);
  FLookupTimer.OnTimer = [this](TTimer* t) {
    t->SetEnabled(false);
    FLookupText.clear();
  };
}

// The base class outlives FItemSelector during destruction, so its pointer to the list is taken
// back first. The two callbacks that capture this are emptied for the same reason: neither may run
// on a half-destroyed picker.
TAdvImagePickerDropDown::~TAdvImagePickerDropDown() {
  FLookupTimer.SetEnabled(false);
  FLookupTimer.OnTimer = nullptr;
  SetDropDownControl(nullptr);
  FItemSelector->OnItemSelect = nullptr;
}

void TAdvImagePickerDropDown::SetItemIndex(int Value) {
  // Any negative value means no selection: -5 becomes -1 and returns without events if nothing was
  // selected. FItemIndex is stored before the events, so their handlers already read the new
  // index.
  Value = std::max(-1, Value);
  if (Value == FItemIndex || Value >= FItems.Count()) return;
  FItemIndex = Value;
  Invalidate();
  if (OnChange) GuardedEvent([&] { OnChange(this); });
  if (OnSelect) GuardedEvent([&] { OnSelect(this); });
}

// Existing items stay, so a second call adds the same image indexes again; SetSelectedImageIndex
// then finds the earlier of the two.
void TAdvImagePickerDropDown::AddImageListItems() {
  if (!Images) return;
  for (int i = 0; i < Images->Count(); ++i) FItems.Add()->SetImageIndex(i);
}

int TAdvImagePickerDropDown::GetSelectedImageIndex() const {
  // Items can be removed through Items() without FItemIndex following, so an index past the end
  // also counts as no selection.
  if (FItemIndex < 0 || FItemIndex >= FItems.Count()) return -1;
  return FItems.Items(FItemIndex).ImageIndex();
}

void TAdvImagePickerDropDown::SetSelectedImageIndex(int ImageIndex) {
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Items(i).ImageIndex() == ImageIndex) {
      SetItemIndex(i);
      return;
    }
  SetItemIndex(-1);
}

void TAdvImagePickerDropDown::SelectFirstImage() {
  if (FItems.Count() > 0) SetItemIndex(0);
}

void TAdvImagePickerDropDown::SelectLastImage() {
  if (FItems.Count() > 0) SetItemIndex(FItems.Count() - 1);
}

// Stops at the last item instead of wrapping. With three items and no selection, repeated calls
// give 0, 1, 2 and then stay at 2.
void TAdvImagePickerDropDown::SelectNextImage() {
  if (FItems.Count() == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < FItems.Count()) SetItemIndex(FItemIndex + 1);
}

void TAdvImagePickerDropDown::SelectPreviousImage() {
  if (FItems.Count() == 0) return;
  // Without a selection, going back also starts at the first item, not the last.
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

// Reached through the list's OnItemSelect. FKeyboard is set while a TKeyboardScope lives, so moves
// made by key or wheel change the index and leave the pop-up open; a choice reported outside such
// a scope closes it.
void TAdvImagePickerDropDown::ListItemSelected() {
  SetItemIndex(FItemSelector->ItemIndex());
  if (!FKeyboard) DoHideDropDown(false);
}

void TAdvImagePickerDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  // Only the picker's own look is changed here; the list receives it at the next UpdateSelector.
  ApplyItemAppearanceStyle(&FItemAppearance, AStyle);
}

void TAdvImagePickerDropDown::SetSelectionColorStyle(int Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  // Kept in the picker's own look too: every opening copies it into the list.
  FItemAppearance.SetColorStyle(Value);
  if (FItemSelector) FItemSelector->ItemAppearance().SetColorStyle(Value);
}

// ---- the pop-up

void TAdvImagePickerDropDown::FillSelectorItems() {
  // The list is rebuilt in the order of FItems, so position i means the same item in both.
  // ListItemSelected and UpdateSelector pass indexes across unchanged and depend on that.
  TSelectorItems& items = FItemSelector->Items();
  // One arrangement after the whole list, not one per item.
  auto notice = std::move(items.OnItemChange);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly before Clear
  // and AddItem run.
  items.OnItemChange = nullptr;
  items.Clear();
  for (int i = 0; i < FItems.Count(); ++i) {
    const TImageItem& source = FItems.Items(i);
    TSelectorItem* item = items.AddItem();
    item->SetCaption(source.Caption());
    item->Image.Assign(source.Image());
    item->SetImageIndex(source.ImageIndex());
    item->Hint = source.Hint;
  }
  items.OnItemChange = std::move(notice);
}

void TAdvImagePickerDropDown::UpdateSelector() {
  TAdvCustomItemSelector& s = *FItemSelector;
  // Unhooked until the list is filled and its index set. Otherwise setting FItemIndex below could
  // come back through ListItemSelected as a user's choice and close the pop-up.
  s.OnItemSelect = nullptr;
  s.SetColumns(FColumns);
  s.SetImages(Images);
  s.ItemLayout = FLayout;
  s.SetColor(DropDownColor);
  s.SelectorPanel()->SetColor(DropDownColor);
  s.ItemAppearance().Assign(FItemAppearance);
  FillSelectorItems();
  // The fill ran with the change notice detached, so the panel is arranged here, once, for the
  // whole list.
  s.UpdateSelectorPanel();
  s.SetItemIndex(FItemIndex);
  s.OnItemSelect = [this](TAdvCustomItemSelector*) { ListItemSelected(); };
  s.SetShowHint(ShowHint());
}

void TAdvImagePickerDropDown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  UpdateSelector();
  if (OnDrawItem)
    FItemSelector->OnDrawItem = [this](TCustomControl*, TCanvas& c, const TRect& r, int i) {
      GuardedEvent([&] { OnDrawItem(this, c, r, i); });
    };
  else
    FItemSelector->OnDrawItem = nullptr;
  // Kept for a cancelled close, which returns to this index.
  FIndexAtDropDown = FItemIndex;
}

void TAdvImagePickerDropDown::SizeDropDown() {
  TAdvCustomItemSelector& s = *FItemSelector;
  TSize panel{0, 0};
  s.GetPanelSize(panel);
  // A drop-down width or height below 1 means automatic, and the list then takes the size its
  // panel needs.
  if (DropDownWidth() < 1) s.SetWidth(panel.cx);
  if (DropDownHeight() < 1) s.SetHeight(panel.cy);
  TAdvCustomDropDown::SizeDropDown();
  // A width taken from the list holds it inside the border; the room the list gets between the
  // bars decides the scroll bar.
  TDropDownForm* form = DropDownForm();
  const TRect b = form->BoundsRect();
  const int bw = DropDownBorderWidth;
  // For example, a form 150 high with a border of 1 and bars of 20 leaves 128 for the list. A
  // panel 200 high does not fit, so the form is widened by the scroll bar, also when its width was
  // set explicitly.
  const int room = b.Height() - 2 * bw - DropDownBarsHeight();
  int w = DropDownWidth() < 1 ? panel.cx + 2 * bw : b.Width();
  if (panel.cy > room) w += kScrollBarWidth;
  form->SetBounds(b.Left, b.Top, w, b.Height());
}

// The return to the old index goes through SetItemIndex, so it fires OnChange and OnSelect if the
// choice had moved. The IsOpen test keeps a cancel on a closed picker from bringing back the index
// of an earlier opening.
void TAdvImagePickerDropDown::DoHideDropDown(bool Cancelled) {
  // The item of the opening comes back before the close is reported.
  if (Cancelled && DropDownForm() && DropDownForm()->IsOpen()) SetItemIndex(FIndexAtDropDown);
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
}

// ---- wheel and keys

void TAdvImagePickerDropDown::SelectNext() {
  TAdvCustomDropDown::SelectNext();
  if (!Enabled() || ReadOnly()) return;
  // In an open list only the hot item moves; FItemIndex waits until Enter or a click takes it.
  if (DroppedDown()) {
    FItemSelector->HotNextItem();
    return;
  }
  TKeyboardScope scope(FKeyboard);
  // The step starts from the list's own index, so the list is first brought in line with
  // FItemIndex. The result returns through OnItemSelect.
  UpdateSelector();
  FItemSelector->SelectNextItem();
}

void TAdvImagePickerDropDown::SelectPrevious() {
  TAdvCustomDropDown::SelectPrevious();
  if (!Enabled() || ReadOnly()) return;
  if (DroppedDown()) {
    FItemSelector->HotPreviousItem();
    return;
  }
  TKeyboardScope scope(FKeyboard);
  UpdateSelector();
  FItemSelector->SelectPreviousItem();
}

void TAdvImagePickerDropDown::SelectInList(int Index) {
  TKeyboardScope scope(FKeyboard);
  if (Index >= FItemSelector->Items().Count()) return;
  FItemSelector->SetItemIndex(Index);
  FItemSelector->ScrollInView(Index);
}

void TAdvImagePickerDropDown::KeyDown(TKey& key, TShiftState shift) {
  // The base takes the key by reference and may change it, so the tests after the base call use
  // this copy.
  const TKey pressed = key;
  TAdvCustomItemSelector& s = *FItemSelector;
  bool enterHandled = false;
  // Enter on a hot item is taken before the base sees the key, while the pop-up still has its
  // state from the key press.
  if (Enabled() && DroppedDown() && pressed == VK_RETURN && s.HotItemIndex() >= 0) {
    s.SetItemIndex(s.HotItemIndex());
    enterHandled = true;
  }
  TAdvCustomDropDown::KeyDown(key, shift);
  if (!Enabled() || (shift & ssAlt)) return;
  // Read after the base call, which may have opened or closed the pop-up.
  const bool open = DroppedDown();
  // A closed picker's list follows the items changed since the last opening.
  auto fresh = [&] {
    // An open list is refilled only when the item counts differ, for instance after a fifth item
    // was added to a list showing four.
    if (!open || s.Items().Count() != FItems.Count()) UpdateSelector();
  };
  if (pressed == VK_RETURN) {
    // Enter with no hot item to take confirms the current choice, so OnSelect fires although the
    // index has not changed.
    if (!enterHandled && OnSelect) GuardedEvent([&] { OnSelect(this); });
    return;
  }
  const TPickerMoves moves{fresh, [this](int i) { SelectInList(i); },
                           [this] { SelectFirstImage(); }, [this] { SelectLastImage(); },
                           [this] { SelectPreviousImage(); }, [this] { SelectNextImage(); }};
  if (PickerNavigationKey(pressed, s, open, EditorEnabled(), FItems.Count(), FColumns, FKeyboard,
                          moves))
    return;
  char16_t c = 0;
  if ((shift & ssCtrl) || !PickerLookupChar(pressed, c)) return;
  // Characters add up until the timer clears them: "b" followed quickly by "l" searches for "bl".
  // The scope below keeps the pop-up open when the search selects an item.
  FLookupText += c;
  {
    TKeyboardScope scope(FKeyboard);
    fresh();
    s.LookupText(FLookupText);
  }
  FLookupTimer.SetEnabled(true);
}

// ---- the edit

void TAdvImagePickerDropDown::PaintFocusedText() {
  TAdvCustomDropDown::PaintFocusedText();
  PaintSelectedImage();
}

void TAdvImagePickerDropDown::PaintSelectedImage() {
  TCanvas& c = Canvas();
  const TRect R = GetEditRect();
  // The handler comes before the index check, so it is also called with no selection and must be
  // ready for an ItemIndex of -1.
  if (OnDrawSelectedImage) {
    GuardedEvent([&] { OnDrawSelectedImage(this, c, R); });
    return;
  }
  if (FItemIndex < 0 || FItemIndex >= FItems.Count()) return;
  const TImageItem& item = FItems.Items(FItemIndex);
  if (TGraphic* g = item.Image().Graphic(); g && !g->Empty()) {
    // An item's own picture goes before its image-list image. Centring in an edit area 100 wide
    // with Left 2 puts a picture 16 wide at 2 + 42 = 44; a picture wider than the area hangs over
    // both sides equally.
    c.Draw(R.Left + (R.Width() - g->Width()) / 2, R.Top + (R.Height() - g->Height()) / 2, *g);
  } else if (Images && item.ImageIndex() >= 0) {
    Images->Draw(c, R.Left + (R.Width() - Images->Width()) / 2,
                 R.Top + (R.Height() - Images->Height()) / 2, item.ImageIndex());
  }
}
