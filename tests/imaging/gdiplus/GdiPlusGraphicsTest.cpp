// The graphics object of the wrapper: settings, coordinate spaces, the pixels of every drawing
// operation, clipping and visibility, saved states and containers, and the device-context forms.
#include "imaging/gdiplus/GdiPlusTestUtil.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Returns a fresh brush on each call, so tests can pass it inline and leave its lifetime to the
// returned interface.
IGPBrush Solid(ARGB color) { return TGPSolidBrush::Create(color); }

// A 4 x 2 bitmap of distinct opaque colours: pixel (x, y) is 0xFF0000xy-like.
IGPBitmap Swatch() {
  // Red steps by 60 with x, green by 200 with y, and blue stays 7, so pixel (3, 1) is 0xFFB4C807.
  // No two pixels match, which lets a test tell a flip or a turn from a correct copy, and the
  // constant 7 keeps pixel (0, 0) apart from pure black.
  IGPBitmap b = TGPBitmap::Create(4, 2, PixelFormat32bppARGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) b->SetPixel(x, y, 0xFF000000u | ARGB(x * 60) << 16 | ARGB(y * 200) << 8 | 7);
  return b;
}

}  // namespace

TEST(GdipGraphics, SettingsReadBackAndRejectBadValues) {
  TTestCanvas c(8, 8);
  const IGPGraphics& g = c.g;
  // These checks have to come before the first setter, because the whole test works on one
  // graphics object and later steps leave their values in it.
  EXPECT_EQ(g->GetCompositingMode(), CompositingModeSourceOver);
  EXPECT_EQ(g->GetSmoothingMode(), SmoothingModeNone);
  EXPECT_EQ(g->GetInterpolationMode(), InterpolationModeBilinear);
  EXPECT_EQ(g->GetPageUnit(), UnitDisplay);
  EXPECT_EQ(g->GetPageScale(), 1.0f);
  EXPECT_EQ(g->GetTextContrast(), 4u);
  EXPECT_EQ(g->GetDpiX(), 96.0f);
  EXPECT_EQ(g->GetDpiY(), 96.0f);
  EXPECT_TRUE(g->GetTransform()->IsIdentity());

  // The origin is set through the point form and read through both getters, X from the returned
  // point and Y from the reference form, so a mix-up of the two coordinates shows.
  g->SetRenderingOrigin(TGPPoint{3, 4});
  EXPECT_EQ(g->GetRenderingOrigin().X, 3);
  int x = 0, y = 0;
  g->GetRenderingOrigin(x, y);
  EXPECT_EQ(y, 4);
  // Every row wraps a setter and its getter as plain int functions, so one loop can check
  // properties of different types. The lambdas capture g by reference and run only when the loop
  // calls them.
  const struct {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
    int good, bad;
  } cases[] = {
      {"compositing mode", [&](int v) { g->SetCompositingMode(v); }, [&] { return g->GetCompositingMode(); }, 1, 2},
      {"compositing quality", [&](int v) { g->SetCompositingQuality(v); }, [&] { return g->GetCompositingQuality(); }, 2, 9},
      {"text hint", [&](int v) { g->SetTextRenderingHint(v); }, [&] { return g->GetTextRenderingHint(); }, 4, 6},
      {"text contrast", [&](int v) { g->SetTextContrast(std::uint32_t(v)); }, [&] { return int(g->GetTextContrast()); }, 12, 13},
      {"interpolation", [&](int v) { g->SetInterpolationMode(v); }, [&] { return g->GetInterpolationMode(); }, 5, 8},
      {"smoothing", [&](int v) { g->SetSmoothingMode(v); }, [&] { return g->GetSmoothingMode(); }, 4, 7},
      {"pixel offset", [&](int v) { g->SetPixelOffsetMode(v); }, [&] { return g->GetPixelOffsetMode(); }, 4, 5},
      {"page unit", [&](int v) { g->SetPageUnit(v); }, [&] { return g->GetPageUnit(); }, UnitMillimeter, UnitWorld},
  };
  for (const auto& t : cases) {
    t.set(t.good);
    EXPECT_EQ(t.get(), t.good) << t.name;
    // The refusal is compared by its full message, so a failure for some other reason does not
    // pass for the expected one.
    EXPECT_EQ(ErrorOf([&] { t.set(t.bad); }),
              u"(GDI+ Error) One of the arguments passed to the method was not valid")
        << t.name;
    // A refused value must leave the earlier one in force: text contrast 13 is rejected and 12 is
    // still read back.
    EXPECT_EQ(t.get(), t.good) << t.name << " kept";
  }
  // A page scale of 0 would collapse the page to a point and leave no way back from device to
  // world coordinates.
  EXPECT_THROW(g->SetPageScale(0), EGdipError);

  // GetTransform hands out a copy.
  g->TranslateTransform(5, 6);
  IGPMatrix m = g->GetTransform();
  // The loop above left the page unit at millimetres, yet the offset reads 5: the matrix holds the
  // world transform only, without unit or scale.
  EXPECT_EQ(m->GetOffsetX(), 5.0f);
  m->Translate(100, 100);
  // The matrix m now has offset 5 + 100 = 105, but the graphics object stays at 5 until
  // SetTransform hands m back to it.
  EXPECT_EQ(g->GetTransform()->GetOffsetX(), 5.0f);
  g->SetTransform(m);
  EXPECT_EQ(g->GetTransform()->GetOffsetX(), 105.0f);
  // The colour comes back unchanged with its alpha of 0x80, so the lookup does not force it to
  // opaque.
  EXPECT_EQ(g->GetNearestColor(0x80123456u).FArgb, 0x80123456u);
  g->Flush();
}

