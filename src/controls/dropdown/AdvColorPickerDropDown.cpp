// TAdvColorPickerDropDown: colours and selection, the four pop-up styles, sizing, cancel, wheel,
// keys with the incremental look-up, and the swatch and text in the edit.
#include "controls/dropdown/AdvColorPickerDropDown.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/dropdown/PickerKeys.h"
#include "controls/foundation/EventGuard.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>

namespace AdvColorPickerDropDown {

// ---- colour items

void TColorItem::Changed() {
  // Both the collection and its handler may be null, so an item made on its own, or in a
  // collection nobody listens to, changes without notice.
  if (FCollection && FCollection->OnChange) FCollection->OnChange();
}

void TColorItem::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  Changed();
}

void TColorItem::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

// Can raise OnChange twice, once for the caption and once for the colour. Enabled and Hint are
// plain fields written afterwards, so a handler running during the copy still sees their old
// values.
void TColorItem::Assign(const TColorItem& source) {
  SetCaption(source.FCaption);
  SetColor(source.FColor);
  Enabled = source.Enabled;
  Hint = source.Hint;
}

// ---- the picker

struct TAdvColorPickerDropDown::TKeyboardScope : TPickerKeyboardScope {
  using TPickerKeyboardScope::TPickerKeyboardScope;
};

TAdvColorPickerDropDown::TAdvColorPickerDropDown() {
  // The list is built at once because csList is the default style; the other controls wait until
  // PrepareStyleControl needs them.
  CreateItemSelector();
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetDropDownHeight(200);
  DropDownHeader().SetVisible(false);
  DropDownFooter().SetVisible(false);
  SetCursor(crArrow);
  FLookupTimer.SetEnabled(false);
  FLookupTimer.SetInterval(500);
  // A one-shot timer: its tick switches it off and empties the collected characters, so the next
  // key typed starts a new look-up word.
  FLookupTimer.OnTimer = [this](TTimer* t) {
    t->SetEnabled(false);
    FLookupText.clear();
  };
}

TAdvColorPickerDropDown::~TAdvColorPickerDropDown() {
  FLookupTimer.SetEnabled(false);
  FLookupTimer.OnTimer = nullptr;
  // The base outlives the members declared in this class, so it has to let go of the pop-up
  // control before the unique_ptrs destroy it. The selection handlers capture this and are cut for
  // the same reason.
  SetDropDownControl(nullptr);
  if (FItemSelector) FItemSelector->OnItemSelect = nullptr;
  if (FColorBoxSelector) FColorBoxSelector->OnSelect = nullptr;
  if (FColorCube) FColorCube->OnSelect = nullptr;
  if (FSpectrum) FSpectrum->OnSelect = nullptr;
}

void TAdvColorPickerDropDown::DoSelect() {
  if (OnSelect) GuardedEvent([&] { OnSelect(this); });
}

void TAdvColorPickerDropDown::InitDefaultColors() {
  static const struct {
    const char16_t* caption;
    // Blue stands in the high byte and red in the low one: "Red" is 0x0000FF and "Blue" is
    // 0xFF0000.
    TColor colour;
  } defaults[] = {
      {u"Black", 0x000000},  {u"Maroon", 0x000080}, {u"Green", 0x008000},   {u"Olive", 0x008080},
      {u"Navy", 0x800000},   {u"Purple", 0x800080}, {u"Teal", 0x808000},    {u"Gray", 0x808080},
      {u"Silver", 0xC0C0C0}, {u"Red", 0x0000FF},    {u"Lime", 0x00FF00},    {u"Yellow", 0x00FFFF},
      {u"Blue", 0xFF0000},   {u"Fuchsia", 0xFF00FF}, {u"Aqua", 0xFFFF00},   {u"White", 0xFFFFFF},
  };
  FColors.Clear();
  for (const auto& d : defaults) {
    TColorItem* item = FColors.Add();
    item->SetCaption(d.caption);
    item->SetColor(d.colour);
  }
}

// ---- selection

