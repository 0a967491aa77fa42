// The design-time quick configuration box belongs to a form designer: at run time the grid
// neither draws it nor answers clicks on its place.
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

TEST(DesignHelper, DrawsNothingAndTakesNoClicksAtRunTime) {
  TForm form;
  form.SetBounds(0, 0, 500, 300);
  form.Show();
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 480, 260);
  Application()->ProcessMessages();
  grid.ShowDesignHelper = false;
  const TPixelImage without = grid.PaintToImage();
  grid.ShowDesignHelper = true;
  const TPixelImage with = grid.PaintToImage();
  ASSERT_EQ(with.Width(), without.Width());
  int differing = 0;
  for (int y = 0; y < with.Height(); ++y)
    for (int x = 0; x < with.Width(); ++x) differing += with.Pixel(x, y) != without.Pixel(x, y);
  EXPECT_EQ(differing, 0);
  const TGridOptions options = grid.Options();
  SimulateClick(grid, TMouseButton::mbLeft, grid.Width() - 140, grid.Height() - 20);
  EXPECT_EQ(grid.Options(), options);  // no "Allow edit" to click
}
