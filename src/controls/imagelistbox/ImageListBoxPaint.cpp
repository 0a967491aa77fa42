// The image list box's paint pipeline: background, tiles with their fills, captions and pictures,
// the scroll indicator, the header and footer bars and the top layer.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "controls/foundation/GdipHtmlRenderer.h"
#include "platform/runtime/MathUtils.h"

#include <memory>

using namespace RidIZER;

namespace {


bool Rounded(const TGDIPFill& fill) { return fill.RoundingType() != rtNone && fill.Rounding() > 0; }

TGPRectF ToGP(const TRect& r) {
  return MakeGPRectF(float(r.Left), float(r.Top), float(r.Right - r.Left), float(r.Bottom - r.Top));
}

// Position and size are rounded separately, so a rectangle's integer size does not depend on where
// it lies: X = 10.6 and Width = 20.6 give 11 to 32, while rounding the right edge 31.2 would give
// 31.
TRect RoundedRect(const TGPRectF& r) {
  const int l = RoundToInt(r.X), t = RoundToInt(r.Y);
  return TRect{l, t, l + RoundToInt(r.Width), t + RoundToInt(r.Height)};
}

// A w x h box at (x, y) kept inside C the way captions are.
TGPRectF CaptionBounds(const TGPRectF& C, float x, float y, float w, float h) {
  // A box that fits keeps its place. One that is only too wide takes C's left edge and width but
  // keeps y, one only too tall takes C's top and height but keeps x: in a 100 x 40 C, a 130 x 20
  // box becomes 100 x 20.
  if (w <= C.Width && h <= C.Height) return MakeGPRectF(x, y, w, h);
  if (h < C.Height) return MakeGPRectF(C.X, y, C.Width, h);
  if (w >= C.Width) return C;
  return MakeGPRectF(x, C.Y, w, C.Height);
}

}  // namespace

void TAdvSmoothImageListBox::Paint() {
  TCustomControl::Paint();
  // Inside an update the items may be half changed, so only the inherited painting is done.
  if (FItems->UpdateDepth() > 0) return;
  UpdateScrollBar();
  DrawBackground();
  if (FLayoutValid) DrawItems();
  DrawScrollIndicator();
  if (FHeader->Visible())
    DrawBar(*FHeader, HeaderRect(), HeaderCaptionRect(), PressedHeaderButton, HoveredHeaderButton);
  if (FFooter->Visible())
    DrawBar(*FFooter, FooterRect(), FooterCaptionRect(), PressedFooterButton, HoveredFooterButton);
  DrawTopLayer();
  // Drawn after the bars and the top layer so that zoomed pictures cover them; without the flag
  // DrawItems has already drawn them underneath.
  if (FZoomOnTop) {
    TGPGraphics g(Canvas().Handle());
    DrawZoomedItems(&g);
  }
}

void TAdvSmoothImageListBox::DrawBackground() {
  if (Transparent()) return;
  TGPRectF r = ToGP(InnerRect());
  if (FFill.BorderColor() == clNone || FFill.BorderWidth() == 0) r.Width += 1, r.Height += 1;
  TGPGraphics g(Canvas().Handle());
  if (Rounded(FFill)) g.SetSmoothingMode(SmoothingModeAntiAlias);
  FFill.Fill(&g, r);
}

// Fills, captions and pictures are separate passes over the display list instead of one pass per
// tile, so the enlarged fill of a hovered tile can overlap a neighbour without hiding that
// neighbour's caption or picture.
void TAdvSmoothImageListBox::DrawItems() {
  if (BothFlows() || FDisplayList.Count() == 0 || FItems->Count() == 0) return;
  TGPGraphics g(Canvas().Handle());
  TGPRegion clip(ToGP(InnerRect()));
  g.SetClip(&clip, CombineModeReplace);
  DrawItemFills(&g);
  if (FItemAppearance->TextVisible()) DrawItemCaptions(&g);
  if (FItemAppearance->ImageVisible()) DrawItemPictures(&g);
  if (OnItemDraw) {
    for (int i = 0; i < FDisplayList.Count(); ++i) {
      const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
      if (e->Kind == 0 && e->Item && RectInView(e->Rect))
        OnItemDraw(this, e->Item->Index(), e->Rect, e->Item->ItemPictureRect(), &g);
    }
  }
  g.ResetClip();
  if (!FZoomOnTop && FItemAppearance->ImageVisible()) DrawZoomedItems(&g);
}