void TAdvColorPickerDropDown::SetItemIndex(int Value) {
  // The upper bound is tested before the clamp. With 16 items, 16 returns with nothing changed and
  // no event, while -5 is stored as -1. With no items, 0 is ignored but -1 still passes, so the
  // item can be cleared at any time.
  if (Value >= FColors.Count()) return;
  FItemIndex = std::max(-1, Value);
  if (Value >= 0) FSelectedColor = FColors.Items(Value).Color();
  Invalidate();
  DoSelect();
}

void TAdvColorPickerDropDown::SetSelectedColor(TColor Color) {
  if (Color == FSelectedColor) return;
  FSelectedColor = Color;
  // The first match wins, so of two items with the same colour the lower index is chosen. A match
  // fires OnSelect through SetItemIndex; without one the edit is only repainted.
  for (int i = 0; i < FColors.Count(); ++i)
    if (FColors.Items(i).Color() == Color) {
      SetItemIndex(i);
      break;
    }
  Invalidate();
}

void TAdvColorPickerDropDown::SelectFirstColor() {
  if (FColors.Count() > 0) SetItemIndex(0);
}

void TAdvColorPickerDropDown::SelectLastColor() {
  if (FColors.Count() > 0) SetItemIndex(FColors.Count() - 1);
}

void TAdvColorPickerDropDown::SelectNextColor() {
  if (FColors.Count() == 0) return;
  // With no item selected the walk starts at 0. On the last item neither branch applies: there is
  // no wrap-around and no event.
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < FColors.Count()) SetItemIndex(FItemIndex + 1);
}

void TAdvColorPickerDropDown::SelectPreviousColor() {
  if (FColors.Count() == 0) return;
  // Without a selection this also goes to the first item, not the last; at index 0 it stays put
  // and fires nothing.
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TAdvColorPickerDropDown::ListItemSelected() {
  // The list is filled in the order of FColors, so its index can be used as an item index without
  // conversion.
  SetItemIndex(FItemSelector->ItemIndex());
  if (!FKeyboard) DoHideDropDown(false);
}

void TAdvColorPickerDropDown::BoxColorSelected() {
  SetSelectedColor(FColorBoxSelector->SelectedColor());
  // Must follow SetSelectedColor, which may have picked a Colors item of the same colour. With the
  // default colours, choosing 0x0000FF first selects item 9, then -1 drops the item and keeps the
  // colour. In the reverse order item 9 would stay selected.
  SetItemIndex(-1);
  if (!FKeyboard) DoHideDropDown(false);
}

void TAdvColorPickerDropDown::PanelColorSelected(TColor Colour) {
  SetSelectedColor(Colour);
  SetItemIndex(-1);
  // No look at FKeyboard here: the key and wheel methods have no branch for the cube or the
  // spectrum, so a choice in them closes the pop-up as accepted.
  DoHideDropDown(false);
}

void TAdvColorPickerDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  ApplyItemAppearanceStyle(&FItemAppearance, AStyle);
}

void TAdvColorPickerDropDown::SetSelectionColorStyle(int Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  // Kept in the picker's own look too: every opening copies it into the list.
  FItemAppearance.SetColorStyle(Value);
  if (FItemSelector) FItemSelector->ItemAppearance().SetColorStyle(Value);
}

// ---- the pop-up's controls

void TAdvColorPickerDropDown::CreateItemSelector() {
  // Returning when the control exists lets PrepareStyleControl call the creators at each opening
  // without losing the control or building it twice.
  if (FItemSelector) return;
  FItemSelector = std::make_unique<TAdvCustomItemSelector>();
  TAdvCustomItemSelector& s = *FItemSelector;
  s.SetParent(&DropDownForm()->Surface());
  s.SetSelectorType(stColor);
  s.SetBounds(0, 0, s.Width(), 150);
  s.SetColor(DropDownColor);
  s.UpdateSelectorPanel();
  SetDropDownControl(FItemSelector.get());
}

