// The chrome of the image list box: navigator buttons, group bars of splitter items with their
// text and expander, and the overlay panels of the top layer.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "controls/foundation/GdipHtmlRenderer.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/MathUtils.h"

#include <memory>

using namespace RidIZER;

namespace {


// Vertical text runs top to bottom, so a location in the bar turns a quarter clockwise.
TAdvSmoothImageListBoxLocation Turned(TAdvSmoothImageListBoxLocation l) {
  // The nine fixed places map one to one and the centre stays put. cpCustom passes through, since
  // callers then use explicit coordinates instead.
  switch (l) {
    case cpTopLeft: return cpTopRight;
    case cpTopCenter: return cpCenterRight;
    case cpTopRight: return cpBottomRight;
    case cpCenterLeft: return cpTopCenter;
    case cpCenterCenter: return cpCenterCenter;
    case cpCenterRight: return cpBottomCenter;
    case cpBottomLeft: return cpTopLeft;
    case cpBottomCenter: return cpCenterLeft;
    case cpBottomRight: return cpBottomLeft;
    case cpCustom: return cpCustom;
  }
  return l;
}

// The button fill of navigators and expanders: a vertical gradient with its mirror.
void ButtonFill(TGDIPFill& fill, TAdvSmoothImageListBoxNavigatorButtonsShape shape, int size,
                TColor border) {
  // Rounding is set in each branch of the switch below, so nothing is left over from an earlier
  // use of the same fill.
  fill.SetGradientType(gtVertical);
  fill.SetGradientMirrorType(gtVertical);
  fill.SetBorderColor(border);
  switch (shape) {
    case nsRounded:
      fill.SetRoundingType(rtBoth);
      // Half the size makes the button a circle: size 20 gives a radius of 10, while nsRoundRect
      // gives 20 / 6, rounded to 3.
      fill.SetRounding(RoundToInt(size / 2.0));
      break;
    case nsRoundRect:
      fill.SetRoundingType(rtBoth);
      fill.SetRounding(RoundToInt(size / 6.0));
      break;
    case nsRect:
      fill.SetRoundingType(rtNone);
      fill.SetRounding(0);
      break;
  }
}

// The main gradient ends in c and the mirror gradient starts from c, so the two halves meet
// without a visible seam.
void GlossColors(TGDIPFill& fill, TColor c) {
  fill.SetColor(LightenColor(c, 60));
  fill.SetColorTo(c);
  fill.SetColorMirror(c);
  fill.SetColorMirrorTo(LightenColor(c, 25));
}

// Takes doubles so that callers can write fractions of a button's size, and narrows to float only
// at the drawing call.
void Line(TGPGraphics* g, TGPPen& pen, double x1, double y1, double x2, double y2) {
  g->DrawLine(&pen, float(x1), float(y1), float(x2), float(y2));
}

}  // namespace

// --- navigator ---------------------------------------------------------------------------------

TGPRectF TAdvSmoothImageListBoxNavigator::NavigatorRect(const TGPRectF& bar,
                                                        TAdvSmoothImageListBoxLocation captionLocation,
                                                        const TGPRectF& captionRect) const {
  // Four buttons with a pitch of FSize + 3 need 4 * FSize + 9; the remaining 3 is spare space on
  // the right. For size 20 the width is 92 and the last button ends at 89.
  const float w = float(4 * FSize + 12), h = float(FSize);
  float x = 0, y = 0;
  // A custom location is used as it stands: neither the bar's origin nor the insets below are
  // added.
  if (FLocation == cpCustom) return MakeGPRectF(float(FLeft), float(FTop), w, h);
  // PlaceInRect takes the height before the width, here and at its other calls.
  PlaceInRect(x, y, bar, FLocation, h, w);
  // Caption and navigator share a centre-row place, so they are centred as one group with a gap of
  // 5. With a bar of 400, a caption of 100 and a navigator of 92, x is (400 - 100 - 5 - 92) / 2 =
  // 101.5.
  if (FLocation == captionLocation &&
      (FLocation == cpCenterLeft || FLocation == cpCenterCenter || FLocation == cpCenterRight))
    x = (bar.Width - captionRect.Width - 5 - w) / 2;
  // Insets the buttons by 3 from the bar's edges. The right-hand places get no horizontal shift
  // because the navigator's width already ends in 3 spare pixels.
  switch (FLocation) {
    case cpTopLeft: x += 3, y += 3; break;
    case cpTopCenter: case cpTopRight: y += 3; break;
    case cpCenterLeft: x += 3; break;
    case cpBottomLeft: x += 3, y -= 3; break;
    case cpBottomCenter: case cpBottomRight: y -= 3; break;
    default: break;
  }
  return MakeGPRectF(x, y, w, h);
}

