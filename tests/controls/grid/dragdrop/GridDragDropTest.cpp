// Drag and drop of the grid, scripted in-process: the forms a drag offers, the reader of a drop,
// the effects, and what drops of text, columns and files do to the grid.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "platform/windows/ControlDropTarget.h"
#include "platform/windows/DragDropTesting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// A payload of raw forms, as another program or a damaged drag could offer.
class TRawPayload : public IDragPayload {
public:
  explicit TRawPayload(std::vector<TDragFormat> Formats) : FFormats(std::move(Formats)) {}
  std::vector<String> FileNames() const override { return {}; }
  std::vector<TDragFormat> Formats() const override { return FFormats; }

private:
  std::vector<TDragFormat> FFormats;
};

TDropData DataOf(PDragPayload Payload, std::vector<String> Files = {}) { return TDropData{nullptr, std::move(Payload), std::move(Files)}; }

struct TGridFixture {
  TCustomControl parent;
  TAdvStringGrid grid;
  TGridDropTarget target{grid};
  TGridFixture() {
    parent.SetBounds(0, 0, 600, 400);
    grid.SetParent(&parent);
    grid.SetBounds(0, 0, 500, 300);
    grid.SetColCount(4);
    grid.SetRowCount(5);
  }
  ~TGridFixture() { grid.SetParent(static_cast<TCustomControl*>(nullptr)); }
  // The middle of a cell in client pixels.
  TPoint At(int ACol, int ARow) const {
    const TRect r = grid.CellRect(ACol, ARow);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  int DropAt(const TDropData& Data, TPoint P, int Keys = 0) {
    if (target.DragEnter(Data, Keys | dkLeftButton, P, deOfferMove | deOfferCopy) == deNone) return deNone;
    if (target.DragOver(Keys | dkLeftButton, P, deOfferMove | deOfferCopy) == deNone) return deNone;
    return target.Drop(Data, Keys, P, deOfferMove | deOfferCopy);
  }
};

std::string CellsBlock(std::uint32_t Length, std::string_view Data) {
  std::string b;
  for (int i = 0; i < 4; ++i) b += static_cast<char>(Length >> (8 * i) & 0xFF);
  return b + std::string(4, '\0') + std::string(Data);
}
}  // namespace

TEST(GridDragDrop, DataObjectOffersItsForms) {
  SetOleDropRTF(false);
  const TEnumFormats text(DataOf(std::make_shared<TSourceDataObject>(u"a\tb", std::nullopt, -1, u"a")));
  EXPECT_EQ(text.Formats(), dfText);
  EXPECT_EQ(text.GetText(), u"a\tb");
  SetOleDropRTF(true);
  const TEnumFormats rich(DataOf(std::make_shared<TSourceDataObject>(u"a", std::string("xyz"), -1, u"{\\rtf1 a}")));
  EXPECT_EQ(rich.Formats(), dfText | dfRichText | dfCells);
  EXPECT_EQ(rich.GetCellsStream(), std::string("xyz"));
  SetOleDropRTF(false);
  const TEnumFormats column(DataOf(std::make_shared<TSourceDataObject>(u"", std::nullopt, 2, u"")));
  EXPECT_EQ(column.GetColumn(), 2);
  EXPECT_EQ(column.GetText(), u"");
}