void TAdvColorPickerDropDown::CreateColorBoxSelector() {
  if (FColorBoxSelector) return;
  // The OnSelect handler is not bound here; PrepareStyleControl does that once the current colour
  // has been loaded.
  FColorBoxSelector = std::make_unique<TCustomColorSelector>();
  FColorBoxSelector->SetParent(&DropDownForm()->Surface());
  FColorBoxSelector->SetBounds(0, 0, FColorBoxSelector->Width(), FColorBoxSelector->Height());
  FColorBoxSelector->SetColor(DropDownColor);
  FColorBoxSelector->InitColorBoxes();
}

void TAdvColorPickerDropDown::CreateColorCube() {
  if (FColorCube) return;
  FColorCube = std::make_unique<TAdvColorCubePanel>();
  FColorCube->SetParent(&DropDownForm()->Surface());
  FColorCube->SetColor(DropDownColor);
}

void TAdvColorPickerDropDown::CreateSpectrum() {
  if (FSpectrum) return;
  FSpectrum = std::make_unique<TAdvColorSpectrumPanel>();
  FSpectrum->SetParent(&DropDownForm()->Surface());
  FSpectrum->SetColor(DropDownColor);
}

// Can return null while the control of the current style has not been created, so callers test the
// result.
TCustomControl* TAdvColorPickerDropDown::StyleControl() const {
  switch (FColorSelectionStyle) {
    case csList: return FItemSelector.get();
    case csDiscrete: return FColorBoxSelector.get();
    case csColorCube: return FColorCube.get();
    case csSpectrum: return FSpectrum.get();
  }
  return nullptr;
}

void TAdvColorPickerDropDown::FillSelectorItems() {
  TSelectorItems& items = FItemSelector->Items();
  // One arrangement after the whole list, not one per item.
  auto notice = std::move(items.OnItemChange);
  // Moving a handler out does not promise to leave it empty, so it is cleared explicitly before
  // the items are touched.
  items.OnItemChange = nullptr;
  items.Clear();
  for (int i = 0; i < FColors.Count(); ++i) {
    const TColorItem& c = FColors.Items(i);
    TSelectorItem* item = items.AddItem();
    item->SetCaption(c.Caption());
    item->SetColor(c.Color());
    item->Hint = c.Hint;
  }
  // The handler is put back but not called. The caller has to arrange the panel itself, as
  // UpdateSelector does with UpdateSelectorPanel.
  items.OnItemChange = std::move(notice);
}

void TAdvColorPickerDropDown::UpdateSelector() {
  if (!FItemSelector) return;
  TAdvCustomItemSelector& s = *FItemSelector;
  // Unbound while the list is loaded: otherwise setting the index below could come back through
  // ListItemSelected, fire OnSelect and close the pop-up.
  s.OnItemSelect = nullptr;
  s.SetColumns(FColumns);
  s.SetImages(Images);
  s.ItemLayout = FLayout;
  s.SetColor(DropDownColor);
  s.SelectorPanel()->SetColor(DropDownColor);
  FillSelectorItems();
  s.SetColorBoxHeight(FColorBoxHeight);
  s.SetColorBoxWidth(FColorBoxWidth);
  s.ItemAppearance().Assign(FItemAppearance);
  // Arranged after the columns, box sizes, items and look are in place, since the layout is made
  // from them; the index is set once the rows exist.
  s.UpdateSelectorPanel();
  s.SetItemIndex(FItemIndex);
  s.OnItemSelect = [this](TAdvCustomItemSelector*) { ListItemSelected(); };
  s.SetShowHint(ShowHint());
}

