// The canvas window: a new document, coordinates, zoom and origin, identifiers and default names,
// the notification filter, and painting with frame, shadow, space fill and nested paints.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/props/BackgroundProp.h"
#include "canvas/props/BrushProp.h"
#include "canvas/base/FlexTestOwner.h"
#include "canvas/props/FlexUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "canvas/panel/PanelPaintSupport.h"

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order: the panel first, then its parent window, and the notes
// last. The handler is attached once the panel is built, so notifications from its construction
// are not recorded.
struct FlexPanelTest : ::testing::Test {
  // Declared first: the panel still notifies while it empties its document at destruction.
  std::vector<std::pair<TFlexControl*, TFlexNotify>> notes;
  TScrollWindow host;  // a hidden top-level window
  TFlexPanel panel{&host};
  FlexPanelTest() {
    panel.OnNotify = [this](TObject*, TFlexControl* c, TFlexNotify n) { notes.emplace_back(c, n); };
  }
  // Counts since the notes were last cleared. Tests clear them just before the step they measure,
  // or compare with an earlier count.
  int Count(TFlexNotify n) const {
    return static_cast<int>(std::count_if(notes.begin(), notes.end(), [n](const auto& p) { return p.second == n; }));
  }
  // The rectangle is in document units, 1000 to a pixel at scale 100.
  TFlexTestBox* Box(const TRect& r) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue(r);
    return box;
  }
};

// Paints the panel into a white image of the given size at origin (0, 0).
TPixelImage PaintInto(TFlexPanel& panel, int w, int h, bool forExport = false) {
  // At scale 100 and origin (0, 0) a document coordinate divided by 1000 is the image pixel: a
  // page of 20000 by 10000 fills pixels 0 to 19 across and 0 to 9 down.
  return PaintPanelInto(panel, w, h, {0, 0}, 100, forExport);
}
}  // namespace

TEST_F(FlexPanelTest, NewPanelHoldsOneSchemeAndOneLayer) {
  EXPECT_EQ(panel.Schemes()->Count(), 1);
  EXPECT_EQ(panel.Layers()->Count(), 1);
  EXPECT_EQ(panel.ActiveScheme(), panel.Schemes()->GetScheme(0));
  EXPECT_EQ(panel.ActiveLayer(), panel.Layers()->GetLayer(0));
  EXPECT_EQ(panel.DefaultScheme(), panel.ActiveScheme());
  EXPECT_EQ(panel.Scale(), 100);
  EXPECT_EQ(panel.SelectedCount(), 0);
  EXPECT_FALSE(panel.Modified());
  EXPECT_EQ(panel.Schemes()->Width(), 320000);
}

TEST_F(FlexPanelTest, OriginCentresASmallDocumentWithoutScrollBars) {
  panel.SetBorderStyle(bsNone);  // the client area is the whole window
  panel.Window().SetBounds(0, 0, 600, 400);
  panel.SetDocWidth(420000);
  panel.SetDocHeight(297000);
  EXPECT_FALSE(panel.Window().ScrollBarVisible(true));
  EXPECT_FALSE(panel.Window().ScrollBarVisible(false));
  // Half the difference between page and client area, cut towards zero: (420 - 600) / 2 = -90 and
  // (297 - 400) / 2 = -51. A negative origin means that there is space before the page.
  EXPECT_EQ(panel.Origin(), (TPoint{-90, -51}));
  EXPECT_GE(Count(fnPan), 1);
  // The page is now 840 by 594 pixels, larger than the window both ways, so it is no longer
  // centred and the bars appear.
  panel.SetScale(200);
  EXPECT_TRUE(panel.Window().ScrollBarVisible(true));
  EXPECT_EQ(panel.Window().Increment(true), 10);
  EXPECT_EQ(panel.Origin().X, 0) << "scrolled to the start";
}

