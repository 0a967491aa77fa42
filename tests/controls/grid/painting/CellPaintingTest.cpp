// The grid's own cell painting: lines inside the cells, fixed cells, the hidden last row, hover
// and active rows, and merged blocks painted once per pass.
#include "controls/grid/cells/BaseGrid.h"

#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Counts the content draws per cell; no text, so the pixels are the backgrounds and lines.
struct CountingGrid : TBaseGrid {
  std::map<std::pair<int, int>, int> drawn;
  bool nodes = false;
  void DrawCellContent(TCanvas&, int c, int r, const TRect&, TGridDrawState) override { ++drawn[{c, r}]; }
  bool HasNodes() override { return nodes; }
};

struct PaintFixture {
  CountingGrid grid;
  PaintFixture() {
    grid.SetBounds(0, 0, 400, 300);
    grid.SetColCount(5);
    grid.SetRowCount(10);
  }
  TPixelImage Paint() {
    grid.drawn.clear();
    return grid.PaintToImage();
  }
};

}  // namespace

TEST(CellPainting, LinesAreTheLastPixelsOfEachCell) {
  PaintFixture f;
  TPixelImage img = f.Paint();
  // Cells are 64 x 24 without gaps.
  EXPECT_EQ(img.Pixel(10, 10), ColorToArgb(clBtnFace));
  EXPECT_EQ(img.Pixel(63, 10), ColorToArgb(0x808080));   // fixed cell's right line
  EXPECT_EQ(img.Pixel(10, 23), ColorToArgb(0x808080));   // fixed cell's bottom line
  EXPECT_EQ(img.Pixel(140, 60), ColorToArgb(clWindow));
  EXPECT_EQ(img.Pixel(191, 60), ColorToArgb(0xC0C0C0));  // column 2's right line
  EXPECT_EQ(img.Pixel(140, 71), ColorToArgb(0xC0C0C0));  // row 2's bottom line
  EXPECT_EQ(img.Pixel(192, 60), ColorToArgb(clWindow));
  EXPECT_EQ(img.Pixel(100, 30), ColorToArgb(clHighlight));  // the current cell is selected
  EXPECT_EQ(f.grid.drawn.size(), 50u);
}

TEST(CellPainting, NodesLeaveColumnZeroWithoutBottomLines) {
  PaintFixture f;
  f.grid.nodes = true;
  TPixelImage img = f.Paint();
  EXPECT_EQ(img.Pixel(10, 71), ColorToArgb(clBtnFace));
  EXPECT_EQ(img.Pixel(140, 71), ColorToArgb(0xC0C0C0));
}

TEST(CellPainting, HiddenLastRowPaintsEmptyInTheGridColour) {
  PaintFixture f;
  f.grid.HideLastRow = true;
  TPixelImage img = f.Paint();
  EXPECT_EQ(img.Pixel(10, 9 * 24 + 5), ColorToArgb(clWindow));  // even the fixed column
  EXPECT_EQ(img.Pixel(191, 9 * 24 + 5), ColorToArgb(clWindow));
  EXPECT_EQ(f.grid.drawn.count({2, 9}), 0u);
}

TEST(CellPainting, HoverAndActiveRows) {
  PaintFixture f;
  f.grid.HoverRow = true;
  f.grid.HoverRowIndex = 4;
  f.grid.HoverRowColor = 0x00FF00;
  f.grid.SetActiveRowShow(true);
  f.grid.SetActiveRowColor(0x0000FF);
  TPixelImage img = f.Paint();
  EXPECT_EQ(img.Pixel(140, 4 * 24 + 5), ColorToArgb(0x00FF00));
  EXPECT_EQ(img.Pixel(10, 4 * 24 + 5), ColorToArgb(clBtnFace));  // fixed cells keep theirs (hcFixed off)
  EXPECT_EQ(img.Pixel(140, 24 + 5), ColorToArgb(0x0000FF));      // the current row beside the current cell
  EXPECT_EQ(img.Pixel(100, 24 + 5), ColorToArgb(clHighlight));   // the current cell itself
}

TEST(CellPainting, MergedBlockPaintsAtMostTwicePerPass) {
  PaintFixture f;
  f.grid.MergeCells(1, 1, 3, 2);
  TPixelImage img = f.Paint();
  EXPECT_EQ((f.grid.drawn[{1, 1}]), 2);  // its own request and the first covered cell's
  EXPECT_EQ(f.grid.drawn.count({2, 1}), 0u);
  EXPECT_EQ(f.grid.drawn.count({3, 2}), 0u);
  // No line runs between the block's cells.
  EXPECT_NE(img.Pixel(127, 40), ColorToArgb(0xC0C0C0));
  EXPECT_NE(img.Pixel(127, 47), ColorToArgb(0xC0C0C0));
  EXPECT_EQ(img.Pixel(255, 40), ColorToArgb(0xC0C0C0));
  f.Paint();
  EXPECT_EQ((f.grid.drawn[{1, 1}]), 2);  // the next pass again
}

// The paint path asks the appearance hook for each cell as displayed, selection allowed, not
// printing, and fills the cell with the brush it resolves.
TEST(CellPainting, TheAppearanceHookColoursTheBackground) {
  struct LookGrid : CountingGrid {
    int calls = 0;
    bool flagsAsPainted = true;
    void GetCellAppearance(int c, int r, TFont&, TBrush& Brush, TColor&, TColor&, TColor&,
                           TAlignment&, TVAlignment&, bool&, TCellGradientDirection&,
                           bool ColIsDisplay, bool AllowSelection, bool Printing,
                           TGridDrawState&) override {
      ++calls;
      flagsAsPainted = flagsAsPainted && ColIsDisplay && AllowSelection && !Printing;
      if (c == 3 && r == 4) Brush.SetColor(0x0000FF);
    }
  } grid;
  grid.SetBounds(0, 0, 400, 300);
  grid.SetColCount(5);
  grid.SetRowCount(10);
  TPixelImage img = grid.PaintToImage();
  EXPECT_EQ(img.Pixel(3 * 64 + 10, 4 * 24 + 10), ColorToArgb(0x0000FF));
  EXPECT_EQ(img.Pixel(2 * 64 + 10, 4 * 24 + 10), ColorToArgb(clWindow));
  EXPECT_GE(grid.calls, 50);
  EXPECT_TRUE(grid.flagsAsPainted);
}