// The button index runs from 0 to 3 from the left. With size 20 the pitch is 23, so button 2
// starts 46 to the right of nav.X.
TGPRectF TAdvSmoothImageListBoxNavigator::NavigatorButtonRect(const TGPRectF& nav,
                                                              int button) const {
  return MakeGPRectF(nav.X + float(button * (FSize + 3)), nav.Y, float(FSize), float(FSize));
}

// Draws the four buttons in the slots given by NavigatorButtonRect; pressed and hovered are button
// indexes compared with b.
void TAdvSmoothImageListBoxNavigator::DrawNavigator(TGPGraphics* g, const TGPRectF& nav,
                                                    int pressed, int hovered) const {
  if (!FOwner) return;
  g->SetSmoothingMode(FShape == nsRect ? 0 : SmoothingModeAntiAlias);
  TGDIPFill fill;
  ButtonFill(fill, FShape, FSize, FBorderColor);
  // With multi-selection the focused item stands for the current position, since there may be
  // several selected ones.
  const int sel = FOwner->MultiSelect() ? FOwner->FocusedItem : FOwner->SelectedItemIndex();
  const int count = FOwner->Items().Count();
  for (int b = 0; b < 4; ++b) {
    // Buttons 0 and 1 go back and need an item before the current one; 2 and 3 go forward and need
    // one after it. With 5 items and item 4 current, only the first two are enabled. Without a
    // current item all four are disabled.
    const bool enabled = sel != -1 && (b < 2 ? sel > 0 : sel < count - 1);
    // A hidden button leaves its slot empty; the others keep their places because the position
    // depends on b alone.
    if (!enabled && FOwner->AutoHideNavigator()) continue;
    TColor c = FDisabledColor, arrow = FArrowColorDisabled;
    if (enabled) {
      // Pressed is tested before hovered, as a button under the mouse can be both. A disabled
      // button shows neither state.
      if (b == pressed) c = FDownColor, arrow = FArrowColorDown;
      else if (b == hovered) c = FHoverColor, arrow = FArrowColorHover;
      else c = FColor, arrow = FArrowColor;
    }
    // With a tone applied the button is one flat colour, so the gradient type and mirror colours
    // set by ButtonFill are replaced; its shape and border stay.
    if (FOwner->ToneApplied) {
      fill.SetGradientType(gtSolid);
      fill.SetColor(c);
      fill.SetColorTo(c);
      fill.SetColorMirror(clNone);
      fill.SetColorMirrorTo(clNone);
    } else {
      GlossColors(fill, c);
    }
    const TGPRectF r = NavigatorButtonRect(nav, b);
    fill.Fill(g, r);
    TGPPen pen(MakeARGBFromColor(255, arrow), 1);
    const double X = r.X, Y = r.Y, W = r.Width, H = r.Height;
    // Arrow heads are drawn as fractions of the button, so they scale with it: 0 is a double arrow
    // to the left, 1 a single one to the left, 2 a single one to the right, 3 a double one to the
    // right.
    switch (b) {
      case 0:
        Line(g, pen, X + W / 2, Y + H / 3, X + W / 4, Y + H / 2);
        Line(g, pen, X + W / 2, Y + 2 * H / 3, X + W / 4, Y + H / 2);
        Line(g, pen, X + 3 * W / 4, Y + H / 3, X + W / 2, Y + H / 2);
        Line(g, pen, X + 3 * W / 4, Y + 2 * H / 3, X + W / 2, Y + H / 2);
        break;
      case 1:
        Line(g, pen, X + 2 * W / 3, Y + H / 3, X + W / 3, Y + H / 2);
        Line(g, pen, X + 2 * W / 3, Y + 2 * H / 3, X + W / 3, Y + H / 2);
        break;
      case 2:
        Line(g, pen, X + W / 3, Y + H / 3, X + 2 * W / 3, Y + H / 2);
        Line(g, pen, X + W / 3, Y + 2 * H / 3, X + 2 * W / 3, Y + H / 2);
        break;
      default:
        Line(g, pen, X + W / 4, Y + H / 3, X + W / 2, Y + H / 2);
        Line(g, pen, X + W / 4, Y + 2 * H / 3, X + W / 2, Y + H / 2);
        Line(g, pen, X + W / 2, Y + H / 3, X + 3 * W / 4, Y + H / 2);
        Line(g, pen, X + W / 2, Y + 2 * H / 3, X + 3 * W / 4, Y + H / 2);
        break;
    }
  }
  // Smoothing is put back to 0 so that later drawing on the same graphics does not inherit it.
  g->SetSmoothingMode(0);
}