// Each row gives one world point and where it must land. Page coordinates have the world transform
// applied but not yet the page unit and scale; device coordinates have all three. Rows that change
// only the unit or scale therefore repeat the world point as the page point.
TEST(GdipGraphics, CoordinateSpacesFollowTransformPageUnitAndScale) {
  const struct {
    const char* name;
    std::function<void(const IGPGraphics&)> set;
    TGPPointF world, page, device;
  } cases[] = {
      {"identity", [](const IGPGraphics&) {}, {3, 4}, {3, 4}, {3, 4}},
      {"translate", [](const IGPGraphics& g) { g->TranslateTransform(10, 20); }, {3, 4}, {13, 24}, {13, 24}},
      {"scale then translate (append)",
       [](const IGPGraphics& g) {
         // Append applies the move after the scale: (3, 4) becomes (6, 12) and then (7, 13).
         g->ScaleTransform(2, 3);
         g->TranslateTransform(1, 1, MatrixOrderAppend);
       },
       {3, 4}, {7, 13}, {7, 13}},
      {"translate then scale (prepend)",
       [](const IGPGraphics& g) {
         // Without an order argument the move goes in front of the scale: (3, 4) becomes (4, 5)
         // and then (8, 15). Together with the row above this pins down the default order.
         g->ScaleTransform(2, 3);
         g->TranslateTransform(1, 1);
       },
       {3, 4}, {8, 15}, {8, 15}},
      {"rotate 90 clockwise", [](const IGPGraphics& g) { g->RotateTransform(90); }, {3, 4}, {-4, 3}, {-4, 3}},
      {"inch", [](const IGPGraphics& g) { g->SetPageUnit(UnitInch); }, {1, 0.5f}, {1, 0.5f}, {96, 48}},
      {"point", [](const IGPGraphics& g) { g->SetPageUnit(UnitPoint); }, {72, 36}, {72, 36}, {96, 48}},
      {"millimetre", [](const IGPGraphics& g) { g->SetPageUnit(UnitMillimeter); }, {25.4f, 0}, {25.4f, 0}, {96, 0}},
      {"document", [](const IGPGraphics& g) { g->SetPageUnit(UnitDocument); }, {300, 150}, {300, 150}, {96, 48}},
      {"page scale", [](const IGPGraphics& g) { g->SetPageScale(2.5f); }, {2, 4}, {2, 4}, {5, 10}},
      {"transform and page unit",
       [](const IGPGraphics& g) {
         // The move acts first, in page units: (1, 2) becomes (2, 2). Then 2 inches x 0.5 x 96 dpi
         // gives 96 pixels on both axes.
         g->TranslateTransform(1, 0);
         g->SetPageUnit(UnitInch);
         g->SetPageScale(0.5f);
       },
       {1, 2}, {2, 2}, {96, 96}},
  };
  for (const auto& t : cases) {
    // Settings add up on a graphics object, so every row needs its own canvas; otherwise one row's
    // transform would shift the next row's result.
    TTestCanvas c(4, 4);
    t.set(c.g);
    // Unit conversion and rotation work in floating point, for example 25.4 mm to 96 pixels, so
    // the points are compared within a thousandth instead of exactly.
    auto near = [](TGPPointF a, TGPPointF b) {
      return std::fabs(a.X - b.X) < 1e-3 && std::fabs(a.Y - b.Y) < 1e-3;
    };
    TGPPointF p[1] = {t.world};
    c.g->TransformPoints(CoordinateSpacePage, CoordinateSpaceWorld, p);
    EXPECT_TRUE(near(p[0], t.page)) << t.name << " page " << p[0].X << "," << p[0].Y;
    // TransformPoints overwrites the array it is given, so the world point has to be put back
    // before the next conversion.
    p[0] = t.world;
    c.g->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
    EXPECT_TRUE(near(p[0], t.device)) << t.name << " device " << p[0].X << "," << p[0].Y;
    // The array still holds the device point from the step above, so this checks that the reverse
    // mapping undoes the forward one.
    c.g->TransformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, p);
    EXPECT_TRUE(near(p[0], t.world)) << t.name << " back";
    TGPPoint q[1] = {{int(t.world.X), int(t.world.Y)}};
    // The integer form is tried only where the world point is whole. A point such as (1, 0.5)
    // would be cut to (1, 0) and no longer match the row.
    if (q[0].X == t.world.X && q[0].Y == t.world.Y) {
      c.g->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, q);
      EXPECT_EQ(q[0].X, int(std::lround(t.device.X))) << t.name;
    }
  }
  TTestCanvas c(4, 4);
  // An empty span is stopped by an assertion and not by a GDI+ status, hence the other exception
  // type.
  EXPECT_THROW(c.g->TransformPoints(0, 0, std::span<TGPPointF>()), EAssertionFailed);
}

// The boxes name the first and last inked pixel, both included. A filled rectangle leaves out its
// right and bottom edge, so x 2 with width 4 gives columns 2 to 5, and y 3 with height 5 gives
// rows 3 to 7.
TEST(GdipGraphics, TransformAndPageUnitMoveWhatIsDrawn) {
  const struct {
    const char* name;
    std::function<void(const IGPGraphics&)> set;
    TGPRectF rect;
    const char* box;
  } cases[] = {
      {"none", [](const IGPGraphics&) {}, {2, 3, 4, 5}, "2,3..5,7"},
      {"translate", [](const IGPGraphics& g) { g->TranslateTransform(10, 20); }, {2, 3, 4, 5}, "12,23..15,27"},
      {"scale", [](const IGPGraphics& g) { g->ScaleTransform(2, 3); }, {1, 1, 2, 2}, "2,3..5,8"},
      {"rotate and move",
       [](const IGPGraphics& g) {
         // The quarter turn sends (x, y) to (-y, x), so the 10 x 5 rectangle covers x from -5 to 0
         // and y from 0 to 10. The appended move adds 20 to x, which gives columns 15 to 19 and
         // rows 0 to 9.
         g->RotateTransform(90);
         g->TranslateTransform(20, 0, MatrixOrderAppend);
       },
       {0, 0, 10, 5}, "15,0..19,9"},
      {"millimetres", [](const IGPGraphics& g) { g->SetPageUnit(UnitMillimeter); }, {0, 0, 25.4f / 4, 25.4f / 8}, "0,0..23,11"},
      {"half pixel offset", [](const IGPGraphics& g) { g->SetPixelOffsetMode(PixelOffsetModeHalf); }, {2.5f, 3.5f, 4, 5}, "2,3..5,7"},
  };
  // In the millimetre row a quarter of an inch is 96 / 4 = 24 pixels and an eighth is 12, hence
  // the last pixel (23, 11). In the half-offset row the edges 2.5 and 6.5 take in the pixel
  // centres 2.5 to 5.5, which are columns 2 to 5.
  for (const auto& t : cases) {
    TTestCanvas c(40, 40);
    t.set(c.g);
    c.g->FillRectangle(Solid(kBlack), t.rect);
    EXPECT_EQ(InkBox(c.image), t.box) << t.name;
  }
  // A pen widens with the transform: a 1-wide line drawn at scale 4 is 4 pixels thick.
  TTestCanvas c(40, 40);
  // The line's y of 5 lands on 20 and its width grows to 4, so it covers 18 up to 22, which is
  // rows 18 to 21. Its ends 1 and 9 land on 4 and 36, and column 36 is left out.
  c.g->ScaleTransform(4, 4);
  c.g->DrawLine(TGPPen::Create(kBlack, 1), 1.0f, 5.0f, 9.0f, 5.0f);
  EXPECT_EQ(InkBox(c.image), "4,18..35,21");
}

