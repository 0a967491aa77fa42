// Painting a scheme into an image: background, layer order, culling, visibility and
// translucency through the alpha buffer.
#include "canvas/base/FlexTestOwner.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/props/BrushProp.h"

#include <gtest/gtest.h>

namespace {

// Paints small documents into a 40 x 30 pixel image and checks single pixels or the boxes' paint
// counters. At the owner's default scale 1000 document units make one pixel, so {0, 0, 20000,
// 20000} covers 20 x 20 pixels. Each PaintImage call starts from a new white image, so a test can
// change the controls and paint again. Colours set on controls hold red in the low byte, while
// pixels read back hold it in bits 16 to 23.
constexpr TColor clRedColour = 0x0000FF, clBlueColour = 0xFF0000;

struct FlexPaintTest : ::testing::Test {
  TFlexTestOwner owner;
  FlexPaintTest() {
    owner.Width = 40;
    owner.Height = 30;
  }
};

}  // namespace

TEST_F(FlexPaintTest, LaterLayerAndLaterChildAreOnTop) {
  TFlexLayer* l1 = owner.Layer();
  TFlexLayer* l2 = owner.Layers()->New();
  auto* a = owner.NewBox({0, 0, 20000, 20000}, nullptr, l2);
  // If creation order alone decided, b would hide a at (5, 5); the point (25, 25) lies in b only.
  auto* b = owner.NewBox({0, 0, 30000, 30000}, nullptr, l1);
  a->Colour = clRedColour;
  b->Colour = clBlueColour;
  TPixelImage image = owner.PaintImage();
  EXPECT_EQ(image.Pixel(5, 5), kRed) << "A is on the later layer although it is the earlier child";
  EXPECT_EQ(image.Pixel(25, 25), kBlue);
  EXPECT_EQ(image.Pixel(35, 5), kWhite) << "the scheme's white background";

  auto* c = owner.NewBox({10000, 0, 20000, 10000}, nullptr, l2);
  c->Colour = clBlueColour;
  image = owner.PaintImage();
  EXPECT_EQ(image.Pixel(15, 5), kBlue) << "within a layer the later child is on top";
}

TEST_F(FlexPaintTest, HiddenControlsLayersAndControlsWithoutLayerAreNotPainted) {
  auto* box = owner.NewBox({0, 0, 10000, 10000});
  auto* loose = owner.NewBox({20000, 0, 30000, 10000});
  // NewBox falls back to the active layer when none is given, so the layer has to be taken away
  // afterwards.
  loose->SetLayer(nullptr);
  owner.PaintImage();
  EXPECT_EQ(box->Paints, 1);
  EXPECT_EQ(loose->Paints, 0) << "a scheme paints no control without a layer";
  box->SetVisible(false);
  owner.PaintImage();
  EXPECT_EQ(box->Paints, 1);
  box->SetVisible(true);
  owner.Layer()->SetVisible(false);
  owner.PaintImage();
  EXPECT_EQ(box->Paints, 1);
}

TEST_F(FlexPaintTest, ControlsOutsideThePaintRectangleAreCulled) {
  // In pixels the paint rectangle is 0 to 40 by 0 to 30. The box at (39000, 29000) starts at pixel
  // (39, 29) and still overlaps the corner, while 41000 becomes 41 and misses it.
  struct Case {
    TRect doc;
    bool painted;
  } cases[] = {
      {{0, 0, 10000, 10000}, true},
      {{39000, 29000, 50000, 40000}, true},
      {{41000, 0, 50000, 10000}, false},  // left beyond the paint rectangle's right
      {{0, 31000, 10000, 40000}, false},
      {{-20000, 0, -1000, 10000}, false},  // right before the paint rectangle's left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc.Left);
    // A new owner for each case keeps the boxes of earlier cases out of the painted scheme.
    TFlexTestOwner o;
    o.Width = 40;
    o.Height = 30;
    auto* box = o.NewBox(c.doc);
    o.PaintImage();
    EXPECT_EQ(box->Paints == 1, c.painted);
  }
}