// --- splitter ----------------------------------------------------------------------------------

TGPRectF TAdvSmoothImageListBoxSplitter::SplitterBand(const TGPRectF& e) const {
  const float sp = float(FSpacing);
  if (FOwner && FOwner->HorizontalFlow())
    return MakeGPRectF(e.X - sp / 2, e.Y + 2, e.Width + sp, e.Height - 4);
  return MakeGPRectF(e.X + 2, e.Y - sp / 2, e.Width - 4, e.Height + sp);
}

// The location is turned only in horizontal flow, to match the vertical text. A custom location
// takes the set left and top without adding the band's origin.
TGPRectF TAdvSmoothImageListBoxSplitter::ExpanderRect(const TGPRectF& band) const {
  TAdvSmoothImageListBoxLocation l = FExpanderLocation;
  if (FOwner && FOwner->HorizontalFlow()) l = Turned(l);
  const float size = float(FExpanderSize);
  if (l == cpCustom) return MakeGPRectF(float(FExpanderLeft), float(FExpanderTop), size, size);
  float x = 0, y = 0;
  PlaceInRect(x, y, band, l, size, size);
  return MakeGPRectF(x, y, size, size);
}

// down and hover use -1 for "not in this state", the value SplitterExpanderHit also gives for a
// miss. Down wins over hover.
void TAdvSmoothImageListBoxSplitter::DrawExpander(TGPGraphics* g, const TGPRectF& r, int down,
                                                  int hover, bool collapsed) const {
  g->SetSmoothingMode(SmoothingModeAntiAlias);
  const TColor c = down != -1 ? FExpanderDownColor
                   : hover != -1 ? FExpanderHoverColor
                                 : FExpanderColor;
  // clNone drops only the button's face and border; the arrow is still drawn.
  if (c != clNone) {
    TGDIPFill fill;
    ButtonFill(fill, FExpanderShape, FExpanderSize, FExpanderBorderColor);
    GlossColors(fill, c);
    fill.Fill(g, r);
  }
  TGPPen pen(MakeOpaqueARGB(0, 0, 0), 1);
  const double X = r.X, Y = r.Y, W = r.Width, H = r.Height;
  const bool horizontal = FOwner && FOwner->HorizontalFlow();
  // The arrow points along the flow. In vertical flow it points down when collapsed and up when
  // expanded; in horizontal flow, right when collapsed and left when expanded.
  if (!horizontal && collapsed) {
    Line(g, pen, X + W / 2, Y + 2 * H / 3, X + W / 3, Y + H / 3);
    Line(g, pen, X + W / 2, Y + 2 * H / 3, X + 2 * W / 3, Y + H / 3);
  } else if (!horizontal) {
    Line(g, pen, X + W / 2, Y + H / 3, X + W / 3, Y + 2 * H / 3);
    Line(g, pen, X + W / 2, Y + H / 3, X + 2 * W / 3, Y + 2 * H / 3);
  } else if (collapsed) {
    Line(g, pen, X + W / 3, Y + H / 3, X + 2 * W / 3, Y + H / 2);
    Line(g, pen, X + W / 3, Y + 2 * H / 3, X + 2 * W / 3, Y + H / 2);
  } else {
    Line(g, pen, X + 2 * W / 3, Y + H / 3, X + W / 3, Y + H / 2);
    Line(g, pen, X + 2 * W / 3, Y + 2 * H / 3, X + W / 3, Y + H / 2);
  }
  g->SetSmoothingMode(0);
}

