// Check-box, radio and control cells, and the grid's access to cell graphics with their sizes.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/cells/GridCellGraphic.h"
#include "platform/runtime/StringList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The change handler captures this, so a fixture has to stay where it was constructed; copying or
// moving it would leave the handler writing to the old object.
struct ControlGrid {
  TAdvStringGrid grid;
  std::vector<std::pair<TGridCoord, bool>> changes;
  ControlGrid() {
    grid.SetColCount(5);
    grid.SetRowCount(6);
    grid.OnCheckBoxChange = [this](TAdvStringGrid*, int c, int r, bool s) { changes.push_back({{c, r}, s}); };
  }
  // The kind is set after creation, and the grid keeps the graphic. The returned pointer is good
  // only until the cell's graphic is removed, cleared or replaced by another Put on the same cell.
  TCellGraphic* Put(int c, int r, TCellType kind) {
    TCellGraphic* g = grid.CreateCellGraphic(c, r);
    g->CellType = kind;
    return g;
  }
};

}  // namespace

// The state lives in the cell's text rather than in the graphic: "Y" reads as checked, and
// toggling rewrites it to "N" and back. The event carries the new state, hence false after the
// first toggle.
TEST(GridControlCells, DataCheckBoxReadsItsTextAndTogglesIt) {
  ControlGrid f;
  f.Put(1, 1, ctDataCheckBox);
  f.grid.SetCells(1, 1, u"Y");
  bool state = false;
  ASSERT_TRUE(f.grid.GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
  EXPECT_TRUE(f.grid.ToggleCheckBox(1, 1, false));
  EXPECT_EQ(f.grid.Cells(1, 1), u"N");
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_FALSE(f.changes[0].second);
  f.grid.ToggleCheckBox(1, 1, false);
  EXPECT_EQ(f.grid.Cells(1, 1), u"Y");
}

TEST(GridControlCells, TriStateCheckBoxCyclesOutsideANodeRow) {
  ControlGrid f;
  TCellGraphic* g = f.Put(2, 2, ctTriStateCheckBox);
  // Starting from unchecked, the cycle is grayed, checked, unchecked; the fourth entry proves that
  // it starts over. A node's box under AutoCheckGroup goes straight from unchecked to checked
  // instead.
  const TCheckBoxState expected[] = {cbGrayed, cbChecked, cbUnchecked, cbGrayed};
  for (TCheckBoxState s : expected) {
    f.grid.ToggleCheckBox(2, 2, false);
    EXPECT_EQ(g->CellCheckBoxState, s);
  }
}

TEST(GridControlCells, ToggleRespectsEditPermissionAndRecordsUndoTexts) {
  ControlGrid f;
  TAdvGridUndoRedo undo;
  f.grid.SetUndoRedo(&undo);
  TCellGraphic* g = f.Put(1, 2, ctCheckBox);
  f.grid.SetOptions(f.grid.Options() | goEditing);
  f.grid.SetReadOnly(1, 2, true);
  // Refused because the cell is read-only while editing is on. The refusal must leave both the
  // state and the undo list alone, which the count of 1 after the next, permitted toggle confirms.
  EXPECT_FALSE(f.grid.ToggleCheckBox(1, 2, true));
  EXPECT_FALSE(g->CellBoolean);
  f.grid.SetReadOnly(1, 2, false);
  EXPECT_TRUE(f.grid.ToggleCheckBox(1, 2, true));
  EXPECT_TRUE(g->CellBoolean);
  ASSERT_EQ(undo.Count(), 1);
  // Undo entries hold the box's state as the texts "N" and "Y", although a ctCheckBox keeps its
  // state in CellBoolean.
  EXPECT_EQ(undo.Items(0).OrigValue, u"N");
  EXPECT_EQ(undo.Items(0).Value, u"Y");
  f.grid.ToggleCheckBox(1, 2, true);
  EXPECT_EQ(undo.Items(1).OrigValue, u"Y");
  EXPECT_EQ(undo.Items(1).Value, u"N");
  // Detached before the scope ends: undo is declared after the fixture and so is destroyed first,
  // and the grid would otherwise be left with a dangling pointer.
  f.grid.SetUndoRedo(nullptr);
  // Check boxes that are always active toggle in a read-only cell too.
  f.grid.SetReadOnly(1, 2, true);
  f.grid.ControlLook.CheckAlwaysActive = true;
  EXPECT_TRUE(f.grid.ToggleCheckBox(1, 2, true));
  EXPECT_TRUE(g->CellBoolean);
}

// Setting a state succeeds only for check box kinds, and for a row check box only in column 0. Any
// other cell returns false.
TEST(GridControlCells, SetCheckBoxStatePerKind) {
  struct Case {
    const char* name;
    TCellType kind;
    int col;
    bool applies;
  } cases[] = {
      {"check box", ctCheckBox, 1, true},           {"data check box", ctDataCheckBox, 1, true},
      {"tri-state", ctTriStateCheckBox, 1, true},   {"row check box in column 0", ctRowCheckBox, 0, true},
      {"row check box elsewhere", ctRowCheckBox, 1, false}, {"button", ctButton, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlGrid f;
    f.grid.MouseActions.SetDisjunctRowSelect(true);
    f.Put(c.col, 3, c.kind);
    EXPECT_EQ(f.grid.SetCheckBoxState(c.col, 3, true), c.applies);
    if (!c.applies) continue;
    // Starts as the opposite of the expected state, so a read that leaves it unwritten is noticed.
    TCheckBoxState s = cbUnchecked;
    ASSERT_TRUE(f.grid.GetCheckBoxTriState(c.col, 3, s));
    EXPECT_EQ(s, cbChecked);
    // Setting the state from code raises no OnCheckBoxChange, unlike ToggleCheckBox.
    EXPECT_TRUE(f.changes.empty());
  }
}

// With Grouping.AutoCheckGroup a node row's box gives its state to every row of its span, also
// while the node is contracted, and toggling a row of the span makes the node's tri-state box
// grayed while the rows differ; rows outside the span are left alone.
TEST(GridControlCells, AutoCheckGroupChecksTheSpanAndGraysTheNodeWhileItsRowsDiffer) {
  ControlGrid f;
  TAdvStringGrid& g = f.grid;
  g.Grouping.AutoCheckGroup = true;
  // The span of 4 counts the node row itself, so the node at row 1 governs rows 2 to 4 and row 5
  // lies outside.
  g.AddNode(1, 4);
  TCellGraphic* node = f.Put(2, 1, ctTriStateCheckBox);
  for (int r = 2; r <= 5; ++r) f.Put(2, r, ctCheckBox);
  // Draws rows 2 to 5 as one character each, '#' for checked. It reads displayed rows, so it
  // describes the span only while the node is expanded.
  auto states = [&g] {
    std::string s;
    for (int r = 2; r <= 5; ++r) {
      bool on = false;
      g.GetCheckBoxState(2, r, on);
      s += on ? '#' : '.';
    }
    return s;
  };
  EXPECT_TRUE(g.ToggleCheckBox(2, 1, false));
  EXPECT_EQ(node->CellCheckBoxState, cbChecked);
  EXPECT_EQ(states(), "###.") << "the span's rows, not the row after it";
  // Unchecking row 3 leaves rows 2 and 4 checked, so the node turns grayed; checking it again
  // makes the rows agree and the node returns to checked.
  g.ToggleCheckBox(2, 3, false);
  EXPECT_EQ(states(), "#.#.");
  EXPECT_EQ(node->CellCheckBoxState, cbGrayed);
  g.ToggleCheckBox(2, 3, false);
  EXPECT_EQ(node->CellCheckBoxState, cbChecked);

  g.ContractNode(1);
  // Of 6 rows, the span's 3 are hidden and no longer counted.
  ASSERT_EQ(g.RowCount(), 3);
  // The node goes from checked to unchecked while its rows are hidden; expanding it afterwards is
  // what makes their states readable again.
  g.ToggleCheckBox(2, 1, false);
  EXPECT_EQ(node->CellCheckBoxState, cbUnchecked);
  g.ExpandNode(1);
  EXPECT_EQ(states(), "....") << "the hidden rows took the node's state";

  g.Grouping.AutoCheckGroup = false;
  g.ToggleCheckBox(2, 1, false);
  EXPECT_EQ(states(), "....") << "without AutoCheckGroup the node's box is its own";
}

TEST(GridControlCells, CycleCellRadioWrapsAndWritesTheItemText) {
  ControlGrid f;
  TCellGraphic* g = f.Put(1, 1, ctRadio);
  auto* items = new TStringList;
  items->Add(u"赤");
  items->Add(u"青");
  items->Add(u"緑");
  g->SetObject(items);
  // Makes the graphic the owner of the item list, so the test never deletes it.
  g->CellCreated = true;
  // Index 2 is the last of three items, so the next step has to wrap to 0.
  g->CellIndex = 2;
  EXPECT_TRUE(f.grid.CycleCellRadio(1, 1, false));
  EXPECT_EQ(g->CellIndex, 0);
  EXPECT_EQ(f.grid.Cells(1, 1), u"赤");
  int index = -1;
  EXPECT_TRUE(f.grid.GetRadioIndex(1, 1, index));
  EXPECT_EQ(index, 0);
  // Without an index the text says where the cycle stands.
  g->CellIndex = -1;
  // The text matches item 1, so one step leads to item 2 even though CellIndex is -1.
  f.grid.SetCells(1, 1, u"青");
  f.grid.CycleCellRadio(1, 1, false);
  EXPECT_EQ(f.grid.Cells(1, 1), u"緑");
  // A cell that may not be edited cycles only when radio cells are always active.
  f.grid.SetOptions(f.grid.Options() | goEditing);
  f.grid.SetReadOnly(1, 1, true);
  EXPECT_FALSE(f.grid.CycleCellRadio(1, 1, true));
  EXPECT_EQ(f.grid.Cells(1, 1), u"緑");
  f.grid.ControlLook.RadioAlwaysActive = true;
  EXPECT_TRUE(f.grid.CycleCellRadio(1, 1, true));
  // The refused call left the cycle at item 2, so this step wraps to item 0 again.
  EXPECT_EQ(f.grid.Cells(1, 1), u"赤");
}

TEST(GridControlCells, RadioButtonsClearTheirGroupUpToTheFirstOtherCell) {
  ControlGrid f;
  // Rows 1 to 4 form one group in column 1; the check box placed in row 5 ends it.
  for (int r = 1; r <= 4; ++r) f.Put(1, r, ctRadioButton)->CellAngle = 1;
  f.Put(1, 5, ctCheckBox);
  // One button is set beforehand, so the click on row 3 has something to clear.
  f.grid.GetCellGraphic(1, 1)->CellBoolean = true;
  EXPECT_TRUE(f.grid.ClickRadioButtonCell(1, 3, false));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.grid.GetCellGraphic(1, r)->CellBoolean, r == 3) << r;
  EXPECT_TRUE(f.grid.SelectColumnRadioButton(1, 4));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.grid.GetCellGraphic(1, r)->CellBoolean, r == 4) << r;
  // Column 2 holds no radio button, so nothing is selected.
  EXPECT_FALSE(f.grid.SelectColumnRadioButton(2, 4));
}

