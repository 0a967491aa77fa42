// The pop-up panels' background and border, and the item grid TAdvSelectorPanel: layout, item
// drawing, mouse and keys.
#include "controls/panels/AdvSelector.h"

#include "platform/gdi/DrawText.h"

#include <algorithm>

// ---- background and border

TAdvCustomSelectorPanel::TAdvCustomSelectorPanel(TSelectorDropDownWindow* owner) : FOwner(owner) {
  SetColor(0xF7F8F9);
}

// Fills the panel, then draws the side borders in full and leaves an opening in the top or bottom
// border where the panel touches its selector. S is the selector's width; without a selector it
// falls back to W.
void TAdvCustomSelectorPanel::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  if (FColorTo != clNone)
    SelectorGradient(c, Color(), FColorTo, 40, ClientRect(), FGradientDirection == gdHorizontal);
  const int W = Width(), H = Height();
  int S = W;
  bool fullBorder = true, above = false, left = false;
  if (FOwner) {
    fullBorder = FOwner->ShowFullBorder;
    above = FOwner->ShowAbove;
    left = FOwner->ShowLeft;
  }
  if (TAdvCustomSelector* selector = FOwner ? FOwner->Owner() : nullptr) S = selector->Width();
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(FWindowBorderColor);
  c.Pen().SetWidth(1);
  // LineTo stops one pixel before its end point, so the ends are given one past the last pixel: H
  // for the bottom row, and -1 when the right side is drawn upwards.
  auto line = [&](int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  line(0, 0, 0, H);
  line(W - 1, H, W - 1, -1);
  if (fullBorder) {
    line(0, 0, W, 0);
    line(0, H - 1, W, H - 1);
  } else if (above) {
    line(0, 0, W, 0);
    if (left) line(0, H - 1, W - S + 1, H - 1);
    else line(S - 1, H - 1, W - 1, H - 1);
  } else {
    // With W = 200 and S = 80, a panel below its selector and not shown left starts its top border
    // at x = 79, which leaves 0 to 78 open. Shown left, the border runs from 0 to 120 and the
    // opening is at the right end.
    if (left) line(0, 0, W - S + 1, 0);
    else line(S - 1, 0, W, 0);
    line(0, H - 1, W, H - 1);
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- the item grid

TAdvSelectorPanel::TAdvSelectorPanel(TSelectorDropDownWindow* owner)
    : TAdvCustomSelectorPanel(owner) {
  SetShowHint(true);
}

// A negative value clears the selection. An index past the end or of a disabled item is ignored,
// so the previous selection stays.
void TAdvSelectorPanel::SetItemIndex(int value) {
  if (value < 0) {
    FItemIndex = -1;
  } else if (value < FItems.Count() && FItems.Items(value).Enable && value != FItemIndex) {
    FItemIndex = value;
  }
  Invalidate();
}

// Measures one cell size for all itAutoSizeButton items: the widest caption plus image and
// margins, but at least the minimum sizes. It also leaves the widest caption in FMaxCaptionLength,
// which DrawItemOn needs to line up the images.
TSize TAdvSelectorPanel::ButtonSize() {
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  int w = FMinButtonWidth, h = FMinButtonHeight;
  FMaxCaptionLength = 0;
  const int gh = c.TextHeight(u"gh");
  for (int i = 0; i < FItems.Count(); ++i) {
    const TAdvSelectorItem& it = FItems.Items(i);
    if (it.ItemType != itAutoSizeButton) continue;
    int cw = c.TextWidth(it.Caption);
    FMaxCaptionLength = std::max(FMaxCaptionLength, cw);
    if (FImages && it.ImageIndex >= 0) {
      w = std::max(w, cw + FImages->Width() + 2 * ButtonMargin);
      h = std::max(h, std::max(FImages->Height(), gh) + ButtonMargin);
    } else {
      w = std::max(w, cw + 2 * ButtonMargin);
      h = std::max(h, gh + ButtonMargin);
    }
  }
  return {w, h};
}

// Works in two passes, because a full-width item needs the final panel width W before its
// rectangle can be set. ButtonSize must come first: it also puts the panel's font on the canvas,
// with which the full-width captions are measured. ItemAtPos and the drawing depend on the
// rectangles stored here.
void TAdvSelectorPanel::UpdateLayout() {
  FButtonSize = ButtonSize();
  const int bw = FButtonSize.cx, bh = FButtonSize.cy;
  TCanvas& c = Canvas();
  int a = 2 * LeftOffSet + FMinButtonWidth;
  int small = 0;
  for (int i = 0; i < FItems.Count(); ++i) {
    const TAdvSelectorItem& it = FItems.Items(i);
    if (it.ItemType == itFullWidthButton) {
      int w = c.TextWidth(it.Caption) + 2 * ButtonMargin + 2 * LeftOffSet;
      if (FImages && it.ImageIndex >= 0) w += FImages->Width();
      a = std::max(a, w);
    } else {
      ++small;
    }
  }
  // Fewer items than a full row narrow the panel: with FButtonsPerRow at 5, three small items take
  // 3 * bw and eight take 5 * bw.
  int b = std::min(FButtonsPerRow, small) * bw + 2 * LeftOffSet;
  const int W = std::max(a, b);
  int x = LeftOffSet, y = TopOffSet, n = 0;
  bool rowOpen = false;
  for (int i = 0; i < FItems.Count(); ++i) {
    TAdvSelectorItem& it = FItems.Items(i);
    if (it.ItemType == itAutoSizeButton) {
      ++n;
      if (n > FButtonsPerRow) {
        y += bh;
        n = 1;
        x = LeftOffSet;
      }
      it.ItemRect = {x, y, x + bw, y + bh};
      x += bw;
      rowOpen = true;
    } else {
      // y is still at the top of the unfinished row of cells, so the row's height and a gap of 2
      // are added first.
      if (rowOpen) y += bh + 2;
      it.ItemRect = {LeftOffSet, y, W - LeftOffSet, y + ButtonHeight};
      y += ButtonHeight;
      rowOpen = false;
      n = 0;
      x = LeftOffSet;
    }
  }
  int height = Height();
  // Items run downwards, so the last one has the lowest edge. An empty list keeps the present
  // height.
  if (FItems.Count() > 0) height = FItems.Items(FItems.Count() - 1).ItemRect.Bottom + TopOffSet;
  FPanelHeight = height;
  SetBounds(Left(), Top(), W, height);
}

int TAdvSelectorPanel::ItemAtPos(int x, int y) const {
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Items(i).ItemRect.Contains(x, y)) return i;
  return -1;
}

// Nothing is painted here: the rectangle is invalidated, and Paint later draws from the hot and
// down indexes as they are by then.
void TAdvSelectorPanel::DrawItem(int index, bool refresh) {
  if (index < 0 || index >= FItems.Count()) return;
  if (refresh && index != FDownItemIndex && index != FHotItemIndex) {
    InvalidateRect(FItems.Items(index).ItemRect);
    return;
  }
  InvalidateRect(FItems.Items(index).ItemRect);
}

// Down wins over hot, and hot over selected, so a selected item under the pointer shows the hot
// colours. R is the whole cell; T is the space left for caption and image.
void TAdvSelectorPanel::DrawItemOn(TCanvas& c, int index) {
  const TAdvSelectorItem& it = FItems.Items(index);
  const TRect R = it.ItemRect;
  TRect T = R;
  T.Left += ButtonMargin;
  auto fill = [&](TColor x, TColor xTo, const TRect& gr) {
    if (xTo == clNone) {
      c.Pen().SetColor(x);
      c.Brush().SetColor(x);
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Rectangle(R);
    } else {
      SelectorGradient(c, x, xTo, 16, gr, true);
    }
  };
  auto frame = [&](TColor colour) {
    if (colour == clNone) return;
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(colour);
    c.Rectangle(R);
  };
  const TRect narrowed{R.Left, R.Top, R.Right - 1, R.Bottom};
  c.Font().Assign(Font());
  if (index == FDownItemIndex) {
    fill(ColorDown, ColorDownTo, R);
    frame(BorderDownColor);
    c.Font().SetColor(clWhite);
  } else if (index == FHotItemIndex) {
    fill(ColorHot, ColorHotTo, narrowed);
    frame(BorderHotColor);
    c.Font().SetColor(clBlack);
  } else {
    if (!OnDrawItem && it.BackGroundColor != clNone) {
      c.Pen().SetColor(it.BackGroundColor);
      c.Brush().SetColor(it.BackGroundColor);
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Rectangle(R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3);
    }
    if (index == FItemIndex) {
      fill(ColorSelected, ColorSelectedTo, narrowed);
      frame(BorderSelectedColor);
    }
    c.Font().SetColor(clBlack);
  }
  c.Brush().SetStyle(TBrushStyle::bsClear);
  // A handler replaces caption and image, but the down, hot or selected background is already
  // under it.
  if (OnDrawItem) {
    OnDrawItem(this, index, R);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    return;
  }
  unsigned format = DT_SINGLELINE | DT_VCENTER | (NoPrefix ? DT_NOPREFIX : 0u);
  if (it.CaptionAlignment == taLeftJustify) {
    TRect tr = T;
    CanvasDrawText(c, it.Caption, tr, format | DT_LEFT);
  }
  if (FImages && it.ImageIndex >= 0) {
    // A left-justified caption comes before its image, which is placed after the widest caption
    // rather than its own, so that the images form a column. For the other alignments the image
    // comes first and T.Left moves past it.
    int x = it.CaptionAlignment == taLeftJustify ? T.Left + FMaxCaptionLength + 2 : T.Left;
    FImages->Draw(c, x, R.Top + 2, it.ImageIndex);
    T.Left += FImages->Width() + 2;
  }
  if (it.CaptionAlignment == taCenter) {
    TRect tr = T;
    CanvasDrawText(c, it.Caption, tr, format | DT_CENTER);
  } else if (it.CaptionAlignment == taRightJustify) {
    TRect tr = T;
    CanvasDrawText(c, it.Caption, tr, format | DT_LEFT);
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TAdvSelectorPanel::Paint() {
  TAdvCustomSelectorPanel::Paint();
  for (int i = 0; i < FItems.Count(); ++i) DrawItemOn(Canvas(), i);
}

// Keeps FHotItemIndex at the item under the pointer. While the button is held the down item moves
// along, so a release selects the item reached and not the one first pressed.
void TAdvSelectorPanel::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomSelectorPanel::MouseMove(shift, x, y);
  int index = ItemAtPos(x, y);
  if (index < 0) {
    if (FHotItemIndex >= 0) {
      int old = FHotItemIndex;
      FHotItemIndex = -1;
      // Clearing the down index as well makes a release outside the items select nothing.
      // FMouseDown stays set, so coming back with the button held presses the item reached.
      FDownItemIndex = -1;
      DrawItem(old, true);
    }
    return;
  }
  if (index == FHotItemIndex) return;
  if (FHotItemIndex >= 0) {
    int old = FHotItemIndex;
    FHotItemIndex = -1;
    if (FDownItemIndex >= 0) FDownItemIndex = index;
    DrawItem(old, true);
  }
  FHotItemIndex = index;
  if (FMouseDown) FDownItemIndex = index;
  DrawItem(index, false);
  SetHint(FItems.Items(index).Hint);
  CancelHint();
  if (OnHotTool) OnHotTool(this, index);
}

void TAdvSelectorPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomSelectorPanel::MouseDown(button, shift, x, y);
  FMouseDown = true;
  int index = ItemAtPos(x, y);
  if (index >= 0) {
    FDownItemIndex = index;
    DrawItem(index, false);
  }
}

void TAdvSelectorPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomSelectorPanel::MouseUp(button, shift, x, y);
  FMouseDown = false;
  ShouldHide();
  // A selection needs both indexes, and the hot one is set by MouseMove, not by MouseDown.
  if (FDownItemIndex >= 0 && FHotItemIndex >= 0) {
    SetItemIndex(FDownItemIndex);
    if (OnSelect) OnSelect(this);
  }
  FHotItemIndex = FDownItemIndex = -1;
  Invalidate();
}

void TAdvSelectorPanel::MouseLeave() {
  TAdvCustomSelectorPanel::MouseLeave();
  int old = FHotItemIndex;
  FHotItemIndex = FDownItemIndex = -1;
  if (old >= 0) DrawItem(old, true);
}

void TAdvSelectorPanel::KeyDown(TKey& key, TShiftState shift) {
  TAdvCustomSelectorPanel::KeyDown(key, shift);
  // VK_F1 + 3 is F4, as the function key codes are consecutive.
  if ((key == VK_RETURN || key == VK_ESCAPE || key == VK_F1 + 3) && DropDownWindow()) ShouldHide();
}
