// The image list box's painting: background, tile fills by state, bars, navigator buttons, group
// bars and overlay panels, checked on the painted pixels; and the geometry the painting uses.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/gdi/Graphics.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace RidIZER;

namespace {

// A TColor holds blue in the high byte and red in the low one, which is why red reads 0x0000FF.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF;

// Both ends of the gradient get the same colour, so a test may sample any point of the area and
// expect one exact value.
void Solid(TGDIPFill& fill, TColor color) {
  fill.SetGradientType(gtSolid);
  fill.SetColor(color);
  fill.SetColorTo(color);
}

// A list box with solid fills: tiles red, selected tiles green, bars blue.
struct TPainted {
  TAdvSmoothImageListBox box;
  explicit TPainted(int items) {
    box.SetShowScrollBar(false);
    Solid(box.ItemAppearance().Fill(), kRed);
    Solid(box.ItemAppearance().SelectedFill(), kGreen);
    Solid(box.Header().Fill(), kBlue);
    Solid(box.Footer().Fill(), kBlue);
    box.Items().BeginUpdate();
    for (int i = 0; i < items; ++i) box.Items().Add();
    box.Items().EndUpdate();
  }
  TPixelImage Shot() { return box.PaintToImage(); }
};

// Swaps red and blue and adds full alpha, since painted pixels are read as ARGB: kRed 0x0000FF
// becomes 0xFFFF0000, kYellow 0x00FFFF becomes 0xFFFFFF00.
std::uint32_t Opaque(TColor bgr) {
  return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

}  // namespace

// The samples are taken at tile centres: tile 0 covers 10 to 80 by 60 to 130, hence (45, 95), and
// tile 1 lies 80 lower. Selecting an item swaps its fill for the selected one.
TEST(ImageListBoxPaint, TilesBarsAndBackground) {
  TPainted p(4);
  Solid(p.box.Fill(), kYellow);
  p.box.SelectItem(1);
  TPixelImage shot = p.Shot();
  EXPECT_EQ(shot.Pixel(45, 95), Opaque(kRed));     // tile 0
  EXPECT_EQ(shot.Pixel(45, 175), Opaque(kGreen));  // tile 1, selected
  EXPECT_EQ(shot.Pixel(5, 5), Opaque(kBlue));      // header
  EXPECT_EQ(shot.Pixel(5, 445), Opaque(kBlue));    // footer
  EXPECT_EQ(shot.Pixel(300, 300), Opaque(kYellow));
  EXPECT_EQ(shot.Pixel(599, 300), Opaque(kYellow));  // widened by one without a border
}

TEST(ImageListBoxPaint, TransparentPaintsNoBackground) {
  TPainted p(1);
  p.box.SetTransparent(true);
  TPixelImage shot = p.Shot();
  // Alpha 0 means that nothing was drawn there, while the tile itself is painted as usual.
  EXPECT_EQ(shot.Pixel(300, 300) >> 24, 0u);
  EXPECT_EQ(shot.Pixel(45, 95), Opaque(kRed));
}

TEST(ImageListBoxPaint, DisabledAndHoveredFills) {
  TPainted p(3);
  Solid(p.box.ItemAppearance().DisabledFill(), kYellow);
  Solid(p.box.ItemAppearance().HoverFill(), kBlue);
  p.box.ItemAppearance().SetHoverSize(10);
  p.box.Items().Items(0)->SetEnabled(false);
  // Set directly, without a mouse event. Tile 1 at (10, 140) grows from 70 to 80 pixels and starts
  // at (5, 135), so x 6 and y 136 lie just inside the enlarged edge.
  p.box.HoveredItem = 1;
  TPixelImage shot = p.Shot();
  EXPECT_EQ(shot.Pixel(45, 95), Opaque(kYellow));
  // The hovered tile grows by half the hover size on each side.
  EXPECT_EQ(shot.Pixel(6, 175), Opaque(kBlue));
  EXPECT_EQ(shot.Pixel(45, 136), Opaque(kBlue));
}

TEST(ImageListBoxPaint, SplitterBarsOnlyWithPictures) {
  TPainted p(3);
  p.box.SetColumns(4);
  Solid(p.box.ItemAppearance().Splitter().Fill(), kGreen);
  p.box.Items().Items(0)->SetSplitter(true);
  // Bar at (0, 58.5, 599, 3).
  EXPECT_EQ(p.Shot().Pixel(300, 60), Opaque(kGreen));
  // Group bars belong to the picture display: with pictures switched off the bar is no longer
  // painted.
  p.box.ItemAppearance().SetImageVisible(false);
  EXPECT_NE(p.Shot().Pixel(300, 60), Opaque(kGreen));
}

TEST(ImageListBoxPaint, AutoHiddenNavigatorButtons) {
  TPainted p(3);
  p.box.SetAutoHideNavigator(true);
  TAdvSmoothImageListBoxNavigator& nav = p.box.Footer().Navigator();
  nav.SetShape(nsRect);
  nav.SetColor(kYellow);
  // Without a border, and with square corners, a point 3 pixels inside a button shows the button
  // when it is visible and the blue footer when it is hidden.
  nav.SetBorderColor(clNone);
  const TGPRectF n =
      nav.NavigatorRect(p.box.FooterRect(), cpCenterCenter, p.box.FooterCaptionRect());
  auto buttonPixel = [&](const TPixelImage& shot, int b) {
    TGPRectF r = nav.NavigatorButtonRect(n, b);
    return shot.Pixel(int(r.X) + 3, int(r.Y) + 3);
  };
  // With nothing selected all four buttons are hidden. With the first of three items selected, 0
  // and 1 stay hidden while 2 and 3 appear.
  TPixelImage none = p.Shot();
  for (int b = 0; b < 4; ++b) EXPECT_EQ(buttonPixel(none, b), Opaque(kBlue)) << b;
  p.box.SelectItem(0);
  TPixelImage first = p.Shot();
  EXPECT_EQ(buttonPixel(first, 0), Opaque(kBlue));
  EXPECT_EQ(buttonPixel(first, 1), Opaque(kBlue));
  EXPECT_NE(buttonPixel(first, 2), Opaque(kBlue));
  EXPECT_NE(buttonPixel(first, 3), Opaque(kBlue));
}

TEST(ImageListBoxPaint, NavigatorPlacement) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxNavigator& nav = box.Header().Navigator();
  nav.SetLocation(cpTopLeft);
  const TGPRectF bar = MakeGPRectF(0, 0, 599, 50);
  const TGPRectF n = nav.NavigatorRect(bar, cpCenterCenter, MakeGPRectF(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(n.X, 3);
  EXPECT_FLOAT_EQ(n.Y, 3);
  // Four buttons of 20 pixels, each with 3 of spacing: 4 x 23 = 92. Button 2 therefore starts at 3
  // + 2 x 23 = 49.
  EXPECT_FLOAT_EQ(n.Width, 92);
  EXPECT_FLOAT_EQ(n.Height, 20);
  const TGPRectF b2 = nav.NavigatorButtonRect(n, 2);
  EXPECT_FLOAT_EQ(b2.X, 49);
  EXPECT_FLOAT_EQ(b2.Width, 20);
}

// When caption and navigator share a location they are set side by side, so each rectangle depends
// on the other: the caption's is computed first and passed to NavigatorRect. The caption then ends
// 5 pixels before the navigator.
TEST(ImageListBoxPaint, BarCaptionBesideTheNavigator) {
  TAdvSmoothImageListBox box;
  box.Header().SetCaption(u"見出し");
  box.Header().Navigator().SetVisible(true);
  box.Header().SetCaptionLocation(cpCenterRight);
  const TGPRectF c = box.HeaderCaptionRect();
  const TGPRectF n =
      box.Header().Navigator().NavigatorRect(box.HeaderRect(), cpCenterRight, c);
  EXPECT_GT(c.Width, 0);
  EXPECT_NEAR(c.X + c.Width, n.X - 5, 0.01);
  // Different locations: the caption keeps its own place.
  box.Header().SetCaptionLocation(cpTopRight);
  box.Header().Navigator().SetLocation(cpTopLeft);
  const TGPRectF moved = box.HeaderCaptionRect();
  EXPECT_NEAR(moved.X + moved.Width, 599, 1);
}

TEST(ImageListBoxPaint, TopLayerPanels) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxTopLayerItem* right = box.TopLayerItems().Add();
  right->SetAlign(alRight);
  right->SetWidth(100);
  const TGPRectF a = MakeGPRectF(1, 51, 597, 347);
  const TGPRectF r = right->TopLayerItemRect(a);
  EXPECT_FLOAT_EQ(r.X, 497);
  EXPECT_FLOAT_EQ(r.Height, 348);  // one more without a border
  TAdvSmoothImageListBoxTopLayerItem* custom = box.TopLayerItems().Add();
  custom->SetLeft(450);
  custom->SetTop(10);
  // Overlap: the lower index wins; edges count.
  const TGPRectF area = box.ItemsArea();
  // The custom panel starts at 450 and the right one just short of 500, so both lay claim to this
  // point. The right panel was added first and has the lower index.
  EXPECT_EQ(box.TopLayerItemAtPoint(int(area.Width) - 50, int(area.Y) + 20), right);
  EXPECT_EQ(box.TopLayerItemAtPoint(int(area.X) + 450, int(area.Y) + 10), custom);
  EXPECT_EQ(box.TopLayerItemAtPoint(5, int(area.Y) + 5), nullptr);
  // A hidden panel takes no hits, and the point falls through to nothing.
  custom->SetVisible(false);
  EXPECT_EQ(box.TopLayerItemAtPoint(int(area.X) + 450, int(area.Y) + 10), nullptr);
}

// Each channel moves the given percentage of its way to 255: 0 at 20 percent gives 51, or 0x33.
// For 0x80 at 50 percent, 128 + 63.5 rounds to 0xC0, and the zero channels rise to 127.5, rounded
// to 0x80. White has no way left to go.
TEST(ImageListBoxPaint, LightenColor) {
  EXPECT_EQ(LightenColor(0x000000, 20), 0x333333u);
  EXPECT_EQ(LightenColor(0xFFFFFF, 100), 0xFFFFFFu);
  EXPECT_EQ(LightenColor(0xFFFFFF, 37), 0xFFFFFFu);
  EXPECT_EQ(LightenColor(0x000080, 50), 0x8080C0u);
}

// A fill rounded on one side only still gets an outline (its focus frame is visible).
TEST(ImageListBoxPaint, OneSidedRoundingHasAnOutline) {
  for (TFillRoundingType kind : {rtLeft, rtRight, rtBoth, rtNone}) {
    SCOPED_TRACE(int(kind));
    TBitmap bitmap(40, 40);
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect({0, 0, 40, 40});
    {
      // The inner block ends the graphics object before the pixels are read, so its drawing is
      // complete by then.
      TGPGraphics g(bitmap.Canvas().Handle());
      std::unique_ptr<TGPGraphicsPath> path(
          CreateRoundRectPath(MakeGPRectF(5, 5, 30, 30), 8, kind));
      TGPPen pen(0xFF000000u, 1);
      g.DrawPath(&pen, path.get());
    }
    int dark = 0;
    // Row 20 runs through the middle of the shape, clear of the corners of radius 8, and so
    // crosses the left and the right edge. One dark pixel for each gives the minimum of two.
    for (int x = 0; x < 40; ++x) dark += (bitmap.Image().Pixel(x, 20) & 0xFF) < 128;
    EXPECT_GE(dark, 2);
  }
}

// A plain splitter text gets the box its own drawing needs (measure plus 4), so its last
// characters are not cut off.
TEST(ImageListBoxPaint, PlainSplitterTextBoxFitsTheText) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxHTMLText text(&box);
  text.Silent = true;
  text.SetLocation(cpCenterLeft);
  text.Font().SetName(u"IPAexGothic");
  const String s = u"カメラ別の写真";
  TGPBitmap scratch(10, 10);
  TGPGraphics g(&scratch);
  TGPRectF r{0, 0, 0, 0};
  const TGPRectF bar = MakeGPRectF(3, 40, 575, 36);
  // Returns the text box in r. The bitmap behind g is just a surface to measure on, so its small
  // size does not matter.
  box.SplitterHTMLTextRect(&g, text, r, s, bar);
  std::unique_ptr<TGPFont> font(MakeFont(text.Font()));
  TGPStringFormat format(0, 0);
  TGPRectF measured{0, 0, 0, 0};
  g.MeasureString(s, -1, font.get(), bar, &format, measured);
  // Measures again with the same font and a plain format. The box should be 4 wider; half a pixel
  // is allowed for differences in measuring.
  EXPECT_GE(r.Width, measured.Width + 3.5f);
  EXPECT_FLOAT_EQ(r.X, 3);
}