TEST(GdipGraphics, LinesAndCurvesHaveTheirShapes) {
  IGPPen pen = TGPPen::Create(kBlack, 1);
  // Lines: the band of one pixel from the start to before the end.
  {
    TTestCanvas c(20, 20);
    c.g->DrawLine(pen, 2, 5, 12, 5);
    c.g->DrawLine(pen, TGPPointF{5, 8}, TGPPointF{5, 15});
    EXPECT_EQ(c.Row(5, kBlack), "..##########........");
    // Reading starts at row 6 because the horizontal line above already inks row 5 of this column.
    // The string then shows rows 8 to 14, with the end row 15 left out.
    EXPECT_EQ(c.Column(5, kBlack, 6), "..#######.....");
    TGPPoint pts[] = {{1, 18}, {18, 18}, {18, 10}};
    c.g->DrawLines(pen, pts);
    EXPECT_EQ(c.Row(18, kBlack), ".##################.");
    // The upward leg inks row 10, where it ends, so the pixel left out is the one at the larger
    // coordinate and not the one drawn last. Row 18 is filled through the corner with the first
    // leg.
    EXPECT_EQ(c.Column(18, kBlack, 9), ".#########.");
  }
  // Beziers: the straight control polygon gives a straight line; the curve keeps to its hull.
  {
    TTestCanvas c(40, 40);
    c.g->DrawBezier(pen, 2, 10, 10, 10, 20, 10, 30, 10);
    // This is the same extent as a plain line from 2 to 30, with the end column left out.
    EXPECT_EQ(InkBox(c.image), "2,10..29,10");
    TTestCanvas d(40, 40);
    // Seven points make two curves, since each curve after the first adds three points and starts
    // at the end of the one before, here (30, 30).
    TGPPointF pts[] = {{2, 30}, {10, 2}, {20, 2}, {30, 30}, {32, 34}, {34, 34}, {36, 30}};
    d.g->DrawBeziers(pen, pts);
    EXPECT_EQ(d.At(2, 30), kBlack);
    // At the middle of the first curve y is (30 + 3*2 + 3*2 + 30) / 8 = 9 and x is (2 + 3*10 +
    // 3*20 + 30) / 8 = 15.25. The curve runs level there, so the neighbouring column 16 is inked
    // in the same row.
    EXPECT_EQ(d.At(16, 9), kBlack);  // the top of the first arch: (0.125+0.375+0.375)*2
    EXPECT_EQ(CountInk(d.image, kBlack) > 40, true);
    EXPECT_EQ(d.Row(3, kBlack), std::string(40, '.'));  // never up at the control points
    // The number of points must be one more than a multiple of three; three points do not complete
    // a single curve.
    EXPECT_THROW(d.g->DrawBeziers(pen, std::span<const TGPPointF>(pts, 3)), EGdipError);
  }
  // Cardinal splines: tension 0 is the polyline; tension 0.5 passes through every point and
  // bulges past the straight segments.
  {
    TGPPoint pts[] = {{2, 20}, {15, 5}, {28, 20}, {38, 10}};
    TTestCanvas straight(40, 30), lines(40, 30), curve(40, 30);
    straight.g->DrawCurve(pen, std::span<const TGPPoint>(pts), 0.0f);
    lines.g->DrawLines(pen, std::span<const TGPPoint>(pts));
    // Whole images are compared, so a single differing pixel between the untensioned curve and the
    // polyline fails the test.
    EXPECT_EQ(straight.image, lines.image);
    curve.g->DrawCurve(pen, std::span<const TGPPoint>(pts));
    // The last point (38, 10) is left out of this check, because an open line does not have to ink
    // the pixel at its end.
    for (const TGPPoint& p : {pts[0], pts[1], pts[2]}) EXPECT_EQ(curve.At(p.X, p.Y), kBlack) << p.X;
    EXPECT_NE(curve.image, lines.image);
    // The scan goes down from row 0 and stops at the first row with ink. A value of 30 would mean
    // that nothing was drawn.
    int top = 30;
    for (int y = 0; y < 30 && top == 30; ++y)
      if (curve.Row(y, kBlack).find('#') != std::string::npos) top = y;
    // The tangent at (15, 5) follows the step between its neighbours (2, 20) and (28, 20). Both
    // have y 20, so the curve is level there and does not rise above row 5.
    EXPECT_EQ(top, 5);  // level at the peak: the neighbours lie level on both sides
    // Offset and segments: only the middle segment.
    TTestCanvas middle(40, 30);
    // Offset 1 with one segment draws from (15, 5) to (28, 20), so the first and last stretches of
    // the curve must stay white.
    middle.g->DrawCurve(pen, std::span<const TGPPoint>(pts), 1, 1);
    EXPECT_EQ(middle.At(2, 20), kWhite);
    EXPECT_EQ(middle.At(15, 5), kBlack);
    EXPECT_EQ(middle.At(37, 11), kWhite);
    // Starting at index 2, two segments would need a point with index 4, but the array ends at 3.
    // GDI+ refuses this itself, while the empty span below is stopped by the assertion.
    EXPECT_THROW(middle.g->DrawCurve(pen, std::span<const TGPPoint>(pts), 2, 2), EGdipError);
    EXPECT_THROW(middle.g->DrawCurve(pen, std::span<const TGPPoint>()), EAssertionFailed);
  }
  // Arcs: a quarter from 0 to 90 degrees runs clockwise from the right to the bottom.
  {
    TTestCanvas c(40, 40);
    c.g->DrawArc(pen, TGPRect{10, 10, 20, 20}, 0, 90);
    EXPECT_EQ(c.At(30, 21), kBlack);
    EXPECT_EQ(c.At(21, 30), kBlack);
    // The centre is (20, 20) and the radius 10, so the point at 45 degrees is 20 + 7.07 on both
    // axes. With y growing downwards this lies to the lower right, which shows the clockwise
    // sense.
    EXPECT_EQ(c.At(27, 27), kBlack);
    EXPECT_EQ(c.At(10, 20), kWhite);
    EXPECT_EQ(c.At(20, 10), kWhite);
    EXPECT_EQ(InkBox(c.image), "20,21..30,30");
  }
}

TEST(GdipGraphics, OutlinedShapesHaveTheirShapes) {
  IGPPen pen = TGPPen::Create(kBlack, 1);
  {
    TTestCanvas c(20, 20);
    c.g->DrawRectangle(pen, 2, 3, 10, 5);
    // An outline reaches the far edges that a fill leaves out: x 2 with width 10 inks column 12,
    // and y 3 with height 5 inks row 8.
    EXPECT_EQ(InkBox(c.image), "2,3..12,8");
    EXPECT_EQ(c.Row(5, kBlack), "..#.........#.......");
    TGPRect rects[] = {{1, 1, 2, 2}, {14, 14, 3, 3}};
    TTestCanvas d(20, 20);
    d.g->DrawRectangles(pen, std::span<const TGPRect>(rects));
    EXPECT_EQ(InkBox(d.image), "1,1..17,17");
    // The pixel between the two rectangles stays white, so they are drawn separately and not
    // joined by a line.
    EXPECT_EQ(d.At(8, 8), kWhite);
    EXPECT_THROW(d.g->DrawRectangles(pen, std::span<const TGPRect>()), EAssertionFailed);
  }
  {
    TTestCanvas c(40, 40);
    c.g->DrawEllipse(pen, TGPRectF{5, 5, 30, 20});
    EXPECT_EQ(InkBox(c.image), "5,5..35,25");
    EXPECT_EQ(c.At(20, 15), kWhite);  // hollow
    EXPECT_EQ(c.At(5, 5), kWhite);    // round corners
  }
  {
    TTestCanvas c(40, 40);
    c.g->DrawPie(pen, 10, 10, 20, 20, 0, 90);
    // Both radii and the arc: the lower right quarter's outline.
    EXPECT_EQ(c.Row(20, kBlack, 18, 32), "..###########.");
    // Rows 20 to 30 are inked, eleven in all, which is the radius from the centre down to the arc.
    // The reading window runs from 18 up to but not including 32.
    EXPECT_EQ(c.Column(20, kBlack, 18, 32), "..###########.");
    EXPECT_EQ(c.At(24, 24), kWhite);
    EXPECT_EQ(InkBox(c.image), "20,20..30,30");
  }
  {
    TTestCanvas c(20, 20);
    TGPPointF pts[] = {{2, 2}, {12, 2}, {2, 12}};
    c.g->DrawPolygon(pen, pts);
    EXPECT_EQ(c.Row(2, kBlack, 0, 14), "..###########.");
    // The edge from (2, 12) back to (2, 2) is not among the given points; DrawPolygon adds it, so
    // ink down column 2 proves that the shape is closed.
    EXPECT_EQ(c.Column(2, kBlack, 0, 14), "..###########.");
    EXPECT_EQ(c.At(7, 7), kBlack);  // the closing diagonal
    EXPECT_EQ(c.At(4, 4), kWhite);
  }
  {
    TTestCanvas c(30, 30);
    TGPPoint pts[] = {{5, 5}, {25, 5}, {25, 25}, {5, 25}};
    // With tension 0 the closed curve has straight sides, so it must match the polygon pixel for
    // pixel, including the side from the last point back to the first.
    c.g->DrawClosedCurve(pen, std::span<const TGPPoint>(pts), 0.0f);
    TTestCanvas d(30, 30);
    d.g->DrawPolygon(pen, std::span<const TGPPoint>(pts));
    EXPECT_EQ(c.image, d.image);
    TTestCanvas e(30, 30);
    e.g->DrawClosedCurve(pen, std::span<const TGPPoint>(pts));
    EXPECT_EQ(e.At(15, 15), kWhite);
    EXPECT_EQ(e.At(5, 5), kBlack);  // through every point
    // The tangent at (5, 5) follows the step from (5, 25) to (25, 5), which points up and to the
    // right, so the curve leaves that corner above the square's top side.
    EXPECT_NE(InkBox(e.image), "5,5..25,25");  // bulges out between them
  }
  TTestCanvas c(20, 20);
  auto path = TTestPath::Create();
  path->AddRectangle(2, 2, 5, 5);
  c.g->DrawPath(pen, path);
  EXPECT_EQ(InkBox(c.image), "2,2..7,7");
}

