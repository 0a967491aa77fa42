// Drag and drop of the grid, scripted in-process: the forms a drag offers, the reader of a drop,
// the effects, and what drops of text, columns and files do to the grid.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "controls/grid/io/WorkbookFiles.h"
#include "platform/automation/Spreadsheet.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/HandleException.h"
#include "platform/windows/DragDropTesting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The forms a drag of ours offers, as a drop reads them.
TDropFormats DataOf(PDragPayload Payload, std::vector<String> Files = {}) {
  // The list goes through DropFormatsOf, which the drag handlers below also apply to a running
  // drag, so hand-made payloads and real drags reach the reader in one shape. A null payload with
  // a list of files stands for a pure file drop.
  return DropFormatsOf(TDropData{nullptr, std::move(Payload), std::move(Files)});
}
// Raw forms, as another program or a damaged drag could offer.
TDropFormats Raw(const char16_t* Mime, std::string Bytes) { return TDropFormats{{StringToUtf8(Mime), std::move(Bytes)}}; }
// A drop through the control's window; the effect it had.
int WindowDrop(TCustomControl& Control, const TDropFormats& Data, TPoint P, bool Ctrl = false) {
  // Starting from none means that a simulation which leaves the effect untouched reads as a drop
  // that did nothing.
  int effect = DROPEFFECT_NONE;
  // Copy and move are both offered, so Ctrl decides between them: the tests expect deCopy with it
  // and deMove without it.
  SimulateDragDrop(Control, Data, P.X, P.Y, Ctrl ? TShiftState(ssCtrl) : TShiftState(0), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  return effect;
}

// A grid of four columns and five rows with a drop target of its own. There are two routes for a
// drop: DropAt calls the target's methods directly and needs no registration, while WindowDrop
// goes through the grid's window and needs SetOleDropTarget(true) first.
struct TGridFixture {
  TCustomControl parent;
  // The order of the members matters: the target is built from the grid, and destruction runs
  // backwards, so the target goes first, then the grid, then the parent.
  TAdvStringGrid grid;
  TGridDropTarget target{grid};
  TGridFixture() {
    parent.SetBounds(0, 0, 600, 400);
    grid.SetParent(&parent);
    grid.SetBounds(0, 0, 500, 300);
    grid.SetColCount(4);
    grid.SetRowCount(5);
  }
  // Takes the grid off its parent before either member is destroyed. The cast gives the null
  // pointer the control type that SetParent is to be called with.
  ~TGridFixture() { grid.SetParent(static_cast<TCustomControl*>(nullptr)); }
  // The middle of a cell in client pixels.
  TPoint At(int ACol, int ARow) const {
    // The rectangle holds for the grid as it is now, so tests that change the row count or the top
    // row do so before they ask for a point.
    const TRect r = grid.CellRect(ACol, ARow);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Plays the calls of one drag in their order: enter, over, drop. The first deNone ends it, so a
  // refused drag does not reach Drop, and the caller sees deNone.
  int DropAt(const TDropFormats& Data, TPoint P, int Keys = 0) {
    // The left button's bit is added for entering and moving but not for the drop, because a drop
    // happens when the button has been let go.
    if (target.DragEnter(Data, Keys | dkLeftButton, P, deOfferMove | deOfferCopy) == deNone) return deNone;
    if (target.DragOver(Keys | dkLeftButton, P, deOfferMove | deOfferCopy) == deNone) return deNone;
    return target.Drop(Data, Keys, P, deOfferMove | deOfferCopy);
  }
};

// Builds the block of the cells form: an eight-byte header, then the data. Length is written as
// given and not checked against Data, which lets a test declare more or fewer bytes than follow.
std::string CellsBlock(std::uint32_t Length, std::string_view Data) {
  std::string b;
  // The length goes out lowest byte first; the shift binds tighter than the mask. A length of 100
  // gives the bytes 64 00 00 00 in hexadecimal, and the next line adds four zero bytes.
  for (int i = 0; i < 4; ++i) b += static_cast<char>(Length >> (8 * i) & 0xFF);
  return b + std::string(4, '\0') + std::string(Data);
}
}  // namespace

TEST(GridDragDrop, DataObjectOffersItsForms) {
  // The switch is shared by all drags of the process and decides whether a drag offers rich text,
  // so the test sets it before it builds each payload and leaves it off at the end.
  SetOleDropRTF(false);
  // The arguments are the text, an optional cell stream, a column with -1 for none, and the rich
  // text. A rich text is passed here too, yet with the switch off text is the one form offered.
  const TDropFormats textData = DataOf(std::make_shared<TSourceDataObject>(u"a\tb", std::nullopt, -1, u"a"));
  const TEnumFormats text(textData);
  EXPECT_EQ(text.Formats(), dfText);
  EXPECT_EQ(text.GetText(), u"a\tb");
  SetOleDropRTF(true);
  // The stream comes back as the plain three bytes "xyz": the header that frames it in the drag is
  // added and taken off again on the way.
  const TDropFormats richData = DataOf(std::make_shared<TSourceDataObject>(u"a", std::string("xyz"), -1, u"{\\rtf1 a}"));
  const TEnumFormats rich(richData);
  EXPECT_EQ(rich.Formats(), dfText | dfRichText | dfCells);
  EXPECT_EQ(rich.GetCellsStream(), std::string("xyz"));
  SetOleDropRTF(false);
  const TDropFormats columnData = DataOf(std::make_shared<TSourceDataObject>(u"", std::nullopt, 2, u""));
  const TEnumFormats column(columnData);
  EXPECT_EQ(column.GetColumn(), 2);
  EXPECT_EQ(column.GetText(), u"");
}

// A block counts as cells when its header is complete and at least the declared number of bytes
// follows. Declaring 2 before three bytes passes, declaring 4 does not. The huge length guards the
// size check against wrapping: in 32 bits 0xFFFFFFFF plus the 8 header bytes is 7, which would
// look smaller than the 11 bytes present.
TEST(GridDragDrop, CellsBlocksAreReadOnlyWhenWhole) {
  struct Case {
    const char* name;
    // The last case gives its size, 3, explicitly, since a string built from a literal alone would
    // end at the first zero byte.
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
    const TDropFormats data = Raw(kDragMimeCells, c.block);
    const TEnumFormats f(data);
    EXPECT_EQ(f.HasCells(), c.present);
  }
}

TEST(GridDragDrop, EffectsAndSourceDecisions) {
  // Ctrl asks for a copy. Without it a move wins when it is offered, and a source that offers
  // copying alone gets a copy.
  EXPECT_EQ(TASGDropTarget::DropEffect(dkControl, deOfferMove | deOfferCopy), deCopy);
  EXPECT_EQ(TASGDropTarget::DropEffect(0, deOfferMove | deOfferCopy), deMove);
  EXPECT_EQ(TASGDropTarget::DropEffect(0, deOfferCopy), deCopy);
  TASGDropSource source;
  // The first argument tells whether Esc is down and is decided before the buttons: with Esc the
  // drag is cancelled although the left button is still held. Without Esc a held button continues
  // the drag and a released one drops.
  EXPECT_EQ(source.QueryContinueDrag(false, dkLeftButton), TASGDropSource::dcContinue);
  EXPECT_EQ(source.QueryContinueDrag(true, dkLeftButton), TASGDropSource::dcCancel);
  EXPECT_EQ(source.QueryContinueDrag(false, 0), TASGDropSource::dcDrop);
  // The source remembers that the last feedback was no effect, which Refused then reports.
  source.GiveFeedback(deNone);
  EXPECT_TRUE(source.Refused());
}

TEST(GridDragDrop, TextBlockSize) {
  // X is a count of columns but Y is the offset of the last row, one less than the rows. Two lines
  // therefore give 1, and the line break at the end adds no row. Empty text has no rows at all,
  // hence 0 and -1.
  EXPECT_EQ(TextBlockSize(u"a\tb\tc\r\nd\r\n"), (TPoint{3, 1}));
  EXPECT_EQ(TextBlockSize(u"one"), (TPoint{1, 0}));
  EXPECT_EQ(TextBlockSize(u""), (TPoint{0, -1}));
}

TEST(GridDragDrop, DroppedTextPastesAtTheCellAndSelectsIt) {
  TGridFixture f;
  TGridRect dropped{};
  // The event's rectangle includes its last column and row: a block of two by two dropped at
  // column 1, row 2 ends at column 2, row 3.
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
  // With this set, the drop makes room for its rows instead of overwriting. One line dropped on
  // row 2 adds one row, so five rows become six and "old" goes from row 2 to row 3.
  f.grid.DragDropSettings.OleInsertRows = true;
  f.grid.SetCells(1, 2, u"old");
  f.DropAt(DataOf(std::make_shared<TSourceDataObject>(u"new", std::nullopt, -1, u"")), f.At(1, 2));
  EXPECT_EQ(f.grid.RowCount(), 6);
  EXPECT_EQ(f.grid.Cells(1, 2), u"new");
  EXPECT_EQ(f.grid.Cells(1, 3), u"old");
}

TEST(GridDragDrop, AMalformedCellsBlockIsRefused) {
  TGridFixture f;
  // The header declares 100 bytes and two follow, so the reader finds no cells. Raw offers no
  // other form to fall back on, and the whole drag is refused.
  const auto data = Raw(kDragMimeCells, CellsBlock(100, "ab"));
  EXPECT_EQ(f.DropAt(data, f.At(1, 1)), deNone);
  EXPECT_EQ(f.grid.Cells(1, 1), u"");
}

TEST(GridDragDrop, ColumnDropReordersOnlyWhenSet) {
  // The fixture is made anew in each pass, so both start with the headers A, B, C, D in their
  // places.
  for (bool reorder : {false, true}) {
    SCOPED_TRACE(reorder);
    TGridFixture f;
    // Column drags are accepted by the target, while the grid's setting on the next line decides
    // whether the accepted column is really moved.
    f.target.AcceptCols = true;
    f.grid.DragDropSettings.OleColumnReorder = reorder;
    for (int c = 0; c < 4; ++c) f.grid.SetCells(c, 0, String(1, static_cast<char16_t>(u'A' + c)));
    int dropCol = -1;
    // The event reports the dragged column, 3, whether or not the grid reorders. With reordering,
    // D takes place 1; without it, B stays there.
    f.grid.OnOleDropCol = [&](TAdvStringGrid*, int, int, int Col) { dropCol = Col; };
    f.DropAt(DataOf(std::make_shared<TSourceDataObject>(u"", std::nullopt, 3, u"")), f.At(1, 0));
    EXPECT_EQ(dropCol, 3);
    EXPECT_EQ(f.grid.Cells(1, 0), reorder ? u"D" : u"B");
  }
}

TEST(GridDragDrop, DroppedFilesLoadByTheirSuffix) {
  TTempDir dir;
  // The suffix is in capitals to show that its case does not matter, and the values are parted by
  // semicolons. The file fills the grid from its first cell, not from the drop point, so "2"
  // stands at column 1, row 1.
  WriteTestFile(dir.File(u"data.CSV"), "x;y\r\n1;2\r\n");
  WriteTestFile(dir.File(u"a.csv.xls"), "x;y\r\n");
  {
    TGridFixture f;
    f.DropAt(DataOf(nullptr, {dir.File(u"data.CSV")}), f.At(1, 1));
    EXPECT_EQ(f.grid.Cells(1, 1), u"2");
  }
  {
    TGridFixture f;
    // Two files in one drop load nothing, even though the first of them would load alone.
    f.DropAt(DataOf(nullptr, {dir.File(u"data.CSV"), dir.File(u"a.csv.xls")}), f.At(1, 1));
    EXPECT_EQ(f.grid.Cells(1, 1), u"");
  }
  {
    TGridFixture f;
    int loads = 0;
    // The counter shows that the event comes before the loading: it has run once although the load
    // then throws.
    f.grid.OnOleDrop = [&](TAdvStringGrid*, int, int, const String&, bool&) { ++loads; };
    // The last suffix decides, so this file goes to the workbook loader, which rejects its plain
    // text. DropAt calls the target directly, so the exception reaches the test; through the
    // window it would go to the application's handler.
    EXPECT_THROW(f.DropAt(DataOf(nullptr, {dir.File(u"a.csv.xls")}), f.At(1, 1)), EOleException);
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
  TDropFormats dragged;
  // The handler takes the place of the window system's drag loop: it gets the data of the drag,
  // and its result tells whether the drop was taken. Here it just keeps the forms for the check
  // below.
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    dragged = DropFormatsOf(d);
    return true;
  });
  const TPoint p = from.At(2, 0);
  SimulateMouseDown(from.grid, TMouseButton::mbLeft, p.X, p.Y);
  // Moving 10 pixels with the left button held turns the press into a drag, and the handler has
  // filled the variable by the time it is read.
  SimulateMouseMove(from.grid, p.X + 10, p.Y + 2, ssLeft);
  SimulateMouseUp(from.grid, TMouseButton::mbLeft, p.X + 10, p.Y + 2);
  // The handler refers to variables of this test by reference and would outlive them if it stayed
  // set.
  SetDragDropHandlerForTesting(nullptr);
  EXPECT_EQ(TEnumFormats(dragged).GetColumn(), 2);
}