TEST(ImageListBoxPaint, NavigatorAndCaptionCentredAsAPair) {
  TAdvSmoothImageListBox box;
  box.Header().SetCaption(u"Header");
  box.Header().Navigator().SetVisible(true);
  box.Header().Navigator().SetLocation(cpCenterCenter);
  const TGPRectF bar = box.HeaderRect();
  const TGPRectF c = box.HeaderCaptionRect();
  const TGPRectF n = box.Header().Navigator().NavigatorRect(bar, cpCenterCenter, c);
  // Navigator, a gap of 5 and caption are centred as one block, with the navigator on the left.
  // What the bar has left over is split evenly between the two sides.
  EXPECT_NEAR(n.X, (bar.Width - c.Width - 5 - n.Width) / 2, 0.01);
  EXPECT_NEAR(c.X, n.X + n.Width + 5, 0.01);
  EXPECT_NEAR(n.Y, (50 - 20) / 2.0, 0.01);
}

TEST(ImageListBoxPaint, ExpanderOfAVerticalGroupBar) {
  TAdvSmoothImageListBox box;  // horizontal flow: vertical group bars
  TAdvSmoothImageListBoxSplitter& sp = box.ItemAppearance().Splitter();
  const TGPRectF band = sp.SplitterBand(MakeGPRectF(8.5f, 50, 3, 349));
  // The band widens the 3-pixel bar by 5 on each side: 8.5 - 5 = 3.5 and 3 + 2 x 5 = 13.
  EXPECT_FLOAT_EQ(band.X, 3.5f);
  EXPECT_FLOAT_EQ(band.Width, 13);
  const TGPRectF x = sp.ExpanderRect(band);
  // cpCenterRight turns into the bottom centre.
  EXPECT_FLOAT_EQ(x.X, 3.5f + (13 - 20) / 2.0f);
  EXPECT_FLOAT_EQ(x.Y, band.Y + band.Height - 20);
  box.SetColumns(2);  // horizontal bars: the right end
  const TGPRectF h = sp.ExpanderRect(MakeGPRectF(2, 50, 500, 30));
  // At the right end: 2 + 500 - 20 = 482, and centred in the height: 50 + (30 - 20) / 2 = 55.
  EXPECT_FLOAT_EQ(h.X, 482);
  EXPECT_FLOAT_EQ(h.Y, 55);
}

