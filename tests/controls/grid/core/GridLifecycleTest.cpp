// The grid's life cycle beyond construction (window creation, after-load step, copying from
// another grid) and the cell property accessors and queries.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/windows/Timers.h"

#include <gtest/gtest.h>

TEST(GridLifecycle, WindowCreationStartsTheTimerAndReadsTheWheel) {
  TCustomControl parent;
  parent.SetBounds(0, 0, 500, 400);
  // The override puts a counter in the place of the grid's own tick work, which shows that the
  // timer reaches the virtual method.
  struct TickingGrid : TAdvStringGrid {
    int ticks = 0;
    void GridTimerTick() override { ++ticks; }
  } grid;
  // Without a parent the grid has no window yet, and its timer has to stand still.
  EXPECT_FALSE(grid.GridTimer().Running());
  grid.SetParent(&parent);
  EXPECT_TRUE(grid.GridTimer().Running());
  EXPECT_EQ(grid.GridTimer().Interval(), 500u);
  // Only a positive number is asked for, because the number of wheel lines can differ between
  // machines.
  EXPECT_GT(grid.WheelLines(), 0);
  // Fires the timers at once, so the test doesn't have to wait out the interval of 500 ms.
  FireTimersForTesting();
  EXPECT_EQ(grid.ticks, 1);
  // Taken off its parent while both still exist, so neither is destroyed with the other attached.
  grid.SetParent(static_cast<TCustomControl*>(nullptr));
}

TEST(GridLifecycle, FocusWindowAndArrowsAreMadeHidden) {
  TAdvStringGrid g;
  ASSERT_NE(g.FocusWindow(), nullptr);
  EXPECT_FALSE(g.FocusWindow()->Visible());
  // Each arrow has to report the index it was fetched with, so two arrows in swapped places would
  // fail here.
  for (int dir = 0; dir < 4; ++dir) {
    ASSERT_NE(g.ArrowWindow(dir), nullptr);
    EXPECT_EQ(g.ArrowWindow(dir)->Dir(), dir);
    EXPECT_FALSE(g.ArrowWindow(dir)->Visible());
  }
}

TEST(GridLifecycle, AssignCopiesFromGridsOnly) {
  // The values set here differ from those of a new grid (5 columns, 10 rows, 1 fixed row), so the
  // checks on the target can't pass without a copy.
  TAdvStringGrid source;
  source.SetColCount(7);
  source.SetRowCount(12);
  source.SetFixedRows(2);
  source.SetColWidths(3, 111);
  source.SetRowHeights(4, 44);
  source.Bands.SetActive(true);
  source.AutoNumAlign = true;
  source.FixedRowAlways = true;
  // The last cell of the 7 x 12 grid, which exists only once the counts are set. It lies outside
  // the target's first 5 x 10 cells, so the copy has to cover the new size.
  source.SetCells(6, 11, u"最後");
  source.SetCells(1, 1, u"一");

  TAdvStringGrid target;
  target.SetCells(1, 1, u"old");
  TCustomControl other;
  // A source of another class is ignored without an error.
  target.Assign(&other);  // not a grid: nothing changes
  EXPECT_EQ(target.ColCount(), 5);
  EXPECT_EQ(target.Cells(1, 1), u"old");

  target.Assign(&source);
  EXPECT_EQ(target.ColCount(), 7);
  EXPECT_EQ(target.RowCount(), 12);
  EXPECT_EQ(target.FixedRows(), 2);
  EXPECT_EQ(target.ColWidths(3), 111);
  EXPECT_EQ(target.RowHeights(4), 44);
  EXPECT_TRUE(target.Bands.Active());
  EXPECT_TRUE(target.AutoNumAlign);
  EXPECT_TRUE(target.FixedRowAlways);
  EXPECT_EQ(target.Cells(6, 11), u"最後");
  EXPECT_EQ(target.Cells(1, 1), u"一");
}

