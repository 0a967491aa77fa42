// The flat, Encarta and metro scroll bars, scroll hints and bringing a cell into view with a
// placement.
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// 101 rows of 20 pixels, one fixed row, 20 rows in view.
struct TallGrid {
  // Members are destroyed in reverse order, so the grid goes first, while the form it may have as
  // parent still exists.
  TForm form;
  TAdvStringGrid grid;
  TallGrid() {
    grid.SetScrollBars(ssNone);
    grid.SetDefaultRowHeight(20);
    grid.SetRowCount(101);
    // 21 rows of 20 pixels: the fixed row and 20 scrolling ones. The rows counted in the tests
    // below rest on this height.
    grid.SetBounds(0, 0, 300, 21 * 20);
  }
};

}  // namespace

TEST(GridScrolling, HintTextAndPositions) {
  TallGrid f;
  ASSERT_EQ(f.grid.VisibleRowCount(), 20);
  String text;
  EXPECT_FALSE(f.grid.ScrollHintText(true, 64, text));
  f.grid.ScrollHints = shVertical;
  // The top row can run from 1 to 81, as 20 of the 100 scrolling rows are in view. Positions run
  // up to 127: 64 gives 1 + 64 * 80 / 127, cut to 41, and 127 gives 81.
  ASSERT_TRUE(f.grid.ScrollHintText(true, 64, text));
  EXPECT_EQ(text, u"Row : 41");
  EXPECT_FALSE(f.grid.ScrollHintText(false, 64, text));
  // The handler may replace the prepared text, since Hint is passed by reference.
  f.grid.OnScrollHint = [](TAdvStringGrid*, int ARow, String& Hint) { Hint = u"行 " + IntToStr(ARow); };
  ASSERT_TRUE(f.grid.ScrollHintText(true, 127, text));
  EXPECT_EQ(text, u"行 81");
}

TEST(GridScrolling, CellIntoViewByPlacement) {
  struct Case {
    // Placement 0 puts the row in the middle (50 - 10 = 40), 1 at the bottom (rows 31 to 50 in
    // view) and 2 at the top.
    int placement, top;
  };
  for (Case c : {Case{0, 40}, Case{1, 31}, Case{2, 50}}) {
    SCOPED_TRACE(c.placement);
    // A new grid for each case, so that the top row left by one placement cannot influence the
    // next.
    TallGrid f;
    f.grid.ScrollCellIntoView(1, 50, c.placement);
    EXPECT_EQ(f.grid.TopRow(), c.top);
    EXPECT_EQ(f.grid.Row(), 50);
  }
  TallGrid f;
  f.grid.ScrollCellIntoView(1, 500, 0);  // beyond the rows: nothing
  EXPECT_EQ(f.grid.TopRow(), 1);
}