// Two tiles in four columns give a single row and no range, so even an indicator that is always on
// must not leave a mark. The thirty more make eight rows and give it something to show.
TEST(ImageListBoxPaint, IndicatorHasNoLengthWithoutScrollRange) {
  TPainted p(2);
  p.box.SetColumns(4);
  Solid(p.box.Fill(), kYellow);
  p.box.ScrollIndicator().SetStyle(issAlways);
  p.box.ScrollIndicator().SetOpacity(255);
  TPixelImage shot = p.Shot();
  EXPECT_EQ(shot.Pixel(592, 60), Opaque(kYellow));
  for (int i = 0; i < 30; ++i) p.box.Items().Add();
  shot = p.Shot();
  // Scrollable now: a black bar 5 wide at the right edge below the header.
  EXPECT_EQ(shot.Pixel(594, 60), 0xFF000000u);
}

TEST(ImageListBoxPaint, CaptionPlainTextDropsTheMarkup) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxHTMLText caption(&box);
  caption.Silent = true;
  caption.SetText(u"<b>太字</b>と<i>斜体</i>");
  String plain;
  box.CaptionPlainText(caption, plain);
  EXPECT_EQ(plain, u"太字と斜体");
}

// Plain and mini-HTML captions both leave text in the caption strip of a tile.
TEST(ImageListBoxPaint, CaptionsDrawText) {
  for (const char16_t* text : {u"Plain", u"<b>Bold</b>"}) {
    SCOPED_TRACE(int(text[0]));
    TPainted p(1);
    p.box.ItemAppearance().SetTextVisible(true);
    p.box.ItemAppearance().SetTextHeight(16);
    TAdvSmoothImageListBoxItem* item = p.box.Items().Items(0);
    item->Caption().SetText(text);
    item->Caption().SetLocation(cpCenterCenter);
    // White text on a red tile: red has no blue in it, so the lowest byte of a pixel, its blue,
    // rises above 128 just where text was drawn.
    item->Caption().Font().SetColor(0xFFFFFF);
    TPixelImage shot = p.Shot();
    const TGPRectF c = p.box.ItemTextRect(p.box.DisplayList().EntryAt(0)->Rect);
    int light = 0;
    for (int y = int(c.Y); y < int(c.Y + c.Height); ++y)
      for (int x = int(c.X); x < int(c.X + c.Width); ++x) light += (shot.Pixel(x, y) & 0xFF) > 128;
    EXPECT_GT(light, 5);
  }
}

