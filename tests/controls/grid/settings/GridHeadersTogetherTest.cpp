// The grid's headers in one translation unit with the panel's, the label's, the track bar's and
// the canvas's, as the application's files hold them: the short names they share keep the names
// each control gives them.
#include "canvas/props/FlexUtils.h"
#include "controls/foundation/HTMLabel.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/panels/PanelSettings.h"
#include "controls/panels/TrackBar.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

TEST(GridHeaders, TheColumnSizeStoreNamesItsLocationsAsThePanelDoes) {
  TAdvStringGrid grid;
  EXPECT_EQ(grid.ColumnSize.Location, clRegistry);
  grid.ColumnSize.Location = clIniFile;
  EXPECT_EQ(grid.ColumnSize.Location, clIniFile);
  // The panel's spelling of the INI file is the same place.
  const TPanelPositionLocation panel = clInifile;
  EXPECT_EQ(panel, grid.ColumnSize.Location);
}

TEST(GridHeaders, NamesTheyShareStayApartPerControl) {
  TAdvStringGrid grid;
  grid.BackGround.SetDisplay(TBackGround::bdGradientVert);
  EXPECT_EQ(grid.BackGround.Display(), TBackGround::bdGradientVert);
  // The canvas brush's tile display, the label's and the grid's vertical alignments, the track
  // bar's and the panel's gradient directions: each its control's own.
  static_assert(!std::is_same_v<TBackGroundDisplay, TBitmapDisplay>);
  static_assert(std::is_same_v<decltype(std::declval<THTMLabel&>().VAlignment()), THTMLabel::TVAlignment>);
  static_assert(!std::is_same_v<THTMLabel::TVAlignment, TVAlignment>);
  static_assert(std::is_same_v<decltype(std::declval<TCustomTrackBar&>().Direction()), TCustomTrackBar::TGradientDirection>);
  static_assert(!std::is_same_v<TCustomTrackBar::TGradientDirection, TGradientDirection>);
}