TEST(GdipGraphics, FilledShapesHaveTheirShapes) {
  IGPBrush black = Solid(kBlack);
  {
    TTestCanvas c(20, 20);
    c.g->FillRectangle(black, TGPRect{2, 3, 4, 5});
    EXPECT_EQ(InkBox(c.image), "2,3..5,7");
    // The count is checked along with the box, because a hollow or broken shape could have the
    // same box: 4 x 5 = 20 pixels.
    EXPECT_EQ(CountInk(c.image, kBlack), 20);
    TTestCanvas d(20, 20);
    TGPRectF rects[] = {{1, 1, 2, 2}, {2, 2, 2, 2}};
    d.g->FillRectangles(black, std::span<const TGPRectF>(rects));
    // The two 2 x 2 squares share pixel (2, 2), so the union has 4 + 4 - 1 = 7 pixels. The shared
    // pixel must come out filled, not cancelled.
    EXPECT_EQ(CountInk(d.image, kBlack), 7);
  }
  // A pentagram: the alternate rule leaves the centre out, winding fills it.
  {
    TGPPointF star[5];
    for (int i = 0; i < 5; ++i) {
      // Starting at the top and stepping 144 degrees joins every second corner of a pentagon, so
      // the sides cross and go round the centre twice. Two is even, which the alternate rule
      // treats as outside, but not zero, which the winding rule treats as inside.
      double a = (-90 + i * 144) * M_PI / 180;
      star[i] = {float(20 + 18 * std::cos(a)), float(20 + 18 * std::sin(a))};
    }
    TTestCanvas alt(40, 40), wind(40, 40);
    alt.g->FillPolygon(black, star);
    wind.g->FillPolygon(black, star, FillModeWinding);
    EXPECT_EQ(alt.At(20, 21), kWhite);
    EXPECT_EQ(wind.At(20, 21), kBlack);
    // The tips are enclosed only once, so the alternate rule fills them.
    EXPECT_EQ(alt.At(20, 5), kBlack);
    TTestCanvas altI(40, 40);
    TGPPoint starI[5];
    // Rounding moves each corner by at most half a pixel, too little to close the hole around the
    // centre, so the integer form must give the same result there.
    for (int i = 0; i < 5; ++i) starI[i] = {int(std::lround(star[i].X)), int(std::lround(star[i].Y))};
    altI.g->FillPolygon(black, starI);
    EXPECT_EQ(altI.At(20, 21), kWhite);
  }
  // An ellipse fill, exact without antialiasing and smooth at the edge with it.
  {
    TTestCanvas c(40, 40);
    c.g->FillEllipse(black, 10, 10, 20, 20);
    EXPECT_EQ(InkBox(c.image), "10,11..29,29");  // the top point is no pixel centre's row
    EXPECT_EQ(c.At(20, 20), kBlack);
    EXPECT_EQ(c.At(10, 10), kWhite);
    int area = CountInk(c.image, kBlack);
    // The exact area is about 314 pixels. Without antialiasing a pixel counts fully or not at all,
    // so the tolerance has to allow for the rim.
    EXPECT_NEAR(area, M_PI * 100, 12);
    TTestCanvas aa(40, 40);
    aa.g->SetSmoothingMode(SmoothingModeAntiAlias);
    aa.g->FillEllipse(black, TGPRectF{10, 10, 20, 20});
    EXPECT_EQ(aa.At(20, 20), kBlack);
    EXPECT_EQ(aa.At(2, 2), kWhite);
    int grey = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) grey += aa.At(x, y) != kBlack && aa.At(x, y) != kWhite;
    EXPECT_GT(grey, 20);  // the rim is blended
    // The coverage adds up to the area.
    double ink = 0;
    // Black laid over white leaves blue at 255 x (1 - coverage), so (255 - blue) / 255 gives back
    // the covered share of the pixel. Partial pixels now count as fractions, which allows a
    // tolerance of 3 instead of 12.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ink += (255 - (aa.At(x, y) & 0xFF)) / 255.0;
    EXPECT_NEAR(ink, M_PI * 100, 3);
  }
  // A pie: the lower right quarter.
  {
    TTestCanvas c(40, 40);
    c.g->FillPie(black, TGPRect{10, 10, 20, 20}, 0, 90);
    EXPECT_EQ(InkBox(c.image), "20,20..29,29");
    // A quarter of the disc of radius 10 has an area of about 78.5 pixels.
    EXPECT_NEAR(CountInk(c.image, kBlack), M_PI * 25, 8);
  }
  // Closed curves through a square: tension 0 is the square.
  {
    TGPPoint pts[] = {{5, 5}, {25, 5}, {25, 25}, {5, 25}};
    TTestCanvas c(30, 30);
    c.g->FillClosedCurve(black, std::span<const TGPPoint>(pts), FillModeAlternate, 0.0f);
    // The square covers pixels 5 to 24 on both axes, 20 x 20 = 400, which is the count that the
    // rounded version below has to exceed.
    EXPECT_EQ(InkBox(c.image), "5,5..24,24");
    TTestCanvas round(30, 30);
    round.g->FillClosedCurve(black, std::span<const TGPPoint>(pts));
    EXPECT_GT(CountInk(round.image, kBlack), 400);  // bulges past the square
  }
  // A region, and an infinite region fills everything.
  {
    TTestCanvas c(10, 10);
    // A new region is infinite, so intersecting it with a rectangle leaves exactly that rectangle.
    // The same fact makes the bare region further down fill all 10 x 10 pixels.
    IGPRegion r = TGPRegion::Create();
    r->Intersect(TGPRect{1, 2, 3, 4});
    c.g->FillRegion(black, r);
    EXPECT_EQ(InkBox(c.image), "1,2..3,5");
    c.g->FillRegion(black, TGPRegion::Create());
    EXPECT_EQ(CountInk(c.image, kBlack), 100);
  }
  // Clear paints everything, and SourceCopy replaces instead of blending.
  {
    TTestCanvas c(4, 4);
    c.g->Clear(kRed);
    EXPECT_EQ(CountInk(c.image, kRed), 16);
    c.g->FillRectangle(Solid(0x800000FFu), 0, 0, 2, 2);
    // Blue with alpha 0x80 over opaque red leaves 255 - 128 = 127 (0x7F) of red and adds 128
    // (0x80) of blue. The tolerance of 2 allows for rounding in the blend.
    EXPECT_TRUE(NearArgb(c.At(0, 0), 0xFF7F0080u, 2));
    c.g->SetCompositingMode(CompositingModeSourceCopy);
    c.g->FillRectangle(Solid(0x800000FFu), 2, 2, 2, 2);
    // The pixel takes over the brush value as it is, alpha 0x80 included, where blending over the
    // opaque background would have kept it opaque.
    EXPECT_EQ(c.At(3, 3), 0x800000FFu);
  }
}

