// Turning and mirroring routines, link points of a control and the state of a resize drag.
#include "canvas/base/FlexTestOwner.h"

#include "canvas/base/FlexTranslate.h"

#include <gtest/gtest.h>

// Checks turning, mirroring and scaling with small numbers worked out by hand, first on the free
// functions and then on a box in a test owner. Link points are the caller's own TPoint variables:
// the box keeps their addresses and rewrites them whenever its rectangle changes or turns. Tests
// therefore read results straight from the locals and take them off the box before they go out of
// scope.
TEST(FlexTranslate, RotationsRoundToQuarterTurns) {
  // Halfway angles go to the even quarter: 45 / 90 = 0.5 gives 0, while 135 / 90 = 1.5 gives 2, or
  // 180. Full turns drop out before rounding, so 720 gives 0 but 315 may still give 360.
  struct Case {
    int in, out;
  } cases[] = {{315, 360}, {225, 180}, {-100, -90}, {45, 0}, {135, 180}, {90, 90}, {720, 0}, {-315, -360}};
  for (const Case& c : cases) EXPECT_EQ(RoundRotateToQuarter(c.in), c.out) << c.in;
}

TEST(FlexTranslate, RectanglesAndPointsTurnAboutTheCentre) {
  struct Case {
    const char* name;
    TTranslateInfo info;
    TRect in, out;
  } cases[] = {
      {"quarter turn", {{50, 25}, 90, false}, {0, 0, 100, 50}, {25, -25, 75, 75}},
      {"mirror", {{50, 25}, 0, true}, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {"half turn", {{0, 0}, 180, false}, {10, 20, 30, 40}, {-30, -40, -10, -20}},
      {"vertical flip", {{0, 0}, 180, true}, {10, 20, 30, 40}, {10, -40, 30, -20}},
      {"nothing", {{7, 7}, 0, false}, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Turned corners come back sorted: a half turn sends (10, 20) to (-10, -20), which is then the
    // right bottom corner. Mirroring plus a half turn negates x twice, so only y flips.
    EXPECT_EQ(TranslateRect(c.in, c.info), c.out);
  }
  TPointArray points{{60, 25}, {50, 35}};
  TranslatePoints(points, {{50, 25}, 90, false});
  // With y pointing down, 90 turns anticlockwise on the screen: the offset (10, 0) from the centre
  // becomes (0, -10).
  EXPECT_EQ(points, (TPointArray{{50, 15}, {60, 25}}));
  EXPECT_EQ(TranslatePoint({60, 25}, {{50, 25}, 0, true}), (TPoint{40, 25}));
}

TEST(FlexTranslate, ControlTurnsItsRectangleWithOneNotification) {
  TFlexTestOwner owner;
  auto* box = owner.NewBox({0, 0, 100, 50});
  owner.ClearNotes();
  box->Translate({{50, 25}, 90, false});
  EXPECT_EQ(box->DocRect(), (TRect{25, -25, 75, 75}));
  EXPECT_EQ(owner.Count(fnRect, box), 1);
}

TEST(FlexTranslate, LinkPointsScaleWithTheRectangle) {
  TFlexTestOwner owner;
  auto* box = owner.NewBox({0, 0, 100, 100});
  TPoint p{50, 50}, q{0, 100};
  owner.ClearNotes();
  EXPECT_EQ(box->AddLinkPoint(&p), 0);
  EXPECT_EQ(box->AddLinkPoint(&q), 1);
  EXPECT_EQ(box->AddLinkPoint(&p), 0) << "registered once";
  EXPECT_EQ(owner.Count(fnLinkPoints, box), 2);
  // Width doubles and height halves, so (50, 50) moves to (100, 25).
  box->SetDocRectValue({0, 0, 200, 50});
  EXPECT_EQ(p, (TPoint{100, 25}));
  EXPECT_EQ(q, (TPoint{0, 50}));
  box->Translate({{100, 25}, 180, false});
  EXPECT_EQ(p, (TPoint{100, 25})) << "turned about the centre, not scaled";
  EXPECT_EQ(q, (TPoint{200, 0}));
  EXPECT_THROW(box->DeleteLinkPoint(2), EListError);
  box->DeleteLinkPoint(0);
  // Deleting index 0 moved q to the front; removing by address doesn't depend on the index.
  box->RemoveLinkPoint(&q);
  EXPECT_EQ(box->LinkPointCount(), 0);
  EXPECT_THROW(box->GetLinkPoint(0), EListError);
}

TEST(FlexTranslate, ZeroWidthSourceSendsEveryXToTheNewLeft) {
  TFlexTestOwner owner;
  auto* box = owner.NewBox({0, 0, 100, 100});
  TPoint p{70, 50};
  box->AddLinkPoint(&p);
  // The source has left and right both at 10, so there is no width to divide by. Y still scales
  // normally.
  box->TransformLinkPoints({10, 0, 10, 100}, {40, 0, 90, 100});
  EXPECT_EQ(p, (TPoint{40, 50}));
  box->RemoveLinkPoint(&p);
}

TEST(FlexTranslate, ResizeStateRecordsTheSubtreeRelativeToTheSelection) {
  TFlexTestOwner owner;
  auto* box = owner.NewBox({100, 200, 300, 400});
  TPoint p{300, 300};
  box->AddLinkPoint(&p);
  box->StartResizing({50, 50, 500, 500});
  EXPECT_TRUE(box->State().Has(fsResizing));
  // Stored relative to the selection's corner (50, 50): 100 - 50 = 50 and 200 - 50 = 150.
  EXPECT_EQ(box->ResizingRect(), (TRect{50, 150, 250, 350}));
  EXPECT_EQ(box->ResizingTopLeft(), (TPoint{50, 50}));
  EXPECT_EQ(box->ResizingLinkPoints(), (std::vector<TPoint>{{250, 250}}));
  box->StartResizing({0, 0, 1, 1});
  EXPECT_EQ(box->ResizingTopLeft(), (TPoint{50, 50})) << "already resizing";
  box->MirrorInResize(true, false);
  // Mirrored inside the saved rectangle, 50 + 250 - 250 = 50. Only the saved copy changes, not p.
  EXPECT_EQ(box->ResizingLinkPoints(), (std::vector<TPoint>{{50, 250}}));
  // During the drag, link points come from the saved ones, scaled to the new rectangle.
  box->SetDocRectValue({100, 200, 500, 400});
  // The saved x of 50 lies on the saved left edge and so lands on the new left, 100. Scaling the
  // live p from 300 would have given 500.
  EXPECT_EQ(p, (TPoint{100, 300}));
  box->FinishResizing();
  EXPECT_FALSE(box->State().Has(fsResizing));
  EXPECT_TRUE(box->ResizingLinkPoints().empty());
  box->RemoveLinkPoint(&p);
}