TEST(GridDragDrop, ARegisteredGridTakesDropsThroughItsWindow) {
  TGridFixture f;
  TTempDir dir;
  WriteTestFile(dir.File(u"list.csv"), "a,b\r\n1,2\r\n");
  const TDropFormats file = DataOf(nullptr, {dir.File(u"list.csv")});
  EXPECT_EQ(WindowDrop(f.grid, file, f.At(1, 1)), deNone);  // not registered
  f.grid.SetOleDropTarget(true);
  EXPECT_EQ(WindowDrop(f.grid, file, f.At(1, 1)), deMove);
  EXPECT_EQ(f.grid.Cells(1, 1), u"2");
  const auto text = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  // The CSV left two columns and two rows.
  EXPECT_EQ(WindowDrop(f.grid, text, f.At(2, 2), true), deNone);
  // Ctrl is held, so the accepted drop is a copy. Cell 1, 1 is the last cell of the two by two
  // grid, while 2, 2 lies outside it and was refused.
  EXPECT_EQ(WindowDrop(f.grid, text, f.At(1, 1), true), deCopy);
  EXPECT_EQ(f.grid.Cells(1, 1), u"t");
  // Taking back the registration makes the window refuse again, even over a cell that exists.
  f.grid.SetOleDropTarget(false);
  EXPECT_EQ(WindowDrop(f.grid, text, f.At(0, 0)), deNone);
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
  // The rectangle is left, top, right, bottom, so rows 5 and 6 are selected and their cells in
  // column 1 read "5" and "6".
  f.grid.SetSelection({1, 5, 3, 6});
  TGridRect during{};
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    const TPoint p = f.At(1, 2);
    WindowDrop(f.grid, DropFormatsOf(d), p);
    // The source rectangle is read inside the handler, while the drag is still running and the
    // drop has just inserted its rows.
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
  // Two rows went in at row 2, above the source, so its rows 5 and 6 are now 7 and 8.
  EXPECT_EQ(during.Top, 7);
  EXPECT_EQ(during.Bottom, 8);
  // No move effect is set for this drag, so the source rows stay and "5" appears twice, at rows 2
  // and 7. The test of two rows moved up covers the removal.
  EXPECT_EQ(f.grid.Cells(1, 7), u"5");
}