// Measures the bar's text, then places a box of that size in the bar. The result goes to rect;
// empty text gives a box of zero size that is still placed, so callers can use its position.
void TAdvSmoothImageListBox::SplitterHTMLTextRect(TGPGraphics* g,
                                                  const TAdvSmoothImageListBoxHTMLText& s,
                                                  TGPRectF& rect, const String& text,
                                                  const TGPRectF& bar) {
  String anchor, plain, focus;
  int w = 0, h = 0, anchors = 0, hitIndex = 0;
  TRect hitRect;
  if (!text.empty() && !IsHtmlCaptionText(text)) {
    // Plain text is drawn by DrawItemHTMLText into this box with its own measure and margin of
    // 4; a box from the HTML measure would cut its last characters off.
    std::unique_ptr<TGPFont> font(MakeFont(s.Font()));
    TGPStringFormat format(0, 0);
    TGPRectF box{0, 0, 0, 0};
    g->MeasureString(text, -1, font.get(), MakeGPRectF(0, 0, bar.Width, bar.Height), &format, box);
    // The 4 matches the margin named above: a measured width of 50.3 becomes 54.
    w = RoundToInt(box.Width + 4), h = RoundToInt(box.Height + 4);
  } else if (!text.empty()) {
    // Of the values this call hands back, only w and h are used; anchor, plain text, focus and hit
    // data are thrown away.
    GDIPDrawHtmlText(g, s.Font(), text, TRect{0, 0, RoundToInt(bar.Width), RoundToInt(bar.Height)},
                     Images, 0, 0, -1, -1, s.ShadowOffset(), false, true, false, false, true,
                     false, true, 1.0, s.URLColor(), clNone, clNone, s.ShadowColor(), anchor,
                     plain, focus, w, h, anchors, hitIndex, hitRect, nullptr, PictureContainer, 0);
  }
  float x = 0, y = 0;
  if (s.Location() == cpCustom)
    x = float(s.Left()), y = float(s.Top());
  else
    PlaceInRect(x, y, bar, s.Location(), float(h), float(w));
  rect = MakeGPRectF(x, y, float(w), float(h));
}

// The counterpart of SplitterHTMLTextRect for horizontal flow. It measures the raw string, without
// looking for markup, and turns the location.
void TAdvSmoothImageListBox::SplitterVerticalTextRect(TGPGraphics* g,
                                                      const TAdvSmoothImageListBoxHTMLText& s,
                                                      TGPRectF& rect, const String& text,
                                                      const TGPRectF& bar) {
  std::unique_ptr<TGPFont> font(MakeFont(s.Font()));
  // DrawSplitterVerticalText uses the same format values. Change them together, or the measured
  // box no longer fits the drawn text.
  TGPStringFormat format(2, 0);
  TGPRectF box{0, 0, 0, 0};
  if (!text.empty()) g->MeasureString(text, -1, font.get(), bar, &format, box);
  const float w = float(RoundToInt(box.Width)), h = float(RoundToInt(box.Height));
  float x = 0, y = 0;
  const TAdvSmoothImageListBoxLocation l = Turned(s.Location());
  if (l == cpCustom)
    x = float(s.Left()), y = float(s.Top());
  else
    PlaceInRect(x, y, bar, l, h, w);
  rect = MakeGPRectF(x, y, w, h);
}