// A disabled tile takes the disabled fill whatever else applies and does not grow; selection
// outranks hover for the fill, but a selected tile still grows when hovered.
void TAdvSmoothImageListBox::DrawItemFills(TGPGraphics* g) {
  TAdvSmoothImageListBoxItemAppearance& look = *FItemAppearance;
  const float hs = float(look.HoverSize());
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (e->Kind != 0 || !e->Item || !RectInView(e->Rect) || e->Rect.Width <= 0 ||
        e->Rect.Height <= 0)
      continue;
    TAdvSmoothImageListBoxItem* item = e->Item;
    TGPRectF t = e->Rect;
    const TGDIPFill* fill = &look.Fill();
    const bool hovered = Hovered(item);
    // Half the hover size goes to each side, which keeps the tile centred: with hs = 10, a 100 x
    // 80 tile at (50, 50) becomes 110 x 90 at (45, 45).
    auto grow = [&] { t = MakeGPRectF(t.X - hs / 2, t.Y - hs / 2, t.Width + hs, t.Height + hs); };
    if (!item->Enabled()) {
      fill = &look.DisabledFill();
    } else if (item->Index() == FSelectedItemIndex || (FMultiSelect && item->Selected())) {
      if (hovered) grow();
      fill = &look.SelectedFill();
    } else if (hovered) {
      grow();
      fill = &look.HoverFill();
    }
    if (Rounded(*fill)) g->SetSmoothingMode(SmoothingModeAntiAlias);
    if (TGPBitmap* bitmap = look.FillBitmap(*fill)) g->DrawImage(bitmap, t.X, t.Y, t.Width, t.Height);
    if (item->Enabled() && item->Index() == FocusedItem)
      look.DrawFocusFrame(*fill, g, MakeGPRectF(t.X + 1, t.Y + 1, t.Width - 3, t.Height - 3));
    // All tiles share g, so the smoothing of a rounded fill must not carry over to the next tile.
    g->SetSmoothingMode(0);
  }
}

void TAdvSmoothImageListBox::DrawItemCaptions(TGPGraphics* g) {
  const float hs = float(FItemAppearance->HoverSize());
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (e->Kind != 0 || !e->Item || !RectInView(e->Rect)) continue;
    TAdvSmoothImageListBoxItem* item = e->Item;
    BeforeDrawItemCaption(item);
    TGPRectF t = e->Rect;
    if (t.Width <= 0 || t.Height <= 0) continue;
    if (Hovered(item)) t = MakeGPRectF(t.X - hs / 2, t.Y - hs / 2, t.Width + hs, t.Height + hs);
    const TGPRectF c = ItemTextRect(t);
    if (c.Width <= 0 || c.Height <= 0) continue;
    // An item's own caption counts only once its picture is loaded; until then, or when it is
    // empty, the default text is used, and with neither the tile has no caption and the
    // display-text event is not raised.
    const TAdvSmoothImageListBoxHTMLText* settings = nullptr;
    if (item->LoadState == lsLoaded && !item->Caption().Text().empty())
      settings = &item->Caption();
    else if (!FDefaultHTMLText->Text().empty())
      settings = FDefaultHTMLText.get();
    if (!settings) continue;
    String text = settings->Text();
    if (OnItemGetDisplayText) OnItemGetDisplayText(this, item->Index(), text);
    String anchor;
    DrawItemHTMLText(g, *settings, anchor, 0, 0, false, text, c);
  }
}