TEST_F(FlexPaintTest, LayerTransparencyWidensTheControlsTransparency) {
  auto* box = owner.NewBox({0, 0, 10000, 10000});
  box->Colour = clRedColour;
  box->SetTransparency(50);
  owner.Layer()->SetTransparency(20);
  TPixelImage image = owner.PaintImage();
  // 50 * 80 div 100 + 20 = 60 % transparent red over white.
  std::uint32_t p = image.Pixel(5, 5);
  EXPECT_EQ(p >> 16 & 0xFF, 255u);
  // White keeps 60 % of its green and blue, 255 * 0.6 = 153, with one step either way for
  // rounding.
  EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 153, 1);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 153, 1);
  EXPECT_EQ(image.Pixel(15, 5), kWhite);

  owner.ForExport = true;
  image = owner.PaintImage();
  EXPECT_EQ(image.Pixel(5, 5), kRed) << "no alpha buffer for export in automatic mode";
  // Export stays on, so the blending comes back through the mode of the box alone.
  box->SetPaintAlphaBufferMode(amRequired);
  image = owner.PaintImage();
  EXPECT_NE(image.Pixel(5, 5), kRed);
}

TEST_F(FlexPaintTest, NestedTranslucentGroupsBlendInTurn) {
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* box = owner.NewBox({0, 0, 10000, 10000}, group);
  box->Colour = clRedColour;
  box->SetTransparency(50);
  group->SetTransparency(50);
  TPixelImage image = owner.PaintImage();
  // Half of a half-transparent red: 75 % transparent.
  EXPECT_NEAR(static_cast<int>(image.Pixel(5, 5) & 0xFF), 191, 1);
}

TEST_F(FlexPaintTest, SchemeBackgroundFillsTheDocumentOrTheClientWhenStretched) {
  owner.Scheme()->BrushProp()->SetColor(clBlueColour);
  owner.SetDocWidth(20000);
  owner.SetDocHeight(10000);
  TPixelImage image = owner.PaintImage();
  EXPECT_EQ(image.Pixel(0, 0), kBlue);
  EXPECT_EQ(image.Pixel(18, 8), kBlue);
  EXPECT_EQ(image.Pixel(19, 5), kWhite) << "a rectangle without pen leaves its last column";
  EXPECT_EQ(owner.SchemePaints, 1);

  owner.StretchBackground = true;
  owner.InPaintMessage = true;
  image = owner.PaintImage();
  // 20 x 10 pixels widened to the 40 x 30 client, centred: (-10, -10) to (30, 20).
  EXPECT_EQ(image.Pixel(0, 0), kBlue);
  // Widening 20 x 10 to 40 x 30 adds 20 each way, half of it on each side, hence the start at -10.
  // The far corner is (30, 20), and without a pen (28, 18) is the last pixel filled.
  EXPECT_EQ(image.Pixel(28, 18), kBlue);
  EXPECT_EQ(image.Pixel(30, 18), kWhite);
}

TEST_F(FlexPaintTest, GridPaintsAboveTheBackgroundAndBelowControlsButNotForExport) {
  // Created without a parent or a layer, the grid gets into the picture through owner.Grid.
  auto* grid = TFlexControl::Create<TFlexTestBox>(&owner);
  grid->SetDocRectValue({0, 0, 20000, 20000});
  grid->Colour = clBlueColour;
  owner.Grid = grid;
  auto* box = owner.NewBox({10000, 10000, 30000, 30000});
  box->Colour = clRedColour;
  TPixelImage image = owner.PaintImage();
  EXPECT_EQ(image.Pixel(5, 5), kBlue);
  EXPECT_EQ(image.Pixel(15, 15), kRed);
  owner.ForExport = true;
  image = owner.PaintImage();
  EXPECT_EQ(image.Pixel(5, 5), kWhite);
}