// The text is measured again and placed inside rect, which DrawGroupBar sets to the box found by
// SplitterVerticalTextRect. A custom location ignores rect and uses the set left and top again.
void TAdvSmoothImageListBox::DrawSplitterVerticalText(TGPGraphics* g,
                                                      const TAdvSmoothImageListBoxHTMLText& s,
                                                      const String& text, const TGPRectF& rect) {
  if (text.empty()) return;
  std::unique_ptr<TGPFont> font(MakeFont(s.Font()));
  TGPStringFormat format(2, 0);
  TGPRectF box{0, 0, 0, 0};
  g->MeasureString(text, -1, font.get(), rect, &format, box);
  float x = 0, y = 0;
  const TAdvSmoothImageListBoxLocation l = Turned(s.Location());
  if (l == cpCustom)
    x = float(s.Left()), y = float(s.Top());
  else
    PlaceInRect(x, y, rect, l, box.Height, box.Width);
  TGPSolidBrush brush(ColorToARGB(s.Font().Color()));
  g->DrawString(text, -1, font.get(), MakeGPPointF(x, y), &format, &brush);
}

// Returns the expander's rectangle and hands the text's rectangle back in t. Both drawing and hit
// testing go through here, which keeps the clickable area on the drawn button.
TGPRectF TAdvSmoothImageListBox::GroupBarExpanderRect(TGPGraphics* g,
                                                      const TAdvSmoothImageListBoxHTMLText& text,
                                                      const TGPRectF& e, TGPRectF& t) {
  const TAdvSmoothImageListBoxSplitter& sp = FItemAppearance->Splitter();
  const bool horizontal = HorizontalFlow();
  TGPRectF band = sp.SplitterBand(e);
  t = TGPRectF{0, 0, 0, 0};
  if (horizontal)
    SplitterVerticalTextRect(g, text, t, text.Text(), band);
  else
    SplitterHTMLTextRect(g, text, t, text.Text(), band);
  if (sp.TextLocation() == sp.ExpanderLocation()) {
    // This is the location as set; in horizontal flow ExpanderRect turns it afterwards.
    const TAdvSmoothImageListBoxLocation l = sp.TextLocation();
    const float es = float(sp.ExpanderSize());
    if (!horizontal) {
      // Moves the band's edges so the expander lands beside the text. For centred places, a band
      // of 200 with text of 60 puts the text at 70 to 130; widening the band by 60 + 20 to 280
      // centres a 20-wide expander at 130 to 150, right after it.
      if (l == cpTopLeft || l == cpCenterLeft || l == cpBottomLeft) band.X = t.X + t.Width;
      else if (l == cpTopCenter || l == cpCenterCenter || l == cpBottomCenter)
        band.Width += t.Width + es;
      else if (l == cpTopRight || l == cpCenterRight || l == cpBottomRight) band.Width -= t.Width;
    } else {
      if (l == cpTopLeft || l == cpTopCenter || l == cpTopRight) band.Y = t.Y + t.Height;
      else if (l == cpCenterLeft || l == cpCenterCenter || l == cpCenterRight)
        band.Height += t.Height + es;
      else if (l == cpBottomLeft || l == cpBottomCenter || l == cpBottomRight)
        band.Height -= t.Height;
    }
  }
  return sp.ExpanderRect(band);
}

// Sets state to 1 for a hit and -1 for a miss, and returns the same value. bar must be the
// rectangle that DrawGroupBar gets as e, as the band is derived from it here too.
int TAdvSmoothImageListBox::SplitterExpanderHit(int x, int y, int& state,
                                                const TAdvSmoothImageListBoxItem& item,
                                                const TGPRectF& bar) {
  const TAdvSmoothImageListBoxSplitter& sp = FItemAppearance->Splitter();
  // Builds a temporary text object from the splitter's settings and the item's text, because the
  // text's size can shift the expander.
  TAdvSmoothImageListBoxHTMLText text(this);
  text.Silent = true;
  text.SetLocation(sp.TextLocation());
  text.Font().Assign(sp.TextFont());
  text.SetText(item.SplitterText());
  // A one-pixel bitmap is enough: the graphics is only needed for measuring and nothing is drawn
  // on it.
  TBitmap scratch(1, 1);
  TGPGraphics g(scratch.Canvas().Handle());
  TGPRectF t{0, 0, 0, 0};
  const TGPRectF r = GroupBarExpanderRect(&g, text, bar, t);
  const int l = RoundToInt(r.X), top = RoundToInt(r.Y);
  // The right and bottom edges are exclusive: a button at 10 with width 20 is hit from 10 to 29.
  state = l <= x && x < l + RoundToInt(r.Width) && top <= y && y < top + RoundToInt(r.Height) ? 1 : -1;
  return state;
}