// Serves both drawing and hit testing. An HTML caption goes through the renderer twice, first over
// c to learn its size and then in the placed box, where hitX and hitY pick the anchor; plain text
// is measured and drawn with GDI+ alone.
void TAdvSmoothImageListBox::DrawItemHTMLText(TGPGraphics* g,
                                              const TAdvSmoothImageListBoxHTMLText& s,
                                              String& anchor, int hitX, int hitY,
                                              bool hitTestOnly, const String& text,
                                              const TGPRectF& c) {
  if (text.empty()) return;
  float x = 0, y = 0;
  auto place = [&](float w, float h) {
    // A custom location is used as it stands, not relative to c. PlaceInRect takes the height
    // before the width, the reverse of this lambda.
    if (s.Location() == cpCustom)
      x = float(s.Left()), y = float(s.Top());
    else
      PlaceInRect(x, y, c, s.Location(), h, w);
  };
  if (IsHtmlCaptionText(text)) {
    String plain, focus;
    int w = 0, h = 0, anchors = 0, hitIndex = 0;
    TRect hitRect;
    GDIPDrawHtmlText(g, s.Font(), text, RoundedRect(c), Images, 0, 0, -1, -1, s.ShadowOffset(),
                     false, true, false, false, true, false, true, 1.0, s.URLColor(), clNone,
                     clNone, s.ShadowColor(), anchor, plain, focus, w, h, anchors, hitIndex,
                     hitRect, nullptr, PictureContainer, 0);
    w += 2, h += 2;
    place(float(w), float(h));
    const TGPRectF b = CaptionBounds(c, x, y, float(w), float(h));
    // The measuring run also had anchor as an output, so it is cleared to leave only what the run
    // at the hit point finds.
    anchor.clear();
    GDIPDrawHtmlText(g, s.Font(), text, RoundedRect(b), Images, hitX, hitY, -1, -1,
                     s.ShadowOffset(), hitTestOnly, false, false, false, true, false, true, 1.0,
                     s.URLColor(), clNone, clNone, s.ShadowColor(), anchor, plain, focus, w, h,
                     anchors, hitIndex, hitRect, nullptr, PictureContainer, 0);
    return;
  }
  if (hitTestOnly) return;
  std::unique_ptr<TGPFont> font(MakeFont(s.Font()));
  TGPStringFormat format(0, 0);
  TGPRectF box{0, 0, 0, 0};
  g->MeasureString(text, -1, font.get(), c, &format, box);
  const float w = box.Width + 4, h = box.Height + 4;
  place(w, h);
  TGPSolidBrush brush(ColorToARGB(s.Font().Color()));
  g->DrawString(text, -1, font.get(), CaptionBounds(c, x, y, w, h), &format, &brush);
}

void TAdvSmoothImageListBox::CaptionPlainText(const TAdvSmoothImageListBoxHTMLText& s,
                                              String& text) const {
  text.clear();
  if (s.Text().empty()) return;
  // The renderer needs a graphics object even though only its plain-text output is kept; a 1 x 1
  // bitmap provides one without the control's canvas.
  TGPBitmap scratch(1, 1);
  TGPGraphics g(&scratch);
  String anchor, focus;
  int w = 0, h = 0, anchors = 0, hitIndex = 0;
  TRect hitRect;
  GDIPDrawHtmlText(&g, s.Font(), s.Text(), TRect{0, 0, 0, 0}, Images, 0, 0, -1, -1,
                   s.ShadowOffset(), false, true, false, false, true, false, true, 1.0,
                   s.URLColor(), clNone, clNone, s.ShadowColor(), anchor, text, focus, w, h,
                   anchors, hitIndex, hitRect, nullptr, PictureContainer, 0);
}

void TAdvSmoothImageListBox::DrawItemPictures(TGPGraphics* g) {
  const TAdvSmoothImageListBoxSplitter& splitter = FItemAppearance->Splitter();
  TAdvSmoothImageListBoxHTMLText text(this);
  text.Silent = true;
  text.SetLocation(splitter.TextLocation());
  text.Font().Assign(splitter.TextFont());
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (!e->Item || !RectInView(e->Rect)) continue;
    if (e->Kind == 1) {
      text.SetText(e->Item->SplitterText());
      if (Rounded(splitter.Fill())) g->SetSmoothingMode(SmoothingModeAntiAlias);
      DrawGroupBar(g, *e->Item, text, e->Rect);
      g->SetSmoothingMode(0);
    } else if (e->Rect.Width > 0 && e->Rect.Height > 0) {
      DrawingEntry = i;
      // The loader thread passes over the item named here, so it does not take an item that is
      // being drawn. Left set, it would keep the item from being loaded.
      DrawingItem = e->Item;
      // DrawZoomedItems draws the zoomed ones in a later pass, above the ordinary pictures.
      if (!e->Item->Zoomed) e->Item->DrawItemPicture(g, e->Rect, false);
      DrawingItem = nullptr;
      DrawingEntry = -1;
    }
  }
}