void TAdvColorPickerDropDown::PrepareStyleControl() {
  switch (FColorSelectionStyle) {
    case csList: {
      CreateItemSelector();
      UpdateSelector();
      // Tested each time the list is prepared, so a drawing handler assigned or removed since the
      // last opening is taken into account.
      if (OnDrawColor)
        FItemSelector->OnDrawItem = [this](TCustomControl*, TCanvas& c, const TRect& r, int i) {
          GuardedEvent([&] { OnDrawColor(this, c, r, i); });
        };
      else
        FItemSelector->OnDrawItem = nullptr;
      break;
    }
    case csDiscrete: {
      CreateColorBoxSelector();
      TCustomColorSelector& b = *FColorBoxSelector;
      // Showing the colour is no choice of the user's.
      b.OnSelect = nullptr;
      b.SetSelectedColor(FSelectedColor);
      b.ArrangeBoxes();
      b.OnSelect = [this](TCustomControl*) { BoxColorSelected(); };
      b.SetItemColorStyle(SelectionColorStyle());
      break;
    }
    case csColorCube: {
      CreateColorCube();
      FColorCube->SetSelectedColor(FSelectedColor);
      FColorCube->InitCubeCells();
      FColorCube->ResetHotCell();
      FColorCube->OnSelect = [this](TCustomControl*) {
        PanelColorSelected(FColorCube->SelectedColor());
      };
      break;
    }
    case csSpectrum: {
      CreateSpectrum();
      FSpectrum->SetSelectedColor(FSelectedColor);
      FSpectrum->ArrangeSpectrum();
      FSpectrum->OnSelect = [this](TCustomControl*) {
        PanelColorSelected(FSpectrum->SelectedColor());
      };
      break;
    }
  }
  // Asked after the switch, which has created the control of the style by now. In the loop below,
  // controls of styles not used so far are still null and are skipped.
  TCustomControl* mine = StyleControl();
  // The pop-up's colour of this opening.
  if (mine) mine->SetColor(DropDownColor);
  for (TCustomControl* c : {static_cast<TCustomControl*>(FItemSelector.get()),
                            static_cast<TCustomControl*>(FColorBoxSelector.get()),
                            static_cast<TCustomControl*>(FColorCube.get()),
                            static_cast<TCustomControl*>(FSpectrum.get())})
    if (c) c->SetVisible(c == mine);
  // The pop-up shows the control of the style it opens in, also after a change of style.
  SetDropDownControl(mine);
}

void TAdvColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle Value) {
  if (Value == FColorSelectionStyle) return;
  // Has to be stored before PrepareStyleControl runs, because that method and StyleControl both
  // decide by this field.
  FColorSelectionStyle = Value;
  // Another style's control has its own size.
  ForgetUserDropDownSize();
  PrepareStyleControl();
  // An open pop-up changes its size and layout at once. For a closed one it is enough that the
  // control is ready.
  if (DroppedDown()) {
    SizeDropDown();
    DropDownForm()->Surface().Arrange();
  }
  DropDownForm()->Surface().Invalidate();
}

void TAdvColorPickerDropDown::SyncClosedControls() {
  // An open pop-up was loaded by DoBeforeDropDown and is left as it is. The key and wheel methods
  // call this before moving a closed selection, so that the step starts from the picker's current
  // item or colour.
  if (DroppedDown()) return;
  if (FColorSelectionStyle == csList) {
    UpdateSelector();
  } else if (FColorSelectionStyle == csDiscrete && FColorBoxSelector) {
    TCustomColorSelector& b = *FColorBoxSelector;
    // Unbound while the colour is loaded, so that this is not taken for a choice, then bound again
    // because the step that follows must reach BoxColorSelected.
    b.OnSelect = nullptr;
    b.SetSelectedColor(FSelectedColor);
    b.OnSelect = [this](TCustomControl*) { BoxColorSelected(); };
  }
}

// ---- the pop-up's cycle

void TAdvColorPickerDropDown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  // RestoreOpeningChoice goes back to this pair on a cancel. The colour is kept beside the index
  // because a colour chosen from the boxes, cube or spectrum has index -1.
  FIndexAtDropDown = FItemIndex;
  FColorAtDropDown = FSelectedColor;
  PrepareStyleControl();
}