TEST(GdipGraphics, ClippingCombinesWithTheCurrentClip) {
  IGPBrush black = Solid(kBlack);
  TTestCanvas c(20, 20);
  // The first clip covers 5 to 14 on both axes, and the intersection cuts it to 5 to 9, which is
  // 25 pixels. Taking out the 2 x 2 hole at (7, 7) leaves the 21 counted below.
  c.g->SetClip(TGPRect{5, 5, 10, 10}, CombineModeReplace);
  c.g->IntersectClip(TGPRectF{0, 0, 10, 10});
  c.g->ExcludeClip(TGPRect{7, 7, 2, 2});
  c.g->FillRectangle(black, 0, 0, 20, 20);
  EXPECT_EQ(InkBox(c.image), "5,5..9,9");
  EXPECT_EQ(c.Row(7, kBlack, 4, 11), ".##..#.");
  EXPECT_EQ(CountInk(c.image, kBlack), 21);

  // SetClip (Region) alone replaces; Union widens.
  TTestCanvas d(20, 20);
  d.g->SetClip(TGPRect{0, 0, 2, 2}, CombineModeReplace);
  IGPRegion r = TGPRegion::Create();
  r->Intersect(TGPRect{10, 10, 3, 3});
  // The call without a mode must drop the earlier clip at (0, 0), which the white pixel there
  // confirms below. The union then adds one pixel to the nine of the region, giving 10.
  d.g->SetClip(r);
  d.g->SetClip(TGPRect{15, 15, 1, 1}, CombineModeUnion);
  d.g->FillRectangle(black, 0, 0, 20, 20);
  EXPECT_EQ(d.At(0, 0), kWhite);
  EXPECT_EQ(InkBox(d.image), "10,10..15,15");
  EXPECT_EQ(CountInk(d.image, kBlack), 10);

  // The clip is kept in device space: a later transform does not move it, and queries answer
  // in world coordinates.
  TTestCanvas e(20, 20);
  e.g->SetClip(TGPRect{5, 5, 10, 10}, CombineModeReplace);
  e.g->TranslateTransform(5, 5);
  TGPRectF bounds;
  e.g->GetClipBounds(bounds);
  // The clip starts at 5 in device space and the world origin is now at 5 as well, so the query
  // answers 5 - 5 = 0, while the width stays 10.
  EXPECT_EQ(bounds.X, 0.0f);
  EXPECT_EQ(bounds.Width, 10.0f);
  IGPRegion clip = e.g->GetClip();
  TGPRect rb;
  clip->GetBounds(rb, e.g);
  EXPECT_EQ(rb.X, 0);
  // In device space this rectangle runs from 0 to 30 and covers the whole surface, so only the
  // clip can limit the ink.
  e.g->FillRectangle(black, -5, -5, 30, 30);
  EXPECT_EQ(InkBox(e.image), "5,5..14,14");
  // TranslateClip moves it by world units.
  e.g->ScaleTransform(2, 2);
  // One world unit is 2 pixels at this scale, so the clip's left edge moves from 5 to 7. The
  // transform is then reset so that the bounds are read back in pixels.
  e.g->TranslateClip(1, 0);
  e.g->ResetTransform();
  TGPRect ib;
  e.g->GetClipBounds(ib);
  EXPECT_EQ(ib.X, 7);
  e.g->ResetClip();
  EXPECT_FALSE(e.g->IsClipEmpty());
  e.g->GetClipBounds(ib);
  EXPECT_LT(ib.X, -1000000);  // infinite
  // An empty rectangle gives an empty clip, which hides everything. This is the opposite of a
  // reset clip, which is infinite and hides nothing.
  e.g->SetClip(TGPRect{0, 0, 0, 0}, CombineModeReplace);
  EXPECT_TRUE(e.g->IsClipEmpty());
  EXPECT_TRUE(e.g->IsVisibleClipEmpty());

  // The clip of another graphics object, and a region of the device-context stand-in.
  TTestCanvas f(20, 20);
  // Canvas c still holds its clip with the hole, so the same fill through the borrowed clip must
  // reproduce its image exactly.
  f.g->SetClip(c.g, CombineModeReplace);
  f.g->FillRectangle(black, 0, 0, 20, 20);
  EXPECT_EQ(f.image, c.image);
  TTestCanvas h(20, 20);
  TRegion hrgn = TRegion::FromRects({TRect{1, 1, 3, 3}});
  h.g->SetClip(&hrgn, CombineModeReplace);
  h.g->FillRectangle(black, 0, 0, 20, 20);
  // The right and bottom edges of TRect are outside the region, so the rectangle 1, 1, 3, 3 covers
  // only pixels 1 and 2 on each axis.
  EXPECT_EQ(InkBox(h.image), "1,1..2,2");
  EXPECT_THROW(h.g->SetClip(TGPRect{0, 0, 1, 1}, 9), EGdipError);
}

TEST(GdipGraphics, VisibilityFollowsTheSurfaceAndTheClip) {
  TTestCanvas c(20, 20);
  const struct {
    std::function<bool()> test;
    bool visible;
    const char* name;
  } unclipped[] = {
      {[&] { return c.g->IsVisible(0, 0); }, true, "origin"},
      {[&] { return c.g->IsVisible(19, 19); }, true, "last pixel"},
      {[&] { return c.g->IsVisible(20, 5); }, false, "right of the surface"},
      {[&] { return c.g->IsVisible(-1, 5); }, false, "left of it"},
      {[&] { return c.g->IsVisible(TGPRect{-5, -5, 6, 6}); }, true, "rect overlapping a corner"},
      {[&] { return c.g->IsVisible(TGPRect{-5, -5, 5, 5}); }, false, "rect touching it"},
  };
  // The lambdas read the canvas when they are called. This loop must therefore finish before
  // SetClip below, or the rows would be tested against the clip.
  for (const auto& t : unclipped) EXPECT_EQ(t.test(), t.visible) << t.name;
  // The clip covers pixels 5 to 14. Its left edge counts as inside and its right edge 15 as
  // outside, which is why 4.9 and 15 are hidden while 14.9 is visible. A rectangle ending exactly
  // at 5 only touches the clip and is not visible.
  c.g->SetClip(TGPRect{5, 5, 10, 10}, CombineModeReplace);
  const struct {
    std::function<bool()> test;
    bool visible;
    const char* name;
  } clipped[] = {
      {[&] { return c.g->IsVisible(5, 5); }, true, "clip's first pixel"},
      {[&] { return c.g->IsVisible(TGPPoint{14, 14}); }, true, "clip's last pixel"},
      {[&] { return c.g->IsVisible(15, 14); }, false, "right of the clip"},
      {[&] { return c.g->IsVisible(4.9f, 5.0f); }, false, "just left of it"},
      {[&] { return c.g->IsVisible(TGPPointF{5.0f, 14.9f}); }, true, "inside its last row"},
      {[&] { return c.g->IsVisible(TGPRect{0, 0, 6, 6}); }, true, "rect reaching in"},
      {[&] { return c.g->IsVisible(TGPRectF{0, 0, 5, 20}); }, false, "rect beside it"},
  };
  for (const auto& t : clipped) EXPECT_EQ(t.test(), t.visible) << t.name;
  TGPRect vb;
  c.g->GetVisibleClipBounds(vb);
  EXPECT_EQ(vb.X, 5);
  EXPECT_EQ(vb.Width, 10);
  c.g->TranslateTransform(5, 5);
  // With the origin moved by 5, world (0, 0) is device pixel (5, 5), the clip's first, and world x
  // -1 is pixel 4, just outside.
  EXPECT_TRUE(c.g->IsVisible(0, 0));  // world coordinates
  EXPECT_FALSE(c.g->IsVisible(-1, 0));
}

