// The item selector: items and their collection, the hot and selected look, the inner panel's
// arrangement, painting, selection and look-up, and the outer control's scrolling.
#include "controls/dropdown/ItemSelector.h"

#include "controls/dropdown/DropDownDrawing.h"
#include "controls/foundation/CellDrawing.h"
#include "controls/foundation/HtmlRoutines.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>

// ---- items

void TSelectorItem::Changed() {
  // The owning selector hooks OnItemChange to rearrange itself. An item without a collection, or
  // in one nobody listens to, changes silently.
  if (FCollection && FCollection->OnItemChange) FCollection->OnItemChange();
}

void TSelectorItem::SetCaption(const String& value) {
  // Setting the same value again gives no notice, which saves the owner a full measuring and
  // arranging pass.
  if (value == FCaption) return;
  FCaption = value;
  Changed();
}

void TSelectorItem::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TSelectorItem::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  Changed();
}

// The first three go through the setters, so each value that differs gives its own notice, up to
// three per item. ItemRect is not copied, because it belongs to the arrangement in the target's
// own panel.
void TSelectorItem::Assign(const TSelectorItem& source) {
  SetCaption(source.FCaption);
  SetColor(source.FColor);
  SetImageIndex(source.FImageIndex);
  Image.Assign(source.Image);
  Enabled = source.Enabled;
  Hint = source.Hint;
}

// The collection owns the item. The returned pointer survives later additions, since the vector
// moves the unique_ptrs and not the items. Adding gives no notice by itself; the first setter that
// changes the new item does.
TSelectorItem* TSelectorItems::AddItem() {
  FItems.push_back(std::make_unique<TSelectorItem>(this));
  return FItems.back().get();
}

void TSelectorItems::Assign(const TSelectorItems& source) {
  // Without this test, assigning a collection to itself would clear the source before copying it.
  if (&source == this) return;
  // Destroys the old items, so pointers obtained from AddItem earlier are dead after this.
  FItems.clear();
  for (const auto& item : source.FItems) AddItem()->Assign(*item);
}

// ---- appearance

TItemAppearance::TItemAppearance() {
  FFont.SetName(u"Tahoma");
  // SetColorStyle returns at once when the style is unchanged, so this loads the colours only as
  // long as FColorStyle starts with a value other than 1.
  SetColorStyle(1);
}

void TItemAppearance::SetColorStyle(int Style) {
  // Asking for the present style again does nothing, so colours changed one by one since then are
  // kept.
  if (Style == FColorStyle) return;
  FColorStyle = Style;
  struct TPreset {
    // The order differs from TItemPreset in the drop-down's style code, so rows cannot be copied
    // between the two tables.
    TColor hot, hotTo, mirrorHot, mirrorHotTo, top, bottom, border, edge, sel, selTo, mirrorSel,
        mirrorSelTo;
  };
  static const TPreset presets[3] = {
      {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF, 0xA6FFFB,
       0x04B9F4, 0x15C1FB, 0x68E3F9},
      {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE,
       0xFAE3B4, clNone, clNone},
      {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9,
       0xFBCAA2, clNone, clNone},
  };
  // Other values are remembered as the style but load no colours. The test also protects the
  // index: style 3 reads row 2.
  if (Style < 1 || Style > 3) return;
  const TPreset& p = presets[Style - 1];
  ColorHot = p.hot, ColorHotTo = p.hotTo, ColorMirrorHot = p.mirrorHot;
  ColorMirrorHotTo = p.mirrorHotTo, BorderColorTop = p.top, BorderColorBottom = p.bottom;
  BorderColor = p.border, EdgeColor = p.edge, ColorSelected = p.sel, ColorSelectedTo = p.selTo;
  ColorMirrorSelected = p.mirrorSel, ColorMirrorSelectedTo = p.mirrorSelTo;
}