TEST(GridControlCells, ExpandAndButtonRectangles) {
  ControlGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetFixedRows(0);
  g.SetFixedCols(0);
  g.SetColWidths(0, 100);
  g.SetRowHeights(0, 20);
  // With no grid lines and no fixed cells, the first cell is exactly 0, 0 to 100, 20, which the
  // literal rectangle below relies on.
  g.SetGridLineWidth(0);
  f.Put(0, 0, ctExpand);
  // The box is 11 x 11 and sits 2 pixels in from the cell's top and right edges: 100 - 2 = 98 and
  // 98 - 11 = 87.
  EXPECT_EQ(g.GetExpandButtonRect(0, 0), (TRect{87, 2, 98, 13}));
  EXPECT_EQ(g.GetExpandButtonRect(1, 0), (TRect{0, 0, 0, 0}));
  TCellGraphic* b = f.Put(1, 1, ctButton);
  // Two values are packed into one number, x in the low 16 bits and y above them. CellValue holds
  // the offset 3, 4 and CellIndex the size 30 x 12, so the right edge is 3 + 30 = 33 and the
  // bottom 4 + 12 = 16.
  b->CellValue = 3 + 4 * 0x10000;
  b->CellIndex = 30 + 12 * 0x10000;
  const TRect r = g.CellRectEx(1, 1);
  EXPECT_EQ(g.GetCellButtonRect(1, 1), (TRect{r.Left + 3, r.Top + 4, r.Left + 33, r.Top + 16}));
  // Full alignment overrides both the packed x offset and the packed width.
  b->CellHAlign = haFull;
  EXPECT_EQ(g.GetCellButtonRect(1, 1).Left, r.Left);
  EXPECT_EQ(g.GetCellButtonRect(1, 1).Right, r.Right);
}