// The default single border is a sunken two-pixel edge that the client area leaves out; input
// arrives in client pixels either way.
TEST_F(FlexPanelTest, TheSingleBorderIsAnEdgeRoundTheClientArea) {
  EXPECT_EQ(panel.BorderStyle(), bsSingle);
  panel.Window().SetBounds(0, 0, 600, 400);
  panel.SetDocWidth(420000);
  panel.SetDocHeight(297000);
  // Two pixels go on either side: 600 - 4 = 596 and 400 - 4 = 396. The origin follows from these
  // sizes: (420 - 596) / 2 = -88 and (297 - 396) / 2 = -49.
  EXPECT_EQ(panel.ClientWidth(), 596);
  EXPECT_EQ(panel.ClientHeight(), 396);
  EXPECT_EQ(panel.Origin(), (TPoint{-88, -49}));
  // Starts at a value the handler would not report here, so a move that is not delivered fails the
  // check.
  TPoint seen{-1, -1};
  panel.OnMouseMove = [&](TObject*, TShiftState, int x, int y) { seen = {x, y}; };
  panel.Window().SimulateMouseMove(0, 0);
  EXPECT_EQ(seen, (TPoint{0, 0}));
  const int pans = Count(fnPan);
  panel.SetBorderStyle(bsNone);
  EXPECT_EQ(panel.ClientWidth(), 600);
  EXPECT_EQ(panel.Origin(), (TPoint{-90, -51}));
  // A border change recentres the page with a single fnPan, although the client area changes in
  // both directions.
  EXPECT_EQ(Count(fnPan), pans + 1);
  panel.Window().Update();
  EXPECT_EQ(panel.Window().BackingImage().Width(), 600);
}

