// The grid: snapping of moves and resizes, and the painted lines, dots and pixel grid.
#include "canvas/base/FlexGrid.h"

#include "canvas/base/FlexTestOwner.h"

#include <gtest/gtest.h>

namespace {
struct TSnapCase {
  const char* Name;
  TResizeCursor Cursor;
  TPoint Delta;
  TFlexSnaps SnapTo;
  TPoint Expected;
};

const TRect kRect{12000, 7000, 22000, 17000};
}  // namespace

TEST(FlexGrid, SnapsMovesAndResizesByTheSnapSet) {
  TFlexTestOwner owner;
  auto* grid = TFlexControl::Create<TFlexGrid>(&owner);
  grid->SetHSize(10000);
  grid->SetVSize(10000);
  const TSnapCase cases[] = {
      {"move: left and top land on the grid", rcrNone, {500, 0}, {snLeft, snTop}, {-2000, 3000}},
      {"resize right, right not in the set", rcrRight, {4000, 0}, {snLeft, snTop}, {4000, 0}},
      {"resize right, right in the set", rcrRight, {4000, 0}, {snRight}, {8000, 0}},
      // Without the restriction the left edge (2000 away) beats the right edge (4000 away).
      {"resize right with snAll", rcrRight, {4000, 0}, {snRight, snAll}, {2000, 3000}},
      // Centre of a resize moves the dragged edge twice as far: centre 19000 -> 20000.
      {"resize right, centre only (both axes)", rcrRight, {4000, 0}, {snCenter}, {6000, -4000}},
      {"move: right and bottom", rcrNone, {0, 0}, {snRight, snBottom}, {-2000, 3000}},
  };
  for (const TSnapCase& c : cases) {
    grid->SetSnapTo(c.SnapTo);
    TPoint delta = c.Delta;
    grid->DoSnap(kRect, delta, c.Cursor);
    EXPECT_EQ(delta, c.Expected) << c.Name;
  }
  // A step of 0 switches snapping off on that axis.
  TPoint delta{500, 0};
  grid->DoCustomSnap(kRect, delta, 0, 10000, 0, 0, rcrNone, {snLeft, snTop});
  EXPECT_EQ(delta, (TPoint{500, 3000}));
  // An offset shifts the grid lines.
  delta = {0, 0};
  grid->DoCustomSnap(kRect, delta, 10000, 10000, 1000, 1000, rcrNone, {snLeft, snTop});
  EXPECT_EQ(delta, (TPoint{-1000, 4000}));
  grid->Free();
}

TEST(FlexGrid, IsAQuietServiceControl) {
  TFlexTestOwner owner;
  owner.SetDocWidth(50000);
  auto* grid = TFlexControl::Create<TFlexGrid>(&owner);
  EXPECT_EQ(grid->ID(), 0u);
  EXPECT_EQ(grid->Name(), u"Grid");
  EXPECT_FALSE(grid->Visible());
  EXPECT_EQ(grid->Width(), 50000) << "the document's width, read on every read";
  owner.SetDocWidth(70000);
  EXPECT_EQ(grid->Width(), 70000);
  EXPECT_TRUE(grid->WidthProp()->IsReadOnly());
  for (const auto& note : owner.Notes) EXPECT_NE(note.Notify, fnCreated);
  grid->Free();
}

namespace {
// Paints the grid over a white 60 x 60 image at the given scale, the document at (0, 0).
TPixelImage PaintGrid(TFlexTestOwner& owner, TFlexGrid& grid, int scale) {
  owner.ScaleValue = scale;
  TPixelImage image(60, 60);
  image.Fill(0xFFFFFFFF);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  owner.PaintRectValue = {0, 0, 60, 60};
  grid.SetVisible(true);
  grid.PaintAll(canvas, 0, 0);
  canvas.SetHandle(nullptr);
  return image;
}

int Marked(const TPixelImage& image, int y) {
  int n = 0;
  for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) != 0xFFFFFFFF;
  return n;
}
}  // namespace

TEST(FlexGrid, PaintsDotsLinesAndThePixelGrid) {
  TFlexTestOwner owner;
  owner.SetDocWidth(1000000);
  owner.SetDocHeight(1000000);
  auto* grid = TFlexControl::Create<TFlexGrid>(&owner);
  grid->SetHSize(10000);
  grid->SetVSize(10000);
  // Dots every 10 pixels at 100 %, in the grid colour.
  TPixelImage dots = PaintGrid(owner, *grid, 100);
  EXPECT_EQ(dots.Pixel(10, 20), 0xFF808080u);
  EXPECT_EQ(dots.Pixel(11, 20), 0xFFFFFFFFu);
  EXPECT_EQ(Marked(dots, 20), 6) << "x = 0, 10, ..., 50";
  EXPECT_EQ(Marked(dots, 21), 0);
  // At 50 % the step is 5 pixels; with a 1000-unit grid at 100 % the 1-pixel step doubles to 4.
  EXPECT_EQ(Marked(PaintGrid(owner, *grid, 50), 0), 12);
  grid->SetHSize(1000);
  grid->SetVSize(1000);
  EXPECT_EQ(Marked(PaintGrid(owner, *grid, 100), 0), 15);
  // Lines: full columns and rows, the frame's last pixel left alone.
  grid->SetHSize(10000);
  grid->SetVSize(10000);
  grid->SetStyle(gsLines);
  TPixelImage lines = PaintGrid(owner, *grid, 100);
  EXPECT_EQ(Marked(lines, 5), 6);
  EXPECT_EQ(Marked(lines, 10), 60);
  // No colour hides the main grid, not the pixel grid (one line per document pixel at 1000 %).
  grid->SetColor(clNone);
  EXPECT_EQ(Marked(PaintGrid(owner, *grid, 1000), 5), 0);
  grid->SetShowPixGrid(true);
  TPixelImage pix = PaintGrid(owner, *grid, 1000);
  EXPECT_EQ(Marked(pix, 5), 6);
  EXPECT_EQ(pix.Pixel(10, 5), 0xFFC0C0C0u);
  grid->Free();
}

#include "canvas/panel/FlexPanel.h"
#include "canvas/panel/PanelPaintSupport.h"

TEST(FlexGrid, PanelShowsItsGridOnScreenButNotInAnExport) {
  TFlexPanel panel;
  EXPECT_EQ(panel.GridHorizSize(), 10000);
  EXPECT_EQ(panel.GridVertSize(), 10000);
  EXPECT_EQ(panel.SnapStyle(), (TFlexSnaps{snLeft, snTop}));
  EXPECT_FALSE(panel.ShowGrid());
  panel.SetShowGrid(true);
  panel.SetGridColor(0x0000FF);
  auto paint = [&panel](bool forExport) { return PaintPanelInto(panel, 40, 40, {0, 0}, 100, forExport); };
  EXPECT_EQ(paint(false).Pixel(20, 10), 0xFFFF0000u);
  EXPECT_NE(paint(true).Pixel(20, 10), 0xFFFF0000u);
  // Another panel's grid is refused; a grid of this panel replaces the old one.
  TFlexPanel other;
  auto* foreign = TFlexControl::Create<TFlexGrid>(&other);
  panel.SetGridControl(foreign);
  EXPECT_NE(panel.GridControl(), foreign);
  foreign->Free();
  auto* mine = TFlexControl::Create<TFlexGrid>(&panel);
  panel.SetGridControl(mine);
  EXPECT_EQ(panel.GridControl(), mine);
}
