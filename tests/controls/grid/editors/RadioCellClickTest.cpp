// A press on a radio cell chooses the item under it; points on an item's boundary or beyond the
// last item choose nothing.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/StringList.h"

#include <gtest/gtest.h>

namespace {
// Puts a radio graphic with three items into cell (1, 2) of a grid and checks which item a press
// chooses, once by calling ClickRadioCell with cell coordinates and once with simulated mouse
// clicks. The fixture's OnRadioClick handler appends each chosen index to clicks, so an empty
// vector means that the press chose nothing. Item edges are computed from text sizes measured on
// the grid's canvas, not written as fixed pixels.
struct RadioGrid {
  TCustomControl parent;
  TAdvStringGrid grid;
  std::vector<int> clicks;
  explicit RadioGrid(bool horizontal) {
    parent.SetBounds(0, 0, 600, 400);
    grid.SetParent(&parent);
    grid.SetBounds(0, 0, 500, 300);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetColWidths(1, 200);
    grid.SetRowHeights(2, 80);
    auto* g = new TCellGraphic;
    g->CellType = ctRadio;
    g->CellBoolean = horizontal;
    g->CellIndex = -1;
    auto* items = new TStringList;
    for (const char16_t* s : {u"赤", u"青い", u"緑"}) items->Add(s);
    g->SetObject(items);
    g->CellCreated = true;  // the graphic frees its items
    grid.SetGraphicObjects(1, 2, g);
    grid.OnRadioClick = [this](TAdvStringGrid*, int, int, int index) { clicks.push_back(index); };
  }
  // Detaches the grid while both members are still alive; the cast gives the null pointer the
  // parameter type wanted.
  ~RadioGrid() { grid.SetParent(static_cast<TCustomControl*>(nullptr)); }
  int Width(const char16_t* s) {
    // TextWidth measures with the canvas's current font, so the grid's font goes in first.
    grid.Canvas().Font().Assign(grid.Font());
    return grid.Canvas().TextWidth(s);
  }
};
}  // namespace

TEST(RadioCellClick, TheItemUnderThePointIsChosenStrictlyInsideIt) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    RadioGrid f(horizontal);
    // The default look is themed: 16 pixels between items.
    const int first = horizontal ? f.Width(u"赤") + 16 : std::max(16, f.grid.Canvas().TextHeight(u"gh"));
    // Stacked items share one height, so the second edge is twice the first: 16 and 32 at the
    // minimum height.
    const int second = first + (horizontal ? f.Width(u"青い") + 16 : first);
    struct Case {
      int at, chosen;
    } cases[] = {{0, -1}, {1, 0}, {first, -1}, {first + 1, 1}, {second - 1, 1}, {second, -1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.at);
      f.clicks.clear();
      f.grid.ClickRadioCell(1, 2, horizontal ? c.at : 5, horizontal ? 5 : c.at);
      EXPECT_EQ(f.clicks, c.chosen < 0 ? std::vector<int>{} : std::vector<int>{c.chosen});
    }
    // The last case chose nothing, so the choice made at second - 1 still stands.
    int index = -2;
    f.grid.GetRadioIndex(1, 2, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(f.grid.Cells(1, 2), u"青い");
    EXPECT_EQ(f.grid.Col(), 1);
    EXPECT_EQ(f.grid.Row(), 2);
  }
}

// The grid's press reaches the radio cell only while it may be edited, or with RadioAlwaysActive.
TEST(RadioCellClick, APressChoosesOnlyInAnEditableCellOrWhenAlwaysActive) {
  RadioGrid f(true);
  const TRect r = f.grid.CellRect(1, 2);
  SimulateClick(f.grid, TMouseButton::mbLeft, r.Left + 3, r.Top + 5);
  EXPECT_TRUE(f.clicks.empty());
  f.grid.ControlLook.RadioAlwaysActive = true;
  SimulateClick(f.grid, TMouseButton::mbLeft, r.Left + 3, r.Top + 5);
  EXPECT_EQ(f.clicks, std::vector<int>{0});
  f.grid.ControlLook.RadioAlwaysActive = false;
  f.grid.SetOptions(f.grid.Options() | goEditing);
  SimulateClick(f.grid, TMouseButton::mbLeft, r.Left + f.Width(u"赤") + 16 + 3, r.Top + 5);
  // The clicks vector was not cleared, so the earlier 0 precedes the new 1.
  EXPECT_EQ(f.clicks, (std::vector<int>{0, 1}));
}
