// Column widths and order kept in an INI file section, and the spreadsheet import that this
// system cannot offer.
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/HandleException.h"
#include "platform/runtime/IniFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Builds three-column grids whose column settings name an INI file and section, then checks what
// is written, read back or rejected. Widths lie under Col0, Col1 and so on; orders lie under Pos0,
// Pos1 and so on, each holding the original index of the column at that position. A grid with Save
// set writes when it is destroyed, so tests that call the load or save methods themselves switch
// Save off. The temporary folder is declared before the grids and so outlives them.
std::unique_ptr<TAdvStringGrid> NewGrid(const String& IniFile, const String& Section) {
  auto g = std::make_unique<TAdvStringGrid>();
  g->SetColCount(3);
  g->ColumnSize.Save = true;
  g->ColumnSize.Location = clIniFile;
  g->ColumnSize.Key = IniFile;
  g->ColumnSize.Section = Section;
  return g;
}
}  // namespace

TEST(ColumnPersistence, WidthsAreWrittenOnDestructionAndReadByANewGrid) {
  TTempDir dir;
  const String ini = dir.File(u"grid.ini");
  {
    // The inner block destroys this grid, and with it triggers the save, before the file is opened
    // below.
    auto g = NewGrid(ini, u"Photos");
    g->SetColWidths(0, 64);
    g->SetColWidths(1, 80);
    g->SetColWidths(2, 100);
  }
  TIniFile file(ini);
  // The default of -1 tells a missing key apart from a stored width.
  EXPECT_EQ(file.ReadInteger(u"Photos", u"Col0", -1), 64);
  EXPECT_EQ(file.ReadInteger(u"Photos", u"Col1", -1), 80);
  EXPECT_EQ(file.ReadInteger(u"Photos", u"Col2", -1), 100);
  auto g = NewGrid(ini, u"Photos");
  // Key and Section are set only after construction, so the stored widths are read here. Column 0
  // is not checked because its 64 is also the default width.
  g->Loaded();
  EXPECT_EQ(g->ColWidths(1), 80);
  EXPECT_EQ(g->ColWidths(2), 100);
}

TEST(ColumnPersistence, AnEmptySectionOrKeyWritesNothing) {
  TTempDir dir;
  const String ini = dir.File(u"grid.ini");
  // Each reset destroys a grid at once: the first has a file but no section, the second a section
  // but no file.
  NewGrid(ini, u"").reset();
  NewGrid(u"", u"Photos").reset();
  TIniFile file(ini);
  TStringList sections;
  file.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 0);
}

TEST(ColumnPersistence, StoredWidthsOutOfRangeAreNotUsed) {
  TTempDir dir;
  const String ini = dir.File(u"grid.ini");
  // One negative width, one huge width and one that is no number: each column must keep its
  // default of 64.
  WriteTestFile(ini, "[Photos]\nCol0=-5\nCol1=2000000000\nCol2=wide\n");
  auto g = NewGrid(ini, u"Photos");
  g->ColumnSize.Save = false;
  g->LoadColumnWidths();
  for (int c = 0; c < 3; ++c) EXPECT_EQ(g->ColWidths(c), 64);
}

TEST(ColumnPersistence, OrderRoundTripsThroughTheStore) {
  TTempDir dir;
  const String ini = dir.File(u"grid.ini");
  auto a = NewGrid(ini, u"Photos");
  a->ColumnSize.Save = false;
  for (int c = 0; c < 3; ++c) a->SetCells(c, 0, String(1, static_cast<char16_t>(u'A' + c)));
  a->MoveColumn(2, 0);  // C A B
  EXPECT_EQ(a->ColumnOrder().GetAsCommaText(), u"2,0,1");
  a->SaveColumnPositions();

  auto b = NewGrid(ini, u"Photos");
  b->ColumnSize.Save = false;
  // The second grid starts as A B C, so reading C A B afterwards proves that the load moves the
  // cells and does not just fill the order list.
  for (int c = 0; c < 3; ++c) b->SetCells(c, 0, String(1, static_cast<char16_t>(u'A' + c)));
  b->LoadColumnPositions();
  EXPECT_EQ(b->Cells(0, 0) + b->Cells(1, 0) + b->Cells(2, 0), u"CAB");
  EXPECT_EQ(b->ColumnOrder().GetAsCommaText(), u"2,0,1");
}