void TItemAppearance::Assign(const TItemAppearance& s) {
  if (&s == this) return;
  ColorHot = s.ColorHot, ColorHotTo = s.ColorHotTo, ColorMirrorHot = s.ColorMirrorHot;
  ColorMirrorHotTo = s.ColorMirrorHotTo, BorderColorTop = s.BorderColorTop;
  BorderColorBottom = s.BorderColorBottom, BorderColor = s.BorderColor, EdgeColor = s.EdgeColor;
  ColorSelected = s.ColorSelected, ColorSelectedTo = s.ColorSelectedTo;
  ColorMirrorSelected = s.ColorMirrorSelected, ColorMirrorSelectedTo = s.ColorMirrorSelectedTo;
  FFont.Assign(s.FFont);
  SetColorStyle(s.FColorStyle);
  ColorSelectedText = s.ColorSelectedText, ColorHotText = s.ColorHotText;
  BorderColorHot = s.BorderColorHot, BorderColorSelected = s.BorderColorSelected;
}

// ---- panel

TCustomItemSelector::TCustomItemSelector(TAdvCustomItemSelector* Owner) : FOwner(Owner) {
  // The panel has no items of its own. Its methods reach the items, images and settings through
  // FOwner without testing it, so a null owner is refused here.
  if (!Owner) throw Exception(u"Invalid parent");
}

bool TCustomItemSelector::ValidIndex(int Index) const {
  return Index >= 0 && Index < FOwner->FItems.Count();
}

void TCustomItemSelector::GetItemsRect(TRect& R) {
  R = ClientRect();
  R.Left += FMarginX, R.Top += FMarginY, R.Right -= FMarginX, R.Bottom -= FMarginY;
}

// Finds one size shared by all cells: the widest graphic and caption and the tallest ones, which
// may come from different items. An OnItemSize handler replaces the whole calculation.
void TCustomItemSelector::GetItemSize(TSize& Size) {
  TAdvCustomItemSelector& o = *FOwner;
  if (o.OnItemSize) {
    o.OnItemSize(this, Size);
    return;
  }
  int gw = 0, gh = 0;
  if (o.FSelectorType == stColor) gw = o.FColorBoxWidth, gh = o.FColorBoxHeight;
  TCanvas& c = Canvas();
  c.Font().Assign(o.FItemAppearance.Font());
  int tw = 0, th = 0;
  for (int i = 0; i < o.FItems.Count(); ++i) {
    const TSelectorItem& item = o.FItems.Items(i);
    const TGraphic* g = item.Image.Graphic();
    // An item's own picture goes before the image list, the same preference DrawItem has. The two
    // must agree, or a cell could be too small for what is drawn in it.
    if (o.FSelectorType == stImage && g && !g->Empty()) {
      gw = std::max(gw, g->Width());
      gh = std::max(gh, g->Height());
    } else if (o.FSelectorType == stImage && o.FImages && item.ImageIndex() >= 0) {
      gw = std::max(gw, o.FImages->Width());
      gh = std::max(gh, o.FImages->Height());
    }
    TPoint size{0, 0};
    // Measures without drawing (the false argument) in a box of 1000 x 500, so the result does not
    // depend on the panel's present size.
    DrawHtmlCaption(c, item.Caption(), {0, 0, 1000, 500}, size, this, false, o.FImages);
    tw = std::max(tw, size.X);
    th = std::max(th, size.Y);
  }
  // Matches the 4 pixels DrawItem leaves between caption and graphic.
  if (tw > 0) tw += 4;
  if (o.ItemLayout == ilCaptionLeft || o.ItemLayout == ilCaptionRight) {
    // Side by side, widths add up and the larger height counts; the stacked layouts below do the
    // reverse. FGap counts only when both parts exist. A 16 wide graphic and a 40 wide caption
    // give 16 + 44 + FGap plus two insets.
    Size.cx = 2 * FInsetX + (gw > 0 ? gw : 0) + (gw > 0 && tw > 0 ? FGap : 0) + (tw > 0 ? tw : 0);
    Size.cy = std::max(th, gh) + 2 * FInsetY;
  } else {
    Size.cx = std::max(tw, gw) + 2 * FInsetX;
    Size.cy = 2 * FInsetY + (gh > 0 ? gh : 0) + (gh > 0 && th >= 1 ? FGap : 0) + (th >= 1 ? th : 0);
  }
}