void TAdvColorPickerDropDown::SizeDropDown() {
  TDropDownForm* form = DropDownForm();
  const int bw = DropDownBorderWidth;
  const int bars = DropDownBarsHeight();
  // For the boxes, cube and spectrum the form wraps the control. A control of 200 by 150 with a
  // border of 1 and no bars gives 202 by 152. With no visible control, the picker's own width and
  // the bare border and bars remain.
  if (FColorSelectionStyle != csList) {
    TCustomControl* c = StyleControl();
    const bool shown = c && c->Visible();
    const int w = shown ? c->Width() + 2 * bw : Width();
    const int h = 2 * bw + bars + (shown ? c->Height() : 0);
    const TRect b = form->BoundsRect();
    form->SetBounds(b.Left, b.Top, w, h);
    return;
  }
  if (!FItemSelector) {
    TAdvCustomDropDown::SizeDropDown();
    return;
  }
  TAdvCustomItemSelector& s = *FItemSelector;
  TSize panel{0, 0};
  s.GetPanelSize(panel);
  // A width or height below 1 means it is taken from the arranged items; it is set on the list
  // before the base computes the form.
  if (DropDownWidth() < 1) s.SetWidth(panel.cx);
  if (DropDownHeight() < 1) s.SetHeight(panel.cy);
  TAdvCustomDropDown::SizeDropDown();
  // A width taken from the list holds it inside the border; the room the list gets between the
  // bars decides the scroll bar.
  const TRect b = form->BoundsRect();
  int w = DropDownWidth() < 1 ? panel.cx + 2 * bw : b.Width();
  // With a form height of 200, a border of 1 and no bars the list has 198. A panel of 210 needs
  // the scroll bar, so the form widens by its width; a panel of exactly 198 fits and adds nothing.
  if (panel.cy > b.Height() - 2 * bw - bars) w += kScrollBarWidth;
  form->SetBounds(b.Left, b.Top, w, b.Height());
}

void TAdvColorPickerDropDown::DoHideDropDown(bool Cancelled) {
  // The colour and item of the opening come back before the close is reported, in every style.
  if (Cancelled && DropDownForm() && DropDownForm()->IsOpen()) RestoreOpeningChoice();
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
}

void TAdvColorPickerDropDown::RestoreOpeningChoice() {
  // The Colors may have shrunk while the pop-up was open. SetItemIndex would ignore an index past
  // the end, so such an index becomes -1 here.
  const int index = FIndexAtDropDown < FColors.Count() ? FIndexAtDropDown : -1;
  if (FColorSelectionStyle == csList) {
    // Set before SetItemIndex because index -1 leaves the colour untouched. With a valid index the
    // item's present colour replaces this one.
    FSelectedColor = FColorAtDropDown;
    SetItemIndex(index);
    return;
  }
  // Nothing was changed, so no event. Otherwise the two fields are written directly, because
  // SetSelectedColor would search the Colors and could select an item on the way.
  if (FSelectedColor == FColorAtDropDown && FItemIndex == index) return;
  FSelectedColor = FColorAtDropDown;
  FItemIndex = index;
  Invalidate();
  DoSelect();
}

// ---- wheel and keys

void TAdvColorPickerDropDown::SelectNext() {
  TAdvCustomDropDown::SelectNext();
  if (!Enabled() || ReadOnly()) return;
  if (FColorSelectionStyle == csList && FItemSelector) {
    // In an open pop-up the step moves just the hot mark, which Enter later accepts in KeyDown. In
    // a closed picker it changes the selection itself, with FKeyboard raised so that the selection
    // handlers do not run the closing path.
    if (DroppedDown()) {
      FItemSelector->HotNextItem();
    } else {
      TKeyboardScope scope(FKeyboard);
      SyncClosedControls();
      FItemSelector->SelectNextItem();
    }
  } else if (FColorSelectionStyle == csDiscrete && FColorBoxSelector) {
    if (DroppedDown()) {
      FColorBoxSelector->HotNextBox();
    } else {
      TKeyboardScope scope(FKeyboard);
      SyncClosedControls();
      FColorBoxSelector->SelectNextBox();
    }
  }
}