// Tiles without a loaded picture show the default picture, fitted and centred in the picture part.
TEST(ImageListBoxPaint, DefaultPictureOnTilesWithoutTheirOwn) {
  TPainted p(2);
  TPixelImage image(40, 20);
  image.Fill(0xFF00FF00u);
  std::string bytes;
  ASSERT_EQ(EncodeImage(image, TImageFileFormat::Png, bytes), TImageCodecStatus::Ok);
  TMemoryStream stream(bytes);
  p.box.DefaultImage().LoadFromStream(stream);
  // The picture part of a 70 x 70 tile is 63 x 63: the picture fills its width.
  ASSERT_NE(p.box.CachedDefaultImage(), nullptr);
  EXPECT_EQ(p.box.CachedDefaultImage()->GetWidth(), 63u);
  EXPECT_EQ(p.box.CachedDefaultImage()->GetHeight(), 32u);
  int calls = 0;
  // Counts the calls that bring a graphics object to draw on; one for each of the two tiles is
  // expected.
  p.box.OnItemDraw = [&](TAdvSmoothImageListBox*, int, TGPRectF, TGPRectF, TGPGraphics* g) {
    calls += g != nullptr;
  };
  TPixelImage shot = p.Shot();
  EXPECT_EQ(calls, 2);
  // Tile 0 at (10, 60): picture part (13, 63, 63, 63), the picture centred at y 78.5 .. 110.5.
  EXPECT_EQ(shot.Pixel(45, 95), 0xFF00FF00u);
  // This point lies inside the picture part, which starts at y 63, but above the centred picture,
  // so the tile's own fill shows.
  EXPECT_EQ(shot.Pixel(45, 70), Opaque(kRed));
}