// Lays the items out row by row in panel coordinates and then sizes the panel to fit. It changes
// only the panel's size here, so the outer control must update its scroll bars afterwards, as
// UpdateSelectorPanel does.
void TCustomItemSelector::ArrangeItems() {
  TSelectorItems& items = FOwner->FItems;
  if (items.Count() == 0) {
    // An empty panel gets a nominal size, the same one GetPanelSize reports when there is no
    // panel.
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // The cells are about to move, so the item under the mouse may be another one; the next mouse
  // move finds it again.
  FHotIndex = -1;
  TSize s{0, 0};
  GetItemSize(s);
  TRect r;
  GetItemsRect(r);
  r.Left = FMarginX, r.Top = FMarginY;
  int x = r.Left, y = r.Top, column = 0, maxX = 0;
  for (int i = 0; i < items.Count(); ++i) {
    items.Items(i).ItemRect = {x, y, x + s.cx, y + s.cy};
    ++column;
    // Leaves before x and y advance, so that they still name the last item's corner when the panel
    // size is computed below.
    if (i == items.Count() - 1) break;
    if (column < FOwner->FColumns) {
      x += s.cx;
    } else {
      // Remembers the left edge of the last cell in a full row, since the final row may be
      // shorter.
      maxX = std::max(maxX, x);
      y += s.cy;
      column = 0;
      x = r.Left;
    }
  }
  // Five items of 50 x 20 in two columns with margins of 2: the last item sits at 2, 42 and maxX
  // is 52, so the panel becomes 52 + 50 + 2 = 104 wide and 42 + 20 + 2 = 64 high.
  SetBounds(Left(), Top(), std::max(maxX, x) + s.cx + r.Left, y + s.cy + r.Top);
  Invalidate();
}

TRect TCustomItemSelector::ItemRect(int Index) const {
  if (!ValidIndex(Index)) return {-1, -1, -1, -1};
  return FOwner->FItems.Items(Index).ItemRect;
}

int TCustomItemSelector::ItemAtPos(int X, int Y) const {
  for (int i = 0; i < FOwner->FItems.Count(); ++i) {
    const TRect r = FOwner->FItems.Items(i).ItemRect;
    // Right and bottom edges are excluded. Neighbouring cells share that coordinate, and so a
    // point on the border belongs to one cell only.
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

void TCustomItemSelector::InvalidateItem(int Index) {
  if (ValidIndex(Index)) InvalidateRect(ItemRect(Index));
}

// Paints the background for the item's state, then either hands the content to OnDrawItem or
// places graphic and caption by the layout. It relies on the rectangles from ArrangeItems and does
// not measure the cell again.
void TCustomItemSelector::DrawItem(int Index, TCanvas& Canvas) {
  if (!ValidIndex(Index)) return;
  TAdvCustomItemSelector& o = *FOwner;
  const TSelectorItem& item = o.FItems.Items(Index);
  const TRect R = item.ItemRect;
  if (R.Right < 0) return;
  const TItemAppearance& a = o.FItemAppearance;
  TColor border = a.BorderColor, top = a.BorderColorTop, bottom = a.BorderColorBottom;
  TColor edge = a.EdgeColor, color = clNone, colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  const bool hot = Index == FHotIndex, selected = Index == FSelectedIndex;
  auto look = [&](TColor c, TColor cTo, TColor m, TColor mTo, TColor b) {
    color = c, colorTo = cTo, mirror = m, mirrorTo = mTo;
    // A border colour of the state's own replaces the common one and clears the three colours of
    // the rounded box, which sends the drawing to the flat face below.
    if (b != clNone) border = b, top = bottom = edge = clNone;
  };
  if (hot) look(a.ColorHot, a.ColorHotTo, a.ColorMirrorHot, a.ColorMirrorHotTo, a.BorderColorHot);
  // Comes after the hot look so that selection wins when an item is both. The font colours further
  // down follow the same order.
  if (selected)
    look(a.ColorSelected, a.ColorSelectedTo, a.ColorMirrorSelected, a.ColorMirrorSelectedTo,
         a.BorderColorSelected);
  if (!hot && !selected) {
    Canvas.Brush().SetColor(Color());
    Canvas.FillRect(R);
  } else if (top == clNone) {
    DrawFaceRect(Canvas, R, color, TGradientDirection::gdVertical, border == clNone ? 0 : 1, border,
                 colorTo);
  } else {
    DrawRoundedSelectionRect(Canvas, color, colorTo, 0, R, Color(), edge, border, bottom, top,
                             mirrorTo, mirror);
  }
  // The handler is called after the background is painted, so it needs to draw only the content.
  if (o.OnDrawItem) {
    o.OnDrawItem(this, Canvas, R, Index);
    return;
  }
  int w = 0, h = 0;
  const bool colorBox = o.FSelectorType == stColor;
  TGraphic* picture = colorBox ? nullptr : item.Image.Graphic();
  // An empty picture counts as none, which lets the image list supply the graphic instead.
  if (picture && picture->Empty()) picture = nullptr;
  const bool image = !colorBox && (picture || (o.FImages && item.ImageIndex() >= 0));
  if (colorBox) w = o.FColorBoxWidth, h = o.FColorBoxHeight;
  else if (picture) w = picture->Width(), h = picture->Height();
  else if (image) w = o.FImages->Width(), h = o.FImages->Height();
  TRect cr{R.Left + FInsetX, R.Top + FInsetY, R.Right - FInsetX, R.Bottom - FInsetY};
  TRect ir = cr;
  Canvas.Font().Assign(a.Font());
  if (hot) Canvas.Font().SetColor(a.ColorHotText);
  if (selected) Canvas.Font().SetColor(a.ColorSelectedText);
  auto drawGraphic = [&](int x, int y) {
    if (colorBox) {
      Canvas.Pen().SetColor(clBlack);
      Canvas.Brush().SetColor(item.Color());
      Canvas.Rectangle(x, y, x + w, y + h);
    } else if (picture) {
      Canvas.Draw(x, y, *picture);
    } else if (image) {
      o.FImages->Draw(Canvas, x, y, item.ImageIndex());
    }
  };
  auto caption = [&](TRect r, bool draw) {
    TPoint size{0, 0};
    // A clear brush keeps the text from wiping out the gradient beneath it. It is set back to
    // solid because the next item's background is filled with the same canvas.
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    DrawHtmlCaption(Canvas, item.Caption(), r, size, this, draw, o.FImages);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    return size;
  };
  const bool hasCaption = !item.Caption().empty();
  auto centred = [&](TRect r, TPoint s) {
    // Text of height 12 in a room of 30 starts 9 pixels lower. Text taller than the room keeps its
    // top, so its beginning stays visible.
    if (s.Y < r.Height()) r.Top += (r.Height() - s.Y) / 2;
    return r;
  };
  auto graphicAt = [&] {
    if (colorBox) drawGraphic(ir.Left, ir.Top);
    else drawGraphic(ir.Left, ir.Top + (ir.Height() - h) / 2);
  };
  switch (o.ItemLayout) {
    case ilCaptionLeft:
      if (hasCaption) {
        // The caption gets the room left over by the graphic. It is measured first, because both
        // its vertical centring and the graphic's left edge depend on its size.
        cr.Right -= w;
        const TPoint s = caption(cr, false);
        caption(centred(cr, s), true);
        ir.Left = cr.Left + s.X + 4;
      }
      graphicAt();
      break;
    case ilCaptionRight:
      graphicAt();
      // Without a graphic the caption starts at the inset, with no gap in front.
      if (colorBox || image) cr.Left = ir.Left + w + 4;
      if (hasCaption) caption(centred(cr, caption(cr, false)), true);
      break;
    case ilCaptionTop:
      if (hasCaption) {
        cr.Bottom -= h;
        // Draws the caption and uses its measured height in one step; the graphic follows 4 pixels
        // below it. No centring is needed, so the separate measuring pass of the side layouts is
        // left out.
        ir.Top = cr.Top + caption(cr, true).Y + 4;
      } else {
        ir.Top += (ir.Height() - h) / 2;
      }
      ir.Left += (ir.Width() - w) / 2;
      drawGraphic(ir.Left, ir.Top);
      break;
    case ilCaptionBottom:
      if (!hasCaption) ir.Top += (ir.Height() - h) / 2;
      ir.Left += (ir.Width() - w) / 2;
      drawGraphic(ir.Left, ir.Top);
      if (colorBox || image) cr.Top = ir.Top + h + 4;
      if (hasCaption) caption(cr, true);
      break;
  }
}

void TCustomItemSelector::DrawItems(TCanvas& Canvas) {
  for (int i = 0; i < FOwner->FItems.Count(); ++i) DrawItem(i, Canvas);
}

void TCustomItemSelector::Paint() {
  TCustomControl::Paint();
  DrawItems(Canvas());
}

// A negative index clears the selection without firing OnSelect. Selecting the item that is
// already selected fires it again, so a click on the current item still reaches the owner's
// OnItemSelect.
void TCustomItemSelector::SelectItem(int Index) {
  if (FSelectedIndex >= 0 && FSelectedIndex != Index) {
    const int old = FSelectedIndex;
    FSelectedIndex = -1;
    InvalidateItem(old);
  }
  FSelectedIndex = Index;
  if (Index < 0) return;
  InvalidateItem(Index);
  if (OnSelect) OnSelect();
}

void TCustomItemSelector::SetHotItem(int Index) {
  if (Index == FHotIndex) return;
  const int old = FHotIndex;
  FHotIndex = Index;
  // Either index may be -1 here; InvalidateItem ignores those that name no item.
  InvalidateItem(old);
  InvalidateItem(Index);
}

void TCustomItemSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  const int i = ItemAtPos(x, y);
  // Selection happens on the press, not on the release. A press in the margin or beside a short
  // last row leaves the selection as it is.
  if (i >= 0) SelectItem(i);
}

void TCustomItemSelector::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  const int i = ItemAtPos(x, y);
  if (i < 0) {
    // Off the items nothing is hot. The hint is changed only when another item becomes hot, so
    // moving within one cell does not keep restarting it.
    SetHotItem(-1);
  } else if (i != FHotIndex) {
    SetHotItem(i);
    SetHint(FOwner->FItems.Items(i).Hint);
    CancelHint();
  }
}

void TCustomItemSelector::MouseLeave() {
  TCustomControl::MouseLeave();
  SetHotItem(-1);
}

bool TCustomItemSelector::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, delta, mousePos)) return true;
  // The panel cannot scroll itself; it is moved inside the outer control, which therefore gets the
  // wheel.
  return FOwner->DoMouseWheel(shift, delta, mousePos);
}

