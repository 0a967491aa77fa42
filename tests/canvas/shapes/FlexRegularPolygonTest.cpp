// The regular polygon: its corners, the bounds of "Sides", keeping proportions when the number
// of sides changes, turning, hit test, the outline as a curve and the text stream.
#include "canvas/shapes/FlexRegularPolygon.h"

#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/ShapeTestPanel.h"

namespace {
using FlexRegularPolygonTest = ShapeTestPanel;
}  // namespace

// With angle 0 the first corner is at the top and the others follow counter-clockwise on screen,
// relative to the box. The corners are stretched to fill the box, whatever its proportions: the
// triangle in a square of 30000 is as high as it is wide, which a true equilateral one would not
// be. The link points are the same corners in the same order.
TEST_F(FlexRegularPolygonTest, CornersOfADiamondAndATriangle) {
  auto* polygon = New<TFlexRegularPolygon>({0, 0, 20000, 20000});
  EXPECT_EQ(polygon->SidesProp()->Value(), 4);
  EXPECT_TRUE(polygon->BrushProp()->IsClear()) << "no fill colour";
  EXPECT_EQ(polygon->Points(), (TPointArray{{10000, 0}, {0, 10000}, {10000, 20000}, {20000, 10000}}));
  EXPECT_EQ(polygon->GetDefaultLinkPointCount(), 4);
  EXPECT_EQ(polygon->GetDefaultLinkPoint(0), (TPoint{10000, 0}));
  polygon->SetDocRectValue({0, 0, 30000, 30000});
  polygon->SidesProp()->SetValue(3);
  // The box is set a second time because the change of Sides has just adapted the height.
  polygon->SetDocRectValue({0, 0, 30000, 30000});
  EXPECT_EQ(polygon->Points(), (TPointArray{{15000, 0}, {0, 30000}, {30000, 30000}})) << "pointing up, base at the bottom";
}

TEST_F(FlexRegularPolygonTest, SidesStayWithinThreeAndAThousand) {
  auto* polygon = New<TFlexRegularPolygon>({0, 0, 20000, 20000});
  // Values are clamped to 3..1000 instead of being refused, and the link points follow the kept
  // number. The last row shows that an ordinary value is still taken after the clamped ones.
  struct Row {
    int set, kept;
  } rows[] = {{2, 3}, {-7, 3}, {0, 3}, {1000, 1000}, {1001, 1000}, {2147483647, 1000}, {5, 5}};
  for (const Row& r : rows) {
    polygon->SidesProp()->SetValue(r.set);
    EXPECT_EQ(polygon->SidesProp()->Value(), r.kept) << r.set;
    EXPECT_EQ(polygon->GetDefaultLinkPointCount(), r.kept) << r.set;
  }
  TFlexPanel copy;
  auto* loaded = Load<TFlexRegularPolygon>(
      copy, Document("    object P: TFlexRegularPolygon\r\n      Width = 20\r\n      Height = 20\r\n"
                     "      Sides = 2147483647\r\n    end\r\n"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->SidesProp()->Value(), 1000) << "a hostile stream value is bounded too";
  // The bound has to hold on loading too, as the corner array is as long as Sides. In a box of 20
  // units many of the 1000 rounded corners coincide, but none is dropped.
  EXPECT_EQ(loaded->Points().size(), 1000u);
}

TEST_F(FlexRegularPolygonTest, MoreSidesKeepTheTrueProportions) {
  auto* polygon = New<TFlexRegularPolygon>({0, 0, 20000, 20000});
  polygon->SidesProp()->SetValue(6);
  EXPECT_EQ(polygon->Width(), 20000);
  // A regular hexagon standing on a corner is 2 / sqrt(3) times as high as it is wide: 20000 *
  // 1.1547 = 23094. The width is the side that is kept.
  EXPECT_EQ(polygon->Height(), 23094);
  polygon->AngleProp()->SetValue(30);
  EXPECT_EQ(polygon->Height(), 23094) << "only a change of Sides adapts the height";
}

TEST_F(FlexRegularPolygonTest, TurningAndMirroringChangeTheAngle) {
  auto* polygon = New<TFlexRegularPolygon>({0, 0, 20000, 20000});
  struct Row {
    int angle, rotate;
    bool mirror;
    int result;
  } rows[] = {{0, 90, false, 90}, {300, 90, false, 30}, {30, 0, true, 330}, {-30, 90, false, 60}, {40, 90, true, 50}};
  for (const Row& r : rows) {
    polygon->AngleProp()->SetValue(r.angle);
    polygon->Translate({{10000, 10000}, r.rotate, r.mirror});
    EXPECT_EQ(polygon->AngleProp()->Value(), r.result) << r.angle << " " << r.rotate << " " << r.mirror;
  }
}

TEST_F(FlexRegularPolygonTest, UnfilledIsHitOnlyNearItsOutline) {
  auto* polygon = New<TFlexRegularPolygon>({20000, 20000, 80000, 80000});
  polygon->PenProp()->SetWidth(1000);
  EXPECT_TRUE(polygon->IsPointInside(50, 21)) << "near the top corner";
  EXPECT_FALSE(polygon->IsPointInside(50, 50)) << "the middle of an unfilled diamond";
  // The diamond reaches 30 pixels from (50, 50), counted as horizontal plus vertical distance;
  // (22, 22) is at 28 + 28 = 56.
  EXPECT_FALSE(polygon->IsPointInside(22, 22)) << "the box's corner lies outside the diamond";
  panel.SetSelectAsFilled(true);
  EXPECT_TRUE(polygon->IsPointInside(50, 50));
  // Switched off again, so that the next hit is due to the fill. Setting a colour alone is enough
  // to make the polygon count as filled.
  panel.SetSelectAsFilled(false);
  polygon->BrushProp()->SetColor(0x00FF00);
  EXPECT_TRUE(polygon->IsPointInside(50, 50));
}

TEST_F(FlexRegularPolygonTest, CurveAndRoundTrip) {
  auto* polygon = New<TFlexRegularPolygon>({10000, 10000, 40000, 40000});
  polygon->SidesProp()->SetValue(5);
  polygon->AngleProp()->SetValue(15);
  std::unique_ptr<TFlexControl, TFlexControlDeleter> curve(polygon->CreateCurveControl());
  ASSERT_NE(dynamic_cast<TFlexCurve*>(curve.get()), nullptr);
  TPointArray p;
  TPointTypeArray t;
  curve->GetPointsEx(p, t);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(t.back(), ptEndNodeClose);
  TRect doc = polygon->DocRect(), curveDoc = curve->DocRect();
  // Both point lists are relative to their own control's box, and the two boxes need not agree, so
  // each corner is moved to document coordinates before comparing.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ((TPoint{p[i].X + curveDoc.Left, p[i].Y + curveDoc.Top}),
              (TPoint{polygon->Points()[i].X + doc.Left, polygon->Points()[i].Y + doc.Top}))
        << i;
  // The curve is gone before the panel is saved, so it cannot appear in the text.
  curve.reset();

  std::string text = Save(panel);
  EXPECT_NE(text.find("Sides = 5"), std::string::npos);
  EXPECT_NE(text.find("Angle = 15"), std::string::npos);
  TFlexPanel copy;
  auto* loaded = Load<TFlexRegularPolygon>(copy, text);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Points(), polygon->Points()) << "the stored height is not adapted to the stored sides";
  EXPECT_EQ(Save(copy), text);
}