TEST(GridLifecycle, LoadedMovesAlwaysShowEditorToNavigation) {
  TAdvStringGrid g;
  g.SetOptions(g.Options() | goAlwaysShowEditor);
  g.SetFixedRows(2);
  // Called directly, as no stream is read here. The option and the fixed rows have to be set
  // before it because it picks up both.
  g.Loaded();
  EXPECT_FALSE(g.Options() & goAlwaysShowEditor);
  EXPECT_TRUE(g.Navigation.AlwaysEdit);
  // The fixed rows read from the stream are the ones FixedRowAlways restores.
  g.FixedRowAlways = true;
  // Two rows with two fixed ones leave only the header. Growing to 10 rows then has to bring back
  // 2 fixed rows, not the 1 of a new grid.
  g.SetRowCount(2);
  g.SetRowCount(10);
  EXPECT_EQ(g.FixedRows(), 2);
}

TEST(GridLifecycle, HiddenSelectionComesBackWhenRowsReturn) {
  TAdvStringGrid g;
  g.FixedRowAlways = true;
  g.SetRowCount(1);
  // Saved inside the header-only grid: its column comes back.
  g.SetSelection(TGridRect{3, 0, 3, 0});
  g.HideSelectionRect();
  EXPECT_TRUE(g.SelectionHidden());
  // The one row left has index 0, so a selection at row 1 covers no existing cell.
  EXPECT_EQ(g.Selection().Top, 1);  // moved outside the grid
  // Nothing asks for the selection explicitly; the growing row count alone brings it back.
  g.SetRowCount(10);
  EXPECT_FALSE(g.SelectionHidden());
  EXPECT_EQ(g.Selection().Left, 3);

  // Saved beyond the rows left: the first column after the fixed ones.
  g.SetSelection(TGridRect{2, 5, 2, 5});
  // Row 5 is saved while there are 10 rows and is gone after the cut to one row, so the saved
  // column 2 isn't used either. Column 1 is the first one after the single fixed column.
  g.HideSelectionRect();
  g.SetRowCount(1);
  g.SetRowCount(10);
  EXPECT_FALSE(g.SelectionHidden());
  EXPECT_EQ(g.Selection().Left, 1);
  EXPECT_LT(g.Selection().Top, 10);
}

TEST(GridLifecycle, IntegralHeightAppliesWhenSwitchedOn) {
  TAdvStringGrid g;
  g.SetDefaultRowHeight(20);
  // Two columns fit into the width, so no scroll bar height is added to the whole rows.
  g.SetColCount(2);
  g.SetBounds(0, 0, 400, 95);
  EXPECT_EQ(g.Height(), 95);
  // The setter rounds the present height at once, 95 to 80, without another SetBounds.
  g.SetIntegralHeight(true);
  EXPECT_EQ(g.Height(), 80);
}

TEST(GridQueries, ColoursReadWithoutCreatingProperties) {
  TAdvStringGrid g;
  EXPECT_EQ(g.Colors(2, 2), clNone);
  EXPECT_EQ(g.ColorsTo(2, 2), clNone);
  EXPECT_EQ(g.FontColors(2, 2), clNone);
  EXPECT_FALSE(g.ReadOnly(2, 2));
  EXPECT_EQ(g.CellControls(2, 2), nullptr);
  // Has to stand between the reads and the first setter: a getter that created the cell's
  // properties would show up here.
  EXPECT_FALSE(g.HasCellProperties(2, 2));
  g.SetColors(2, 2, clRed);
  g.SetColorsTo(2, 2, clBlue);
  g.SetFontColors(2, 2, clLime);
  g.SetReadOnly(2, 2, true);
  EXPECT_EQ(g.Colors(2, 2), clRed);
  EXPECT_EQ(g.ColorsTo(2, 2), clBlue);
  EXPECT_EQ(g.FontColors(2, 2), clLime);
  EXPECT_TRUE(g.ReadOnly(2, 2));
}

TEST(GridQueries, RowColourNoneKeepsGraphicsAndFreesPlainCells) {
  TAdvStringGrid g;
  g.SetRowColor(3, 0x00FFFF);
  for (int c = 1; c < g.ColCount(); ++c) EXPECT_EQ(g.Colors(c, 3), 0x00FFFF);
  EXPECT_EQ(g.Colors(0, 3), clNone);  // fixed column left alone
  // The pointer is kept to check that the cell still holds the same object, not merely an equal
  // one.
  auto* check = new TCellGraphic;
  check->CellType = ctCheckBox;
  g.SetGraphicObjects(2, 3, check);
  g.SetRowFontColor(3, clRed);
  g.SetRowFontColor(3, clNone);
  EXPECT_EQ(g.GraphicObjects(2, 3), check);
  // Both row colours are cleared before the checks, since a cell's properties can go only when
  // nothing is left in them. Cell (2,3) keeps its graphic and so its properties; cell (1,3) has
  // neither colour nor graphic and loses them.
  g.SetRowColor(3, clNone);
  g.SetRowColorTo(3, clNone);
  EXPECT_EQ(g.GraphicObjects(2, 3), check);
  EXPECT_EQ(g.Colors(2, 3), clNone);
  EXPECT_FALSE(g.HasCellProperties(1, 3));
}

