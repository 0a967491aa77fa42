// TAdvDetailDropDown: items and selection, completion of typed text from the captions, the
// navigation and look-up keys, and the pop-up's list of rows drawn by the drop-down.
#include "controls/dropdown/AdvDetailDropDown.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/dropdown/LookupText.h"
#include "controls/dropdown/PickerKeys.h"
#include "controls/foundation/EventGuard.h"
#include "controls/foundation/GridHtmlRenderer.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>

namespace {
// The system's border width.
constexpr int kBorderWidth = 1;
}  // namespace

// ---- items

void TDetailItem::Assign(const TDetailItem& source) {
  // Notes are not part of this copy; TDetailItems::Assign carries them over itself.
  AssignCaptionAndImage(source);
  Tag = source.Tag;
  ItemObject = source.ItemObject;
}

void TDetailItems::Assign(const TDetailItems& source) {
  // Self-assignment stops here, before the base begins to replace the very items it would be
  // reading.
  if (&source == this) return;
  // Must come first: the loop below runs over this collection's own count and needs the copied
  // items to be there.
  TPickerItems::Assign(source);
  // A copied collection shows the same rows.
  for (int i = 0; i < Count(); ++i) Items(i).Notes = source.Items(i).Notes;
}

// An exact comparison in which case matters, unlike the completion in Complete. The first of equal
// captions is returned, or -1 when none matches.
int TDetailItems::IndexOfCaption(const String& Text) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i).Caption() == Text) return i;
  return -1;
}

// ---- the drop-down

struct TAdvDetailDropDown::TKeyboardScope : TPickerKeyboardScope {
  using TPickerKeyboardScope::TPickerKeyboardScope;
};

TAdvDetailDropDown::TAdvDetailDropDown() {
  FItemSelector = std::make_unique<TAdvCustomItemSelector>();
  TAdvCustomItemSelector& s = *FItemSelector;
  s.SetParent(&DropDownForm()->Surface());
  s.SetSelectorType(stImage);
  s.SetBounds(0, 0, s.Width(), 150);
  // The list only provides the rows; their content and size come from this class. Both handlers
  // are bound before the first UpdateSelectorPanel, so that the first layout can already use them.
  s.OnDrawItem = [this](TCustomControl*, TCanvas& c, const TRect& r, int i) {
    DrawDetailItem(c, r, i);
  };
  s.OnItemSize = [this](TCustomControl*, TSize& size) { MeasureDetailItem(size); };
  s.SetColor(DropDownColor);
  s.UpdateSelectorPanel();
  s.OnResize = [this](TCustomControl*) {
    if (FItemSelector) FItemSelector->UpdateSelectorPanel();
  };
  SetDropDownControl(FItemSelector.get());
  ApplyItemAppearanceStyle(&FItemAppearance, GetComponentStyle());
  FItemAppearance.SetColorStyle(SelectionColorStyle());
  SetEditorEnabled(true);
  SetDropDownEnabled(true);
  // Both row fonts start as copies of the edit's font and can then be changed apart from it.
  FCaptionFont.Assign(Font());
  FNotesFont.Assign(Font());
  FLookupTimer.SetEnabled(false);
  FLookupTimer.SetInterval(500);
  FLookupTimer.OnTimer = [this](TTimer* t) {
    t->SetEnabled(false);
    FLookupText.clear();
  };
}

TAdvDetailDropDown::~TAdvDetailDropDown() {
  FLookupTimer.SetEnabled(false);
  FLookupTimer.OnTimer = nullptr;
  // The base must drop its pointer to the list before the list is destroyed with this class's
  // members; the handlers cleared next capture this.
  SetDropDownControl(nullptr);
  FItemSelector->OnItemSelect = nullptr;
  FItemSelector->OnResize = nullptr;
}

void TAdvDetailDropDown::SetItemIndex(int Value) {
  // Choosing the current item again does nothing: no text is written and no event fires. Other
  // values out of range are ignored too, apart from -1, which clears the item below.
  if (Value != FItemIndex && Value >= 0 && Value < FItems.Count()) {
    FItemIndex = Value;
    {
      // The caption is the text as it stands: nothing to complete.
      TKeyboardScope quiet(FInChange);
      WriteText(FItems.Items(Value).Caption());
    }
    SelectValue();
    Invalidate();
    if (FItemSelector) FItemSelector->Invalidate();
    // Fired last, when the index and the text already agree, so a handler reads a settled state.
    if (OnSelect) GuardedEvent([&] { OnSelect(this); });
  } else if (Value == -1 && FItemIndex != -1) {
    {
      // Clearing empties the text under the same flag, so the empty text is not completed either.
      // OnSelect is not fired on this path.
      TKeyboardScope quiet(FInChange);
      WriteText(String());
    }
    FItemIndex = -1;
  }
}