void TAdvSmoothImageListBox::DrawZoomedItems(TGPGraphics* g) {
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    // Unlike the other passes this one does not ask whether the tile is in view, so a zoomed item
    // is still drawn when its tile is scrolled away.
    if (e->Kind != 0 || !e->Item || !e->Item->Zoomed) continue;
    DrawingEntry = i;
    DrawingItem = e->Item;
    e->Item->DrawItemPicture(g, e->Rect, true);
    DrawingItem = nullptr;
    DrawingEntry = -1;
  }
}

void TAdvSmoothImageListBox::DrawScrollIndicator() {
  const TAdvSmoothImageListBoxIndicator& ind = *FScrollIndicator;
  if (!ind.Visible() || BothFlows()) return;
  const double M = MaxScrollPosition(), p = CurrentScrollPosition(), s = ShadowOffset();
  const double hh = FHeader->VisibleHeight(), fh = FFooter->VisibleHeight(), Z = ind.Size();
  const TRect R = InnerRect();
  TGPRectF r;
  if (HorizontalFlow()) {
    const double W = Width();
    // M = 0 gives a length and an offset of 0, which also avoids the division by M below.
    const double L = M > 0 && W > 0 ? (W - s) / (M + W + s) * W : 0;
    const double o = p > 0 && M > 0 ? p * ((W - L - s) / M) : 0;
    r = MakeGPRectF(float(o), float(R.Bottom - Z - 2 - fh - s), float(L), float(Z));
  } else {
    const double H = Height();
    // The length shrinks as the scroll range M grows, and the offset is scaled so that the
    // indicator ends at the footer when p = M. With H = 400, both bars 20 high, no shadow and M =
    // 600, L = 360 / 1000 * 400 = 144; at p = 600, o = 216, so the indicator spans 236 to 380.
    const double L = M > 0 && H > 0 ? (H - hh - fh - s) / (M + H + s) * H : 0;
    const double o = p > 0 && M > 0 ? p * ((H - hh - L - fh - s) / M) : 0;
    r = MakeGPRectF(float(R.Right - Z - 2 - s), float(o + hh), float(Z), float(L));
  }
  const int opacity = ind.Style() == issAlways ? ind.Opacity() : ind.IndicatorOpacity();
  TGPGraphics g(Canvas().Handle());
  TGradientFillParams params;
  params.Graphics = &g;
  params.R = r;
  params.GradientType = ind.GradientType();
  params.ColorFrom = ind.Color();
  params.ColorTo = ind.ColorTo();
  params.OpacityFrom = params.OpacityTo = opacity;
  params.HatchStyle = ind.HatchStyle();
  params.Angle = 0;
  params.BorderColor = clNone;
  FillGradientShape(params);
}

TGPRectF TAdvSmoothImageListBox::HeaderRect() const {
  const TRect R = InnerRect();
  return MakeGPRectF(float(R.Left), float(R.Top), float(R.Right - R.Left - ShadowOffset()),
                     float(FHeader->Height()));
}

TGPRectF TAdvSmoothImageListBox::FooterRect() const {
  const TRect R = InnerRect();
  const int s = ShadowOffset();
  return MakeGPRectF(float(R.Left), float(R.Bottom - FFooter->Height() - s),
                     float(R.Right - R.Left - s), float(FFooter->Height()));
}

TGPRectF TAdvSmoothImageListBox::HeaderCaptionRect() const {
  return FHeader->Visible() ? BarCaptionRect(*FHeader, HeaderRect()) : MakeGPRectF(0, 0, 0, 0);
}