TEST(GridQueries, HoverFixedCellsAndAllCells) {
  TAdvStringGrid g;
  const struct {
    THoverFixedCells mode;
    bool fixedColBelow, fixedRow, normal;
  } cases[] = {{hfNone, false, false, false},
               {hfAll, true, true, false},
               {hfFixedRows, false, true, false},
               {hfFixedColumns, true, false, false}};
  for (const auto& c : cases) {
    g.HoverFixedCells = c.mode;
    // The three cells are a fixed column below the header, the header row and a normal cell, which
    // no mode turns into a hover cell.
    EXPECT_EQ(g.IsHoverFixedCell(0, 3), c.fixedColBelow) << c.mode;
    EXPECT_EQ(g.IsHoverFixedCell(2, 0), c.fixedRow) << c.mode;
    EXPECT_EQ(g.IsHoverFixedCell(2, 3), c.normal) << c.mode;
  }
  g.SetCells(1, 2, u"<b>太字</b>ではない");
  EXPECT_EQ(g.AllCells(1, 2), u"<b>太字</b>ではない");
  // An index outside the grid reads as an empty text instead of raising an error.
  EXPECT_EQ(g.AllCells(-1, 0), u"");
  EXPECT_EQ(g.StrippedCells(1, 2), u"太字ではない");
}

TEST(GridQueries, CursorIsRememberedAsTheNormalCursor) {
  TAdvStringGrid g;
  g.SetCursor(crHandPoint);
  EXPECT_EQ(g.Cursor(), crHandPoint);
  EXPECT_EQ(g.NormalCursor(), crHandPoint);
}

TEST(GridLifecycle, FilterTypeIconsAndMenu) {
  struct ChoosingGrid : TAdvStringGrid {
    // Stays -1 until a click arrives, as 0 is already the tag of the first item.
    int chosen = -1;
    void FilterTypeMenuClick(TMenuItem* Item) override { chosen = Item->Tag; }
  } g;
  ASSERT_EQ(g.FilterImages().Count(), 7);
  EXPECT_EQ(g.FilterImages().Width(), 16);
  ASSERT_EQ(g.FilterTypeMenu().Count(), 7);
  const char16_t* names[] = {u"Starts with", u"Ends with", u"Contains", u"Not contains",
                             u"Equal",       u"Not equal", u"Clear"};
  for (int i = 0; i < 7; ++i) {
    TMenuItem& item = g.FilterTypeMenu().Items(i);
    EXPECT_EQ(item.Caption, names[i]);
    // Caption, image and tag of an item share one index, so a new entry has to go into the same
    // place in each.
    EXPECT_EQ(item.ImageIndex, i);
    EXPECT_EQ(item.Tag, i);
  }
  g.FilterTypeMenu().Items(4).Click();
  EXPECT_EQ(g.chosen, 4);
}

TEST(GridLifecycle, EditMaskPassesTheEvent) {
  struct MaskGrid : TAdvStringGrid {
    // Calls GetEditMask from inside a derived class, so the test can reach it even where it isn't
    // public.
    String Mask(int c, int r) { return GetEditMask(c, r); }
  } g;
  g.EditMask = u"999";
  EXPECT_EQ(g.Mask(1, 1), u"999");
  g.OnGetEditMask = [](TStringGrid*, int ACol, int, String& Value) {
    if (ACol == 2) Value = u"AAA";
  };
  // The handler leaves Value alone for column 1, so the grid's own mask, filled in beforehand,
  // stands.
  EXPECT_EQ(g.Mask(1, 1), u"999");
  EXPECT_EQ(g.Mask(2, 1), u"AAA");
}