void TAdvDetailDropDown::SelectFirstDetail() {
  if (FItems.Count() > 0) SetItemIndex(0);
}

void TAdvDetailDropDown::SelectLastDetail() {
  if (FItems.Count() > 0) SetItemIndex(FItems.Count() - 1);
}

void TAdvDetailDropDown::SelectNextDetail() {
  if (FItems.Count() == 0) return;
  // With no item selected the first is taken. On the last item neither branch applies, so the step
  // ends there without wrapping.
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < FItems.Count()) SetItemIndex(FItemIndex + 1);
}

void TAdvDetailDropDown::SelectPreviousDetail() {
  if (FItems.Count() == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TAdvDetailDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  ApplyItemAppearanceStyle(&FItemAppearance, AStyle);
}

void TAdvDetailDropDown::SetSelectionColorStyle(int Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  // UpdateSelector copies this look into the list at each opening, and DrawDetailItem takes its
  // text colours straight from it.
  FItemAppearance.SetColorStyle(Value);
  if (FItemSelector) FItemSelector->ItemAppearance().SetColorStyle(Value);
}

// ---- completion

void TAdvDetailDropDown::Change() {
  // A change of the text voids an earlier completion. Complete sets the flag again after its own
  // write.
  FCompleted = false;
  TAdvCustomDropDown::Change();
  // The texts this class writes itself are not completed again.
  if (FInChange || !FAutoComplete) return;
  // Raised around Complete because the texts it writes may come back to this method, which then
  // returns above instead of completing its own result.
  TKeyboardScope inside(FInChange);
  SetModified(!Text().empty());
  Complete();
}

void TAdvDetailDropDown::Complete() {
  const String text = Text();
  // The caret is brought into the range 0 to the text's length, because substr uses it. Text after
  // the caret does not count as typed; it may be the tail of an earlier completion.
  const std::size_t caret = std::min(text.size(), static_cast<std::size_t>(std::max(0, SelStart())));
  const String typed = text.substr(0, caret);
  const String typedUpper = AnsiUpperCase(typed);
  if (FItems.Count() == 0) return;
  // An empty beginning would match the first caption, so deleting the whole text must not search.
  if (!typedUpper.empty())
    for (int i = 0; i < FItems.Count(); ++i) {
      const String& caption = FItems.Items(i).Caption();
      if (AnsiUpperCase(caption).compare(0, typedUpper.size(), typedUpper) != 0) continue;
      // The comparison used an upper-case copy; this tests the caption itself, since the substr
      // below would throw for a start beyond its end.
      if (caption.size() < typedUpper.size()) continue;
      // Written directly: SetItemIndex would put the whole caption in the edit and lose the
      // characters as they were typed.
      FItemIndex = i;
      FCompletedIndex = i;
      FTypedLength = static_cast<int>(typedUpper.size());
      // With a caption "Banana" and "ba" typed, the edit gets "ba" plus "nana", so the typed case
      // is kept. kLookupMaxCompletion limits the added part.
      const String completed = typed + caption.substr(typedUpper.size(), kLookupMaxCompletion);
      WriteText(completed);
      FCompleted = true;
      // Selects the added tail, here start 2 and length 4, so the next character typed replaces
      // it.
      SetSelStart(FTypedLength);
      SetSelLength(static_cast<int>(completed.size()) - FTypedLength);
      return;
    }
  if (typed.empty()) return;
  // Nothing begins so: what stood after the caret goes.
  WriteText(typed);
  // Puts the caret back behind the typed characters, with nothing selected, as the write may have
  // moved it.
  SetSelStart(static_cast<int>(typed.size()));
  SetSelLength(0);
}

// ---- keys

bool TAdvDetailDropDown::NavigationKey(TKey key, TShiftState shift) {
  TAdvCustomItemSelector& s = *FItemSelector;
  const bool open = DroppedDown();
  // A closed list follows the items changed since the last opening.
  auto refill = [&] {
    if (s.Items().Count() != FItems.Count()) UpdateSelector();
  };
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      refill();
      const int page = s.ItemsPerPage();
      // When no full row fits, the page keys do nothing. With 12 items and a page of 10, Page Down
      // from 3 gives min(13, 11) = 11 and Page Up gives max(-7, 0) = 0. An empty list yields -1,
      // which SelectInList rejects.
      if (page >= 1) {
        if (key == VK_PRIOR) SelectInList(std::max(s.ItemIndex() - page, 0));
        else SelectInList(std::min(s.ItemIndex() + page, FItems.Count() - 1));
      }
      break;
    }
    case VK_END:
    case VK_HOME:
      // An open list takes Home and End. In a closed picker they select an item only when the edit
      // cannot be typed in; otherwise they are left to the edit.
      if (open) {
        TKeyboardScope scope(FKeyboard);
        if (key == VK_END) s.SelectLastItem();
        else s.SelectFirstItem();
      } else if (!EditorEnabled()) {
        if (key == VK_END) SelectLastDetail();
        else SelectFirstDetail();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (!EditorEnabled() && open) {
        TKeyboardScope scope(FKeyboard);
        if (key == VK_LEFT) s.SelectPreviousItem();
        else s.SelectNextItem();
      }
      break;
    case VK_UP:
      if (open) {
        // From no item Up goes to the first row; from the first row it gives -1 and nothing moves.
        const int i = s.ItemIndex() < 0 ? 0 : s.ItemIndex() - 1;
        if (i >= 0) SelectInList(i);
        Invalidate();
      } else {
        SelectPreviousDetail();
      }
      break;
    case VK_DOWN:
      if (open) {
        // May be one past the last row, which SelectInList rejects, so Down stops at the end.
        SelectInList(s.ItemIndex() < 0 ? 0 : s.ItemIndex() + 1);
        Invalidate();
      } else {
        SelectNextDetail();
      }
      break;
    default: {
      // In an editable edit the typed characters are the completion's; the list look-up is
      // for a pure selector.
      char16_t c = 0;
      if ((shift & ssCtrl) || EditorEnabled() || !PickerLookupChar(key, c)) break;
      FLookupText += c;
      {
        TKeyboardScope scope(FKeyboard);
        s.LookupText(FLookupText);
      }
      FLookupTimer.SetEnabled(true);
      break;
    }
  }
  const bool listKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
                       key == VK_LEFT || key == VK_RIGHT;
  // True only for an open list and the keys named above. KeyDown then swallows the key; Home, End
  // and characters still go on to the base.
  return open && listKey;
}