// The graphic sits in cell 1, 1 alone; the queries on the covered cell 2, 2 reach it through the
// merge. A negative column answers false instead of raising.
TEST(GridControlCells, KindTestsAnswerForTheBaseCellOfAMergedBlock) {
  ControlGrid f;
  f.Put(1, 1, ctCheckBox);
  f.grid.MergeCells(1, 1, 2, 2);
  EXPECT_TRUE(f.grid.IsControlCell(2, 2));
  EXPECT_TRUE(f.grid.IsCheckBoxCell(2, 2));
  EXPECT_FALSE(f.grid.IsButtonCell(2, 2));
  EXPECT_FALSE(f.grid.IsCheckBoxCell(-1, 1));
}

// An invalid column, a cell without an object and an object that is no TCellGraphic all read as
// ctEmpty.
TEST(GridCellGraphicAccess, TypeCreateAndRemove) {
  ControlGrid f;
  TAdvStringGrid& g = f.grid;
  EXPECT_EQ(g.GetCellType(-1, 0), ctEmpty);
  EXPECT_EQ(g.GetCellType(1, 1), ctEmpty);
  TObject other;
  g.SetGraphicObjects(2, 2, &other);
  EXPECT_EQ(g.GetCellType(2, 2), ctEmpty);
  // Takes the local object out of the cell again, since it is destroyed before the grid.
  g.SetGraphicObjects(2, 2, nullptr);
  f.Put(1, 1, ctShape);
  EXPECT_EQ(g.GetCellType(1, 1), ctShape);
  EXPECT_EQ(g.Cells(1, 1), u"");
  EXPECT_TRUE(g.RemoveCellGraphicOfType(1, 1, ctShape));
  // The first removal emptied the cell, so a second one reports that there was nothing to remove.
  EXPECT_FALSE(g.RemoveCellGraphic(1, 1));
  // A row check box is shared: removing it leaves it alive.
  TCellGraphic shared;
  shared.CellType = ctRowCheckBox;
  g.SetGraphicObjects(3, 3, &shared);
  EXPECT_TRUE(g.RemoveCellGraphic(3, 3));
  EXPECT_EQ(shared.CellType, ctRowCheckBox);
}

