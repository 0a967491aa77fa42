// The canvas window's selection: who may be selected, the batched selection rectangle, the
// handles and their cursors, and the editing marks painted over the document.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/base/FlexTestOwner.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"
#include "canvas/panel/PanelPaintSupport.h"

#include <gtest/gtest.h>

namespace {

// Selects boxes in a panel whose window is as large as the page, 420 x 297 pixels, so the origin
// is (0, 0) and 1000 document units are one pixel without an offset. Selection state is checked
// directly and through the recorded notifications. The editing marks are checked by painting the
// panel into images and comparing pixels with a plain painting. There the page starts at (20, 20),
// which leaves room for the handles outside a box at the corner.
struct FlexPanelSelectionTest : ::testing::Test {
  // Declared before the panel so that it outlives it, as the OnNotify handler writes here.
  std::vector<std::pair<TFlexControl*, TFlexNotify>> notes;
  TScrollWindow host;
  TFlexPanel panel{&host};
  FlexPanelSelectionTest() {
    panel.Window().SetBounds(0, 0, 420, 297);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
    panel.SetInDesign(true);
    panel.OnNotify = [this](TObject*, TFlexControl* c, TFlexNotify n) { notes.emplace_back(c, n); };
  }
  TFlexTestBox* Box(const TRect& r) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue(r);
    return box;
  }
  // The document painted with its top-left corner at pixel (20, 20) of a white image.
  TPixelImage Paint(int w, int h) { return PaintPanelInto(panel, w, h, {-20, -20}); }
};
}  // namespace

TEST_F(FlexPanelSelectionTest, OnlyDirectChildrenOfASchemeAreSelected) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  auto* group = TFlexControl::Create<TFlexGroup>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  TFlexTestBox* inner = Box({0, 0, 1000, 1000});
  // The box starts as a direct child of the scheme and could be selected there; its new parent is
  // what makes Select() refuse it.
  inner->SetParent(group);
  EXPECT_FALSE(panel.Select(inner));
  EXPECT_FALSE(panel.Select(nullptr));
  EXPECT_TRUE(panel.Select(a));
  EXPECT_FALSE(panel.Select(a)) << "already selected";
  EXPECT_EQ(panel.SelectedCount(), 1);
  // One control is selected, so 0 is the last valid index and 1 throws.
  EXPECT_THROW(panel.Selected(1), Exception);
}

TEST_F(FlexPanelSelectionTest, SelectionRectangleIsRecomputedOnceForABatch) {
  TFlexTestBox* a = Box({0, 0, 10000, 10000});
  TFlexTestBox* b = Box({20000, 5000, 30000, 30000});
  TFlexTestBox* c = Box({5000, 40000, 6000, 41000});
  int begins = 0;
  panel.OnBeginSelectionUpdate = [&](TObject*) { ++begins; };
  panel.BeginSelectionUpdate(false, nullptr);
  panel.Select(a);
  panel.Select(b);
  panel.Select(c);
  EXPECT_TRUE(panel.SelectedRange().IsEmpty()) << "deferred";
  panel.EndSelectionUpdate(false, nullptr);
  // The union of the three boxes: the right edge comes from b and the bottom from c.
  EXPECT_EQ(panel.SelectedRange(), (TRect{0, 0, 30000, 41000}));
  b->SetLeft(25000);
  // b keeps its width of 10000, so its right edge moves to 35000 and the range follows outside a
  // batch too.
  EXPECT_EQ(panel.SelectedRange(), (TRect{0, 0, 35000, 41000})) << "a selected control moved";

  notes.clear();
  begins = 0;
  panel.UnselectAll();
  int selects = 0;
  for (const auto& n : notes) selects += n.second == fnSelect;
  EXPECT_EQ(selects, 3);
  // UnselectAll() batches its own work: three controls report, but the update begins once.
  EXPECT_EQ(begins, 1);
  EXPECT_TRUE(panel.SelectedRange().IsEmpty());
}