TEST(GdipGraphics, SaveRestoreAndContainersBringBackEverySetting) {
  TTestCanvas c(40, 40);
  const IGPGraphics& g = c.g;
  // Every setting as a text, to compare whole states.
  auto snapshot = [&] {
    // The clip bounds come back in world coordinates, so they also depend on the transform and
    // page settings. Two snapshots match only if clip and coordinate system were restored
    // together.
    TGPRectF clip;
    g->GetClipBounds(clip);
    TGPMatrixElements m;
    g->GetTransform()->GetElements(m);
    std::string s;
    for (int v : {g->GetCompositingMode(), g->GetCompositingQuality(), g->GetTextRenderingHint(),
                  int(g->GetTextContrast()), g->GetInterpolationMode(), g->GetSmoothingMode(),
                  g->GetPixelOffsetMode(), g->GetPageUnit(), g->GetRenderingOrigin().X})
      s += std::to_string(v) + " ";
    for (float v : m) s += std::to_string(v) + " ";
    for (float v : {g->GetPageScale(), clip.X, clip.Y, clip.Width, clip.Height})
      s += std::to_string(v) + " ";
    return s;
  };
  // Several values depend on k, such as the text hint, contrast, scale, origin and angle, so
  // states made with different numbers can be told apart. Rotation and clip build on what is
  // already set, so the order of the calls matters too.
  auto change = [&](int k) {
    g->SetCompositingMode(1);
    g->SetCompositingQuality(2);
    g->SetTextRenderingHint(k % 5);
    g->SetTextContrast(std::uint32_t(k % 12));
    g->SetInterpolationMode(5);
    g->SetSmoothingMode(4);
    g->SetPixelOffsetMode(4);
    g->SetPageUnit(UnitPoint);
    g->SetPageScale(float(k));
    g->SetRenderingOrigin(k, k);
    g->RotateTransform(float(10 * k));
    g->IntersectClip(TGPRect{k, k, 20, 20});
  };
  const std::string initial = snapshot();
  GraphicsState s1 = g->Save();
  change(1);
  const std::string first = snapshot();
  EXPECT_NE(first, initial);
  // The states are nested: s2 is saved on top of s1. They are restored from the inside out first,
  // and after that s2 is used again although s1 is already gone.
  GraphicsState s2 = g->Save();
  change(2);
  g->Restore(s2);
  EXPECT_EQ(snapshot(), first);
  g->Restore(s1);
  EXPECT_EQ(snapshot(), initial);
  g->Restore(s2);  // dropped with s1: changes nothing
  EXPECT_EQ(snapshot(), initial);

  // A container starts at the defaults, even inside changed settings, and ends where it began.
  change(3);
  const std::string outside = snapshot();
  GraphicsContainer k = g->BeginContainer();
  const std::string inner = snapshot();
  g->ResetClip();
  g->SetPageUnit(UnitDisplay);
  g->SetPageScale(1);
  // The settings outside have smoothing mode 4 and a rotation in force at this point, so reading
  // the defaults here shows that BeginContainer set them back.
  EXPECT_EQ(g->GetSmoothingMode(), SmoothingModeNone);
  EXPECT_TRUE(g->GetTransform()->IsIdentity());
  change(4);
  GraphicsState nested = g->Save();
  change(5);
  g->EndContainer(k);  // also drops the state saved inside
  EXPECT_EQ(snapshot(), outside);
  // The state was saved inside the container and ended with it, so restoring it now must have no
  // effect on the settings outside.
  g->Restore(nested);
  EXPECT_EQ(snapshot(), outside);
  (void)inner;
}

TEST(GdipGraphics, ContainersMapAndClipTheirContent) {
  IGPBrush black = Solid(kBlack);
  TTestCanvas c(40, 40);
  c.g->SetClip(TGPRect{0, 0, 25, 25}, CombineModeReplace);
  c.g->TranslateTransform(5, 5);
  // Source (0,0)-(10,10) shown on (5,5)-(25,25) of the world outside: twice the size, at 10.
  GraphicsContainer k = c.g->BeginContainer(TGPRectF{5, 5, 20, 20}, TGPRectF{0, 0, 10, 10},
                                            UnitPixel);
  TGPRectF inner;
  c.g->GetClipBounds(inner);
  EXPECT_LT(inner.X, -1000000);  // the container's own clip starts infinite
  // Ten source units map to 20 pixels starting at 5 + 5 = 10. The outer clip still applies
  // although the container reports an infinite clip of its own, so the last inked pixel is 24.
  c.g->FillRectangle(black, 0, 0, 10, 10);  // reaches 10..29, cut by the outer clip at 25
  TGPPointF p[1] = {{1, 1}};
  c.g->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
  // The path to device space includes the container's mapping and the outer move: 1 x 2 + 5 + 5 =
  // 12.
  EXPECT_EQ(p[0].X, 12.0f);
  c.g->EndContainer(k);
  EXPECT_EQ(InkBox(c.image), "10,10..24,24");
  // Integer form and bad units.
  GraphicsContainer k2 = c.g->BeginContainer(TGPRect{0, 0, 4, 4}, TGPRect{0, 0, 2, 2}, UnitPixel);
  c.g->EndContainer(k2);
  EXPECT_THROW(c.g->BeginContainer(TGPRect{0, 0, 4, 4}, TGPRect{0, 0, 2, 2}, UnitWorld),
               EGdipError);
}