void TCustomItemSelector::SelectFirstItem() {
  if (FOwner->FItems.Count() > 0) SelectItem(0);
}

void TCustomItemSelector::SelectLastItem() {
  if (FOwner->FItems.Count() > 0) SelectItem(FOwner->FItems.Count() - 1);
}

void TCustomItemSelector::SelectNextItem() {
  const int n = FOwner->FItems.Count();
  if (n == 0) return;
  // With nothing selected the first item is taken. At the last item nothing happens: the selection
  // does not wrap and OnSelect is not fired.
  if (FSelectedIndex < 0) SelectItem(0);
  else if (FSelectedIndex + 1 < n) SelectItem(FSelectedIndex + 1);
}

void TCustomItemSelector::SelectPreviousItem() {
  if (FOwner->FItems.Count() == 0) return;
  // Stepping back without a selection also starts at the first item, not at the last.
  if (FSelectedIndex < 0) SelectItem(0);
  else if (FSelectedIndex > 0) SelectItem(FSelectedIndex - 1);
}

void TCustomItemSelector::HotNextItem() {
  const int n = FOwner->FItems.Count();
  if (n == 0) return;
  // The hot item moves by the same rules as the selection, but OnSelect is not fired, so keyboard
  // highlighting does not choose an item.
  if (FHotIndex < 0) SetHotItem(0);
  else if (FHotIndex + 1 < n) SetHotItem(FHotIndex + 1);
}

