// The setters of the grid's published properties that do more than store, and the small
// operations through which the grid fires its events.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/editing/AdvInplaceEdit.h"

#include <algorithm>

namespace {

// Stores Value and answers whether it changed.
template <class T>
bool StoreChanged(T& Field, const T& Value) {
  // An equal value leaves at once, which spares the setters below a repaint. On true the field
  // already holds the new value when the caller acts.
  if (Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

void TAdvStringGrid::SetSizeWithForm(bool Value) {
  if (StoreChanged(SizeWithForm, Value)) SetAnchors(akLeft | akTop | akRight | akBottom);
}

void TAdvStringGrid::SetSelectionColor(TColor Value) {
  if (StoreChanged(SelectionColor, Value)) Invalidate();
}

void TAdvStringGrid::SetSelectionColorTo(TColor Value) {
  if (StoreChanged(SelectionColorTo, Value)) Invalidate();
}

void TAdvStringGrid::SetSelectionColorMixer(bool Value) {
  if (StoreChanged(SelectionColorMixer, Value)) Invalidate();
}

void TAdvStringGrid::SetSelectionColorMixerFactor(int Value) {
  // Clamping comes before the comparison: 150 is stored as 100, and setting 150 again counts as
  // unchanged.
  if (StoreChanged(SelectionColorMixerFactor, std::clamp(Value, 0, 100))) Invalidate();
}

void TAdvStringGrid::SetSelectionMirrorColor(TColor Value) {
  if (StoreChanged(SelectionMirrorColor, Value)) Invalidate();
}

void TAdvStringGrid::SetSelectionMirrorColorTo(TColor Value) {
  if (StoreChanged(SelectionMirrorColorTo, Value)) Invalidate();
}

void TAdvStringGrid::SetSelectionTextColor(TColor Value) {
  if (StoreChanged(SelectionTextColor, Value)) Invalidate();
}

void TAdvStringGrid::SetSelectionRectangle(bool Value) {
  if (StoreChanged(SelectionRectangle, Value)) Invalidate();
}

void TAdvStringGrid::SetSelectionResizer(bool Value) {
  if (StoreChanged(SelectionResizer, Value)) Invalidate();
}

void TAdvStringGrid::SetDefaultAlignment(TAlignment Value) {
  if (StoreChanged(DefaultAlignment, Value)) Invalidate();
}

void TAdvStringGrid::SetVAlignment(TVAlignment Value) {
  VAlignment = Value;
  // Inside an update block the value is stored but the repaint is skipped.
  if (UpdateCount() == 0) Invalidate();
}

void TAdvStringGrid::SetWordWrap(bool Value) {
  TBaseGrid::SetWordWrap(Value);
  // An existing in-place editor keeps its own copy of the setting, so it must be told as well;
  // there may be none.
  if (TAdvInplaceEdit* editor = AdvInplaceEditor()) editor->WordWrap = Value;
  if (UpdateCount() == 0) Invalidate();
}

void TAdvStringGrid::SetFlat(bool Value) {
  Flat = Value;
  Invalidate();
}

void TAdvStringGrid::SetAutoSize(bool Value) {
  AutoSize = Value;
  // Turning the option on sizes the columns at once; turning it off leaves the widths as they are.
  if (Value) AutoSizeColumns(false, 10);
}

void TAdvStringGrid::SetMaxEditLength(int Value) {
  MaxEditLength = Value;
  if (TAdvInplaceEdit* editor = AdvInplaceEditor()) {
    // The editor holds the limit in two places, and both must follow the property.
    editor->LengthLimit = Value;
    editor->SetMaxLength(Value);
  }
}

void TAdvStringGrid::SetFixedFont(const TFont& Value) {
  // The font's own change notice repaints the grid.
  FixedFont.Assign(Value);
  Invalidate();
}

// With AutoHideSelection the selection shows only while the grid has the focus; without it,
// ShowSelection() alone decides.
bool TAdvStringGrid::SelectionVisible() {
  if (!ShowSelection()) return false;
  return !AutoHideSelection || Focused();
}

void TAdvStringGrid::DoClickSort(int ACol) {
  if (OnClickSort) OnClickSort(this, ACol);
}

// Text goes to the handler by reference, so it can replace the caller's page text; without a
// handler the text stays as passed.
void TAdvStringGrid::DoPrintGetPageNum(int PageNum, int PageColNum, String& Text) {
  if (OnPrintGetPageNum) OnPrintGetPageNum(this, PageNum, PageColNum, Text);
}

void TAdvStringGrid::DoCheckBoxClick(int ACol, int ARow, bool State) {
  if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, State);
}

// Like the other small event methods here, it does nothing when no handler is assigned.
void TAdvStringGrid::DoScrollCell(int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax) {
  if (OnScrollCell) OnScrollCell(this, ACol, ARow, ScrollPosition, ScrollMin, ScrollMax);
}

void TAdvStringGrid::DoRichEditSelectionChange() {
  if (OnRichEditSelectionChange) OnRichEditSelectionChange(this);
}

bool TAdvStringGrid::CanShowFixedDropDown(int ACol) {
  // Starts as true, so the drop-down is allowed unless a handler refuses it for this column.
  bool canShow = true;
  if (OnCanShowFixedDropDown) OnCanShowFixedDropDown(this, ACol, canShow);
  return canShow;
}