void TAdvColorPickerDropDown::SelectPrevious() {
  TAdvCustomDropDown::SelectPrevious();
  if (!Enabled() || ReadOnly()) return;
  if (FColorSelectionStyle == csList && FItemSelector) {
    // The same split as in SelectNext: hot mark when open, real selection when closed, after the
    // closed control has caught up with the picker.
    if (DroppedDown()) {
      FItemSelector->HotPreviousItem();
    } else {
      TKeyboardScope scope(FKeyboard);
      SyncClosedControls();
      FItemSelector->SelectPreviousItem();
    }
  } else if (FColorSelectionStyle == csDiscrete && FColorBoxSelector) {
    if (DroppedDown()) {
      FColorBoxSelector->HotPreviousBox();
    } else {
      TKeyboardScope scope(FKeyboard);
      SyncClosedControls();
      FColorBoxSelector->SelectPreviousBox();
    }
  }
}

void TAdvColorPickerDropDown::SelectInList(int Index) {
  TKeyboardScope scope(FKeyboard);
  // An index past the end is dropped, so a step beyond the last item leaves the selection where it
  // is.
  if (Index >= FItemSelector->Items().Count()) return;
  FItemSelector->SetItemIndex(Index);
  FItemSelector->ScrollInView(Index);
}

void TAdvColorPickerDropDown::KeyDown(TKey& key, TShiftState shift) {
  // The base receives the key by reference and may change it; the branches after that call need
  // the key as it was pressed.
  const TKey pressed = key;
  bool enterHandled = false;
  // Enter takes the hot item before the base sees the key, while the pop-up is still open.
  // enterHandled then keeps the later code from firing DoSelect on top of that choice.
  if (Enabled() && DroppedDown() && pressed == VK_RETURN) {
    if (FColorSelectionStyle == csList && FItemSelector && FItemSelector->HotItemIndex() >= 0) {
      FItemSelector->SetItemIndex(FItemSelector->HotItemIndex());
      enterHandled = true;
    } else if (FColorSelectionStyle == csDiscrete && FColorBoxSelector &&
               FColorBoxSelector->HotItem() >= 0) {
      FColorBoxSelector->SelectBox(FColorBoxSelector->HotItem());
      enterHandled = true;
    }
  }
  TAdvCustomDropDown::KeyDown(key, shift);
  if (!Enabled() || (shift & ssAlt)) return;
  if (FColorSelectionStyle == csList && FItemSelector) {
    ListKeyDown(pressed, shift, enterHandled);
  } else if (FColorSelectionStyle == csDiscrete && FColorBoxSelector) {
    {
      TKeyboardScope scope(FKeyboard);
      SyncClosedControls();
      FColorBoxSelector->ColorBoxKeyDown(pressed, EditorEnabled(), DroppedDown());
    }
    // Enter without a hot box confirms the colour already held: OnSelect fires though nothing
    // changed. The inner block has ended the keyboard scope by then.
    if (pressed == VK_RETURN && !enterHandled) DoSelect();
  }
}

void TAdvColorPickerDropDown::ListKeyDown(TKey key, TShiftState shift, bool enterHandled) {
  TAdvCustomItemSelector& s = *FItemSelector;
  const bool open = DroppedDown();
  // A closed list is refilled each time, so it follows edits to the Colors; an open one is
  // refilled only when the number of items differs.
  auto fresh = [&] {
    if (!open || s.Items().Count() != FColors.Count()) UpdateSelector();
  };
  if (key == VK_RETURN) {
    if (!enterHandled) DoSelect();
    return;
  }
  const TPickerMoves moves{fresh, [this](int i) { SelectInList(i); },
                           [this] { SelectFirstColor(); }, [this] { SelectLastColor(); },
                           [this] { SelectPreviousColor(); }, [this] { SelectNextColor(); }};
  // A key used for navigation ends here, so it is not also added to the look-up text.
  if (PickerNavigationKey(key, s, open, EditorEnabled(), FColors.Count(), FColumns, FKeyboard,
                          moves))
    return;
  char16_t c = 0;
  if ((shift & ssCtrl) || !PickerLookupChar(key, c)) return;
  // The characters collect until the timer clears them, so two keys typed quickly are looked up
  // together as one beginning.
  FLookupText += c;
  {
    TKeyboardScope scope(FKeyboard);
    fresh();
    s.LookupText(FLookupText);
    SetItemIndex(s.ItemIndex());
  }
  FLookupTimer.SetEnabled(true);
}