TEST(GridDragDrop, CellsBlocksAreReadOnlyWhenWhole) {
  struct Case {
    const char* name;
    std::string block;
    bool present;
  } cases[] = {
      {"exact", CellsBlock(3, "abc"), true},
      {"longer data than declared", CellsBlock(2, "abc"), true},
      {"declared length beyond the data", CellsBlock(4, "abc"), false},
      {"a huge declared length", CellsBlock(0xFFFFFFFF, "abc"), false},
      {"shorter than its header", std::string("\x03\x00\x00", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TEnumFormats f(DataOf(std::make_shared<TRawPayload>(std::vector<TDragFormat>{{kDragMimeCells, c.block}})));
    EXPECT_EQ(f.HasCells(), c.present);
  }
}

TEST(GridDragDrop, EffectsAndSourceDecisions) {
  EXPECT_EQ(TASGDropTarget::DropEffect(dkControl, deOfferMove | deOfferCopy), deCopy);
  EXPECT_EQ(TASGDropTarget::DropEffect(0, deOfferMove | deOfferCopy), deMove);
  EXPECT_EQ(TASGDropTarget::DropEffect(0, deOfferCopy), deCopy);
  TASGDropSource source;
  EXPECT_EQ(source.QueryContinueDrag(false, dkLeftButton), TASGDropSource::dcContinue);
  EXPECT_EQ(source.QueryContinueDrag(true, dkLeftButton), TASGDropSource::dcCancel);
  EXPECT_EQ(source.QueryContinueDrag(false, 0), TASGDropSource::dcDrop);
  source.GiveFeedback(deNone);
  EXPECT_TRUE(source.Refused());
}

TEST(GridDragDrop, TextBlockSize) {
  EXPECT_EQ(TextBlockSize(u"a\tb\tc\r\nd\r\n"), (TPoint{3, 1}));
  EXPECT_EQ(TextBlockSize(u"one"), (TPoint{1, 0}));
  EXPECT_EQ(TextBlockSize(u""), (TPoint{0, -1}));
}

TEST(GridDragDrop, DroppedTextPastesAtTheCellAndSelectsIt) {
  TGridFixture f;
  TGridRect dropped{};
  f.grid.OnOleDropped = [&](TAdvStringGrid*, const TGridRect& R) { dropped = R; };
  const auto data = DataOf(std::make_shared<TSourceDataObject>(u"a\tb\r\nc\td", std::nullopt, -1, u""));
  EXPECT_EQ(f.DropAt(data, f.At(1, 2)), deMove);
  EXPECT_EQ(f.grid.Cells(1, 2), u"a");
  EXPECT_EQ(f.grid.Cells(2, 3), u"d");
  EXPECT_EQ(dropped.Left, 1);
  EXPECT_EQ(dropped.Top, 2);
  EXPECT_EQ(dropped.Right, 2);
  EXPECT_EQ(dropped.Bottom, 3);
}

TEST(GridDragDrop, InsertRowsMovesTheRowsBelowDown) {
  TGridFixture f;
  f.grid.DragDropSettings.OleInsertRows = true;
  f.grid.SetCells(1, 2, u"old");
  f.DropAt(DataOf(std::make_shared<TSourceDataObject>(u"new", std::nullopt, -1, u"")), f.At(1, 2));
  EXPECT_EQ(f.grid.RowCount(), 6);
  EXPECT_EQ(f.grid.Cells(1, 2), u"new");
  EXPECT_EQ(f.grid.Cells(1, 3), u"old");
}

TEST(GridDragDrop, AMalformedCellsBlockIsRefused) {
  TGridFixture f;
  const auto data = DataOf(std::make_shared<TRawPayload>(std::vector<TDragFormat>{{kDragMimeCells, CellsBlock(100, "ab")}}));
  EXPECT_EQ(f.DropAt(data, f.At(1, 1)), deNone);
  EXPECT_EQ(f.grid.Cells(1, 1), u"");
}

TEST(GridDragDrop, ColumnDropReordersOnlyWhenSet) {
  for (bool reorder : {false, true}) {
    SCOPED_TRACE(reorder);
    TGridFixture f;
    f.target.AcceptCols = true;
    f.grid.DragDropSettings.OleColumnReorder = reorder;
    for (int c = 0; c < 4; ++c) f.grid.SetCells(c, 0, String(1, static_cast<char16_t>(u'A' + c)));
    int dropCol = -1;
    f.grid.OnOleDropCol = [&](TAdvStringGrid*, int, int, int Col) { dropCol = Col; };
    f.DropAt(DataOf(std::make_shared<TSourceDataObject>(u"", std::nullopt, 3, u"")), f.At(1, 0));
    EXPECT_EQ(dropCol, 3);
    EXPECT_EQ(f.grid.Cells(1, 0), reorder ? u"D" : u"B");
  }
}

TEST(GridDragDrop, DroppedFilesLoadByTheirSuffix) {
  TTempDir dir;
  WriteTestFile(dir.File(u"data.CSV"), "x;y\r\n1;2\r\n");
  WriteTestFile(dir.File(u"a.csv.xls"), "x;y\r\n");
  {
    TGridFixture f;
    f.DropAt(DataOf(nullptr, {dir.File(u"data.CSV")}), f.At(1, 1));
    EXPECT_EQ(f.grid.Cells(1, 1), u"2");
  }
  {
    TGridFixture f;
    f.DropAt(DataOf(nullptr, {dir.File(u"data.CSV"), dir.File(u"a.csv.xls")}), f.At(1, 1));
    EXPECT_EQ(f.grid.Cells(1, 1), u"");
  }
  {
    TGridFixture f;
    int loads = 0;
    f.grid.OnOleDrop = [&](TAdvStringGrid*, int, int, const String&, bool&) { ++loads; };
    EXPECT_THROW(f.DropAt(DataOf(nullptr, {dir.File(u"a.csv.xls")}), f.At(1, 1)), EAdvGridError);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(f.grid.Cells(0, 0), u"");
  }
}

// The grid's own header drag used to carry its column as decimal text, which the drop target
// does not read as a column.
TEST(GridDragDrop, AHeaderDragFromTheGridDropsAsAColumn) {
  TGridFixture from;
  from.grid.DragDropSettings.OleDropSource = true;
  from.grid.DragDropSettings.OleColumnDragDrop = true;
  from.grid.EnhRowColMove = false;
  TDropData dragged;
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    dragged = d;
    return true;
  });
  const TPoint p = from.At(2, 0);
  SimulateMouseDown(from.grid, TMouseButton::mbLeft, p.X, p.Y);
  SimulateMouseMove(from.grid, p.X + 10, p.Y + 2, ssLeft);
  SimulateMouseUp(from.grid, TMouseButton::mbLeft, p.X + 10, p.Y + 2);
  SetDragDropHandlerForTesting(nullptr);
  ASSERT_TRUE(dragged.Payload);
  EXPECT_EQ(TEnumFormats(dragged).GetColumn(), 2);
}