TEST(FlexPanel, CoordinatesAndScaleRules) {
  TFlexPanel panel;  // no parent window: the origin stays (0, 0)
  int x = 1500, y = 2499;
  // Rounds to the nearest pixel: 1.5 becomes 2 and 2.499 becomes 2. Halves go away from zero, as
  // -1500 giving -2 shows below.
  panel.TransformPoint(x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  panel.UnTransformPoint(x, y);
  // Going back gives 2000 rather than 1500: the rounding is lost, so the two calls are not exact
  // inverses.
  EXPECT_EQ(x, 2000);
  EXPECT_EQ(ScaleValue(-1500, 100), -2);
  std::vector<TFlexNotify> notes;
  // Detaches the handler at the end of the test. The notes are declared after the panel and so are
  // destroyed before it, while the panel still notifies as it empties its document. This object is
  // declared after both, so it goes first.
  struct TClear {
    TFlexPanel& p;
    ~TClear() { p.OnNotify = nullptr; }
  } clear{panel};
  panel.OnNotify = [&](TObject*, TFlexControl*, TFlexNotify n) { notes.push_back(n); };
  // Scales are held to 1 through 50000: 0 and -5 become 1, and 60000 becomes 50000.
  struct Case {
    int in, out;
  } cases[] = {{0, 1}, {60000, 50000}, {250, 250}, {-5, 1}};
  for (const Case& c : cases) {
    panel.SetScale(c.in);
    EXPECT_EQ(panel.Scale(), c.out) << c.in;
  }
  // The last case left the scale at 1, so the next call changes nothing.
  notes.clear();
  panel.SetScale(1);
  EXPECT_TRUE(notes.empty()) << "the same scale sends nothing";
}

TEST_F(FlexPanelTest, IdentifiersAndDefaultNames) {
  // Leaves a gap at 3 and adds a name whose ending is not a number. Automatic naming must fill the
  // gap rather than continue at 5, and must not trip over "TestBoxes".
  for (const char16_t* name : {u"TestBox1", u"TestBox2", u"TestBox4", u"TestBoxes"}) Box({0, 0, 10, 10})->SetName(name);
  panel.SetAutoNameNumbs(true);
  auto* next = Box({0, 0, 10, 10});
  EXPECT_EQ(next->Name(), u"TestBox3");
  EXPECT_EQ(panel.FindControlByID(next->ID()), next);
  EXPECT_EQ(panel.FindControlByID(999), nullptr);
  auto* other = Box({0, 0, 10, 10});
  std::uint32_t old = other->ID();
  notes.clear();
  // An identifier already in use is refused and the control keeps its own, but one fnID is still
  // sent.
  other->SetID(next->ID());
  EXPECT_EQ(other->ID(), old);
  EXPECT_EQ(Count(fnID), 1);
  panel.SetAutoNameNumbs(false);
  // With numbering off the bare base name is given, with no search for a free number.
  EXPECT_EQ(Box({0, 0, 10, 10})->Name(), u"TestBox");
}

TEST_F(FlexPanelTest, OnlyDocumentControlsReachOnNotifyExceptDestruction) {
  // Changes to a control outside the document stay silent, but its destruction is reported, so a
  // handler that keeps control pointers can drop this one too.
  auto* drag = TFlexControl::Create<TFlexGroup>(&panel);  // parentless, outside the document
  notes.clear();
  drag->SetLeft(5);
  EXPECT_TRUE(notes.empty());
  auto* box = Box({0, 0, 10, 10});
  EXPECT_GE(Count(fnRect), 1);
  EXPECT_TRUE(panel.Modified());
  notes.clear();
  drag->Free();
  EXPECT_EQ(Count(fnDestroyed), 1);
  EXPECT_EQ(panel.FindControlAtPoint(0, 0), nullptr) << "the window origin is not the document's";
  (void)box;
}

TEST(FlexPanelPaint, FrameShadowBackgroundAndSpaceFill) {
  TFlexPanel panel;
  panel.SetDocWidth(20000);
  panel.SetDocHeight(10000);
  panel.SetColor(clWhite);
  TPixelImage image = PaintInto(panel, 40, 30);
  // The page ends at pixel 19 across and 9 down, so the frame lies just outside it, at x = 20 and
  // y = 10.
  EXPECT_EQ(image.Pixel(20, 5), kBlack) << "frame just right of the document";
  EXPECT_EQ(image.Pixel(5, 10), kBlack) << "frame just below";
  EXPECT_EQ(image.Pixel(22, 8), kGray) << "shadow";
  EXPECT_EQ(image.Pixel(3, 12), kWhite) << "the shadow starts 5 pixels in";
  EXPECT_EQ(image.Pixel(26, 20), kWhite);

  // clNone turns off the shadow alone; the frame at x = 20 must stay.
  panel.SetDocShadowColor(clNone);
  image = PaintInto(panel, 40, 30);
  EXPECT_EQ(image.Pixel(22, 8), kWhite);
  EXPECT_EQ(image.Pixel(20, 5), kBlack);

  panel.DocSpaceBrush().SetColor(clRed);
  panel.DocSpaceBrush().SetStyle(TBrushStyle::bsSolid);
  panel.SetDocSpaceFill(true);
  image = PaintInto(panel, 40, 30);
  EXPECT_EQ(image.Pixel(30, 20), kRed);
  EXPECT_EQ(image.Pixel(20, 5), kRed) << "the fill covers the frame";
  // A pixel inside the page: the fill goes round the document, not over it.
  EXPECT_NE(image.Pixel(10, 5), kRed);

  panel.SetDocClipping(true);
  image = PaintInto(panel, 40, 30);
  EXPECT_EQ(image.Pixel(30, 20), kRed) << "the space is filled outside a clipped document too";
  EXPECT_NE(image.Pixel(10, 5), kRed);

  // The red space fill is still switched on here, so white at (30, 20) shows that the export flag
  // suppresses it.
  image = PaintInto(panel, 40, 30, true);
  EXPECT_EQ(image.Pixel(30, 20), kWhite) << "export draws no background, frame or space";
}

// A page's background tiles keep their pixel size at every zoom of the window; a paint at another
// scale (an export) scales them with it, so that the export shows as many tiles as the window.
TEST(FlexPanelPaint, BackgroundTilesScaleInAPaintAtAnotherScaleThanTheWindows) {
  TFlexPanel panel;
  panel.SetDocWidth(100000);
  panel.SetDocHeight(20000);
  // One tile is a red half and a blue half, 5 pixels each, so the length of a colour run gives the
  // tile's scale directly.
  TBitmap tile(10, 10);
  tile.Canvas().Brush().SetColor(clRed);
  tile.Canvas().FillRect({0, 0, 5, 10});
  tile.Canvas().Brush().SetColor(clBlue);
  tile.Canvas().FillRect({5, 0, 10, 10});
  // ActiveScheme returns the base type TFlexCustomScheme, while the brush is reached through
  // TFlexScheme.
  auto* scheme = dynamic_cast<TFlexScheme*>(panel.ActiveScheme());
  ASSERT_NE(scheme, nullptr);
  scheme->BrushProp()->SetBitmap(&tile);
  scheme->BrushProp()->SetMethod(bmBitmap);
  // The width of the first red run and of the blue run after it, on the first row.
  auto runs = [](const TPixelImage& image) {
    // Counting starts at x = 0, where a tile begins because the paint's origin is (0, 0). The
    // image must be wider than both runs together; the widest case needs 19 + 19 = 38 of its 120
    // pixels.
    int x = 0;
    while (x < image.Width() && image.Pixel(x, 2) == kRed) ++x;
    const int red = x;
    while (x < image.Width() && image.Pixel(x, 2) == kBlue) ++x;
    return std::pair{red, x - red};
  };
  // A run is 5 * paint / view pixels, rounded: 5 * 381 / 100 gives 19, and 5 * 400 / 200 gives 10.
  // Equal scales leave it at 5 whatever the zoom.
  struct Case {
    int view, paint;
    std::pair<int, int> expected;
  } cases[] = {
      {100, 100, {5, 5}},  // the window's own scale: the bitmap's pixels
      {100, 200, {10, 10}},
      {100, 381, {19, 19}},
      {200, 400, {10, 10}},
      {200, 200, {5, 5}},  // zoomed in, the window still shows the bitmap's pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.view) + " " + std::to_string(c.paint));
    panel.SetScale(c.view);
    // The export flag is set in all the cases, those with equal scales too, so it is the ratio of
    // the scales and not the flag that sizes the tiles.
    EXPECT_EQ(runs(PaintPanelInto(panel, 120, 10, {0, 0}, c.paint, true)), c.expected);
  }
}

// Every pixel of a paint is written whatever the target held before (a page's picture painted
// into the pixels of the page before it), for backgrounds that cover their rectangle and
// backgrounds that do not, at the window's scale and at an export's, whole or in part.
TEST(FlexPanelPaint, EveryPixelIsPaintedWhateverTheTargetHeld) {
  struct Case {
    const char* name;
    // Tiles of 7 by 5 repeat across the page. One of 120 by 80 covers it alone: painted at 200 it
    // becomes 240 by 160 pixels over a page of 200 by 120.
    int bitmapWidth, bitmapHeight;
    int width, height;  // the paint rectangle
    // A negative origin puts space before the page. With (-20, -15) and a paint of 140 by 90, the
    // page takes x 20 to 119 and y 15 to 74, with space on all four sides.
    TPoint origin;
    // The window stays at 100, so any other value paints as an export does. At 141 the page is
    // 84.6 pixels high, which leaves its last row only partly covered.
    int scale;
    bool transparent, brushEnabled, visible, clipping, spaceFill;
  } cases[] = {
      {"page", 7, 5, 100, 60, {0, 0}, 100, false, true, true, true, false},
      {"right half", 7, 5, 50, 60, {50, 0}, 100, false, true, true, true, false},
      {"window with space around", 7, 5, 140, 90, {-20, -15}, 100, false, true, true, true, true},
      {"window without space fill", 7, 5, 140, 90, {-20, -15}, 100, false, true, true, false, false},
      {"export scale", 7, 5, 200, 120, {0, 0}, 200, false, true, true, true, false},
      {"one tile covers", 120, 80, 200, 120, {0, 0}, 200, false, true, true, true, false},
      // One opaque tile overwrites the page, so the canvas's colour is filled only around it.
      {"one tile covers, picture beyond the page", 120, 80, 215, 131, {0, 0}, 200, false, true, true, true, false},
      {"one tile covers, page not a whole number of pixels", 120, 80, 141, 85, {0, 0}, 141, false, true, true, true,
       false},
      {"one tile covers, right half", 120, 80, 100, 120, {100, 0}, 200, false, true, true, true, false},
      {"one tile covers, window with space around", 120, 80, 260, 170, {-30, -25}, 200, false, true, true, true,
       true},
      {"one tile covers, no document clipping", 120, 80, 260, 170, {-30, -25}, 200, false, true, true, false, false},
      {"one transparent tile", 120, 80, 200, 120, {0, 0}, 200, true, true, true, true, false},
      {"transparent tiles", 7, 5, 100, 60, {0, 0}, 100, true, true, true, true, false},
      {"brush off", 7, 5, 100, 60, {0, 0}, 100, false, false, true, true, false},
      {"scheme hidden", 7, 5, 100, 60, {0, 0}, 100, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFlexPanel panel;
    panel.SetDocWidth(100000);
    panel.SetDocHeight(60000);
    // Differs from both colours the target is filled with beforehand.
    panel.SetColor(0x00FFFF);
    panel.SetDocClipping(c.clipping);
    panel.SetDocSpaceFill(c.spaceFill);
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue({10000, 10000, 30000, 20000});
    TBitmap tile(c.bitmapWidth, c.bitmapHeight);
    // The formula yields pure black at (0, 0) alone. That is the mask colour set below, so a
    // masked tile has exactly one transparent pixel. The values stay below the alpha byte even at
    // the largest tile: 79 * 40 = 3160, shifted by 8 bits.
    for (int y = 0; y < c.bitmapHeight; ++y)
      for (int x = 0; x < c.bitmapWidth; ++x) tile.Image().SetPixel(x, y, 0xFF000000u | (y * 40) << 8 | x * 2);
    auto* scheme = dynamic_cast<TFlexScheme*>(panel.ActiveScheme());
    ASSERT_NE(scheme, nullptr);
    scheme->BrushProp()->SetBitmap(&tile);
    scheme->BrushProp()->SetMethod(bmBitmap);
    scheme->BrushProp()->SetBitmapMaskColor(0x000000);
    scheme->BrushProp()->SetBitmapMasked(c.transparent);
    scheme->BackgroundProp()->SetBrushEnabled(c.brushEnabled);
    scheme->SetVisible(c.visible);
    // Builds a new image for each call, so two results can differ only through the colour held
    // before the paint.
    auto paintOver = [&](std::uint32_t held) {
      TPixelImage image(c.width, c.height);
      image.Fill(held);
      TDeviceContext dc(&image);
      TCanvas canvas;
      canvas.SetHandle(&dc);
      panel.PaintTo(canvas, {0, 0, c.width, c.height}, c.origin, c.scale);
      canvas.SetHandle(nullptr);
      return image;
    };
    // A pixel the paint skips stays white in one image and green in the other. The ASSERT below
    // ends the test at the first such pixel instead of reporting thousands.
    const TPixelImage overWhite = paintOver(0xFFFFFFFF), overGreen = paintOver(0xFF00FF00);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(overGreen.Pixel(x, y), overWhite.Pixel(x, y)) << x << "," << y;
  }
}

TEST(FlexPanelPaint, DocClippingCutsControlsAtTheDocumentEdge) {
  for (bool clipping : {true, false}) {
    TFlexPanel panel;
    panel.SetDocWidth(20000);
    panel.SetDocHeight(10000);
    panel.SetShowDocFrame(false);
    panel.SetDocClipping(clipping);
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    // The box spans pixels 10 to 29 and the page ends at 19. So (15, 2) is red either way, while
    // (25, 2) is red only without clipping.
    box->SetDocRectValue({10000, 0, 30000, 5000});
    TPixelImage image = PaintInto(panel, 40, 30);
    EXPECT_EQ(image.Pixel(15, 2), kRed);
    EXPECT_EQ(image.Pixel(25, 2) == kRed, !clipping);
  }
}

TEST(FlexPanelPaint, NestedPaintsLeaveThePaintStateAsItWas) {
  TFlexPanel panel;
  // Window, outer paint and inner paint use three different scales, 150, 50 and 300, so a value
  // restored from the wrong level shows up.
  panel.SetScale(150);
  TPixelImage image(20, 20);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  TPoint innerOrigin;
  int innerScale = 0;
  bool innerExport = true;
  bool nested = false;
  panel.OnPaintOver = [&](TCanvas& c, TFlexControl*, bool, bool) {
    // The inner PaintTo raises OnPaintOver again; without this guard the handler would call itself
    // endlessly.
    if (nested) return;
    nested = true;
    panel.PaintTo(c, {0, 0, 5, 5}, {7, 7}, 300);
    // Read after the inner paint has returned but while the outer one is still running, so these
    // must be the outer paint's values.
    innerOrigin = panel.Origin();
    innerScale = panel.Scale();
    innerExport = panel.PaintForExport();
  };
  panel.PaintTo(canvas, {2, 3, 20, 20}, {10, 20}, 50, nullptr, false, false, false, true);
  // The origin in force is the requested one less the paint rectangle's corner: 10 - 2 = 8 and 20
  // - 3 = 17.
  EXPECT_EQ(innerOrigin, (TPoint{8, 17})) << "the outer paint's origin is back after the inner one";
  EXPECT_EQ(innerScale, 50);
  EXPECT_TRUE(innerExport);
  EXPECT_EQ(panel.Origin(), (TPoint{0, 0}));
  EXPECT_EQ(panel.Scale(), 150);
  EXPECT_FALSE(panel.PaintForExport());
  EXPECT_TRUE(panel.PaintRect().IsEmpty());
  canvas.SetHandle(nullptr);
}

TEST_F(FlexPanelTest, WindowPaintsTheUpdateRectangleInPlace) {
  panel.Window().SetBounds(0, 0, 200, 100);
  panel.SetDocWidth(500000);
  panel.SetDocHeight(500000);
  // Covers the whole page, which is larger than the window, so the visible pixels take the box's
  // colour.
  auto* box = Box({0, 0, 500000, 500000});
  box->Colour = clBlue;
  panel.Window().Update();
  panel.Window().InvalidateRect({50, 40, 60, 50});
  EXPECT_EQ(panel.Window().UpdateRect(), (TRect{50, 40, 60, 50}));
  // Set after the rectangle was invalidated and its extent checked; Colour is assigned directly,
  // and only the marked area should show the change.
  box->Colour = clRed;
  panel.Window().Update();
  const TPixelImage& shown = panel.Window().BackingImage();
  EXPECT_EQ(shown.Pixel(50, 40), kRed);
  EXPECT_EQ(shown.Pixel(59, 49), kRed);
  // Right and bottom edges are exclusive: x = 59 is the last repainted column, and x = 60 keeps
  // the earlier blue.
  EXPECT_EQ(shown.Pixel(60, 49), 0xFF0000FFu) << "outside the update: painted before";
  EXPECT_TRUE(panel.Window().UpdateRect().IsEmpty());
}

TEST_F(FlexPanelTest, ScrollStepMovesThePaintedPixelsAndRepaintsOnlyTheBand) {
  panel.Window().SetBounds(0, 0, 300, 200);
  panel.SetDocWidth(1000000);
  panel.SetDocHeight(1000000);
  TFlexTestBox* box = Box({0, 100000, 1000000, 105000});  // a red band at y 100 .. 105
  (void)box;
  panel.Window().Invalidate();
  panel.Window().Update();
  ASSERT_EQ(panel.Window().BackingImage().Pixel(50, 100), kRed);
  // Scrolls vertically by 10 pixels. The picture moves up and uncovers a strip 10 pixels high at
  // the bottom, which is all that should need painting.
  panel.Window().SetPosition(false, 10);
  EXPECT_EQ(panel.Origin().Y, 10);
  EXPECT_EQ(panel.Window().UpdateRect(), (TRect{0, panel.Window().ClientHeight() - 10, panel.Window().ClientWidth(),
                                                panel.Window().ClientHeight()}));
  // Checked before Update, so the band can have reached y = 90 only by moving existing pixels.
  EXPECT_EQ(panel.Window().BackingImage().Pixel(50, 90), kRed) << "moved up without a repaint";
  EXPECT_NE(panel.Window().BackingImage().Pixel(50, 100), kRed);
  panel.Window().Update();
  // Has to be a copy: a reference would follow the full repaint below and compare the image with
  // itself.
  TPixelImage scrolled = panel.Window().BackingImage();
  panel.Window().Invalidate();
  panel.Window().Update();
  EXPECT_EQ(panel.Window().BackingImage(), scrolled) << "the same as a full repaint";
}