TEST(GridDragDrop, DraggingOverTheHeaderScrollsUpOneRowPerMove) {
  TGridFixture f;
  f.grid.SetRowCount(40);
  f.grid.SetTopRow(10);
  const auto data = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  const TPoint header = f.At(1, 0);
  // Entering does not scroll; each DragOver on the header row does, by one row. The top row
  // therefore goes from 10 to 9 and then to 8.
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
  // Arrow 2 marks the place of a drop on cells, and arrows 0 and 1 together mark the place of a
  // column on the header.
  EXPECT_TRUE(f.grid.ArrowWindow(2)->Visible());
  EXPECT_FALSE(f.grid.ArrowWindow(0)->Visible());
  f.target.DragLeave();
  EXPECT_FALSE(f.grid.ArrowWindow(2)->Visible());

  // Column drags must be accepted before this second drag enters, or no column arrows could be
  // expected.
  f.target.AcceptCols = true;
  const auto column = DataOf(std::make_shared<TSourceDataObject>(u"", std::nullopt, 1, u""));
  f.target.DragEnter(column, dkLeftButton, f.At(2, 0), deOfferCopy);
  f.target.DragOver(dkLeftButton, f.At(2, 0), deOfferCopy);
  EXPECT_TRUE(f.grid.ArrowWindow(0)->Visible());
  EXPECT_TRUE(f.grid.ArrowWindow(1)->Visible());
  // A drop has to hide the arrows just as leaving does, since no DragLeave follows it.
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
  // This effect makes the finished drag a move, after which the source removes its rows. It is
  // shared by later drags, so it is put back to deCopy below.
  SetDragEffectForTesting(deMove);
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    const TPoint p = f.At(1, 2);
    // The result depends on the drop's own effect, so that a refused drop does not count as taken.
    return WindowDrop(f.grid, DropFormatsOf(d), p) != deNone;
  });
  const TPoint p = f.At(1, 5);
  SimulateMouseDown(f.grid, TMouseButton::mbLeft, p.X, p.Y);
  SimulateMouseMove(f.grid, p.X + 10, p.Y + 6, ssLeft);
  SimulateMouseUp(f.grid, TMouseButton::mbLeft, p.X + 10, p.Y + 6);
  SetDragDropHandlerForTesting(nullptr);
  SetDragEffectForTesting(deCopy);
  std::vector<String> column;
  for (int r = 1; r < f.grid.RowCount(); ++r) column.push_back(f.grid.Cells(1, r));
  // After the insertion column 1 reads 1, 5, 6, 2, 3, 4, 5, 6, 7, and removing the shifted rows 7
  // and 8 gives this list. Removing rows 5 and 6, where the drag began, would have lost "3" and
  // "4" instead.
  EXPECT_EQ(column, (std::vector<String>{u"1", u"5", u"6", u"2", u"3", u"4", u"7"}));
}

