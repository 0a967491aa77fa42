// The box shape: link points with and without rounded corners, the frame-only hit test of a
// clear box, painting, the outline as a curve and the text stream.
#include "canvas/shapes/FlexBox.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/ShapeTestPanel.h"

namespace {
using FlexBoxTest = ShapeTestPanel;
}  // namespace

// The plain box lists its points clockwise from the top left corner, corners and edge middles in
// turn, with the centre last. A roundness splits each corner into the two points where its arc
// meets the edges, so the count becomes 2 * 4 + 4 + 1 = 13, and the centre stays last.
TEST_F(FlexBoxTest, LinkPointsFollowTheRoundness) {
  auto* box = New<TFlexBox>({0, 0, 30000, 20000});
  EXPECT_EQ(box->GetDefaultLinkPointCount(), 9);
  TPointArray square;
  for (int i = 0; i < 9; ++i) square.push_back(box->GetDefaultLinkPoint(i));
  EXPECT_EQ(square, (TPointArray{{0, 0}, {15000, 0}, {30000, 0}, {30000, 10000}, {30000, 20000}, {15000, 20000},
                                 {0, 20000}, {0, 10000}, {15000, 10000}}));
  // The corner points move in by half the roundness, 4000 / 2 = 2000, so the corner at (0, 0)
  // becomes (0, 2000) and (2000, 0). The list then starts on the top edge and ends with the left
  // edge's upper point.
  box->RoundnessProp()->SetValue(4000);
  EXPECT_EQ(box->GetDefaultLinkPointCount(), 13);
  TPointArray round;
  for (int i = 0; i < 13; ++i) round.push_back(box->GetDefaultLinkPoint(i));
  EXPECT_EQ(round, (TPointArray{{2000, 0}, {15000, 0}, {28000, 0}, {30000, 2000}, {30000, 10000}, {30000, 18000},
                                {28000, 20000}, {15000, 20000}, {2000, 20000}, {0, 18000}, {0, 10000}, {0, 2000},
                                {15000, 10000}}));
  // Rounder than the box is wide: the corner points meet at the middle of the edge.
  auto* narrow = New<TFlexBox>({0, 0, 10000, 40000});
  // Each axis has its own limit: half of 20000 is 10000, which is cut to half the width, 5000,
  // across the box but stays 10000 along its 40000 high sides.
  narrow->RoundnessProp()->SetValue(20000);
  for (int i : {0, 1, 2}) EXPECT_EQ(narrow->GetDefaultLinkPoint(i), (TPoint{5000, 0})) << i;
  for (int i : {6, 7, 8}) EXPECT_EQ(narrow->GetDefaultLinkPoint(i), (TPoint{5000, 40000})) << i;
  EXPECT_EQ(narrow->GetDefaultLinkPoint(3), (TPoint{10000, 10000})) << "the height is large enough";
}

TEST_F(FlexBoxTest, HitTestOfClearSolidAndSelectAsFilledBoxes) {
  auto* box = New<TFlexBox>({20000, 20000, 80000, 60000});
  box->PenProp()->SetWidth(1000);
  box->BrushProp()->SetColor(0x00FF00);
  // One pixel is 1000 document units here, so the box spans x = 20 to 80. The probes are made at y
  // = 40, half way down, so only the left and right edges can decide the result.
  struct Row {
    const char* name;
    int x;
    bool clear, solid, asFilled;
  } rows[] = {
      {"one pixel outside the left edge", 19, true, false, true},
      {"on the left edge", 20, true, true, true},
      {"three pixels in", 22, true, true, true},
      {"four pixels in", 23, false, true, true},
      {"the middle", 50, false, true, true},
      {"the right edge's last pixels", 76, true, true, true},
      {"one past the right edge", 80, true, false, true},
      {"two past the right edge", 81, false, false, false},
  };
  // A row leaves the brush solid, so the clear style must be set again at the start of the next
  // one. The panel's switch is turned off before the solid check, or a hit there could come from
  // the switch instead of the brush.
  for (const Row& r : rows) {
    box->BrushProp()->SetBrushStyle(TBrushStyle::bsClear);
    panel.SetSelectAsFilled(false);
    EXPECT_EQ(box->IsPointInside(r.x, 40), r.clear) << r.name << " (clear)";
    panel.SetSelectAsFilled(true);
    EXPECT_EQ(box->IsPointInside(r.x, 40), r.asFilled) << r.name << " (select as filled)";
    panel.SetSelectAsFilled(false);
    box->BrushProp()->SetBrushStyle(TBrushStyle::bsSolid);
    EXPECT_EQ(box->IsPointInside(r.x, 40), r.solid) << r.name << " (solid)";
  }
}

