// The grid's cell model: records created on first use, Objects through the blank bracket,
// the display-text events and the release of records with their graphics.
#include "controls/grid/cells/BaseGrid.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

namespace {

struct Marker : TObject {};

// A graphic that reports its destruction; named TCellGraphic so the release frees it (class names
// leave out namespaces). Its own namespace keeps it apart from the grid's class of that name.
namespace stand_in {
struct TCellGraphic : TObject {
  bool* freed;
  explicit TCellGraphic(bool* f) : freed(f) {}
  ~TCellGraphic() override { *freed = true; }
};
}  // namespace stand_in
struct OtherGraphic : TObject {};

// Counts the notifications of the overridable operations.
struct CountingModelGrid : TBaseGrid {
  std::vector<std::pair<int, int>> textChanged;
  int lastRowChanged = 0;
  void CellTextChanged(int c, int r) override { textChanged.emplace_back(c, r); }
  void LastRowChanged() override { ++lastRowChanged; }
};

struct GridFixture {
  CountingModelGrid grid;
  GridFixture() {
    grid.SetBounds(0, 0, 400, 300);
    grid.SetColCount(5);
    grid.SetRowCount(10);
    grid.SetNormalRowCount(10);
  }
};

}  // namespace

TEST(CellModel, FiveColumnsFillAndReadBackTextsAndObjects) {
  GridFixture f;
  Marker objects[5];
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 5; ++c) f.grid.SetCells(c, r, String(1, u'a' + c) + String(1, u'0' + r));
  for (int c = 0; c < 5; ++c) f.grid.SetObjects(c, 3, &objects[c]);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(f.grid.Cells(c, r), String(1, u'a' + c) + String(1, u'0' + r));
  for (int c = 0; c < 5; ++c) EXPECT_EQ(f.grid.Objects(c, 3), &objects[c]);
  EXPECT_THROW(f.grid.Cells(-1, 0), EListError);
  EXPECT_THROW(f.grid.SetCells(0, -1, u"x"), EListError);
  EXPECT_THROW(f.grid.SetObjects(-1, 0, nullptr), EListError);
}

TEST(CellModel, ObjectIntoAnEmptyCellLeavesItEmptyWithARecord) {
  GridFixture f;
  Marker m;
  EXPECT_EQ(f.grid.Objects(2, 2), nullptr);
  EXPECT_FALSE(f.grid.HasCellProperties(2, 2));  // reading creates nothing
  f.grid.SetObjects(2, 2, &m);
  EXPECT_EQ(f.grid.Cells(2, 2), u"");
  EXPECT_TRUE(f.grid.HasCellProperties(2, 2));
  EXPECT_EQ(f.grid.Objects(2, 2), &m);
  // The final empty write went through the record: CellTextChanged saw it.
  ASSERT_FALSE(f.grid.textChanged.empty());
  EXPECT_EQ(f.grid.textChanged.back(), (std::pair<int, int>{2, 2}));
  f.grid.SetCells(3, 3, u"kept");
  f.grid.SetObjects(3, 3, &m);
  EXPECT_EQ(f.grid.Cells(3, 3), u"kept");
  // CellProperties creates the record a reading of Objects did not.
  EXPECT_NE(f.grid.CellProperties(4, 4), nullptr);
  EXPECT_TRUE(f.grid.HasCellProperties(4, 4));
  EXPECT_EQ(f.grid.CellProperties(4, 4)->CellSpanX, -1);
  EXPECT_TRUE(f.grid.CellProperties(4, 4)->IsBaseCell);
}

TEST(CellModel, DisplayEventsOnlyForRowsBelowTheNormalRowCount) {
  GridFixture f;
  f.grid.SetNormalRowCount(5);
  f.grid.SetCells(1, 2, u"raw");
  f.grid.SetCells(1, 7, u"raw");
  f.grid.OnGetDisplText = [](TBaseGrid*, int, int, String& v) { v += u"+"; };
  EXPECT_EQ(f.grid.Cells(1, 2), u"raw+");
  EXPECT_EQ(f.grid.Cells(1, 7), u"raw");
  EXPECT_EQ(f.grid.GridCells(1, 2), u"raw");
  f.grid.OnGetDisplWideText = [](TBaseGrid*, int, int, String& v) { v = u"\u3042"; };
  // The wide result comes back in the "|\" form: high byte, low byte per character.
  EXPECT_EQ(f.grid.Cells(1, 2), String(u"|\\") + char16_t(0x30) + char16_t(0x42));
}

TEST(CellModel, LastRowWriteNotifiesOnlyWhileTheLastRowIsHidden) {
  GridFixture f;
  f.grid.SetCells(0, 9, u"x");
  EXPECT_EQ(f.grid.lastRowChanged, 0);
  f.grid.HideLastRow = true;
  f.grid.SetCells(0, 8, u"x");
  EXPECT_EQ(f.grid.lastRowChanged, 0);
  f.grid.SetCells(0, 9, u"y");
  EXPECT_EQ(f.grid.lastRowChanged, 1);
}

TEST(CellModel, ReleaseFreesTCellGraphicsOnly) {
  bool freed = false;
  auto* other = new OtherGraphic;
  {
    GridFixture f;
    f.grid.SetGraphicObjects(1, 1, new stand_in::TCellGraphic(&freed));
    f.grid.SetGraphicObjects(2, 1, other);
    EXPECT_EQ(f.grid.Cells(1, 1), u"");
    f.grid.FreeCellPropertiesRange(1, 1, 1, 2);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(f.grid.HasCellProperties(2, 1));
  }
  delete other;  // the grid left it alive
}

TEST(CellModel, RecordsBeyondTheCountsAreFreedWithTheGrid) {
  bool freed = false;
  {
    GridFixture f;
    f.grid.SetGraphicObjects(4, 9, new stand_in::TCellGraphic(&freed));
    f.grid.SetRowCount(3);  // the record stays in the store beyond the count
    EXPECT_FALSE(f.grid.HasCellProperties(4, 9));
  }
  EXPECT_TRUE(freed);  // leak checker: the record itself went too
}

TEST(CellModel, AssignCopiesItsListOnly) {
  GridFixture f;
  TCellProperties* a = f.grid.CellProperties(1, 1);
  TCellProperties* b = f.grid.CellProperties(2, 2);
  Marker m;
  a->CellSpanX = 3;
  a->IsBaseCell = false;
  a->CellObject = &m;
  a->SetBrushColor(0x123456);
  a->SetBrushColorTo(0x654321);
  a->GradientDirection = GradientHorizontal;
  a->ReadOnly = true;
  a->Editor = edRichEdit;
  a->PaintId = 7;
  b->Assign(*a);
  EXPECT_EQ(b->CellSpanX, 3);
  EXPECT_FALSE(b->IsBaseCell);
  EXPECT_EQ(b->CellObject, &m);
  EXPECT_EQ(b->BrushColor(), 0x123456);
  EXPECT_TRUE(b->ReadOnly);
  EXPECT_EQ(b->Editor, edRichEdit);
  EXPECT_EQ(b->OwnerCol, 1);
  EXPECT_NE(b->BrushColorTo(), 0x654321);
  EXPECT_EQ(b->GradientDirection, GradientVertical);
  EXPECT_EQ(b->PaintId, 0);
}