TEST(GdipGraphics, ImagesDrawInEveryForm) {
  IGPBitmap swatch = Swatch();
  // Tells whether the swatch stands unscaled at (ox, oy), pixel for pixel. Pixels around it are
  // not looked at, so the callers add an InkBox check where that matters.
  auto exact = [&](const TTestCanvas& c, int ox, int oy) {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        if (c.At(ox + x, oy + y) != swatch->GetPixel(x, y)) return false;
    return true;
  };
  {  // At the natural size, by point, and with a source rectangle in points.
    TTestCanvas a(10, 10), b(10, 10), d(10, 10), e(10, 10);
    a.g->DrawImage(swatch, 3, 1);
    EXPECT_TRUE(exact(a, 3, 1));
    EXPECT_EQ(InkBox(a.image), "3,1..6,2");
    b.g->DrawImage(swatch, TGPPointF{3, 1});
    EXPECT_EQ(b.image, a.image);
    // The source rectangle is given in points: 3 x 96 / 72 = 4 pixels wide and 1.5 x 96 / 72 = 2
    // pixels high, which is the whole swatch at its own size.
    d.g->DrawImage(swatch, 3.0f, 1.0f, 0.0f, 0.0f, 3.0f, 1.5f, UnitPoint);  // 4 x 2 pixels
    EXPECT_EQ(d.image, a.image);
    e.g->DrawImage(swatch, TGPRect{3, 1, 4, 2}, 0, 0, 4, 2, UnitPixel);
    EXPECT_EQ(e.image, a.image);
    EXPECT_THROW(e.g->DrawImage(swatch, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, UnitWorld), EGdipError);
  }
  {  // Scaled by nearest pixels: each pixel becomes a 2 x 2 block.
    TTestCanvas c(10, 10);
    // Nearest neighbour copies source pixels without mixing them, so exact comparison works. The
    // default bilinear mode would blend neighbours when scaling.
    c.g->SetInterpolationMode(InterpolationModeNearestNeighbor);
    c.g->DrawImage(swatch, TGPRect{0, 0, 8, 4});
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, y), swatch->GetPixel(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(c.At(8, 0), kWhite);
  }
  {  // Onto a parallelogram: a quarter turn clockwise.
    TTestCanvas c(10, 10);
    c.g->SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The three points say where the image's upper left, upper right and lower left corners go.
    // Source x therefore runs downwards and source y to the left: pixel (1, 0) shows source (0,
    // 0), and pixel (0, 3) shows source (3, 1).
    c.g->DrawImage(swatch, TGPPlgPoints{{{2, 0}, {2, 4}, {0, 0}}});
    EXPECT_EQ(InkBox(c.image), "0,0..1,3");
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(c.At(x, y), swatch->GetPixel(y, 1 - x)) << x << "," << y;
    // Mirrored by the source: the parallelogram form with a source rectangle.
    TTestCanvas m(10, 10);
    m.g->SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The upper left corner goes to x 4 and the upper right to x 0, so the columns run backwards
    // and pixel 0 shows source column 3.
    m.g->DrawImage(swatch, TGPPlgPointsF{{{4, 0}, {0, 0}, {4, 2}}}, 0.0f, 0.0f, 4.0f, 2.0f, UnitPixel);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(m.At(x, 0), swatch->GetPixel(3 - x, 0)) << x;
  }
  {  // Through the world transform, and a cached bitmap by translation only.
    TTestCanvas c(10, 10);
    c.g->TranslateTransform(2, 3);
    c.g->DrawImage(swatch, 0, 0);
    EXPECT_TRUE(exact(c, 2, 3));
    GpCachedBitmap* native = nullptr;
    // The cached bitmap is made through the flat GDI+ call, from the native handles of the swatch
    // and of the graphics object it will be drawn on.
    GdipCheck(GdipCreateCachedBitmap(static_cast<GpBitmap*>(swatch->GetNativeHandle()),
                                     static_cast<GpGraphics*>(c.g->GetNativeHandle()), &native));
    struct TCached : TGPCachedBitmap {
      explicit TCached(GpCachedBitmap* n) : TGPCachedBitmap(n) {}
      // The subclass gives the native object back in its own destructor, while the base part that
      // holds the handle still exists.
      ~TCached() override { (void)GdipDeleteCachedBitmap(static_cast<GpCachedBitmap*>(GetNativeHandle())); }
    };
    IGPCachedBitmap cached = std::make_shared<TCached>(native);
    c.g->DrawCachedBitmap(cached, 4, 4);
    // The position passes through the world transform: (4, 4) moved by (2, 3) is (6, 7).
    EXPECT_TRUE(exact(c, 6, 7));
    c.g->ScaleTransform(2, 2);
    // A cached bitmap is not resampled when drawn, so once the transform also scales, GDI+ refuses
    // the call.
    EXPECT_EQ(ErrorOf([&] { c.g->DrawCachedBitmap(cached, 0, 0); }),
              u"(GDI+ Error) The object is in an invalid state");
  }
  {  // An abort callback that asks to stop at once: nothing is drawn, and Aborted is raised.
    TTestCanvas c(10, 10);
    int calls = 0;
    // The lambda captures nothing, so it converts to a plain function pointer, and its counter
    // arrives through the data argument. Any result other than zero asks GDI+ to stop, and the
    // first call already returns true.
    DrawImageAbort stop = [](void* data) -> BOOL { return ++*static_cast<int*>(data) > 0; };
    EXPECT_EQ(ErrorOf([&] {
                c.g->DrawImage(swatch, TGPRect{0, 0, 4, 2}, 0, 0, 4, 2, UnitPixel, nullptr,
                               reinterpret_cast<void*>(stop), &calls);
              }),
              u"(GDI+ Error) The method was aborted");
    // Exactly one call shows both that the callback was reached and that it was not asked again
    // after it had answered.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(InkBox(c.image), "none");
  }
  {  // Clipped drawing, and a nil image fails in GDI+.
    TTestCanvas c(10, 10);
    c.g->SetClip(TGPRect{4, 0, 10, 10}, CombineModeReplace);
    c.g->DrawImage(swatch, 3, 1);
    // The swatch covers columns 3 to 6, and the clip starting at 4 takes off only the first.
    EXPECT_EQ(InkBox(c.image), "4,1..6,2");
    EXPECT_THROW(c.g->DrawImage(IGPImage(), 0, 0), EGdipError);
  }
}

TEST(GdipGraphics, TextIsDrawnAndMeasured) {
  auto font = TTestFont::Create(u"Liberation Sans", 20);
  IGPBrush black = Solid(kBlack);
  TTestCanvas c(200, 60);
  c.g->DrawString(u"", font, TGPPointF{10, 10}, black);
  EXPECT_EQ(InkBox(c.image), "none");
  c.g->DrawString(u"Hello", font, TGPPointF{10, 10}, black);
  TGPRectF box;
  c.g->MeasureString(u"Hello", font, TGPPointF{10, 10}, box);
  EXPECT_EQ(box.X, 10.0f);
  EXPECT_EQ(box.Y, 10.0f);
  // The limits are ranges and not exact widths, so small differences in font metrics do not fail
  // the test.
  EXPECT_GT(box.Width, 40.0f);
  EXPECT_LT(box.Width, 70.0f);
  EXPECT_GT(box.Height, 20.0f);
  EXPECT_LT(box.Height, 26.0f);
  // The ink lies inside the measured box.
  std::string ink = InkBox(c.image);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A blank canvas gives the text "none", from which no number is read. The ASSERT then stops the
  // test, so the checks below never run on leftover zeros.
  ASSERT_EQ(std::sscanf(ink.c_str(), "%d,%d..%d,%d", &x0, &y0, &x1, &y1), 4) << ink;
  EXPECT_GE(x0, 10);
  EXPECT_GE(y0, 10);
  EXPECT_LE(x1, int(box.X + box.Width));
  EXPECT_LE(y1, int(box.Y + box.Height));

  // The size form equals the rectangle form's box; two lines are twice as high.
  TGPSizeF size;
  int fitted = 0, lines = 0;
  // A layout size of zero sets no limit, so the text is neither wrapped nor cut and all five
  // characters fit on one line.
  c.g->MeasureString(u"Hello", font, TGPSizeF{0, 0}, nullptr, size, fitted, lines);
  EXPECT_EQ(size.Width, box.Width);
  EXPECT_EQ(size.Height, box.Height);
  EXPECT_EQ(fitted, 5);
  EXPECT_EQ(lines, 1);
  TGPRectF two;
  c.g->MeasureString(u"Hello\nHello", font, TGPRectF{0, 0, 0, 0}, nullptr, two, fitted, lines);
  EXPECT_EQ(lines, 2);
  EXPECT_NEAR(two.Height, 2 * box.Height, 0.01);
  // A narrow rectangle wraps between words; one too low lays out only the lines that start in it.
  c.g->MeasureString(u"one two three", font, TGPRectF{0, 0, 60, 200}, nullptr, two, fitted, lines);
  EXPECT_EQ(lines, 3);
  EXPECT_LE(two.Width, 60.0f);
  // The height of 10 is less than one line, but the first line starts inside the rectangle and is
  // still laid out. The fitted count is 4 because the space after "one" belongs to that line.
  c.g->MeasureString(u"one two three", font, TGPRectF{0, 0, 60, 10}, nullptr, two, fitted, lines);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(fitted, 4);

  // A layout rectangle clips; a centred format centres.
  TTestCanvas clipped(200, 60);
  clipped.g->DrawString(u"Hello", font, TGPRectF{10, 10, 20, 40}, nullptr, black);
  ASSERT_EQ(std::sscanf(InkBox(clipped.image).c_str(), "%d,%d..%d,%d", &x0, &y0, &x1, &y1), 4);
  // The layout rectangle runs from 10 up to 30, so 29 is the last column that may carry ink.
  EXPECT_LE(x1, 29);
  auto centred = TTestStringFormat::Create();
  centred->SetAlign(StringAlignmentCenter);
  TTestCanvas mid(200, 60);
  mid.g->DrawString(u"Hi", font, TGPRectF{0, 0, 200, 40}, centred, black);
  ASSERT_EQ(std::sscanf(InkBox(mid.image).c_str(), "%d,%d..%d,%d", &x0, &y0, &x1, &y1), 4);
  // The middle of the ink should be the middle of the 200-wide rectangle. The tolerance allows for
  // the uneven blank space beside the first and last letter.
  EXPECT_NEAR((x0 + x1) / 2.0, 100, 3);

  // Single-bit hints draw without grey; antialiased text has it.
  auto greys = [](const TPixelImage& image) {
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) != kBlack && image.Pixel(x, y) != kWhite;
    return n;
  };
  EXPECT_GT(greys(c.image), 10);
  TTestCanvas bits(200, 60);
  bits.g->SetTextRenderingHint(TextRenderingHintSingleBitPerPixel);
  bits.g->DrawString(u"Hello", font, TGPPointF{10, 10}, black);
  EXPECT_EQ(greys(bits.image), 0);
  EXPECT_GT(CountInk(bits.image, kBlack), 50);

  // Fonts and brushes are required by GDI+.
  EXPECT_THROW(c.g->DrawString(u"x", nullptr, TGPPointF{0, 0}, black), EGdipError);
  EXPECT_THROW(c.g->DrawString(u"x", font, TGPPointF{0, 0}, nullptr), EGdipError);
}