void TAdvDetailDropDown::KeyDown(TKey& key, TShiftState shift) {
  // Navigation comes before the completion logic. A disabled control and Alt combinations skip it
  // and go on below.
  if (Enabled() && !(shift & ssAlt) && NavigationKey(key, shift)) {
    key = 0;
    return;
  }
  if (FItems.Count() == 0) {
    TAdvCustomDropDown::KeyDown(key, shift);
    return;
  }
  // Deleting must switch completion off: Backspace on "ba" plus a selected "nana" leaves "ba",
  // which Complete would at once extend again. The next ordinary key switches it back on.
  if (key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE) {
    FAutoComplete = false;
  } else if (key == VK_RETURN) {
    // Enter accepts the text as an item only when it equals a caption exactly; any other text is
    // left as it stands.
    const int k = FItems.IndexOfCaption(Text());
    if (k != -1) {
      {
        TKeyboardScope quiet(FInChange);
        WriteText(FItems.Items(k).Caption());
      }
      SetItemIndex(k);
      // The change is reported; completing the accepted text again could pick another item.
      TAdvCustomDropDown::Change();
    }
  } else {
    FAutoComplete = true;
  }
  TAdvCustomDropDown::KeyDown(key, shift);
  // Checked after the base has dealt with Escape, so the item is matched to the text that stands
  // then. If the base has cleared the key, this step is skipped.
  if (key == VK_ESCAPE) {
    const int k = FItems.IndexOfCaption(Text());
    if (k >= 0) SetItemIndex(k);
  }
}

void TAdvDetailDropDown::KeyUp(TKey& key, TShiftState shift) {
  TAdvCustomDropDown::KeyUp(key, shift);
  if (!FCompleted) return;
  // While the completed item is still the current one this returns without touching the text, and
  // the lines below renew the selection of the tail. The limits keep it inside a text that is
  // shorter than what was typed.
  SetItemIndex(FCompletedIndex);
  const int length = static_cast<int>(Text().size());
  SetSelStart(std::min(FTypedLength, length));
  SetSelLength(std::max(0, length - FTypedLength));
  FCompleted = false;
}