TEST(GridDragDrop, ARegisteredGridTakesDropsThroughItsWindow) {
  TGridFixture f;
  TTempDir dir;
  WriteTestFile(dir.File(u"list.csv"), "a,b\r\n1,2\r\n");
  const TDropData file = DataOf(nullptr, {dir.File(u"list.csv")});
  EXPECT_EQ(SimulateControlDrop(f.grid, file, f.At(1, 1).X, f.At(1, 1).Y), deNone);  // not registered
  f.grid.SetOleDropTarget(true);
  EXPECT_EQ(SimulateControlDrop(f.grid, file, f.At(1, 1).X, f.At(1, 1).Y), deMove);
  EXPECT_EQ(f.grid.Cells(1, 1), u"2");
  const auto text = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  // The CSV left two columns and two rows.
  EXPECT_EQ(SimulateControlDrop(f.grid, text, f.At(2, 2).X, f.At(2, 2).Y, true), deNone);
  EXPECT_EQ(SimulateControlDrop(f.grid, text, f.At(1, 1).X, f.At(1, 1).Y, true), deCopy);
  EXPECT_EQ(f.grid.Cells(1, 1), u"t");
  f.grid.SetOleDropTarget(false);
  EXPECT_EQ(SimulateControlDrop(f.grid, text, f.At(0, 0).X, f.At(0, 0).Y), deNone);
}

// Rows dragged up inside one grid: the rows the drop inserts above them move the drag's source
// rows down, so that the move removes the dragged rows and not the ones now in their place.
TEST(GridDragDrop, RowsInsertedAboveTheDraggedRowsMoveTheirSource) {
  TGridFixture f;
  f.grid.SetRowCount(8);
  f.grid.SetOptions(f.grid.Options() | goRowSelect);
  f.grid.EnhRowColMove = false;
  f.grid.DragDropSettings.OleDropSource = true;
  f.grid.DragDropSettings.OleInsertRows = true;
  f.grid.DragDropSettings.OleRemoveRows = true;
  f.grid.SetOleDropTarget(true);
  for (int r = 1; r < 8; ++r) f.grid.SetCells(1, r, IntToStr(r));
  f.grid.SetSelection({1, 5, 3, 6});
  TGridRect during{};
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    const TPoint p = f.At(1, 2);
    SimulateControlDrop(f.grid, d, p.X, p.Y);
    during = f.grid.OleDragSourceRect();
    return true;
  });
  const TPoint p = f.At(1, 5);
  SimulateMouseDown(f.grid, TMouseButton::mbLeft, p.X, p.Y);
  SimulateMouseMove(f.grid, p.X + 10, p.Y + 6, ssLeft);
  SimulateMouseUp(f.grid, TMouseButton::mbLeft, p.X + 10, p.Y + 6);
  SetDragDropHandlerForTesting(nullptr);
  EXPECT_EQ(f.grid.Cells(1, 2), u"5");
  EXPECT_EQ(f.grid.Cells(1, 3), u"6");
  EXPECT_EQ(f.grid.Cells(1, 4), u"2");
  EXPECT_EQ(during.Top, 7);
  EXPECT_EQ(during.Bottom, 8);
  EXPECT_EQ(f.grid.Cells(1, 7), u"5");
}