// The box in the header row sums up the data rows: with some of them selected it is unchecked with
// CellAngle 1, and once rows 1 to 5 are all selected it is checked with CellAngle 0.
TEST(GridCellGraphicAccess, HotmailRowSelectShowsRowCheckBoxesInColumnZero) {
  ControlGrid f;
  TAdvStringGrid& g = f.grid;
  g.MouseActions.SetHotmailRowSelect(true);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g.GetCellType(0, r), ctRowCheckBox) << r;
  g.SetRowSelect(2, true);
  EXPECT_FALSE(g.GetCellGraphic(0, 0)->CellBoolean);
  EXPECT_EQ(g.GetCellGraphic(0, 0)->CellAngle, 1);
  EXPECT_TRUE(g.GetCellGraphic(0, 2)->CellBoolean);
  for (int r = 1; r < 6; ++r) g.SetRowSelect(r, true);
  EXPECT_TRUE(g.GetCellGraphic(0, 0)->CellBoolean);
  EXPECT_EQ(g.GetCellGraphic(0, 0)->CellAngle, 0);
}

// A rating takes 18 pixels per unit of CellAngle, so 5 gives 90. A comment claims no room at all.
TEST(GridCellGraphicAccess, SizePerKind) {
  struct Case {
    const char* name;
    TCellType kind;
    int angle;
    TPoint size;
  } cases[] = {
      {"check box", ctCheckBox, 0, {15, 15}},     {"tri-state", ctTriStateCheckBox, 0, {15, 15}},
      {"radio button", ctRadioButton, 0, {10, 10}}, {"rating of 5", ctRating, 5, {90, 16}},
      {"progress pie", ctProgressPie, 0, {20, 20}}, {"comment", ctComment, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlGrid f;
    f.Put(1, 1, c.kind)->CellAngle = c.angle;
    EXPECT_EQ(f.grid.GetCellGraphicSize(1, 1), c.size);
  }
  ControlGrid f;
  f.Put(1, 1, ctShape);
  // A shape is a square derived from the default row height, 4 pixels smaller.
  EXPECT_EQ(f.grid.GetCellGraphicSize(1, 1), (TPoint{f.grid.DefaultRowHeight() - 4, f.grid.DefaultRowHeight() - 4}));
  // Full vertical alignment replaces the box's own height with that of the cell.
  f.Put(2, 1, ctCheckBox)->CellVAlign = vaFull;
  EXPECT_EQ(f.grid.GetCellGraphicSize(2, 1).Y, f.grid.CellRectEx(2, 1).Height());
}

namespace {

// A ctInterface object of a fixed extent (0 for none).
struct FixedExtent : IGridCellGraphic {
  // With 0 the size calculation for an area falls back to the cell's own extent in that direction.
  int x, y;
  FixedExtent(int X, int Y) : x(X), y(Y) {}
  void Draw(TCanvas&, const TRect&, TAdvStringGrid*, bool, int, int) override {}
  int ExtentX() override { return x; }
  int ExtentY() override { return y; }
  bool DrawBeforeText() override { return false; }
};

}  // namespace

TEST(GridCellGraphicAccess, SizeForAnAreaTakesTheGraphicsOwnSize) {
  ControlGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetColWidths(1, 77);
  g.SetRowHeights(1, 33);
  const int th = g.Canvas().TextHeight(u"gh");
  // Guards the radio case: in a cell each item takes 16 pixels, for an area one text height. If
  // the two were equal, the case could not tell the calculations apart.
  ASSERT_LT(th, 16);
  auto* bitmap = new TBitmap;
  bitmap->SetSize(9, 7);
  TStringList items;
  for (const char16_t* s : {u"赤", u"青", u"緑"}) items.Add(s);
  // No width but a height of 5: for an area that gives the column's 77 and the object's 5, while
  // in the cell both come from the cell, 77 x 33.
  FixedExtent extent(0, 5);
  struct Case {
    const char* name;
    TCellType kind;
    TPoint forArea, inCell;
  } cases[] = {
      // A bitmap beside text claims no room in the cell, but has its own size for an area.
      {"bitmap with text", ctBitmap, {9, 7}, {0, 0}},
      {"node", ctNode, {20, 20}, {0, 0}},
      {"progress", ctProgress, {77, 33}, {0, 0}},
      {"button", ctButton, {30, 12}, {30, 0}},
      {"rating", ctRating, {0, 0}, {36, 16}},
      {"vertical radio", ctRadio, {0, th * 3}, {0, 16 * 3}},
      {"interface, width from the cell", ctInterface, {77, 5}, {77, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCellGraphic* graphic = f.Put(1, 1, c.kind);
    // The text has to be there for the bitmap case, since a bitmap gives up its room in the cell
    // only beside text.
    g.SetCells(1, 1, u"文字");
    // CellAngle and CellIndex are set for every kind, but each reads only what it needs: the
    // rating takes 2 x 18 = 36 from the angle, the button 30 x 12 from the packed index.
    graphic->CellAngle = 2;
    graphic->CellIndex = 30 + 12 * 0x10000;
    if (c.kind == ctBitmap) graphic->SetObject(bitmap);
    if (c.kind == ctRadio) graphic->SetObject(&items);
    // The explicit type stores the pointer as the interface rather than as FixedExtent.
    if (c.kind == ctInterface) graphic->SetObject<IGridCellGraphic>(&extent);
    const TPoint area = g.CalcCellGraphicSizeFor(1, 1, 200, 100);
    const TPoint cell = g.GetCellGraphicSize(1, 1);
    // The radio's width depends on the font, so only its height is compared.
    EXPECT_EQ(area.X == c.forArea.X || c.kind == ctRadio, true) << area.X;
    EXPECT_EQ(area.Y, c.forArea.Y);
    if (c.kind != ctRadio) EXPECT_EQ(cell, c.inCell);
    else EXPECT_EQ(cell.Y, c.inCell.Y);
    // The grid does not own these objects (CellCreated is off).
    g.RemoveCellGraphic(1, 1);
  }
  delete bitmap;
}

TEST(GridCellGraphicAccess, CheckBoxGraphicsOfTheCellsOwnAreFreedWhenRemoved) {
  // The sanitizer's leak check is the assertion: a graphic made for the cell is the cell's, of
  // any kind, and goes when it is removed, replaced or cleared.
  for (TCellType kind : {ctVirtCheckBox, ctRowCheckBox}) {
    ControlGrid f;
    TAdvStringGrid& g = f.grid;
    f.Put(1, 1, kind);
    EXPECT_TRUE(g.RemoveCellGraphic(1, 1));
    EXPECT_EQ(g.GetCellGraphic(1, 1), nullptr);
    f.Put(2, 1, kind);
    f.Put(2, 1, ctCheckBox);  // replaces it
    EXPECT_EQ(g.GetCellType(2, 1), ctCheckBox);
    f.Put(3, 1, kind);
    g.ClearRect(3, 1, 3, 1);
    EXPECT_EQ(g.GetCellGraphic(3, 1), nullptr);
  }
  // One placed by its user in several cells stays the user's, also when the grid goes.
  TCellGraphic shared;
  shared.CellType = ctVirtCheckBox;
  {
    TAdvStringGrid g;
    g.SetGraphicObjects(1, 1, &shared);
    g.SetGraphicObjects(2, 1, &shared);
    // Clears one of the two cells that share the graphic; the other must still find it.
    g.ClearRect(1, 1, 1, 1);
    EXPECT_EQ(g.GetCellGraphic(2, 1), &shared);
  }
  EXPECT_EQ(shared.CellType, ctVirtCheckBox);
  // The grid's own row check box of HotmailRowSelect is never a cell's.
  ControlGrid f;
  f.grid.MouseActions.SetHotmailRowSelect(true);
  // The box is shown in the cell without being stored there, so there is nothing to remove and it
  // stays visible.
  EXPECT_FALSE(f.grid.RemoveCellGraphic(0, 1));
  EXPECT_EQ(f.grid.GetCellType(0, 1), ctRowCheckBox);
}

TEST(GridCellGraphicAccess, ImageListsGraphicDataAndTheSortIndicatorRow) {
  ControlGrid f;
  TAdvStringGrid& g = f.grid;
  TCellGraphic* images = f.Put(1, 1, ctImages);
  // Not deleted by the test: a ctImages graphic frees its list even with CellCreated off.
  auto* list = new TIntList(1, 1);
  list->Add(3);
  images->SetObject(list);
  EXPECT_EQ(g.GetCellImages(1, 1), list);
  EXPECT_EQ(g.GetCellImages(2, 1), nullptr);
  f.Put(2, 1, ctImageList)->CellIndex = 7;
  // The data of an image-list cell is its CellIndex; another kind and an empty cell both give -1.
  EXPECT_EQ(g.GetCellGraphicData(2, 1), 7);
  EXPECT_EQ(g.GetCellGraphicData(1, 1), -1);
  EXPECT_EQ(g.GetCellGraphicData(3, 1), -1);
  // Two fixed rows, the glyph in the second; a header merged over both rows shows it too.
  g.SetFixedRows(2);
  g.SortSettings.SetRow(1);
  EXPECT_FALSE(g.IsSortIndicatorRow(1, 1));
  // The row setting alone shows no glyph; the indicator must be switched on too.
  g.SortSettings.SetShow(true);
  EXPECT_TRUE(g.IsSortIndicatorRow(1, 1));
  EXPECT_FALSE(g.IsSortIndicatorRow(1, 0));
  g.MergeCells(2, 0, 1, 2);
  EXPECT_TRUE(g.IsSortIndicatorRow(2, 0));
  // Three rows less two fixed ones leave one data row.
  g.SetRowCount(3);  // a single data row: nothing to sort
  EXPECT_FALSE(g.IsSortIndicatorRow(1, 1));
}