// ---- wheel

void TAdvDetailDropDown::SelectInList(int Index) {
  TKeyboardScope scope(FKeyboard);
  // Both ends are checked here, so callers may pass ItemIndex() + 1 on the last row without a test
  // of their own.
  if (Index < 0 || Index >= FItemSelector->Items().Count()) return;
  FItemSelector->SetItemIndex(Index);
  FItemSelector->ScrollInView(Index);
}

void TAdvDetailDropDown::SelectNext() {
  TAdvCustomDropDown::SelectNext();
  // With the list open the step goes through the list, which reports back by ListItemSelected with
  // FKeyboard raised; closed, the item changes directly.
  if (DroppedDown()) {
    const int i = FItemSelector->ItemIndex();
    SelectInList(i < 0 ? 0 : i + 1);
    Invalidate();
  } else {
    SelectNextDetail();
  }
}

void TAdvDetailDropDown::SelectPrevious() {
  TAdvCustomDropDown::SelectPrevious();
  if (DroppedDown()) {
    const int i = FItemSelector->ItemIndex();
    const int index = i < 0 ? 0 : i - 1;
    if (index >= 0) SelectInList(index);
    Invalidate();
  } else {
    SelectPreviousDetail();
  }
}

// ---- the pop-up

void TAdvDetailDropDown::FillSelectorItems() {
  TSelectorItems& items = FItemSelector->Items();
  // One arrangement after the whole list, not one per item.
  auto notice = std::move(items.OnItemChange);
  // Cleared explicitly, because a moved-from handler is not sure to be empty.
  items.OnItemChange = nullptr;
  items.Clear();
  for (int i = 0; i < FItems.Count(); ++i) {
    const TDetailItem& source = FItems.Items(i);
    TSelectorItem* item = items.AddItem();
    // Notes are not handed to the list: DrawDetailItem reads them from FItems by row index. That
    // works because the rows are added in the order of FItems.
    item->SetCaption(source.Caption());
    item->Image.Assign(source.Image());
    item->SetImageIndex(source.ImageIndex());
  }
  items.OnItemChange = std::move(notice);
}

void TAdvDetailDropDown::UpdateSelector() {
  TAdvCustomItemSelector& s = *FItemSelector;
  // Unbound until the index is set, so that loading the list is not taken for a choice, which
  // would write the text and close the pop-up.
  s.OnItemSelect = nullptr;
  s.SetColumns(1);
  s.SetImages(Images);
  s.ItemLayout = Layout;
  s.SetColor(DropDownColor);
  s.SelectorPanel()->SetColor(DropDownColor);
  s.ItemAppearance().Assign(FItemAppearance);
  FillSelectorItems();
  s.UpdateSelectorPanel();
  s.SetItemIndex(FItemIndex);
  s.OnItemSelect = [this](TAdvCustomItemSelector*) { ListItemSelected(); };
}

void TAdvDetailDropDown::ListItemSelected() {
  const int index = FItemSelector->ItemIndex();
  SetItemIndex(index);
  // SetItemIndex does nothing for the item already current, so the caption is written here as
  // well. Choosing the same row again thus replaces a text edited since.
  if (index >= 0 && index < FItems.Count()) {
    TKeyboardScope quiet(FInChange);
    WriteText(FItems.Items(index).Caption());
    SelectValue();
  }
  if (!FKeyboard) DoHideDropDown(false);
}

void TAdvDetailDropDown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  UpdateSelector();
  // Kept for a cancel; -1 means there was no item, and DoHideDropDown then brings nothing back.
  FIndexAtDropDown = FItemIndex;
}

void TAdvDetailDropDown::DoShowDropDown() {
  TAdvCustomDropDown::DoShowDropDown();
  // Asked again after the base, since the opening may not have taken place; only an open, visible
  // list gets the focus.
  if (DroppedDown() && FItemSelector->Visible()) FItemSelector->SetFocus();
}

void TAdvDetailDropDown::SizeDropDown() {
  TAdvCustomItemSelector& s = *FItemSelector;
  // Defaults for unset sizes: the edit's width and a height of 100. They are set before the base
  // does its sizing.
  if (DropDownWidth() <= 0) s.SetWidth(Width());
  if (DropDownHeight() <= 0) s.SetHeight(100);
  TAdvCustomDropDown::SizeDropDown();
}