// Cells dragged from one grid to another through the windows carry the cell stream: colours and
// check boxes arrive, and a move clears them at the source.
TEST(GridDragDrop, CellsMoveBetweenTwoGridsWithTheirFormats) {
  TGridFixture from, to;
  from.grid.Navigation.AllowFmtClipboard = true;
  from.grid.DragDropSettings.OleDropSource = true;
  from.grid.EnhRowColMove = false;
  to.grid.SetOleDropTarget(true);
  from.grid.SetCells(1, 1, u"red");
  from.grid.SetColors(1, 1, 0x0000FF);
  from.grid.SetCells(2, 1, u"b");
  // The graphic is handed to the grid below, and the test does not delete it.
  auto* check = new TCellGraphic();
  check->CellType = ctCheckBox;
  check->CellBoolean = true;
  from.grid.SetGraphicObjects(1, 2, check);
  from.grid.SetSelection({1, 1, 2, 2});
  TGridRect dropped{};
  to.grid.OnOleDropped = [&](TAdvStringGrid*, const TGridRect& R) { dropped = R; };
  SetDragEffectForTesting(deMove);
  // The block's corner goes from cell 1, 1 to cell 2, 2, so each cell lands one column and one row
  // further: "b" from 2, 1 arrives at 3, 2 and the check box from 1, 2 at 2, 3.
  SetDragDropHandlerForTesting([&](const TDropData& d) { return WindowDrop(to.grid, DropFormatsOf(d), to.At(2, 2)) != deNone; });
  const TPoint p = from.At(1, 1);
  SimulateMouseDown(from.grid, TMouseButton::mbLeft, p.X, p.Y);
  SimulateMouseMove(from.grid, p.X + 10, p.Y + 6, ssLeft);
  SimulateMouseUp(from.grid, TMouseButton::mbLeft, p.X + 10, p.Y + 6);
  SetDragDropHandlerForTesting(nullptr);
  SetDragEffectForTesting(deCopy);
  EXPECT_EQ(to.grid.Cells(2, 2), u"red");
  EXPECT_EQ(to.grid.Colors(2, 2), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(to.grid.Cells(3, 2), u"b");
  auto* g = dynamic_cast<TCellGraphic*>(to.grid.GraphicObjects(2, 3));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->CellBoolean);
  EXPECT_EQ(dropped, to.grid.Selection());
  // Joining both texts checks two cells at once, as the sum is empty just when both are.
  EXPECT_EQ(from.grid.Cells(1, 1) + from.grid.Cells(2, 1), u"");
}

