// The paint state list: outermost paints reuse one record, nested paints restore the state.
#include "canvas/base/PaintList.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the panel. The list reads and writes the state only through these two methods, and
// the tests change State directly to imitate what painting code does between BeginPaint and
// EndPaint.
struct TPanelState : TFlexPaintOwner {
  TFlexPaintState State;
  TFlexPaintState GetPaintState() const override { return State; }
  void SetPaintState(const TFlexPaintState& S) override { State = S; }
};
}  // namespace

TEST(PaintList, OutermostPaintsReuseTheFirstRecord) {
  TPanelState panel;
  TFlexPaintList list(&panel);
  PFlexPaintStruct first = list.BeginPaint(nullptr);
  EXPECT_TRUE(first->IsFirstPaint);
  list.EndPaint(first);
  PFlexPaintStruct again = list.BeginPaint(nullptr);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->IsFirstPaint);
  list.EndPaint(again);
  EXPECT_EQ(list.Count(), 1);
  // Ending a null paint must be accepted quietly.
  list.EndPaint(nullptr);
}

// Each BeginPaint saves the state found at that moment, and the matching EndPaint writes it back.
// Paints therefore have to end in reverse order of their beginning.
TEST(PaintList, NestedPaintsRestoreTheOuterState) {
  TPanelState panel;
  panel.State.Scale = 100;
  panel.State.Origin = {7, 8};
  TFlexPaintList list(&panel);
  PFlexPaintStruct outer = list.BeginPaint(nullptr);
  panel.State.Scale = 50;
  panel.State.PaintRect = {1, 2, 3, 4};
  panel.State.PaintForExport = true;
  PFlexPaintStruct inner = list.BeginPaint(nullptr);
  EXPECT_FALSE(inner->IsFirstPaint);
  EXPECT_NE(inner, outer);
  EXPECT_EQ(inner->State.Scale, 50);
  panel.State.Scale = 300;
  panel.State.UseOriginalBezier = true;
  list.EndPaint(inner);
  // Back to 50, the value when the inner paint began, not the 100 saved by the outer one.
  EXPECT_EQ(panel.State.Scale, 50);
  EXPECT_TRUE(panel.State.PaintForExport);
  EXPECT_FALSE(panel.State.UseOriginalBezier);
  EXPECT_EQ(list.Count(), 1);
  list.EndPaint(outer);
  EXPECT_EQ(panel.State.Scale, 100);
  EXPECT_EQ(panel.State.Origin, (TPoint{7, 8}));
  EXPECT_FALSE(panel.State.PaintForExport);
  // The outermost record stays in the list after its paint has ended, and the next outermost paint
  // gets the same pointer.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.BeginPaint(nullptr), outer);
}