// The caption's hit test paints nothing and reports the anchor under the point.
TEST(ImageListBoxPaint, CaptionHitTestFindsTheAnchor) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxHTMLText caption(&box);
  caption.Silent = true;
  caption.SetText(u"<a href=\"photo://1\">リンク</a> の後");
  TBitmap bitmap(200, 60);
  bitmap.Canvas().Brush().SetColor(clWhite);
  bitmap.Canvas().FillRect({0, 0, 200, 60});
  TGPGraphics g(bitmap.Canvas().Handle());
  const TGPRectF c = MakeGPRectF(10, 10, 180, 40);
  String anchor;
  // The point (16, 18) is over the first characters of the link, which start near (10, 10). The
  // true asks for the hit test in place of drawing.
  box.DrawItemHTMLText(&g, caption, anchor, 16, 18, true, caption.Text(), c);
  EXPECT_EQ(anchor, u"photo://1");
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(bitmap.Image().Pixel(x, y), 0xFFFFFFFFu);
  // Reuses the variable that still holds the first link: a point off the text must clear it and
  // not leave the old value behind.
  box.DrawItemHTMLText(&g, caption, anchor, 150, 45, true, caption.Text(), c);
  EXPECT_EQ(anchor, u"");
}

// Square buttons fill their corners; rounded ones leave them to the bar.
TEST(ImageListBoxPaint, NavigatorButtonShapes) {
  struct TCase {
    TAdvSmoothImageListBoxNavigatorButtonsShape shape;
    bool cornerFilled;
  };
  for (const TCase& c : {TCase{nsRect, true}, TCase{nsRoundRect, false}, TCase{nsRounded, false}}) {
    SCOPED_TRACE(int(c.shape));
    TPainted p(3);
    p.box.SelectItem(1);
    TAdvSmoothImageListBoxNavigator& nav = p.box.Footer().Navigator();
    nav.SetShape(c.shape);
    nav.SetBorderColor(clNone);
    TPixelImage shot = p.Shot();
    const TGPRectF n =
        nav.NavigatorRect(p.box.FooterRect(), cpCenterCenter, p.box.FooterCaptionRect());
    const TGPRectF b = nav.NavigatorButtonRect(n, 2);
    // Rounds the button's corner to the nearest pixel. That pixel shows the bar unless the shape
    // is square, while the point 10 across and 3 down is covered in all three shapes.
    const int x = int(b.X + 0.5f), y = int(b.Y + 0.5f);
    EXPECT_EQ(shot.Pixel(x, y) != Opaque(kBlue), c.cornerFilled);
    EXPECT_NE(shot.Pixel(x + 10, y + 3), Opaque(kBlue));
  }
}
