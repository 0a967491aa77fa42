// The shape classes take the first places of the control class registry, in their order, and a
// stream naming one re-creates that class.
#include "canvas/base/ControlClasses.h"
#include "canvas/props/BrushProp.h"
#include "canvas/shapes/FlexBox.h"
#include "canvas/shapes/FlexEllipse.h"
#include "canvas/shapes/FlexRegularPolygon.h"
#include "canvas/shapes/ShapeTestPanel.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <functional>

TEST(ShapeClasses, RegisteredFirstInTheirOrderEachOnce) {
  std::vector<String> names;
  for (TFlexControlClass c : FlexControlClasses()) names.push_back(c->ClassName);
  const std::vector<String> shapes{u"TFlexBox",  u"TFlexEllipse", u"TFlexArc",       u"TFlexPicture",
                                   u"TFlexText", u"TFlexCurve",   u"TFlexConnector", u"TFlexRegularPolygon"};
  ASSERT_GE(names.size(), shapes.size());
  EXPECT_EQ(std::vector<String>(names.begin(), names.begin() + shapes.size()), shapes);
  for (const String& name : shapes) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << StringToUtf8(name);
  auto base = std::find(names.begin(), names.end(), u"TFlexLayer");
  EXPECT_EQ(base - names.begin(), static_cast<std::ptrdiff_t>(shapes.size())) << "the base classes follow";
  EXPECT_EQ(FlexControlClass<TFlexBox>()->CursorInCreate(), 8);
  EXPECT_EQ(FlexControlClass<TFlexEllipse>()->CursorInCreate(), 9);
}

using ShapeStreams = ShapeTestPanel;

TEST_F(ShapeStreams, AStreamRecreatesEachShapeClass) {
  struct Row {
    const char* className;
    bool (*isClass)(TFlexControl*);
  } rows[] = {
      {"TFlexBox", [](TFlexControl* c) { return dynamic_cast<TFlexBox*>(c) != nullptr; }},
      {"TFlexEllipse", [](TFlexControl* c) { return dynamic_cast<TFlexEllipse*>(c) != nullptr; }},
      {"TFlexArc", [](TFlexControl* c) { return dynamic_cast<TFlexArc*>(c) != nullptr; }},
      {"TFlexRegularPolygon", [](TFlexControl* c) { return dynamic_cast<TFlexRegularPolygon*>(c) != nullptr; }},
  };
  for (const Row& r : rows) {
    TFlexPanel copy;
    auto* loaded = Load<TFlexControl>(
        copy, Document(std::string("    object S: ") + r.className + "\r\n      Width = 20000\r\n    end\r\n"));
    ASSERT_NE(loaded, nullptr) << r.className;
    EXPECT_TRUE(r.isClass(loaded)) << r.className;
    EXPECT_EQ(loaded->Width(), 20000) << r.className;
    EXPECT_NE(Save(copy).find(std::string(": ") + r.className + "\r\n"), std::string::npos) << r.className;
  }
}

// A shape far larger than the view, filled with a brush that paints itself (a gradient), is
// clipped to its outline only where the view shows it: an ellipse 20,000 pixels across was
// filled whole into a mask, 1.5 GB and 5 s to paint a view of 60 x 40 pixels.
TEST_F(ShapeStreams, AShapeFarLargerThanTheViewIsClippedOnlyWhereItIsSeen) {
  const TRect huge{-10000000, -10000000, 10000000, 10000000};
  struct Row {
    const char* name;
    std::function<TFlexControl*()> make;
  } rows[] = {
      {"ellipse",
       [&] {
         TFlexEllipse* ellipse = New<TFlexEllipse>(huge);
         ellipse->BrushProp()->SetMethod(bmGradient);
         return ellipse;
       }},
      {"box with round corners",
       [&] {
         TFlexBox* box = New<TFlexBox>(huge);
         box->RoundnessProp()->SetValue(2000000);
         box->BrushProp()->SetMethod(bmGradient);
         return box;
       }},
      {"regular polygon",
       [&] {
         TFlexRegularPolygon* polygon = New<TFlexRegularPolygon>(huge);
         polygon->BrushProp()->SetMethod(bmGradient);
         return polygon;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TFlexControl* shape = row.make();
    THeapPeak peak;
    peak.Start();
    TPixelImage image = PaintPanelInto(panel, 60, 40, {0, 0}, 100, false);
    EXPECT_LT(peak.Bytes(), std::int64_t(32) << 20);
    EXPECT_EQ(image.Width(), 60);
    shape->Free();
  }
}