void TAdvSmoothImageListBox::DrawGroupBar(TGPGraphics* g, TAdvSmoothImageListBoxItem& item,
                                          const TAdvSmoothImageListBoxHTMLText& text,
                                          const TGPRectF& e) {
  TAdvSmoothImageListBoxSplitter& sp = FItemAppearance->Splitter();
  const bool horizontal = HorizontalFlow();
  TGPRectF t{0, 0, 0, 0};
  // Both rectangles are computed before painting; t is needed for the text even when the expander
  // is switched off.
  const TGPRectF x = GroupBarExpanderRect(g, text, e, t);
  // The fill goes first, then the text, and the expander last so that it stays on top.
  sp.Fill().Fill(g, e);
  if (horizontal) {
    DrawSplitterVerticalText(g, text, text.Text(), t);
  } else {
    String anchor;
    DrawItemHTMLText(g, text, anchor, 0, 0, false, text.Text(), t);
  }
  if (sp.Expander())
    sp.DrawExpander(g, x, item.ExpanderDownState, item.ExpanderHoverState, item.GroupCollapsed);
}

// --- top layer ---------------------------------------------------------------------------------

TGPRectF TAdvSmoothImageListBoxTopLayerItem::TopLayerItemRect(const TGPRectF& a) const {
  // A hidden panel has an empty rectangle and takes no room.
  if (!FVisible) return MakeGPRectF(0, 0, 0, 0);
  TGPRectF r{0, 0, 0, 0};
  const float w = float(FWidth), h = float(FHeight);
  switch (FAlign) {
    case alNone: break;
    case alTop: r = MakeGPRectF(a.X, a.Y, a.Width - a.X, h); break;
    case alBottom: r = MakeGPRectF(a.X, a.Y + a.Height - h, a.Width - a.X, h); break;
    case alLeft: r = MakeGPRectF(a.X, a.Y, w, a.Height); break;
    case alRight: r = MakeGPRectF(a.Width - w, a.Y, w, a.Height); break;
    case alClient: r = MakeGPRectF(a.X, a.Y, a.Width - a.X, a.Height); break;
    // Left and top count from the area's corner here, unlike the navigator's custom place, which
    // does not add the bar's origin.
    case alCustom: r = MakeGPRectF(a.X + float(FLeft), a.Y + float(FTop), w, h); break;
  }
  // With no border to draw, the rectangle is made one pixel taller.
  if (FFill.BorderColor() == clNone || FFill.BorderWidth() == 0) r.Height += 1;
  return r;
}

void TAdvSmoothImageListBoxTopLayerItem::DrawTopLayerItem(TGPGraphics* g, const TGPRectF& a) {
  if (!FVisible || !FOwner) return;
  // Smoothing is switched on only for rounded corners, and reset to 0 at the end whichever way was
  // taken.
  if (FFill.Rounding() > 0 && FFill.RoundingType() != rtNone)
    g->SetSmoothingMode(SmoothingModeAntiAlias);
  const TGPRectF r = TopLayerItemRect(a);
  FFill.Fill(g, r);
  String anchor;
  // The text is laid out in the rectangle just filled, so fill and text move together when the
  // alignment changes.
  FOwner->DrawItemHTMLText(g, FHTMLText, anchor, 0, 0, false, FHTMLText.Text(), r);
  g->SetSmoothingMode(0);
}

// The first match in collection order wins where panels overlap, and all four edges count as
// inside. Returns null when no panel is hit.
TAdvSmoothImageListBoxTopLayerItem* TAdvSmoothImageListBox::TopLayerItemAtPoint(int x,
                                                                                int y) const {
  const TGPRectF a = ItemsArea();
  for (int i = 0; i < FTopLayerItems->Count(); ++i) {
    TAdvSmoothImageListBoxTopLayerItem* item = FTopLayerItems->Items(i);
    const TGPRectF r = item->TopLayerItemRect(a);
    if (float(x) >= r.X && float(x) <= r.X + r.Width && float(y) >= r.Y &&
        float(y) <= r.Y + r.Height)
      return item;
  }
  return nullptr;
}
