// TDropList and TDropCheckList.
#include "controls/grid/filter/DropLists.h"

#include "controls/grid/core/AdvStringGrid.h"

#include <algorithm>

// Draws the rows of a drop-down list by hand and turns mouse and keyboard input into a current
// item and an OnSelect call. A mouse press moves FItemIndex; the release, or Enter, goes through
// Choose, which hides the list and then reports. The check list reuses this through ClosesOnChoice
// and MarkWidth: there a release reports nothing, and a press on the mark area toggles the box and
// calls Choose itself.
TDropList::TDropList(TAdvStringGrid* Grid) : FGrid(Grid) { SetColor(clWindow); }

void TDropList::SetItemIndex(int Value) {
  if (Value < -1 || Value >= Items.Count()) return;
  FItemIndex = Value;
  Invalidate();
}

int TDropList::ItemHeight() {
  // Never below 1, because ItemAt divides by it.
  return std::max(1, Canvas().TextHeight(u"Wg") + 2);
}

int TDropList::ItemAt(int Y) {
  if (Y < 0) return -1;
  const int i = Y / ItemHeight();
  // The space under the last item belongs to none: with 3 items of 15 pixels, Y = 50 gives 3 and
  // so -1.
  return i < Items.Count() ? i : -1;
}

void TDropList::CancelMode() {
  const TPoint p = CursorPos();
  const TRect r = ClientRect();
  if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return;
  if (FGrid) {
    // The column is reset only after this call, which still needs its number.
    FGrid->DoFilterClose(FGrid->FilterDropDownCol);
    FGrid->FilterDropDownCol = -1;
  }
  Hide();
}

void TDropList::Choose() {
  if (ClosesOnChoice()) Hide();
  if (OnSelect) OnSelect(this, FItemIndex);
}

void TDropList::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  const int h = ItemHeight();
  for (int i = 0; i < Items.Count(); ++i) {
    const TRect r{0, i * h, Width(), (i + 1) * h};
    if (r.Top >= Height()) break;
    const bool selected = i == FItemIndex;
    c.Brush().SetColor(selected ? clHighlight : Color());
    c.FillRect(r);
    c.Font().SetColor(selected ? clHighlightText : clWindowText);
    PaintItemMark(i, r);
    c.TextRect(r, r.Left + MarkWidth() + 2, r.Top + 1, Items[i]);
  }
}

void TDropList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const int i = ItemAt(Y);
  if (i >= 0) SetItemIndex(i);
}

void TDropList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // The release reports FItemIndex as the press left it; Y is not looked at again.
  if (ClosesOnChoice()) Choose();
}

void TDropList::KeyDown(TKey& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_UP && FItemIndex > 0) SetItemIndex(FItemIndex - 1);
  else if (Key == VK_DOWN && FItemIndex + 1 < Items.Count()) SetItemIndex(FItemIndex + 1);
}

void TDropList::KeyPress(char16_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == u'\r' && ClosesOnChoice()) Choose();
}

bool TDropCheckList::Checked(int Index) const {
  // FChecked grows only when a state is set, so an item past its end counts as unchecked.
  return Index >= 0 && Index < static_cast<int>(FChecked.size()) && FChecked[Index];
}

void TDropCheckList::SetChecked(int Index, bool Value) {
  if (Index < 0) return;
  if (Index >= static_cast<int>(FChecked.size())) FChecked.resize(Index + 1, false);
  FChecked[Index] = Value;
  Invalidate();
}

void TDropCheckList::ClickCheck(int Index) {
  if (Index < 0 || Index >= Items.Count()) return;
  SetChecked(Index, !Checked(Index));
  FItemIndex = Index;
  Choose();
}

void TDropCheckList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDropList::MouseDown(Button, Shift, X, Y);
  const int i = ItemAt(Y);
  // The base call has already made the row current; only a press left of the text also toggles it.
  if (i >= 0 && X < MarkWidth()) ClickCheck(i);
}

void TDropCheckList::PaintItemMark(int Index, const TRect& R) {
  TCanvas& c = Canvas();
  // The 12 pixel box with 3 pixels on either side fills the 18 of MarkWidth.
  const int s = 12, x = R.Left + 3, y = R.Top + (R.Bottom - R.Top - s) / 2;
  c.Brush().SetColor(clWindow);
  c.Pen().SetColor(clWindowText);
  c.Rectangle(x, y, x + s, y + s);
  if (!Checked(Index)) return;
  c.MoveTo(x + 2, y + 6);
  c.LineTo(x + 5, y + 9);
  c.LineTo(x + 10, y + 3);
}
