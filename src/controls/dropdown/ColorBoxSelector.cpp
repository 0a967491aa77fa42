// The colour box selector: the default palette, box layout, drawing, selection, hot box, mouse
// and keys.
#include "controls/dropdown/ColorBoxSelector.h"

#include <algorithm>

namespace AdvColorPickerDropDown {

// Keeps a grid of colour boxes and tracks one selected and one hot box as indices, negative for
// none. InitColorBoxes fills the collection; ArrangeBoxes must follow, since a box has an empty
// rectangle until then and can be neither hit nor drawn. Mouse and key handlers turn a point or a
// key into an index for SelectBox or SetHotBox, which update the state and invalidate the boxes
// concerned; SelectBox also reports through OnSelect.
void TColorBoxItem::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  if (FCollection && FCollection->OnChange) FCollection->OnChange();
}

// Goes through SetColor so that a changed colour fires the collection's OnChange; ColorBoxPos and
// BoxRect keep the target's own values.
void TColorBoxItem::Assign(const TColorBoxItem& source) {
  SetColor(source.FColor);
  Enabled = source.Enabled;
}

// The collection keeps ownership. Boxes are allocated singly, so the returned pointer survives
// later calls of Add and ends with Clear.
TColorBoxItem* TColorBoxItems::Add() {
  FItems.push_back(std::make_unique<TColorBoxItem>(this));
  return FItems.back().get();
}

// Creates no boxes. FItemColorStyle starts at 0, so style 1 passes the equality test in
// SetItemColorStyle.
TCustomColorSelector::TCustomColorSelector() { SetItemColorStyle(1); }

void TCustomColorSelector::InitColorBoxes() {
  static const TColor palette[6][10] = {
      {0xFFFFFF, 0x000000, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0, 0x59BB9B, 0xA26480, 0xC6AC4B,
       0x4696F7},
      {0xF2F2F2, 0x7F7F7F, 0xC3D9DD, 0xDACEC2, 0xF1E5DB, 0xDBDCF2, 0xDDF1EB, 0xECE0E5, 0xF3EEDB,
       0xDAEAFD},
      {0xD8D8D8, 0x595959, 0x97BDC4, 0xE2B38D, 0xE4CCB8, 0xB7B9E5, 0xBCE3D7, 0xD9C1CC, 0xE8DDB7,
       0xB5D5FB},
      {0xBFBFBF, 0x3F3F3F, 0x538993, 0xD48D54, 0xD7B395, 0x9496D9, 0x9BD6C3, 0xC7A2B2, 0xDCCD92,
       0x8FC0FA},
      {0xA5A5A5, 0x262626, 0x294449, 0x5D3617, 0x926036, 0x343795, 0x3C9276, 0x7A495F, 0x9B8531,
       0x096CE3},
      {0x7F7F7F, 0x0C0C0C, 0x101B1D, 0x3E240F, 0x614024, 0x232463, 0x28614F, 0x51313F, 0x675820,
       0x064897},
  };
  static const TItemPos positions[6] = {ipStandAlone, ipTop,    ipMiddle,
                                        ipMiddle,     ipMiddle, ipBottom};
  FItems.Clear();
  // The old indices would otherwise point into the new set of boxes.
  FItemIndex = FHotItem = -1;
  for (int row = 0; row < 6; ++row)
    for (TColor colour : palette[row]) {
      TColorBoxItem* item = FItems.Add();
      item->SetColor(colour);
      item->ColorBoxPos = positions[row];
    }
}

void TCustomColorSelector::GetBoxArea(TRect& R) {
  R = ClientRect();
  R.Left += FOffsetX, R.Right -= FOffsetX, R.Top += FOffsetY, R.Bottom -= FOffsetY;
}

void TCustomColorSelector::GetBoxSize(TSize& Size) { Size = {FBoxWidth, FBoxHeight}; }