TGPRectF TAdvSmoothImageListBox::FooterCaptionRect() const {
  return FFooter->Visible() ? BarCaptionRect(*FFooter, FooterRect()) : MakeGPRectF(0, 0, 0, 0);
}

// Places the caption as if it were alone on the bar, then moves it aside if the navigator has the
// same location. The 1 x 1 bitmap is there only to measure text, so the rectangle can be asked for
// outside painting.
TGPRectF TAdvSmoothImageListBox::BarCaptionRect(const TAdvSmoothImageListBoxBar& bar,
                                                const TGPRectF& b) const {
  TGPBitmap scratch(1, 1);
  TGPGraphics g(&scratch);
  std::unique_ptr<TGPFont> font(MakeFont(bar.Font()));
  TGPStringFormat format(0, 0);
  TGPRectF box{0, 0, 0, 0};
  g.MeasureString(bar.Caption(), -1, font.get(), b, &format, box);
  float x = 0, y = 0;
  if (bar.CaptionLocation() == cpCustom)
    x = float(bar.CaptionLeft()), y = float(bar.CaptionTop());
  else
    PlaceInRect(x, y, b, bar.CaptionLocation(), float(RoundToInt(box.Height)),
                float(RoundToInt(box.Width)));
  TGPRectF r = MakeGPRectF(x, y, box.Width, box.Height);
  const TAdvSmoothImageListBoxNavigator& nav = bar.Navigator();
  if (nav.Location() == bar.CaptionLocation()) {
    const TGPRectF n = nav.NavigatorRect(b, bar.CaptionLocation(), r);
    switch (bar.CaptionLocation()) {
      case cpTopLeft: case cpTopCenter: case cpCenterLeft: case cpCenterCenter: case cpBottomLeft:
      case cpBottomCenter:
        // Five pixels stay between the two: a navigator at X = 10, 60 wide, puts the caption at
        // 75.
        r.X = n.X + n.Width + 5;
        break;
      case cpTopRight: case cpCenterRight: case cpBottomRight:
        // Mirrored for the right side: a navigator at X = 300 and an 80 wide caption give 300 - 5
        // - 80 = 215.
        r.X = n.X - 5 - r.Width;
        break;
      case cpCustom: break;
    }
  }
  return r;
}

void TAdvSmoothImageListBox::DrawBar(TAdvSmoothImageListBoxBar& bar, const TGPRectF& rect,
                                     const TGPRectF& captionRect, int pressed, int hovered) {
  TGPGraphics g(Canvas().Handle());
  const int hints[] = {TextRenderingHintAntiAlias, TextRenderingHintAntiAliasGridFit,
                       TextRenderingHintClearTypeGridFit};
  // FTextRendering indexes the table directly and must lie in 0 to 2.
  g.SetTextRenderingHint(hints[FTextRendering]);
  if (Rounded(bar.Fill())) g.SetSmoothingMode(SmoothingModeAntiAlias);
  bar.Fill().Fill(&g, rect);
  if (!bar.Caption().empty()) {
    std::unique_ptr<TGPFont> font(MakeFont(bar.Font()));
    TGPStringFormat format(0, 0);
    TGPSolidBrush brush(ColorToARGB(bar.Font().Color()));
    // Drawn from a point rather than into a rectangle, so the caption is not wrapped at the
    // measured width.
    g.DrawString(bar.Caption(), -1, font.get(), MakeGPPointF(captionRect.X, captionRect.Y),
                 &format, &brush);
  }
  if (bar.Navigator().Visible()) {
    const TGPRectF nav = bar.Navigator().NavigatorRect(rect, bar.CaptionLocation(), captionRect);
    bar.Navigator().DrawNavigator(&g, nav, pressed, hovered);
  }
}

void TAdvSmoothImageListBox::DrawTopLayer() {
  if (FTopLayerItems->Count() == 0) return;
  TGPGraphics g(Canvas().Handle());
  const TGPRectF area = ItemsArea();
  // Later items are painted over earlier ones, so the collection's order is the stacking order.
  for (int i = 0; i < FTopLayerItems->Count(); ++i)
    FTopLayerItems->Items(i)->DrawTopLayerItem(&g, area);
}