void TCustomItemSelector::HotPreviousItem() {
  if (FOwner->FItems.Count() == 0) return;
  if (FHotIndex < 0) SetHotItem(0);
  else if (FHotIndex > 0) SetHotItem(FHotIndex - 1);
}

// Selects the next item whose plain caption begins with Text. The caption is stripped of its HTML,
// trimmed and upper-cased while Text is compared as given, so the caller has to pass it in upper
// case.
bool TCustomItemSelector::LookupText(const String& Text) {
  const int n = FOwner->FItems.Count();
  if (n == 0) return false;
  const int start = std::max(0, FSelectedIndex);
  auto matches = [&](int i) {
    const String plain = AnsiUpperCase(Trim(HtmlToPlainText(FOwner->FItems.Items(i).Caption())));
    return plain.compare(0, Text.size(), Text) == 0;
  };
  for (int i = start; i < n; ++i)
    if (i != FSelectedIndex && matches(i)) {
      SelectItem(i);
      return true;
    }
  if (start > 0)
    for (int i = 0; i < n; ++i)
      if (matches(i)) {
        SelectItem(i);
        return true;
      }
  return false;
}

// ---- outer control

namespace {
constexpr int kBarWidth = 17;
}

TAdvCustomItemSelector::TAdvCustomItemSelector() {
  // The panel comes first because SetColor below passes the colour on to it and
  // UpdateSelectorPanel needs it for the arrangement.
  FPanel = std::make_unique<TCustomItemSelector>(this);
  FPanel->SetParent(this);
  SetColor(clWindow);
  FPanel->OnSelect = [this] { DoItemSelect(); };
  FScrollBar = std::make_unique<TScrollBar>();
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetVisible(false);
  FScrollBar->SetParent(this);
  // The panel follows the thumb while it is dragged too.
  FScrollBar->OnChange = [this](TScrollBar* bar) {
    // The comparison ends the loop between bar and panel: SetScrollPos stores FScrollPos before it
    // moves the thumb, so the change it causes itself is ignored here.
    if (bar->Position() != FScrollPos) SetScrollPos(bar->Position());
  };
  FHorzScrollBar = std::make_unique<TScrollBar>();
  FHorzScrollBar->SetKind(sbHorizontal);
  FHorzScrollBar->SetVisible(false);
  FHorzScrollBar->SetParent(this);
  FHorzScrollBar->OnChange = [this](TScrollBar* bar) {
    if (bar->Position() != FHorzScrollPos) SetHorzScrollPos(bar->Position());
  };
  // From here on a changed caption, colour or image index reaches the selector.
  FItems.OnItemChange = [this] { ItemsChanged(); };
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetColor(TColor value) {
  TCustomControl::SetColor(value);
  if (FPanel) FPanel->SetColor(value);
}

void TAdvCustomItemSelector::Resize() {
  TCustomControl::Resize();
  UpdateScrollBar();
}

int TAdvCustomItemSelector::ClientWidth() const {
  // Depends on the bar's present visibility, so UpdateScrollBar sets both bars' visibility before
  // it asks for the client size.
  return Width() - (FScrollBar && FScrollBar->Visible() ? kBarWidth : 0);
}

int TAdvCustomItemSelector::ClientHeight() const {
  return Height() - (FHorzScrollBar && FHorzScrollBar->Visible() ? kBarWidth : 0);
}

void TAdvCustomItemSelector::UpdateScrollBar() {
  // A resize can arrive before the constructor has made the panel and both bars; there is nothing
  // to arrange until then.
  if (!FPanel || !FScrollBar || !FHorzScrollBar) return;
  const int pw = FPanel->Width(), ph = FPanel->Height();
  // Each bar takes room from the other's direction.
  bool vert = ph > Height();
  const bool horz = pw > Width() - (vert ? kBarWidth : 0);
  // A horizontal bar can make the vertical one necessary. In a 100 x 100 control a panel of 120 x
  // 90 fits in height at first, but the horizontal bar leaves only 83, so both appear.
  if (horz && !vert) vert = ph > Height() - kBarWidth;
  FScrollBar->SetVisible(vert);
  FHorzScrollBar->SetVisible(horz);
  const int cw = ClientWidth(), ch = ClientHeight();
  if (vert) {
    FScrollBar->SetBounds(Width() - kBarWidth, 0, kBarWidth, ch);
    // With the page size counted in, the last reachable position is Max - page + 1. A panel 300
    // high in a view of 100 gives 299 - 100 + 1 = 200, the same limit SetScrollPos applies.
    FScrollBar->SetMax(ph - 1);
    FScrollBar->SetPageSize(ch);
    FScrollBar->SetSmallChange(std::max(1, FItems.Count() ? FItems.Items(0).ItemRect.Height() : 1));
    FScrollBar->SetLargeChange(std::max(1, ch));
  }
  if (horz) {
    FHorzScrollBar->SetBounds(0, Height() - kBarWidth, cw, kBarWidth);
    FHorzScrollBar->SetMax(pw - 1);
    FHorzScrollBar->SetPageSize(cw);
    FHorzScrollBar->SetSmallChange(std::max(1, FItems.Count() ? FItems.Items(0).ItemRect.Width() : 1));
    FHorzScrollBar->SetLargeChange(std::max(1, cw));
  }
  // Clamps the old positions to the new sizes, and returns a direction that lost its bar to the
  // start so that no part of the panel stays out of reach.
  SetScrollPos(vert ? FScrollPos : 0);
  SetHorzScrollPos(horz ? FHorzScrollPos : 0);
}

TAdvCustomItemSelector::~TAdvCustomItemSelector() {
  // The free notice and the item callback both capture this object, so they are cut off before its
  // parts are destroyed.
  ReleaseImages();
  FItems.OnItemChange = nullptr;
  FHorzScrollBar.reset();
  FScrollBar.reset();
  FPanel.reset();
}

void TAdvCustomItemSelector::DoItemSelect() {
  if (OnItemSelect) OnItemSelect(this);
}

void TAdvCustomItemSelector::UpdateSelectorPanel() {
  // The arrangement sets the panel's size, which UpdateScrollBar then reads; the order matters.
  if (FPanel) FPanel->ArrangeItems();
  UpdateScrollBar();
}

void TAdvCustomItemSelector::SetColumns(int value) {
  // Values below 1 are ignored and the old number of columns stays.
  if (value < 1 || value == FColumns) return;
  FColumns = value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetSelectorType(TSelectorType value) {
  if (value == FSelectorType) return;
  FSelectorType = value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetImages(const TCustomImageList* value) {
  if (value == FImages) return;
  // Must run before FImages is replaced, because it unregisters from the list that FImages still
  // points to.
  ReleaseImages();
  FImages = value;
  if (FImages) {
    // The list is const to the selector; its free notices are no change of its images.
    FImagesFreeNotice = const_cast<TCustomImageList*>(FImages)->RegisterFreeNotify([this] {
      // The list is going away and is not owned here: the notice number and pointer are dropped
      // first, so the rearranging that follows no longer reads the list.
      FImagesFreeNotice = 0;
      FImages = nullptr;
      UpdateSelectorPanel();
    });
  }
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::ReleaseImages() {
  // A notice number of 0 means that nothing is registered. FImages itself is left to the caller.
  if (FImages && FImagesFreeNotice)
    const_cast<TCustomImageList*>(FImages)->UnRegisterFreeNotify(FImagesFreeNotice);
  FImagesFreeNotice = 0;
}

void TAdvCustomItemSelector::SetColorBoxHeight(int value) {
  if (value == FColorBoxHeight) return;
  FColorBoxHeight = value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetColorBoxWidth(int value) {
  if (value == FColorBoxWidth) return;
  FColorBoxWidth = value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetItemIndex(int value) {
  if (!FPanel) return;
  // Selecting a value of 0 or more also fires OnItemSelect, just as a click does. A value of -1
  // clears the selection, and ScrollInView then ignores it.
  FPanel->SelectItem(value);
  ScrollInView(value);
}

void TAdvCustomItemSelector::SelectFirstItem() {
  if (!FPanel) return;
  FPanel->SelectFirstItem();
  // The index is read back after the step, so the item actually selected is shown, also when the
  // step changed nothing.
  ScrollInView(ItemIndex());
}

void TAdvCustomItemSelector::SelectLastItem() {
  if (!FPanel) return;
  FPanel->SelectLastItem();
  ScrollInView(ItemIndex());
}

void TAdvCustomItemSelector::SelectNextItem() {
  if (!FPanel) return;
  FPanel->SelectNextItem();
  ScrollInView(ItemIndex());
}

void TAdvCustomItemSelector::SelectPreviousItem() {
  if (!FPanel) return;
  FPanel->SelectPreviousItem();
  ScrollInView(ItemIndex());
}

void TAdvCustomItemSelector::HotNextItem() {
  if (!FPanel) return;
  FPanel->HotNextItem();
  ScrollInView(HotItemIndex());
}

void TAdvCustomItemSelector::HotPreviousItem() {
  if (!FPanel) return;
  FPanel->HotPreviousItem();
  ScrollInView(HotItemIndex());
}

bool TAdvCustomItemSelector::LookupText(const String& Text) {
  return FPanel && FPanel->LookupText(Text);
}

int TAdvCustomItemSelector::ItemsPerPage() const {
  if (!FPanel || FItems.Count() == 0) return 0;
  const int h = FItems.Items(0).ItemRect.Height();
  // Avoids dividing by zero, for instance when an OnItemSize handler leaves the height at 0.
  if (h == 0) return 0;
  const int room = Height() - (FHorzScrollBar->Visible() ? 20 : 0);
  // Counts whole rows only. A height of 200 without a horizontal bar, rows of 30 and two columns
  // give 6 * 2 = 12 items.
  return room / h * FColumns;
}

void TAdvCustomItemSelector::GetPanelSize(TSize& Size) const {
  if (!FPanel) {
    Size = {100, 50};
    return;
  }
  Size = {FPanel->Width(), FPanel->Height()};
}

void TAdvCustomItemSelector::SetScrollPos(int value) {
  // When the panel is shorter than the view the upper limit is negative, and the outer max brings
  // the position back to 0.
  value = std::max(0, std::min(value, FPanel->Height() - ClientHeight()));
  FScrollPos = value;
  // Scrolling moves the whole panel to a negative offset; the item rectangles stay unchanged. The
  // horizontal offset is passed along so that it is not lost.
  FPanel->SetBounds(-FHorzScrollPos, -value, FPanel->Width(), FPanel->Height());
  if (FScrollBar && FScrollBar->Position() != value) FScrollBar->SetPosition(value);
}

void TAdvCustomItemSelector::SetHorzScrollPos(int value) {
  value = std::max(0, std::min(value, FPanel->Width() - ClientWidth()));
  FHorzScrollPos = value;
  FPanel->SetBounds(-value, -FScrollPos, FPanel->Width(), FPanel->Height());
  if (FHorzScrollBar && FHorzScrollBar->Position() != value) FHorzScrollBar->SetPosition(value);
}

bool TAdvCustomItemSelector::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, delta, mousePos)) return true;
  const bool vert = FScrollBar->Visible(), horz = FHorzScrollBar->Visible();
  // Returning false with no bar visible reports the wheel as unhandled.
  if (!vert && !horz) return false;
  // Whole notches of 120; a notch away from the user (positive) scrolls back.
  const int notches = delta / 120;
  // The horizontal bar gets the wheel when it is the only one or Shift is held. With a small
  // change of 20, a delta of -240 is two notches and moves 40 forward, while a delta of 60 moves
  // nothing.
  if (horz && (!vert || (shift & ssShift)))
    SetHorzScrollPos(FHorzScrollPos - notches * FHorzScrollBar->SmallChange());
  else
    SetScrollPos(FScrollPos - notches * FScrollBar->SmallChange());
  return true;
}

// Scrolls vertically by the least amount that shows the item. An index that names no item is
// ignored.
void TAdvCustomItemSelector::ScrollInView(int Index) {
  if (!FPanel || Index < 0 || Index >= FItems.Count() || !FScrollBar->Visible()) return;
  const TRect r = FPanel->ItemRect(Index);
  const int ch = ClientHeight();
  int top = r.Top - FScrollPos, bottom = r.Bottom - FScrollPos;
  // An item taller than the view is treated as exactly one view high, so its top is brought into
  // sight and its lower part is cut off.
  if (bottom - top > ch) bottom = top + ch;
  if (top < 0) SetScrollPos(FScrollPos + top);
  else if (bottom > ch) SetScrollPos(FScrollPos + bottom - ch);
}