TEST(GridScrolling, MetroBarsFollowTheScrollType) {
  TallGrid f;
  f.grid.SetScrollType(ssMetro);
  EXPECT_EQ(f.grid.MetroBar(true), nullptr);  // no window yet
  f.form.SetBounds(0, 0, 400, 500);
  // The bars appear once the grid has a parent; setting the scroll type before that only recorded
  // the choice. The grid's own scroll bars stay off meanwhile.
  f.grid.SetParent(&f.form);
  TScrollControl* bar = f.grid.MetroBar(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(f.grid.ScrollBars(), ssNone);
  EXPECT_EQ(bar->Width(), 6);
  int start = 0, length = 0;
  ASSERT_TRUE(bar->ThumbExtent(start, length));
  EXPECT_EQ(start, 20);  // below the fixed row
  EXPECT_GE(length, 20);
  // At the end the thumb never runs below the bar.
  f.grid.SetTopRow(82);
  // From top row 82 only 19 rows are left, 82 to 100, so a thumb sized for a full page could stick
  // out at the bottom.
  ASSERT_TRUE(bar->ThumbExtent(start, length));
  EXPECT_LE(start + length, bar->Height());
  // With many rows the thumb keeps its 20 pixels.
  f.grid.SetRowCount(5000);
  // In proportion, 20 rows out of 5000 would make a thumb of less than 2 pixels on this bar.
  ASSERT_TRUE(bar->ThumbExtent(start, length));
  EXPECT_EQ(length, 20);
  // Any style but tsCustom ends the metro bars.
  f.grid.SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(f.grid.MetroBar(true), nullptr);
  // Leaving the metro type turns on both ordinary bars, although TallGrid had set ssNone.
  EXPECT_EQ(f.grid.ScrollBars(), ssBoth);
}

TEST(GridScrolling, ThumbTrackingShowsTheHintAndScrollsWithScrollSynch) {
  TallGrid f;
  f.form.SetBounds(0, 0, 400, 500);
  f.grid.SetScrollBars(ssBoth);
  f.grid.SetParent(&f.form);
  TScrollBar& bar = f.grid.VertScrollBar();
  bar.Scroll(scTrack, 40);
  EXPECT_EQ(f.grid.ScrollHintWindow(), nullptr);  // shNone
  EXPECT_EQ(f.grid.TopRow(), 1);                  // no thumb tracking
  f.grid.ScrollHints = shBoth;
  f.grid.ScrollSynch = true;
  // Position 40 leads to row 41, in the hint as well as in the grid. This is a count of rows from
  // the first scrolling one, not the scale up to 127 that ScrollHintText takes.
  bar.Scroll(scTrack, 40);
  ASSERT_NE(f.grid.ScrollHintWindow(), nullptr);
  EXPECT_TRUE(f.grid.ScrollHintWindow()->Showing());
  EXPECT_EQ(f.grid.ScrollHintWindow()->Text(), u"Row : 41");
  EXPECT_EQ(f.grid.TopRow(), 41);
  bar.Scroll(scEndScroll);
  // The end of scrolling hides the window but does not remove it, so it can still be asked here.
  EXPECT_FALSE(f.grid.ScrollHintWindow()->Showing());
}

TEST(GridScrolling, FlatAndEncartaBarsAreTheGridsOwnDrawing) {
  struct Case {
    const char* name;
    TScrollType type;
    int thickness;
    // Expected at three places: the track below the thumb has the scroll colour, and the thumb's
    // first line has the shadow colour, without and then with the mouse over it.
    bool trackColoured, thumbFramed, hotThumbFramed;
  } cases[] = {
      {"normal", ssNormal, 17, false, false, false},
      {"flat: framed, raised under the mouse", ssFlat, 12, true, true, false},
      {"encarta: framed under the mouse only", ssEncarta, 12, true, false, true},
  };
  const std::uint32_t shadow = ColorToArgb(clBtnShadow), ink = ColorToArgb(clBtnText);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TallGrid f;
    f.grid.SetScrollBars(ssBoth);
    f.grid.SetColor(clWhite);
    f.form.SetBounds(0, 0, 400, 500);
    f.grid.SetParent(&f.form);
    f.grid.SetScrollWidth(12);
    // Red appears nowhere else in the settings, so a red pixel in the track must come from the
    // scroll colour. The normal type has to ignore both this and the width of 12.
    f.grid.SetScrollColor(clRed);
    f.grid.SetScrollType(c.type);
    TScrollBar& bar = f.grid.VertScrollBar();
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Width(), c.thickness);
    // The client area gives up exactly the bar's thickness: 300 - 12 = 288, or 283 for the normal
    // type.
    EXPECT_EQ(f.grid.ClientRect().Right, 300 - c.thickness);
    const TScrollBar::TLayout l = bar.Layout();
    ASSERT_GT(l.thumbLength, 8);
    const int mid = bar.Width() / 2;
    // Turns a place on the bar, across and along, into image coordinates. The image covers the
    // whole grid, hence the bar's own offset.
    auto at = [&](const TPixelImage& img, int across, int along) {
      return img.Pixel(bar.Left() + across, bar.Top() + along);
    };
    TPixelImage img = f.grid.PaintToImage();
    // Four pixels past the thumb's end lies bare track.
    EXPECT_EQ(at(img, mid, l.thumbStart + l.thumbLength + 4) == ColorToArgb(clRed), c.trackColoured);
    EXPECT_EQ(at(img, mid, l.thumbStart) == shadow, c.thumbFramed);
    // Each arrow button shows its arrow.
    int arrowInk = 0;
    // Counts text-coloured pixels in the bar's first l.arrow rows, the area of its upper button.
    for (int y = 0; y < l.arrow; ++y)
      for (int x = 0; x < bar.Width(); ++x) arrowInk += at(img, x, y) == ink;
    EXPECT_GE(arrowInk, 4);
    // The mouse state shows only in a new picture, so the grid is painted again after the move. A
    // flat thumb loses its dark frame here, an Encarta thumb gains one.
    SimulateMouseMove(bar, mid, l.thumbStart + l.thumbLength / 2);
    img = f.grid.PaintToImage();
    EXPECT_EQ(at(img, mid, l.thumbStart) == shadow, c.hotThumbFramed);
    SimulateMouseLeave(bar);
  }
  // Back to the normal type, the bars take the system's thickness again.
  TallGrid f;
  f.grid.SetScrollBars(ssBoth);
  f.grid.SetScrollWidth(9);
  f.grid.SetScrollType(ssFlat);
  EXPECT_EQ(f.grid.VertScrollBar().Width(), 9);
  f.grid.SetScrollType(ssNormal);
  EXPECT_EQ(f.grid.VertScrollBar().Width(), 17);
  EXPECT_EQ(f.grid.ClientRect().Right, 300 - 17);
}