TEST(GridDragDrop, DraggingOverTheHeaderScrollsUpOneRowPerMove) {
  TGridFixture f;
  f.grid.SetRowCount(40);
  f.grid.SetTopRow(10);
  const auto data = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  const TPoint header = f.At(1, 0);
  f.target.DragEnter(data, dkLeftButton, header, deOfferCopy);
  f.target.DragOver(dkLeftButton, header, deOfferCopy);
  EXPECT_EQ(f.grid.TopRow(), 9);
  f.target.DragOver(dkLeftButton, header, deOfferCopy);
  EXPECT_EQ(f.grid.TopRow(), 8);
}

TEST(GridDragDrop, InsertionArrowsFollowTheDragAndGoWithIt) {
  TGridFixture f;
  const auto text = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  f.target.DragEnter(text, dkLeftButton, f.At(2, 2), deOfferCopy);
  f.target.DragOver(dkLeftButton, f.At(2, 2), deOfferCopy);
  EXPECT_TRUE(f.grid.ArrowWindow(2)->Visible());
  EXPECT_FALSE(f.grid.ArrowWindow(0)->Visible());
  f.target.DragLeave();
  EXPECT_FALSE(f.grid.ArrowWindow(2)->Visible());

  f.target.AcceptCols = true;
  const auto column = DataOf(std::make_shared<TSourceDataObject>(u"", std::nullopt, 1, u""));
  f.target.DragEnter(column, dkLeftButton, f.At(2, 0), deOfferCopy);
  f.target.DragOver(dkLeftButton, f.At(2, 0), deOfferCopy);
  EXPECT_TRUE(f.grid.ArrowWindow(0)->Visible());
  EXPECT_TRUE(f.grid.ArrowWindow(1)->Visible());
  f.target.Drop(column, 0, f.At(2, 0), deOfferCopy);
  EXPECT_FALSE(f.grid.ArrowWindow(0)->Visible());
}

TEST(GridDragDrop, TwoRowsMovedUpInsideTheGridLeaveTheirOldPlace) {
  TGridFixture f;
  f.grid.SetRowCount(8);
  f.grid.SetOptions(f.grid.Options() | goRowSelect);
  f.grid.EnhRowColMove = false;
  f.grid.DragDropSettings.OleDropSource = true;
  f.grid.DragDropSettings.OleInsertRows = true;
  f.grid.DragDropSettings.OleRemoveRows = true;
  f.grid.SetOleDropTarget(true);
  for (int r = 1; r < 8; ++r) f.grid.SetCells(1, r, IntToStr(r));
  f.grid.SetSelection({1, 5, 3, 6});
  SetDragEffectForTesting(deMove);
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    const TPoint p = f.At(1, 2);
    return SimulateControlDrop(f.grid, d, p.X, p.Y) != deNone;
  });
  const TPoint p = f.At(1, 5);
  SimulateMouseDown(f.grid, TMouseButton::mbLeft, p.X, p.Y);
  SimulateMouseMove(f.grid, p.X + 10, p.Y + 6, ssLeft);
  SimulateMouseUp(f.grid, TMouseButton::mbLeft, p.X + 10, p.Y + 6);
  SetDragDropHandlerForTesting(nullptr);
  SetDragEffectForTesting(deCopy);
  std::vector<String> column;
  for (int r = 1; r < f.grid.RowCount(); ++r) column.push_back(f.grid.Cells(1, r));
  EXPECT_EQ(column, (std::vector<String>{u"1", u"5", u"6", u"2", u"3", u"4", u"7"}));
}

// A drag over the registered grid feeds its drag scrolling; the drop ends the timer.
TEST(GridDragDrop, DragsThroughTheWindowScrollNearTheEdges) {
  TGridFixture f;
  f.grid.SetRowCount(40);
  f.grid.SetTopRow(10);
  f.grid.DragScrollOptions.Active = true;
  f.grid.DragScrollOptions.Margins.TopMargin = f.At(2, 11).Y + 5;
  f.grid.SetOleDropTarget(true);
  const auto text = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  EXPECT_EQ(SimulateControlDrop(f.grid, text, 250, f.At(2, 11).Y, true), deCopy);
  EXPECT_EQ(f.grid.DragScrollDirection(), unsigned{dsdUp});
  EXPECT_EQ(f.grid.DragScrollTimer(), nullptr);
}