TEST(GdipGraphics, CharacterRangesAndDriverStrings) {
  auto font = TTestFont::Create(u"Liberation Sans", 20);
  TTestCanvas c(200, 60);
  // The ranges are carried by the format object, so without a format there is nothing to measure
  // and GDI+ refuses the call.
  EXPECT_EQ(ErrorOf([&] { c.g->MeasureCharacterRanges(u"abc", font, TGPRectF{0, 0, 100, 40}, nullptr); }),
            u"(GDI+ Error) One of the arguments passed to the method was not valid");
  auto format = TTestStringFormat::Create();
  // A range is a start and a length, not a start and an end: {0, 1} is "a" and {2, 3} is "cde".
  format->SetRanges({{0, 1}, {2, 3}});
  IGPArray<IGPRegion> regions =
      c.g->MeasureCharacterRanges(u"abcde", font, TGPRectF{0, 0, 200, 40}, format);
  ASSERT_EQ(regions->GetCount(), 2);
  TGPRectF first, second, whole;
  regions->GetItem(0)->GetBounds(first, c.g);
  regions->GetItem(1)->GetBounds(second, c.g);
  c.g->MeasureString(u"abcde", font, TGPRectF{0, 0, 200, 40}, format, whole);
  EXPECT_GT(first.Width, 5.0f);
  EXPECT_GT(second.X, first.X + first.Width - 0.01f);  // "cde" after "a" and "b"
  // The box of the whole string reaches a sixth of the font size, 20 / 6 = 3.33, past the last
  // character, while a range's region ends with the character. That margin is taken off before the
  // right edges are compared.
  EXPECT_NEAR(second.X + second.Width, whole.X + whole.Width - 20.0 / 6, 0.5);
  EXPECT_EQ(first.Y, 0.0f);
  // A start of 3 and a length of 9 would end at 12, past the five characters of the string.
  format->SetRanges({{3, 9}});
  EXPECT_THROW(c.g->MeasureCharacterRanges(u"abcde", font, TGPRectF{0, 0, 200, 40}, format),
               EGdipError);

  // Driver strings: one glyph at each position.
  const std::uint16_t text[] = {u'I', u'I'};
  // The positions are points on the baseline, so the letters stand above y 40. This is why the box
  // must begin above 30 and the pixels are probed at row 35.
  TGPPointF positions[] = {{20, 40}, {150, 40}};
  c.g->DrawDriverString(text, 2, font, TGPSolidBrush::Create(kBlack), positions,
                        DriverStringOptionsCmapLookup, nullptr);
  TGPRectF box;
  c.g->MeasureDriverString(text, 2, font, positions, DriverStringOptionsCmapLookup, nullptr, box);
  EXPECT_EQ(box.X, 20.0f);
  // The two origins are 150 - 20 = 130 apart, and the second letter's own width comes on top.
  EXPECT_GT(box.Width, 130.0f);
  EXPECT_LT(box.Y, 40.0f - 10);
  EXPECT_NE(c.At(22, 35), kWhite);
  EXPECT_NE(c.At(152, 35), kWhite);
  // The stretch between the letters stays blank, so the second one was placed by its own position
  // and not by the advance of the first.
  EXPECT_EQ(c.At(80, 35), kWhite);
  // Without CmapLookup the values are glyph indexes of the font's file: one it does not have
  // draws nothing.
  TTestCanvas glyphs(200, 60);
  const std::uint16_t missing[] = {0xFFFF, 0xFFFF};
  glyphs.g->DrawDriverString(missing, 2, font, TGPSolidBrush::Create(kBlack), positions, 0, nullptr);
  EXPECT_EQ(InkBox(glyphs.image), "none");
}

TEST(GdipGraphics, DeviceContextsShareTheirSurface) {
  TPixelImage image(20, 20);
  image.Fill(kWhite);
  // The device context draws straight into the image, so the image must outlive both the context
  // and the graphics objects made from it.
  TDeviceContext dc(&image);
  {
    IGPGraphics g = TGPGraphics::Create(&dc);
    g->FillRectangle(Solid(kBlack), 0, 0, 5, 5);
    // A device context on the graphics object's surface: GDI and GDI+ draw into one image.
    HDC held = g->GetHDC();
    ASSERT_NE(held, nullptr);
    held->SetPixel(10, 10, 0x0000FF);  // red in GDI's colour order
    // While the device context is out, the graphics object counts as busy and refuses to draw.
    // Drawing works again only after ReleaseHDC, as the blue square shows.
    EXPECT_EQ(ErrorOf([&] { g->FillRectangle(Solid(kBlack), 0, 0, 1, 1); }),
              u"(GDI+ Error) One of the arguments is already in use in another thread");
    g->ReleaseHDC(held);
    g->FillRectangle(Solid(kBlue), 15, 15, 2, 2);
  }
  EXPECT_EQ(image.Pixel(4, 4), kBlack);
  // Only the colour is compared. The alpha byte is masked off, since GDI colours carry no alpha.
  EXPECT_EQ(image.Pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.Pixel(16, 16), kBlue);
  // This context was made without an image, so there is no surface to draw on and creating the
  // graphics object must fail.
  TDeviceContext none;
  EXPECT_THROW(TGPGraphics::Create(&none), EGdipError);
}