TEST_F(FlexBoxTest, RoundedCornersAreMissedAndGrowWithTheZoom) {
  auto* box = New<TFlexBox>({20000, 20000, 80000, 80000});
  box->BrushProp()->SetColor(0x00FF00);
  // The arc's radius is half the roundness, 10 pixels, around (30, 30). Pixel (20, 20) is about 14
  // away from that centre and misses, (26, 26) is about 6 away and hits.
  box->RoundnessProp()->SetValue(20000);
  EXPECT_FALSE(box->IsPointInside(20, 20)) << "outside the corner's arc";
  EXPECT_TRUE(box->IsPointInside(50, 20));
  EXPECT_TRUE(box->IsPointInside(26, 26));
  TPixelImage at100 = PaintPanelInto(panel, 100, 100);
  EXPECT_EQ(at100.Pixel(21, 21), 0xFFFFFFFFu) << "the corner is cut off";
  EXPECT_NE(at100.Pixel(50, 21), 0xFFFFFFFFu);
  // At 200 % the radius is 20 pixels around (60, 60), so (44, 44), about 23 away, stays white.
  // With a radius still 10 pixels long the centre would be (50, 50) and that pixel would be
  // filled.
  TPixelImage at200 = PaintPanelInto(panel, 200, 200, {0, 0}, 200);
  EXPECT_EQ(at200.Pixel(44, 44), 0xFFFFFFFFu) << "a 40 pixel corner at 200 %";
  EXPECT_NE(at200.Pixel(54, 54), 0xFFFFFFFFu);
}

TEST_F(FlexBoxTest, APenlessBoxFillsOneMorePixel) {
  auto* box = New<TFlexBox>({10000, 10000, 20000, 20000});
  // The brush colour holds red in its low byte, while the image's pixels hold it above green and
  // blue, so 0x0000FF is read back as 0xFFFF0000.
  box->BrushProp()->SetColor(0x0000FF);
  box->PenProp()->SetPenStyle(TPenStyle::psClear);
  TPixelImage image = PaintPanelInto(panel, 40, 40);
  EXPECT_EQ(image.Pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(image.Pixel(19, 19), 0xFFFF0000u) << "the fill reaches the last pixel of the box";
  EXPECT_EQ(image.Pixel(20, 20), 0xFFFFFFFFu);
}

TEST_F(FlexBoxTest, CurveOfASquareAndOfARoundedBox) {
  auto* box = New<TFlexBox>({10000, 10000, 50000, 30000});
  box->PenProp()->SetWidth(3000);
  std::unique_ptr<TFlexControl, TFlexControlDeleter> square(box->CreateCurveControl());
  auto* curve = dynamic_cast<TFlexCurve*>(square.get());
  ASSERT_NE(curve, nullptr);
  TPointArray p;
  TPointTypeArray t;
  curve->GetPointsEx(p, t);
  // The points are relative to the box's top left corner, which is why they start at (0, 0) and
  // not at (10000, 10000).
  EXPECT_EQ(p, (TPointArray{{0, 0}, {40000, 0}, {40000, 20000}, {0, 20000}}));
  EXPECT_EQ(t, (TPointTypeArray{N, N, N, C}));
  EXPECT_EQ(curve->DocRect(), box->DocRect());
  EXPECT_EQ(curve->PenProp()->Width(), 3000) << "the properties are copied";

  box->RoundnessProp()->SetValue(10000);
  std::unique_ptr<TFlexControl, TFlexControlDeleter> rounded(box->CreateCurveControl());
  rounded->GetPointsEx(p, t);
  // h is where an arc meets the edge and k is how far its control points lie from the corner.
  const int h = 5000, k = 2239;  // Round(10000 * 0.44771525017 / 2)
  EXPECT_EQ(p, (TPointArray{{h, 0}, {40000 - h, 0}, {40000 - k, 0}, {40000, k}, {40000, h}, {40000, 20000 - h},
                            {40000, 20000 - k}, {40000 - k, 20000}, {40000 - h, 20000}, {h, 20000}, {k, 20000},
                            {0, 20000 - k}, {0, 20000 - h}, {0, h}, {0, k}, {k, 0}}));
  // The closing mark sits on the last node, index 13. The two control points behind it shape the
  // top left arc, which runs from that node back to the first point.
  EXPECT_EQ(t, (TPointTypeArray{N, N, K, K, N, N, K, K, N, N, K, K, N, C, K, K}));
}

TEST_F(FlexBoxTest, RoundTripAndRoundnessStoredOnlyWhenSet) {
  auto* box = New<TFlexBox>({10000, 10000, 50000, 30000});
  // This must come before a roundness is set: the property is left out of the text while it has
  // its default value.
  EXPECT_EQ(Save(panel).find("Roundness"), std::string::npos);
  box->RoundnessProp()->SetValue(6000);
  box->BrushProp()->SetColor(0x123456);
  std::string text = Save(panel);
  // The text holds document units divided by 1000, so 6000 is written as 6.
  EXPECT_NE(text.find("Roundness = 6"), std::string::npos) << text;
  TFlexPanel copy;
  auto* loaded = Load<TFlexBox>(copy, text);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->RoundnessProp()->Value(), 6000);
  EXPECT_EQ(loaded->BrushProp()->Color(), 0x123456);
  EXPECT_EQ(loaded->DocRect(), box->DocRect());
  EXPECT_EQ(Save(copy), text);
}