// ---- the edit

void TAdvColorPickerDropDown::SetShowText(bool value) {
  if (value == FShowText) return;
  FShowText = value;
  Invalidate();
}

void TAdvColorPickerDropDown::GetColorValueText(String& Text) {
  // In csList a valid item's caption wins over ColorValueText. With index -1 the list style falls
  // through to the colour formats below.
  if (FColorSelectionStyle == csList && FItemIndex >= 0 && FItemIndex < FColors.Count()) {
    Text = FColors.Items(FItemIndex).Caption();
    return;
  }
  const TColorRef rgb = ColorToRGB(FSelectedColor);
  switch (ColorValueText) {
    case cvtNone: Text.clear(); break;
    // Prints the TColor value as stored, blue byte first, unlike the two formats built from rgb.
    // For 0x0000FF this gives "0000FF", while cvtHTML gives "#FF0000" and cvtRGB
    // "Red:255,Green:0,Blue:0".
    case cvtHex: Text = IntToHex(static_cast<std::uint32_t>(FSelectedColor), 6); break;
    case cvtWebName: Text = ColorToWebColorName(FSelectedColor); break;
    case cvtRGB:
      Text = u"Red:" + IntToStr(GetRValue(rgb)) + u",Green:" + IntToStr(GetGValue(rgb)) +
             u",Blue:" + IntToStr(GetBValue(rgb));
      break;
    case cvtHTML:
      Text = u"#" + IntToHex(GetRValue(rgb), 2) + IntToHex(GetGValue(rgb), 2) +
             IntToHex(GetBValue(rgb), 2);
      break;
  }
}

void TAdvColorPickerDropDown::PaintFocusedText() {
  TAdvCustomDropDown::PaintFocusedText();
  // Painted after the base, so the swatch and text lie on top of what it drew.
  PaintSelectedColor();
}

void TAdvColorPickerDropDown::PaintSelectedColor() {
  TCanvas& c = Canvas();
  const TRect R{1, 1, Width() - DropDownButtonWidth() - 2, Height() - 2};
  if (OnDrawSelectedColor) {
    GuardedEvent([&] { OnDrawSelectedColor(this, c, R); });
    return;
  }
  // Without a colour neither the swatch nor the text is drawn, even when FShowText is set.
  if (FSelectedColor == clNone) return;
  // Centres the box by the edit's height: with a height of 22 and a box of 14 the top is 1 + 4 = 5
  // and the bottom 19.
  const int top = R.Top + (Height() - FColorBoxHeight) / 2;
  const TRect box{R.Left + 4, top, R.Left + 4 + FColorBoxWidth, top + FColorBoxHeight};
  c.Pen().SetColor(clBlack);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(FSelectedColor);
  c.Rectangle(box);
  if (!FShowText) return;
  const bool focused = Focused();
  c.Font().Assign(Font());
  if (!EditorEnabled() && focused) c.Font().SetColor(clHighlightText);
  // The brush still holds the swatch colour from the box above, so it is set to the background of
  // the text before drawing.
  c.Brush().SetColor(focused ? clHighlight : Color());
  String text;
  GetColorValueText(text);
  TRect t{box.Right + 4, R.Top, R.Right, R.Bottom};
  DrawText(c.RequireTextHandle(), text, t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  // The text was drawn on the raw handle, past the canvas, which therefore has to be told of the
  // change.
  c.Changed();
}

}  // namespace AdvColorPickerDropDown