// Walks the boxes row by row from the top left of GetBoxArea. The default palette has 12-pixel
// boxes with 4-pixel gaps, so columns start at x = 4, 20, ... 148 and rows at y = 4, 20, 32, 44,
// 56, 68; the control becomes 165 x 84.
void TCustomColorSelector::ArrangeBoxes() {
  if (FItems.Count() == 0) {
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // Boxes may move away from under the mouse, so the next mouse move has to find the hot box
  // afresh.
  FHotItem = -1;
  TSize s{0, 0};
  GetBoxSize(s);
  TRect area;
  GetBoxArea(area);
  int x = area.Left, y = area.Top, column = 0, widest = 0;
  bool standAlone = false;
  const int n = FItems.Count();
  for (int i = 0; i < n; ++i) {
    TColorBoxItem& item = FItems.Items(i);
    item.BoxRect = {x, y, x + s.cx, y + s.cy};
    ++column;
    // Leaves x and y on the last box, from which the control's size is computed below.
    if (i == n - 1) break;
    if (item.ColorBoxPos == ipStandAlone) standAlone = true;
    if (column < FColumns) {
      x += s.cx + FColumnGap;
    } else {
      // Remembers the start of a full row's last box, so a shorter last row doesn't narrow the
      // control.
      widest = std::max(widest, x);
      x = area.Left;
      // Rows of a column group touch; a row holding a stand-alone box keeps a gap below.
      y += standAlone ? s.cy + FColumnGap : s.cy;
      column = 0;
      standAlone = false;
    }
  }
  // The extra pixel of width leaves room for the strip line drawn on the right coordinate of the
  // last column.
  SetBounds(Left(), Top(), std::max(widest, x) + s.cx + area.Left + 1, y + s.cy + area.Top);
  Invalidate();
}

TRect TCustomColorSelector::GetBoxRect(int Index) const {
  if (!ValidIndex(Index)) return {-1, -1, -1, -1};
  return FItems.Items(Index).BoxRect;
}

// Gaps belong to no box: with the default layout the first box covers x 4 to 15 and the second
// starts at 20. Disabled boxes are returned too, so callers check Enabled themselves.
int TCustomColorSelector::BoxAt(int X, int Y) const {
  for (int i = 0; i < FItems.Count(); ++i) {
    const TRect r = FItems.Items(i).BoxRect;
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

void TCustomColorSelector::InvalidateBox(int Index) {
  if (!ValidIndex(Index)) return;
  const TRect r = GetBoxRect(Index);
  // The strip lines lie on the right and bottom coordinates.
  InvalidateRect({r.Left, r.Top, r.Right + 1, r.Bottom + 1});
}

void TCustomColorSelector::DrawColorBox(int Index, TCanvas& Canvas) {
  if (!ValidIndex(Index)) return;
  const TColorBoxItem& item = FItems.Items(Index);
  TRect r = item.BoxRect;
  // The rectangle of a box that ArrangeBoxes hasn't placed yet.
  if (r.Left == -1 && r.Top == -1 && r.Right == -1 && r.Bottom == -1) return;
  const TColorBoxAppearance& a = FBoxAppearance;
  TColor outer = a.BorderColor, inner = clNone;
  bool framed = false;
  if (Index == FHotItem) {
    outer = a.OuterBorderColorHot, inner = a.InnerBorderColorHot, framed = true;
  }
  // Tested after the hot state so that the selected colours win when a box is both.
  if (Index == FItemIndex) {
    outer = a.OuterBorderColorSelected, inner = a.InnerBorderColorSelected, framed = true;
  }
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  if (item.Color() != clNone) {
    Canvas.Pen().SetColor(item.Color());
    Canvas.Brush().SetColor(item.Color());
    Canvas.Rectangle(r);
  }
  if (framed) {
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    if (outer != clNone) {
      Canvas.Pen().SetColor(outer);
      Canvas.Rectangle(r);
      // Moves the inner frame inside the outer one; without an outer colour the inner frame takes
      // the box's edge.
      r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    if (inner != clNone) {
      Canvas.Pen().SetColor(inner);
      Canvas.Rectangle(r);
    }
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    return;
  }
  if (outer == clNone) return;
  Canvas.Pen().SetColor(outer);
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  auto line = [&](int x1, int y1, int x2, int y2) {
    Canvas.MoveTo(x1, y1);
    Canvas.LineTo(x2, y2);
  };
  // Neighbours in a strip share an edge, so top and middle boxes omit the bottom line and middle
  // and bottom boxes the top line; the column reads as one frame.
  switch (item.ColorBoxPos) {
    case ipStandAlone:
      line(L, T, R, T), line(R, T, R, B), line(R, B, L, B), line(L, B, L, T);
      break;
    case ipTop:
      line(L, B, L, T), line(L, T, R, T), line(R, T, R, B);
      break;
    case ipMiddle:
      line(L, T, L, B), line(R, T, R, B);
      break;
    case ipBottom:
      // LineTo leaves out its end point, so the right line runs to B + 1 to fill the corner pixel
      // at (R, B).
      line(L, T, L, B), line(L, B, R, B), line(R, T, R, B + 1);
      break;
  }
}

void TCustomColorSelector::Paint() {
  TAdvCustomColorSelectorPanel::Paint();
  for (int i = 0; i < FItems.Count(); ++i) DrawColorBox(i, Canvas());
}

void TCustomColorSelector::SelectBox(int Index) {
  // Boxes beyond the last are no boxes.
  if (Index >= FItems.Count()) return;
  if (Index >= 0 && !FItems.Items(Index).Enabled) return;
  if (FItemIndex >= 0 && FItemIndex != Index) {
    const int old = FItemIndex;
    // Cleared before invalidating, so that the old box is repainted without its selected frame.
    FItemIndex = -1;
    InvalidateBox(old);
  }
  FItemIndex = Index;
  // Clearing the selection leaves FSelectedColor alone and fires no event; SetSelectedColor relies
  // on this to keep a colour that no box has.
  if (Index < 0) return;
  FSelectedColor = FItems.Items(Index).Color();
  InvalidateBox(Index);
  // Comes last so that the handler sees the new index and colour.
  if (OnSelect) OnSelect(this);
}

// Refuses a disabled box without touching the current hot box. A negative Index clears the
// highlight, as InvalidateBox ignores invalid indices.
void TCustomColorSelector::SetHotBox(int Index) {
  if (Index == FHotItem || Index >= FItems.Count()) return;
  if (Index >= 0 && !FItems.Items(Index).Enabled) return;
  const int old = FHotItem;
  FHotItem = -1;
  InvalidateBox(old);
  FHotItem = Index;
  InvalidateBox(Index);
}

void TCustomColorSelector::SelectFirstBox() {
  if (FItems.Count() > 0) SelectBox(0);
}

void TCustomColorSelector::SelectLastBox() {
  if (FItems.Count() > 0) SelectBox(FItems.Count() - 1);
}

// With nothing selected, -1 + 1 picks box 0; at the last box nothing happens.
void TCustomColorSelector::SelectNextBox() {
  if (FItemIndex + 1 < FItems.Count()) SelectBox(FItemIndex + 1);
}

void TCustomColorSelector::SelectPreviousBox() {
  if (FItemIndex - 1 >= 0) SelectBox(FItemIndex - 1);
}

void TCustomColorSelector::HotNextBox() {
  if (FHotItem + 1 < FItems.Count()) SetHotBox(FHotItem + 1);
}

void TCustomColorSelector::HotPreviousBox() {
  if (FHotItem - 1 >= 0) SetHotBox(FHotItem - 1);
}

// The first match wins: 0x7F7F7F is box 11 and box 50 of the default palette, and 11 is selected.
// A match fires OnSelect through SelectBox. clNone skips the search and just clears the selection.
void TCustomColorSelector::SetSelectedColor(TColor Color) {
  if (Color == FSelectedColor) return;
  FSelectedColor = Color;
  if (Color != clNone)
    for (int i = 0; i < FItems.Count(); ++i)
      if (FItems.Items(i).Color() == Color) {
        SelectBox(i);
        return;
      }
  SelectBox(-1);
}

// Setting the current style again returns early, so colours customised through BoxAppearance
// survive; changing to a style from 1 to 3 discards them.
void TCustomColorSelector::SetItemColorStyle(int Style) {
  if (Style == FItemColorStyle) return;
  FItemColorStyle = Style;
  if (Style >= 1 && Style <= 3) FBoxAppearance = TColorBoxAppearance();
}

void TCustomColorSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseDown(button, shift, x, y);
  const int i = BoxAt(x, y);
  if (i >= 0 && FItems.Items(i).Enabled) SelectBox(i);
}

void TCustomColorSelector::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseMove(shift, x, y);
  const int i = BoxAt(x, y);
  if (i < 0) {
    if (FHotItem >= 0) SetHotBox(-1);
  } else if (i != FHotItem) {
    // Passes -1 for a disabled box because SetHotBox would refuse its index and leave the previous
    // box highlighted.
    SetHotBox(FItems.Items(i).Enabled ? i : -1);
  }
}

void TCustomColorSelector::MouseLeave() {
  TAdvCustomColorSelectorPanel::MouseLeave();
  SetHotBox(-1);
}

// Keys move the selection, not the hot box, and so fire OnSelect. While closed with an enabled
// editor, Left and Right are ignored here; Up and Down then step by one box, and by a whole row
// when dropped down.
void TCustomColorSelector::ColorBoxKeyDown(TKey Key, bool EditorEnabled, bool DroppedDown) {
  if (!Enabled()) return;
  const int n = FItems.Count();
  auto selectRow = [&](int step) {
    const int i = FItemIndex < 0 ? 0 : FItemIndex + step;
    // The range test must come before SelectBox, which takes a negative index as a request to
    // clear: Up from box 5 gives -5 and is dropped, while Down from 15 selects 25.
    if (i >= 0 && i < n) SelectBox(i);
  };
  switch (Key) {
    case VK_PRIOR:
    case VK_HOME: SelectFirstBox(); break;
    case VK_NEXT:
    case VK_END: SelectLastBox(); break;
    case VK_LEFT:
      if (!EditorEnabled || DroppedDown) SelectPreviousBox();
      break;
    case VK_RIGHT:
      if (!EditorEnabled || DroppedDown) SelectNextBox();
      break;
    case VK_UP:
      if (DroppedDown) selectRow(-FColumns);
      else SelectPreviousBox();
      break;
    case VK_DOWN:
      if (DroppedDown) selectRow(FColumns);
      else SelectNextBox();
      break;
    default: break;
  }
}

}  // namespace AdvColorPickerDropDown