void TAdvDetailDropDown::DropDownFormResizing() {
  TAdvCustomDropDown::DropDownFormResizing();
  // Rows can take their width from the form, so they are arranged again once it has changed.
  FItemSelector->UpdateSelectorPanel();
}

void TAdvDetailDropDown::DoHideDropDown(bool Cancelled) {
  // Read before the base closes the pop-up; afterwards it could no longer tell a cancelled opening
  // from a call on a closed one.
  const bool open = DropDownForm() && DropDownForm()->IsOpen();
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
  // A cancel brings back the item of the opening.
  if (open && Cancelled && FIndexAtDropDown != -1) SetItemIndex(FIndexAtDropDown);
}

// ---- list rows

void TAdvDetailDropDown::MeasureDetailItem(TSize& Size) {
  Size.cy = ItemHeight;
  const int w = DropDownWidth() > 0 ? DropDownWidth() : DropDownForm()->BoundsRect().Width();
  // Takes off the border on both sides and a margin of 4: a width of 200 leaves 194, less the
  // scroll bar when it shows.
  Size.cx = w - 2 * kBorderWidth - 4;
  if (FItemSelector && FItemSelector->VertScrollBar().Visible()) Size.cx -= kScrollBarWidth;
}

void TAdvDetailDropDown::DrawDetailItem(TCanvas& Canvas, TRect R, int Index) {
  // A handler takes over the entire row, picture and notes included.
  if (OnDrawSelectedImage) {
    GuardedEvent([&] { OnDrawSelectedImage(this, Canvas, R); });
    return;
  }
  if (Index < 0 || Index >= FItems.Count()) return;
  const TDetailItem& item = FItems.Items(Index);
  const bool captioned = !item.Caption().empty();
  // The item's own picture goes before the one from the image list. Beside a caption it stands at
  // the left, without one in the middle. R is a copy, and its left edge moves on so that the text
  // starts after the picture.
  if (TGraphic* g = item.Image().Graphic(); g && !g->Empty()) {
    const int x = captioned ? R.Left + 2 : R.Left + (R.Width() - g->Width()) / 2;
    g->SetTransparent(true);
    Canvas.Draw(x, R.Top + (R.Height() - g->Height()) / 2, *g);
    R.Left += g->Width() + 4;
  } else if (Images && item.ImageIndex() >= 0) {
    const int x = captioned ? R.Left + 2 : R.Left + (R.Width() - Images->Width()) / 2;
    Images->Draw(Canvas, x, R.Top + (R.Height() - Images->Height()) / 2, item.ImageIndex());
    R.Left += Images->Width() + 4;
  }
  TColor colour = clNone;
  if (FItemSelector && Index == FItemSelector->HotItemIndex()) colour = FItemAppearance.ColorHotText;
  // Tested after the hot row, so the selected colour wins when a row is both; clNone leaves the
  // fonts their own colours.
  if (Index == FItemIndex) colour = FItemAppearance.ColorSelectedText;
  Canvas.Font().Assign(FCaptionFont);
  if (colour != clNone) Canvas.Font().SetColor(colour);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  R.Left += 4;
  R.Top += 2;
  R.Right -= 4;
  TRect caption = R;
  DrawText(Canvas.RequireTextHandle(), item.Caption(), caption, DT_END_ELLIPSIS);
  Canvas.Changed();
  if (!item.Notes.empty()) {
    // Moves down by one line of the caption, so it must be measured before the notes font is set;
    // "gh" has both an ascender and a descender.
    R.Top += Canvas.TextHeight(u"gh");
    Canvas.Font().Assign(FNotesFont);
    if (colour != clNone) Canvas.Font().SetColor(colour);
    // The renderer also reports links, sizes and hits. Only its painting is wanted here, so these
    // results are dropped.
    String anchor, plain, focus, title, id, value, type;
    int ax = 0, ay = 0, count = 0, hit = -1;
    TRect hitRect, controlRect;
    DrawHtmlTextEx(Canvas, item.Notes, R, Images, -1, -1, -1, -1, 1, false, false, false, false,
                   true, false, true, false, 1.0, 0x808080, clNone, clNone, 0xFF0000, anchor,
                   plain, focus, title, ax, ay, count, hit, hitRect, controlRect, id, value, type,
                   nullptr, nullptr, nullptr, false);
  }
  // The text was drawn with a clear brush to keep the row's background; the next user of the
  // canvas gets a solid one again.
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}