// A cells block that frames well but does not read as a stream leaves the grid's cells alone;
// the text the drag offers too goes in instead.
TEST(GridDragDrop, AnUnreadableCellsStreamFallsBackToTheText) {
  TGridFixture f;
  f.grid.SetCells(2, 2, u"keep");
  // The stream's header is right, since DataOf writes it, so the cells form is offered and fails
  // later, when its content is read.
  TDropFormats data = DataOf(std::make_shared<TSourceDataObject>(u"plain", std::string("TPF0 broken"), -1, u""));
  EXPECT_EQ(f.DropAt(data, f.At(1, 1)), deMove);
  EXPECT_EQ(f.grid.Cells(1, 1), u"plain");
  EXPECT_EQ(f.grid.Cells(2, 2), u"keep");
}

// Forms other programs offer, through the grid's window: text ending at its zero byte, files of a
// URI list (loaded by suffix), links of a URI list, and forms the grid does not read.
TEST(GridDragDrop, DropsFromOtherPrograms) {
  TTempDir dir;
  WriteTestFile(dir.File(u"my list.csv"), "a;b\r\n1;2\r\n");
  // The space in the file's name is written as %20, so the file is found only if the path is
  // decoded first.
  const std::string uri = "file://" + StringToUtf8(dir.File(u"my%20list.csv"));
  struct Case {
    const char* name;
    // The first case gives the length 10 so that the string keeps its zero byte and the junk after
    // it. In the URI list the line starting with # is a comment and is skipped. A link or a file
    // on another host cannot be loaded and goes into the cell as text.
    TDropFormats data;
    bool taken;
    const char16_t* cell11;
  } cases[] = {
      {"text", {{"text/plain", std::string("t1\tt2\0junk", 10)}}, true, u"t1"},
      {"a local CSV file", {{"text/uri-list", "# from a file manager\r\n" + uri + "\r\n"}}, true, u"2"},
      {"a link", {{"text/uri-list", "https://example.org/a\r\n"}}, true, u"https://example.org/a"},
      {"a file of another machine", {{"text/uri-list", "file://elsewhere/tmp/x.csv\r\n"}}, true, u"file://elsewhere/tmp/x.csv"},
      {"an image only", {{"image/png", "\x89PNG"}}, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridFixture f;
    f.grid.SetOleDropTarget(true);
    EXPECT_EQ(WindowDrop(f.grid, c.data, f.At(1, 1)) != deNone, c.taken);
    EXPECT_EQ(f.grid.Cells(1, 1), c.cell11);
  }
}

// A loader's failure during a drop through the window reaches the application's handler and the
// drop reports no effect, so a move removes nothing at its source.
TEST(GridDragDrop, AFailedFileDropGoesToTheApplicationHandler) {
  TTempDir dir;
  WriteTestFile(dir.File(u"sheet.xls"), "x");
  TGridFixture f;
  f.grid.SetOleDropTarget(true);
  std::vector<String> reported;
  // Setting a handler returns the one before it, which is put back after the drop because this one
  // refers to local variables.
  TExceptionHandler old = SetApplicationExceptionHandler([&](std::exception_ptr e) {
    try {
      // Throwing the stored exception again is the way to reach its type and message.
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      reported.push_back(x.Message());
    }
  });
  const int effect = WindowDrop(f.grid, DataOf(nullptr, {dir.File(u"sheet.xls")}), f.At(1, 1));
  SetApplicationExceptionHandler(old);
  EXPECT_EQ(effect, deNone);
  // Comparing the whole list also proves that the failure was reported once.
  EXPECT_EQ(reported, (std::vector<String>{u"ブック「" + dir.File(u"sheet.xls") +
                                           u"」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。"}));
}

// A dropped workbook of either format loads its active sheet's used range into the grid.
TEST(GridDragDrop, ADroppedWorkbookLoads) {
  TTempDir dir;
  // The used range is A1 to B2, so the grid shrinks from four columns to two. As with the text
  // files, it fills from the first cell and not from the drop point, and the number 2.5 arrives as
  // text.
  WriteTestFile(dir.File(u"sheet.xls"), workbook_files::XlsFile({{u"S", {{0, 0, u"a1"}, {1, 1, 2.5}}}}));
  WriteTestFile(dir.File(u"sheet.XLSX"), workbook_files::ZipFile(workbook_files::XlsxEntries(
                                             {{"S", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a1</v></c></row>"
                                                    "<row r=\"2\"><c r=\"B2\"><v>2.5</v></c></row>"}},
                                             {})));
  for (const char16_t* name : {u"sheet.xls", u"sheet.XLSX"}) {
    SCOPED_TRACE(StringToUtf8(name));
    TGridFixture f;
    f.grid.SetOleDropTarget(true);
    EXPECT_NE(WindowDrop(f.grid, DataOf(nullptr, {dir.File(name)}), f.At(1, 1)), deNone);
    EXPECT_EQ(f.grid.ColCount(), 2);
    EXPECT_EQ(f.grid.Cells(0, 0), u"a1");
    EXPECT_EQ(f.grid.Cells(1, 1), u"2.5");
  }
}

// The settings' switches reach the grid: OleDropTarget registers its window, OleDropRTF makes
// drags offer rich text, and the after-load step hands the accept switches to the target.
TEST(GridDragDrop, DragDropSettingsDriveTheGrid) {
  TGridFixture f;
  const TDropFormats text = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  f.grid.DragDropSettings.SetOleDropTarget(true);
  EXPECT_TRUE(f.grid.OleDropTarget());
  f.grid.DragDropSettings.OleAcceptText = false;
  // The switch set on the line before takes effect for the registered target through this call,
  // after which the same text is refused.
  f.grid.Loaded();
  EXPECT_EQ(WindowDrop(f.grid, text, f.At(1, 1)), deNone);
  f.grid.DragDropSettings.SetOleDropTarget(false);
  EXPECT_FALSE(f.grid.OleDropTarget());

  f.grid.DragDropSettings.SetOleDropRTF(true);
  const TDropFormats rich = DataOf(std::make_shared<TSourceDataObject>(u"a", std::nullopt, -1, u"a{b}"));
  // The switch goes off before the forms are read: what a drag offers is fixed when DropFormatsOf
  // runs.
  f.grid.DragDropSettings.SetOleDropRTF(false);
  ASSERT_TRUE(TEnumFormats(rich).HasRTF());
  // Plain text passed as rich text is wrapped in a header, and its braces are escaped so that they
  // do not open groups.
  EXPECT_EQ(TEnumFormats(rich).GetRTF(), u"{\\rtf1\\ansi a\\{b\\}}");
}

// The dragged cells' picture (the cells with their grid lines) goes with the drag, 4 pixels below
// and right of the pointer, so it follows the pointer in the window system's drag loop.
TEST(GridDragDrop, TheCellsPictureFollowsThePointer) {
  TGridFixture f;
  f.grid.DragDropSettings.OleDropSource = true;
  f.grid.EnhRowColMove = false;
  f.grid.SetCells(1, 1, u"a");
  f.grid.SetSelection({1, 1, 2, 2});
  TDragPictureInfo during;
  SetDragDropHandlerForTesting([&](const TDropData&) {
    // The picture is asked for during the drag; returning false then ends it with nothing dropped.
    during = LastDragPictureForTesting();
    return false;
  });
  const TPoint p = f.At(1, 1);
  SimulateMouseDown(f.grid, TMouseButton::mbLeft, p.X, p.Y);
  SimulateMouseMove(f.grid, p.X + 10, p.Y + 6, ssLeft);
  SimulateMouseUp(f.grid, TMouseButton::mbLeft, p.X + 10, p.Y + 6);
  SetDragDropHandlerForTesting(nullptr);
  const TRect a = f.grid.CellRect(1, 1), b = f.grid.CellRect(2, 2);
  // One pixel more than the distance between the outer edges makes room for the closing grid line.
  EXPECT_EQ(during.Width, b.Right - a.Left + 1);
  EXPECT_EQ(during.Height, b.Bottom - a.Top + 1);
  EXPECT_EQ(during.Offset, (TPoint{4, 4}));
}

// The text a drag of the selection carries: tab-separated cells, a line break between rows but
// none after the last, every column of whole rows with OleEntireRows, only the selected rows of a
// disjunct row selection, rich text as its plain text.
TEST(GridDragDrop, SelectionTextOfADrag) {
  struct Case {
    const char* name;
    bool entireRows, disjunct;
    // With entire rows all four columns count, and the first and last are empty, hence the tabs at
    // both ends. In the disjunct case rows 1 and 3 are chosen, so row 2 drops out although the
    // selection rectangle covers it.
    const char16_t* text;
  } cases[] = {
      {"a range", false, false, u"b1\tc1\r\nb2\tc2"},
      {"entire rows", true, false, u"\tb1\tc1\t\r\n\tb2\tc2\t"},
      {"disjunct rows", false, true, u"b1\tc1\r\nb3\tc3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridFixture f;
    for (int r = 1; r < 4; ++r) {
      f.grid.SetCells(1, r, u"b" + IntToStr(r));
      f.grid.SetCells(2, r, u"c" + IntToStr(r));
    }
    if (c.entireRows) {
      f.grid.SetOptions(f.grid.Options() | goRowSelect);
      f.grid.DragDropSettings.OleEntireRows = true;
    }
    f.grid.SetSelection({1, 1, 2, 2});
    if (c.disjunct) {
      f.grid.MouseActions.SetDisjunctRowSelect(true);
      f.grid.SetRowSelect(1, true);
      f.grid.SetRowSelect(3, true);
    }
    EXPECT_EQ(f.grid.GetSelectionText(), c.text);
  }
  TGridFixture f;
  f.grid.SetCells(1, 1, u"{\\rtf1\\ansi plain {\\b bold}}");
  f.grid.SetSelection({1, 1, 1, 1});
  EXPECT_EQ(f.grid.GetSelectionText(), u"plain bold");
}

// A drag over the registered grid feeds its drag scrolling; the drop ends the timer.
TEST(GridDragDrop, DragsThroughTheWindowScrollNearTheEdges) {
  TGridFixture f;
  f.grid.SetRowCount(40);
  f.grid.SetTopRow(10);
  f.grid.DragScrollOptions.Active = true;
  // The margin ends 5 pixels below the middle of row 11, the height where the drop below takes
  // place, so the pointer lies inside it.
  f.grid.DragScrollOptions.Margins.TopMargin = f.At(2, 11).Y + 5;
  f.grid.SetOleDropTarget(true);
  const auto text = DataOf(std::make_shared<TSourceDataObject>(u"t", std::nullopt, -1, u""));
  EXPECT_EQ(WindowDrop(f.grid, text, TPoint{250, f.At(2, 11).Y}, true), deCopy);
  // The direction still tells of the last scrolling after the drop; the timer is what must be
  // gone.
  EXPECT_EQ(f.grid.DragScrollDirection(), unsigned{dsdUp});
  EXPECT_EQ(f.grid.DragScrollTimer(), nullptr);
}