TEST_F(FlexPanelSelectionTest, HandlesAndResizeCursors) {
  ASSERT_EQ(panel.Origin(), (TPoint{0, 0}));
  Box({0, 0, 100000, 60000});
  // No selection gives a null pointer, not an empty region, so a caller has to test for it.
  EXPECT_EQ(panel.CreateSelectionRgn(), nullptr) << "nothing selected";
  panel.Select(panel.ActiveScheme()->GetControl(0));
  std::unique_ptr<TRegion> handles = panel.CreateSelectionRgn();
  ASSERT_NE(handles, nullptr);
  std::vector<TRect> expected;
  // The box is 100 x 60 pixels. Handles are 6 pixels wide and 2 away from the edges: -8 to -2, 47
  // to 53 around the middle, 102 to 108. The centre position is left out, which makes eight.
  for (int y : {-8, 27, 62})
    for (int x : {-8, 47, 102})
      if (x != 47 || y != 27) expected.push_back({x, y, x + 6, y + 6});
  EXPECT_EQ(*handles, TRegion::FromRects(expected));

  const std::pair<TPoint, TResizeCursor> cursors[] = {
      {{-5, -5}, rcrTopLeft}, {{50, -5}, rcrTop},      {{104, -5}, rcrTopRight}, {{-5, 30}, rcrLeft},
      {{104, 30}, rcrRight},  {{50, 30}, rcrNone},     {{-5, 64}, rcrBottomLeft}, {{50, 64}, rcrBottom},
      {{104, 64}, rcrBottomRight}, {{20, -5}, rcrNone}};
  for (const auto& [p, cursor] : cursors) EXPECT_EQ(panel.GetResizeCursorAt(p.X, p.Y), cursor) << p.X << "," << p.Y;
}

TEST_F(FlexPanelSelectionTest, HandlesAndAnchorAreInvertedOverThePaintedDocument) {
  TFlexTestBox* box = Box({0, 0, 100000, 60000});
  TPixelImage plain = Paint(160, 110);
  panel.Select(box);
  TPixelImage marked = Paint(160, 110);
  // Inverting flips the 24 colour bits and leaves the alpha byte as it was.
  auto inverted = [&](int x, int y) { return marked.Pixel(x, y) == (plain.Pixel(x, y) ^ 0x00FFFFFFu); };
  int changed = 0;
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 160; ++x)
      if (marked.Pixel(x, y) != plain.Pixel(x, y)) {
        ++changed;
        EXPECT_TRUE(inverted(x, y)) << x << "," << y;
      }
  // Eight 6 x 6 handles (offset by the paint origin) and the 5 x 5 outline of the anchor.
  EXPECT_EQ(changed, 8 * 36 + 16);
  EXPECT_TRUE(inverted(12, 12));
  EXPECT_TRUE(inverted(67 + 5, 82 + 5));
  EXPECT_TRUE(inverted(18, 18)) << "anchor square around the top-left corner";

  // Not for export, and not out of design mode.
  TPixelImage exported = PaintPanelInto(panel, 160, 110, {-20, -20}, 100, true);
  // The last pixel of the bottom middle handle, found inverted above.
  EXPECT_EQ(exported.Pixel(72, 87), kWhite);
  panel.SetInDesign(false);
  EXPECT_EQ(Paint(160, 110).Pixel(12, 12), plain.Pixel(12, 12));
}

TEST_F(FlexPanelSelectionTest, MarqueeIsADottedFocusRectangle) {
  panel.SetInDesign(false);
  TPixelImage plain = Paint(100, 100);
  panel.SetMarqueeRect({10000, 10000, 10001, 50000});
  EXPECT_EQ(Paint(100, 100), plain) << "less than 2 units wide";
  panel.SetMarqueeRect({10000, 10000, 40000, 30000});  // pixels (30, 30) to (60, 50)
  TPixelImage marked = Paint(100, 100);
  int top = 0, inside = 0;
  // The top edge is 30 pixels long, and half of them are changed, beginning with the corner pixel.
  for (int x = 30; x < 60; ++x) top += marked.Pixel(x, 30) != plain.Pixel(x, 30);
  // Starts and ends 2 pixels inside, so the left and right edges are not counted.
  for (int x = 32; x < 58; ++x) inside += marked.Pixel(x, 40) != plain.Pixel(x, 40);
  EXPECT_EQ(top, 15) << "every other pixel";
  EXPECT_EQ(inside, 0);
  EXPECT_NE(marked.Pixel(30, 30), plain.Pixel(30, 30));
}

TEST_F(FlexPanelSelectionTest, EmptyPicturePlaceholderIsAnOutlineWithDiagonals) {
  TFlexTestBox* box = Box({10000, 10000, 20000, 20000});
  TPixelImage image(40, 40);
  image.Fill(kWhite);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  panel.PaintEmptyPicture(canvas, box);
  canvas.SetHandle(nullptr);
  constexpr std::uint32_t kBlack = 0xFF000000;
  EXPECT_EQ(image.Pixel(10, 15), kBlack);
  EXPECT_EQ(image.Pixel(19, 15), kBlack);
  // The right edge is exclusive: the outline's last column is 19.
  EXPECT_EQ(image.Pixel(20, 15), kWhite);
  EXPECT_EQ(image.Pixel(14, 14), kBlack) << "diagonal";
  // On this diagonal x + y is 10 + 19 = 29, and 14 + 15 fits. The next pixel tested, (12, 15), is
  // on neither diagonal and shows that the inside is not filled.
  EXPECT_EQ(image.Pixel(14, 15), kBlack) << "other diagonal";
  EXPECT_EQ(image.Pixel(12, 15), kWhite);
}