TEST(ColumnPersistence, StoredOrdersThatAreNoPermutationReset) {
  // Without Pos0 the order list is left alone. The other three are rejected and the list becomes
  // 0,1,2: one names column 1 twice, one names column 9 of three, one has two entries for three
  // columns. The cells stay A B C in all four.
  struct Case {
    const char* name;
    const char* ini;
    String order;
  } cases[] = {
      {"Pos0 missing leaves the order", "[Photos]\nPos1=0\n", u""},
      {"a repeated column", "[Photos]\nPos0=1\nPos1=1\nPos2=0\n", u"0,1,2"},
      {"a column beyond the grid", "[Photos]\nPos0=0\nPos1=9\nPos2=1\n", u"0,1,2"},
      {"too few entries", "[Photos]\nPos0=1\nPos1=0\n", u"0,1,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    WriteTestFile(dir.File(u"grid.ini"), c.ini);
    auto g = NewGrid(dir.File(u"grid.ini"), u"Photos");
    g->ColumnSize.Save = false;
    for (int col = 0; col < 3; ++col) g->SetCells(col, 0, String(1, static_cast<char16_t>(u'A' + col)));
    g->LoadColumnPositions();
    EXPECT_EQ(g->ColumnOrder().GetAsCommaText(), c.order);
    EXPECT_EQ(g->Cells(0, 0) + g->Cells(1, 0) + g->Cells(2, 0), u"ABC");
  }
}

TEST(ColumnPersistence, StoredOrdersApplyOverHiddenColumnsAndHideTheSameColumnsAgain) {
  struct Case {
    const char* name;
    std::vector<int> hidden;
    const char* ini;
    String order;  // the columns' first letters, real order
    // Indexed by position after the load, not by original column: when C moves from 2 to 0, the
    // flag at 0 is the one set.
    std::vector<bool> hiddenAfter;
  } cases[] = {
      {"one hidden column", {2}, "[Photos]\nPos0=1\nPos1=0\nPos2=2\nPos3=5\nPos4=3\nPos5=4\n", u"BACFDE",
       {false, false, true, false, false, false}},
      {"hidden columns at 0 and 4", {0, 4}, "[Photos]\nPos0=0\nPos1=3\nPos2=1\nPos3=2\nPos4=4\nPos5=5\n",
       u"ADBCEF", {true, false, false, false, true, false}},
      // The hidden column C moves to the front and stays hidden there.
      {"a hidden column moved", {2}, "[Photos]\nPos0=2\nPos1=0\nPos2=1\nPos3=3\nPos4=4\nPos5=5\n", u"CABDEF",
       {true, false, false, false, false, false}},
      {"only the shown columns stored", {2}, "[Photos]\nPos0=1\nPos1=0\nPos2=3\nPos3=4\nPos4=5\n", u"ABCDEF",
       {false, false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    WriteTestFile(dir.File(u"grid.ini"), c.ini);
    auto g = NewGrid(dir.File(u"grid.ini"), u"Photos");
    g->ColumnSize.Save = false;
    g->SetColCount(6);
    for (int col = 0; col < 6; ++col) {
      g->SetCells(col, 0, String(1, static_cast<char16_t>(u'A' + col)));
      // The width encodes the original column, 30 for A up to 35 for F, so a width that parts from
      // its text shows up below.
      g->SetColWidths(col, 30 + col);
    }
    // The indexes count hidden columns too: with 0 already hidden, 4 still means E and not F.
    for (int h : c.hidden) g->HideColumn(h);
    g->LoadColumnPositions();
    std::vector<bool> hidden;
    // The flags must be collected before the columns are unhidden, which is needed to read all six
    // texts by position.
    for (int col = 0; col < 6; ++col) hidden.push_back(g->IsHiddenColumn(col));
    EXPECT_EQ(hidden, c.hiddenAfter);
    g->UnHideColumnsAll();
    String order;
    for (int col = 0; col < 6; ++col) {
      order += g->Cells(col, 0);
      // Each width went with its column.
      EXPECT_EQ(g->ColWidths(col), 30 + (g->Cells(col, 0)[0] - u'A')) << col;
    }
    EXPECT_EQ(order, c.order);
  }
}

TEST(ColumnPersistence, ApplyColumnOrderWithAnEmptyListResetsIt) {
  TAdvStringGrid g;
  g.SetColCount(4);
  g.ApplyColumnOrder();
  EXPECT_EQ(g.ColumnOrder().GetAsCommaText(), u"0,1,2,3");
}

TEST(ColumnPersistence, AFailedSaveOnDestructionGoesToTheApplicationHandler) {
  TTempDir dir;
  std::vector<String> errors;
  // The handler receives an exception pointer, so it rethrows to reach the message. It refers to
  // the local errors list and must be replaced by the previous handler before that list goes away.
  const TExceptionHandler previous = SetApplicationExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      errors.push_back(x.Message());
    }
  });
  // A file stands where the store's folder would be.
  WriteTestFile(dir.File(u"blocker"), "x");
  // The path needs a folder where a plain file stands, so the save fails inside the destructor.
  // The error must reach the handler once and not leave reset.
  NewGrid(dir.File(u"blocker/grid.ini"), u"Photos").reset();
  SetApplicationExceptionHandler(previous);
  EXPECT_EQ(errors.size(), 1u);
}
