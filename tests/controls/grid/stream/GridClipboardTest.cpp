// Copy, cut and paste of the grid: tab text, the grid's own cell stream, the smart fills, and
// hostile streams that must leave the grid as it was.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "controls/grid/stream/ComponentRecord.h"
#include "controls/grid/stream/GridCellStream.h"
#include "controls/grid/support/FilePicture.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/ClipboardFormats.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

void Put(TAdvStringGrid& g, int Col, int Row, std::initializer_list<const char16_t*> Texts, int Width) {
  int i = 0;
  for (const char16_t* t : Texts) {
    g.SetCells(Col + i % Width, Row + i / Width, t);
    ++i;
  }
}

String Snapshot(TAdvStringGrid& g) {
  String s = Utf8ToString(std::to_string(g.ColCount()) + "x" + std::to_string(g.RowCount()) + ":");
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) s += g.Cells(c, r) + u"|";
  return s;
}

}  // namespace

TEST(GridClipboard, CopyGivesTabText) {
  TAdvStringGrid g;
  Put(g, 1, 1, {u"a", u"b", u"c", u"d"}, 2);
  g.SetCells(3, 3, u"x\r\ny");
  struct {
    TGridRect r;
    const char16_t* expected;
  } cases[] = {
      {{1, 1, 2, 2}, u"a\tb\r\nc\td\r\n"},
      {{1, 1, 1, 1}, u"a"},
      {{3, 3, 3, 3}, u"\"x\n\ny\""},
  };
  for (const auto& c : cases) {
    g.SetSelection(c.r);
    g.CopySelectionToClipboard();
    EXPECT_EQ(ClipboardText(), c.expected);
  }
  EXPECT_TRUE(g.Copied());
  EXPECT_EQ(g.CopyOrigin(), (TGridCoord{3, 3}));
}

TEST(GridClipboard, SelectionQueriesAndMergedBlocks) {
  TAdvStringGrid g;
  g.SetSelection({1, 1, 2, 2});
  EXPECT_FALSE(g.IsCellSelected(0, 1));  // fixed
  EXPECT_TRUE(g.IsCellSelected(2, 2));
  EXPECT_FALSE(g.IsCellSelected(3, 2));
  g.MouseActions.SetDisjunctRowSelect(true);
  g.SetRowSelect(4, true);
  EXPECT_TRUE(g.IsCellSelected(3, 4));
  EXPECT_FALSE(g.IsCellSelected(1, 1));
  g.MouseActions.SetDisjunctRowSelect(false);

  // A selection starting or ending inside a merged block grows to the whole block.
  g.MergeCells(1, 1, 2, 2);
  g.MergeCells(3, 3, 2, 2);
  g.SetCells(1, 1, u"m");
  g.SetSelection({2, 2, 3, 3});
  g.CopySelectionToClipboard();
  EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 4, 4}));
  EXPECT_FALSE(g.IsWideCellText(1, 1));
  g.SetCells(5, 5, u"|\\\x30\x42");
  EXPECT_TRUE(g.IsWideCellText(5, 5));
}

TEST(GridClipboard, PasteTextAt) {
  TAdvStringGrid g;
  g.SetOptions(g.Options() | goEditing);
  int rows = 0, cols = 0;
  EXPECT_EQ(g.PasteTextAt(1, 1, rows, cols, u"1\t2\r\n3\t4"), 4);
  EXPECT_EQ(g.Cells(1, 1) + g.Cells(2, 1) + g.Cells(1, 2) + g.Cells(2, 2), u"1234");
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 2);

  // A final line break adds the empty last line as one field.
  EXPECT_EQ(g.PasteTextAt(1, 1, rows, cols, u"x\r\n"), 2);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(g.Cells(1, 2), u"3");

  // A quoted field with line feeds loses its quotes.
  g.PasteTextAt(1, 1, rows, cols, u"\"p\nq\"");
  EXPECT_EQ(g.Cells(1, 1), u"p\nq");

  // Without editing nothing is pasted.
  TAdvStringGrid ro;
  EXPECT_EQ(ro.PasteTextAt(1, 1, rows, cols, u"z"), 0);
  EXPECT_EQ(ro.Cells(1, 1), u"");
  EXPECT_EQ(g.PasteTextAt(-1, 1, rows, cols, u"z"), 0);
}

TEST(GridClipboard, PasteGrowsOrDropsColumnsAndRows) {
  for (bool grow : {true, false}) {
    SCOPED_TRACE(grow);
    TAdvStringGrid g;
    g.SetOptions(g.Options() | goEditing);
    g.Navigation.AllowClipboardColGrow = grow;
    g.Navigation.AllowClipboardRowGrow = grow;
    int rows = 0, cols = 0;
    g.PasteTextAt(4, 9, rows, cols, u"a\tb\tc\r\nd\te\tf");
    EXPECT_EQ(g.ColCount(), grow ? 7 : 5);
    EXPECT_EQ(g.RowCount(), grow ? 11 : 10);
    EXPECT_EQ(g.Cells(4, 9), u"a");
    if (grow) {
      EXPECT_EQ(g.Cells(6, 10), u"f");
    }
  }
}

TEST(GridClipboard, ReadOnlyCellsAndEventsDecide) {
  TAdvStringGrid g;
  g.SetOptions(g.Options() | goEditing);
  g.SetReadOnly(2, 1, true);
  g.OnClipboardBeforePasteCell = [](TCustomControl*, int c, int, String& v, bool& allow) {
    allow = c != 3;
    v += u"!";
  };
  int rows = 0, cols = 0;
  g.PasteTextAt(1, 1, rows, cols, u"a\tb\tc");
  EXPECT_EQ(g.Cells(1, 1) + u"/" + g.Cells(2, 1) + u"/" + g.Cells(3, 1), u"a!//");
}

TEST(GridClipboard, InsertModePastesIntoNewRows) {
  TAdvStringGrid g;
  g.SetOptions(g.Options() | goEditing);
  g.SetCells(1, 1, u"old");
  g.Navigation.ClipboardPasteAction = paInsert;
  int rows = 0, cols = 0;
  g.PasteTextAt(1, 1, rows, cols, u"n1\r\nn2");
  EXPECT_EQ(g.Cells(1, 1), u"n1");
  EXPECT_EQ(g.Cells(1, 2), u"n2");
  EXPECT_EQ(g.Cells(1, 3), u"old");
}

TEST(GridClipboard, SmartPaste) {
  {
    // One value into a 3 x 3 selection fills all nine; without smart paste only the first.
    for (bool smart : {true, false}) {
      TAdvStringGrid g;
      g.SetOptions(g.Options() | goEditing | goRangeSelect);
      g.Navigation.AllowSmartClipboard = smart;
      SetClipboardText(u"v");
      g.SetSelection({1, 1, 3, 3});
      g.PasteFromClipboard();
      int filled = 0;
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) filled += g.Cells(c, r) == u"v";
      EXPECT_EQ(filled, smart ? 9 : 1);
    }
  }
  {
    TAdvStringGrid g;
    g.SetOptions(g.Options() | goEditing);
    g.SetRowCount(8);
    g.Navigation.AllowSmartClipboard = true;
    SetClipboardText(u"1\r\n3");
    g.SetSelection({1, 1, 1, 6});
    g.PasteFromClipboard();
    String col;
    for (int r = 1; r <= 6; ++r) col += g.Cells(1, r) + u",";
    EXPECT_EQ(col, u"1,3,5,7,9,11,");
  }
}

// Date series: one part of the date steps and keeps the day (a day the month lacks ends the
// series); two parts differing step by the days between. Either ends at the first or last day
// the date type can show.
TEST(GridClipboard, SmartPasteDateSeries) {
  struct {
    const char16_t *t1, *t2;
    std::vector<String> expected;
  } cases[] = {
      {u"2024/01/15", u"2024/02/15", {u"2024/03/15", u"2024/04/15", u"2024/05/15", u"2024/06/15"}},
      {u"2024/01/31", u"2024/02/29", {u"2024/03/29", u"2024/04/27", u"2024/05/26", u"2024/06/24"}},
      {u"2024/01/31", u"2024/03/31", {u"2024/05/31", u"2024/07/31", u"keep", u"keep"}},
      {u"9:00", u"9:30", {u"10:00:00", u"10:30:00", u"11:00:00", u"11:30:00"}},
      {u"9999/12/20", u"9999/12/25", {u"9999/12/30", u"keep", u"keep", u"keep"}},
      {u"0001/01/21", u"0001/01/14", {u"0001/01/07", u"keep", u"keep", u"keep"}},
      {u"9999/09/30", u"9999/10/30", {u"9999/11/30", u"9999/12/30", u"keep", u"keep"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.t1));
    TAdvStringGrid g;
    g.SetOptions(g.Options() | goEditing);
    g.Navigation.AllowSmartClipboard = true;
    for (int r = 3; r <= 6; ++r) g.SetCells(1, r, u"keep");
    SetClipboardText(String(c.t1) + u"\r\n" + c.t2);
    g.SetSelection({1, 1, 1, 6});
    g.PasteFromClipboard();
    std::vector<String> got;
    for (int r = 3; r <= 6; ++r) got.push_back(g.Cells(1, r));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(GridClipboard, CutEmptiesTheSelection) {
  TAdvStringGrid g;
  g.SetOptions(g.Options() | goEditing);
  g.ShowModified.Enabled = true;
  Put(g, 1, 1, {u"a", u"b"}, 2);
  g.SetSelection({1, 1, 2, 1});
  g.CutSelectionToClipboard();
  EXPECT_EQ(ClipboardText(), u"a\tb");
  EXPECT_EQ(g.Cells(1, 1) + g.Cells(2, 1), u"");
  EXPECT_TRUE(g.RowModified(1));
  EXPECT_FALSE(g.Copied());
}

// A coloured bold cell, a 2 x 1 merge and a check box travel through the grid format into another
// grid and read back equal; no object references travel.
TEST(GridCellStream, FormatsTravelBetweenGrids) {
  TAdvStringGrid a;
  a.Navigation.AllowFmtClipboard = true;
  a.SetCells(1, 1, u"bold");
  a.SetColors(1, 1, 0x00FF00);
  a.CellProperties(1, 1)->FontStyle = fsBold;
  static TObject userObject;
  a.SetObjects(1, 1, &userObject);
  a.SetCells(2, 1, u"merged");
  a.MergeCells(2, 1, 2, 1);
  auto* cb = new TCellGraphic();
  cb->CellType = ctCheckBox;
  cb->CellBoolean = true;
  a.SetCells(1, 2, u"check");
  a.SetGraphicObjects(1, 2, cb);
  a.SetSelection({1, 1, 3, 2});
  a.CopySelectionToClipboard();

  TAdvStringGrid b;
  b.Navigation.AllowFmtClipboard = true;
  b.SetOptions(b.Options() | goEditing);
  int rows = 0, cols = 0;
  EXPECT_EQ(b.PasteClipboardAt(1, 1, rows, cols), 6);
  EXPECT_EQ(b.Cells(1, 1), u"bold");
  EXPECT_EQ(b.Colors(1, 1), static_cast<TColor>(0x00FF00));
  EXPECT_EQ(b.CellProperties(1, 1)->FontStyle, static_cast<TFontStyles>(fsBold));
  EXPECT_EQ(b.Objects(1, 1), nullptr);
  EXPECT_EQ(b.GetCellSpan(2, 1), (TGridSpan{1, 0}));
  EXPECT_EQ(b.Cells(3, 1), u"merged");
  auto* g = static_cast<TCellGraphic*>(b.GraphicObjects(1, 2));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->CellType, ctCheckBox);
  EXPECT_TRUE(g->CellBoolean);
  EXPECT_EQ(b.Cells(1, 2), u"check");
}

// The cell stream goes under the one grid-cells format of the grid unit, whose MIME type is the
// one drags carry; nothing goes under the name earlier builds used, though a paste still reads it.
TEST(GridCellStream, TheStreamTravelsUnderTheUnitsFormatOnly) {
  const unsigned format = GridCellsClipboardFormat();
  const unsigned oldFormat = RegisterClipboardFormat(u"TAdvStringGrid Cells");
  EXPECT_EQ(ClipboardFormatMimeType(format), kDragMimeCells);

  TAdvStringGrid a;
  a.Navigation.AllowFmtClipboard = true;
  Put(a, 1, 1, {u"あ", u"い"}, 2);
  a.SetSelection({1, 1, 2, 1});
  a.CopySelectionToClipboard();
  ASSERT_TRUE(ClipboardHasFormat(format));
  EXPECT_FALSE(ClipboardHasFormat(oldFormat));
  const std::string stream = ClipboardData(format);
  std::size_t pos = 0;
  const TCellStreamHeader h = ParseCellStreamHeader(stream, pos);
  EXPECT_EQ(h.ColCount, 2);
  EXPECT_EQ(h.RowCount, 1);

  struct {
    const char* name;
    unsigned format;
  } cases[] = {{"this build's format", format}, {"the name of earlier builds", oldFormat}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetClipboardData(c.format, stream);
    TAdvStringGrid b;
    b.Navigation.AllowFmtClipboard = true;
    int rows = 0, cols = 0;
    EXPECT_EQ(b.PasteClipboardAt(2, 2, rows, cols), 2);
    EXPECT_EQ(b.Cells(2, 2), u"あ");
    EXPECT_EQ(b.Cells(3, 2), u"い");
  }
}

TEST(GridCellStream, BitmapsRadioAndImagesTravel) {
  TAdvStringGrid a;
  auto* bmp = new TBitmap(3, 2);
  bmp->ScanLine(1)[2] = 0xFF123456;
  auto* g = new TCellGraphic();
  g->CellType = ctBitmap;
  g->CellCreated = true;
  g->SetObject(bmp);
  a.SetGraphicObjects(1, 1, g);
  auto* radio = new TCellGraphic();
  radio->CellType = ctRadio;
  radio->CellCreated = true;
  auto* lines = new TStringList();
  lines->Add(u"一");
  lines->Add(u"two");
  radio->SetObject(lines);
  a.SetGraphicObjects(2, 1, radio);
  auto* images = new TCellGraphic();
  images->CellType = ctImages;
  auto* list = new TIntList(3, 1);
  list->Add(4);
  list->Add(-1);
  images->SetObject(list);
  a.SetGraphicObjects(3, 1, images);
  TMemoryStream m;
  a.WriteCellStream({1, 1, 3, 1}, m);

  TAdvStringGrid b;
  m.SetPosition(0);
  b.ReadCellStream({1, 2}, m);
  auto* gb = static_cast<TCellGraphic*>(b.GraphicObjects(1, 2));
  ASSERT_NE(gb, nullptr);
  ASSERT_NE(gb->Object<TBitmap>(), nullptr);
  EXPECT_EQ(gb->Object<TBitmap>()->Width(), 3);
  EXPECT_EQ(gb->Object<TBitmap>()->ScanLine(1)[2] & 0xFFFFFF, 0x123456u);
  auto* rb = static_cast<TCellGraphic*>(b.GraphicObjects(2, 2));
  ASSERT_NE(rb->Object<TStringList>(), nullptr);
  EXPECT_EQ((*rb->Object<TStringList>())[0], u"一");
  auto* ib = static_cast<TCellGraphic*>(b.GraphicObjects(3, 2));
  ASSERT_NE(ib->Object<TIntList>(), nullptr);
  EXPECT_EQ(ib->Object<TIntList>()->GetAsCommaText(), u"4,-1");
}

TEST(GridCellStream, FullGridReplacesSizes) {
  TAdvStringGrid a;
  a.SetColCount(3);
  a.SetRowCount(3);
  a.SetColWidths(1, 99);
  a.SetRowHeights(2, 41);
  a.SetCells(2, 2, u"z");
  TMemoryStream m;
  a.WriteCellStream({0, 0, 1, 1}, m);  // 2 x 2 = the counts less the fixed ones: a full grid
  TAdvStringGrid b;
  b.SetCells(4, 4, u"gone");
  m.SetPosition(0);
  b.ReadCellStream({0, 0}, m);
  EXPECT_EQ(b.ColCount(), 2);
  EXPECT_EQ(b.RowCount(), 2);
  EXPECT_EQ(b.ColWidths(1), 99);
  EXPECT_EQ(b.GridCells(4, 4), u"");
}

// Clearing costs the stored cells, not the grid's area: a 2^20 x 2^20 grid (10^12 cells, hours
// for a visit of each) clears its cells and records at once, and so does a whole-grid stream
// read into a grid that the last one made 65536 x 65536.
TEST(GridCellStream, ClearingAHugeGridCostsItsCells) {
  TAdvStringGrid g;
  g.SetColCount(1 << 20);
  g.SetRowCount(1 << 20);
  g.SetCells(0, 0, u"a");
  g.SetCells((1 << 20) - 1, (1 << 20) - 1, u"z");
  g.SetColors(5, 70000, 0xFF);
  ASSERT_TRUE(g.HasCellProperties(5, 70000));
  g.ClearAllCells();
  EXPECT_EQ(g.Store().StoredCellCount(), 0);

  TAdvStringGrid b;
  TCellStreamHeader h;
  h.ColCount = h.RowCount = kCellStreamMaxCount;
  h.ColWidths.assign(kCellStreamMaxCount, b.DefaultColWidth());
  h.RowHeights.assign(kCellStreamMaxCount, b.DefaultRowHeight());
  h.FullGrid = true;
  std::string stream;
  WriteCellStreamHeader(stream, h);
  WriteCellRecord(stream, kCellStreamMaxCount - 1, 7, u"far", false);
  for (int i = 0; i < 2; ++i) {
    TMemoryStream m(stream);
    b.ReadCellStream({0, 0}, m);
  }
  EXPECT_EQ(b.ColCount(), kCellStreamMaxCount);
  EXPECT_EQ(b.Cells(kCellStreamMaxCount - 1, 7), u"far");
  EXPECT_EQ(b.Store().StoredCellCount(), 1);
}

// Truncated, oversized or malformed streams are refused whole and change nothing.
TEST(GridCellStream, HostileStreamsLeaveTheGridUnchanged) {
  TAdvStringGrid a;
  Put(a, 1, 1, {u"p", u"q", u"r", u"s"}, 2);
  a.SetColors(1, 1, 0xFF);
  TMemoryStream good;
  a.WriteCellStream({1, 1, 2, 2}, good);
  const std::string bytes = good.Data();

  std::string huge;
  TCellStreamHeader h;
  h.ColCount = 1;
  h.RowCount = 1 << 30;
  h.ColWidths = {10};
  WriteCellStreamHeader(huge, h);

  std::string badEnum = bytes;
  const std::size_t p = badEnum.find("bsSolid");
  ASSERT_NE(p, std::string::npos);
  badEnum[p + 2] = 'X';

  std::string hugeLength = bytes;
  const std::size_t q = hugeLength.find("Cell\x06");
  ASSERT_NE(q, std::string::npos);
  hugeLength[q + 4] = 0x0C;  // a long text claiming more bytes than there are

  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"truncated", bytes.substr(0, bytes.size() - 7)},
      {"2^30 rows", huge},
      {"unknown enumeration member", badEnum},
      {"length beyond the data", hugeLength},
      {"empty", ""},
      {"not a record", "hello world"},
      // The fuzz seed's first byte chooses the reading of the rest as a stream.
      {"an icon cell carrying a PNG of 15,000 x 15,000 pixels",
       ReadFileBytes(TestsSourceDir() + u"../fuzz/corpus/GridCellStream/grid-cell-stream-huge-png-icon.bin", 1 << 20)
           .substr(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAdvStringGrid b;
    b.SetCells(1, 1, u"keep");
    const String before = Snapshot(b);
    TMemoryStream m(c.data);
    EXPECT_THROW(b.ReadCellStream({1, 1}, m), EReadError);
    EXPECT_EQ(Snapshot(b), before);
    EXPECT_FALSE(b.HasCellProperties(1, 1));
  }
}

// Cells that fall outside the target grid are dropped; merges that would not fit are not made.
TEST(GridCellStream, CellsOutsideTheGridAreDropped) {
  TAdvStringGrid a;
  Put(a, 1, 1, {u"a", u"b"}, 2);
  a.MergeCells(1, 1, 2, 1);
  TMemoryStream m;
  a.WriteCellStream({1, 1, 2, 1}, m);
  TAdvStringGrid b;
  m.SetPosition(0);
  b.ReadCellStream({4, 9}, m);
  EXPECT_EQ(b.Cells(4, 9), u"a");
  EXPECT_FALSE(b.IsMergedCell(4, 9));
  EXPECT_EQ(b.ColCount(), 5);
}

// A stream whose single cell claims a huge merge makes no merge: merges cover at most as many
// cells as the stream holds, and never overlap.
TEST(GridCellStream, MergesAreBoundedByTheStream) {
  TAdvStringGrid a;
  a.SetCells(1, 1, u"m");
  a.MergeCells(1, 1, 2, 2);
  TMemoryStream m;
  a.WriteCellStream({1, 1, 1, 1}, m);  // one cell claiming a 2 x 2 block
  TAdvStringGrid b;
  b.SetColCount(50);
  b.SetRowCount(50);
  m.SetPosition(0);
  b.ReadCellStream({3, 3}, m);
  EXPECT_EQ(b.Cells(3, 3), u"m");
  EXPECT_FALSE(b.IsMergedCell(3, 3));
  EXPECT_FALSE(b.HasCellProperties(4, 4));

  TMemoryStream whole;
  a.WriteCellStream({1, 1, 2, 2}, whole);
  TAdvStringGrid c;
  c.MergeCells(2, 2, 2, 1);  // overlaps the pasted block
  whole.SetPosition(0);
  c.ReadCellStream({1, 1}, whole);
  EXPECT_EQ(c.GetCellSpan(2, 2), (TGridSpan{1, 0}));
  EXPECT_FALSE(c.IsMergedCell(1, 1));
  TAdvStringGrid d;
  whole.SetPosition(0);
  d.ReadCellStream({1, 1}, whole);
  EXPECT_EQ(d.GetCellSpan(1, 1), (TGridSpan{1, 1}));
}

TEST(ComponentRecord, ExtendedValues) {
  const double values[] = {0.0, -0.0, 1.0, -2.5, 1e308, -1e-300, 5e-324, 2.2250738585072014e-308,
                           std::numeric_limits<double>::infinity(), 123456.789};
  for (double v : values) {
    std::uint8_t b[10];
    DoubleToExtended(v, b);
    const double back = ExtendedToDouble(b);
    EXPECT_EQ(std::memcmp(&back, &v, 8), 0) << v;
  }
  std::uint8_t one[10];
  DoubleToExtended(1.0, one);
  const std::uint8_t expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(std::memcmp(one, expected, 10), 0);
  std::uint8_t nan[10];
  DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), nan);
  EXPECT_TRUE(std::isnan(ExtendedToDouble(nan)));
  // Beyond the double's range: an infinity, and a zero.
  const std::uint8_t big[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F};
  EXPECT_TRUE(std::isinf(ExtendedToDouble(big)));
  const std::uint8_t tiny[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00};
  EXPECT_EQ(ExtendedToDouble(tiny), 0.0);
}

TEST(ComponentRecord, ValuesRoundTripInTheirSmallestForm) {
  TComponentRecord r{"TX", {}};
  r.Properties = {{"I8", IntValue(-128)},          {"I16", IntValue(300)},
                  {"I32", IntValue(-70000)},       {"T", TextValue(u"abc")},
                  {"W", TextValue(u"日本")},       {"U", TextValue(u"éa")},
                  {"B", BoolValue(true)},          {"S", SetValue({"fsBold", "fsItalic"})},
                  {"E", FloatValue(2.5)},          {"L", ListValue({TextValue(u"x"), TextValue(u"y")})},
                  {"Bin", BinaryValue("\x01\x02")}};
  std::string out;
  WriteComponentRecord(out, r);
  EXPECT_EQ(out.substr(0, 4), "TPF0");
  EXPECT_NE(out.find(std::string("I8\x02\x80", 4)), std::string::npos);
  EXPECT_NE(out.find(std::string("I16\x03\x2C\x01", 6)), std::string::npos);
  // Two UTF-16 units take six UTF-8 bytes: not shorter than twice the units, so wide.
  EXPECT_NE(out.find(std::string("W\x12\x02\x00\x00\x00", 6)), std::string::npos);
  EXPECT_NE(out.find(std::string("U\x14\x03\x00\x00\x00", 6)), std::string::npos);
  std::size_t pos = 0;
  const TComponentRecord back = ReadComponentRecord(out, pos);
  EXPECT_EQ(pos, out.size());
  ASSERT_EQ(back.Properties.size(), r.Properties.size());
  EXPECT_EQ(back.Find("I32")->Int, -70000);
  EXPECT_EQ(back.Find("W")->Text, u"日本");
  EXPECT_EQ(back.Find("U")->Text, u"éa");
  EXPECT_EQ(back.Find("E")->Float, 2.5);
  EXPECT_EQ(back.Find("S")->Members.size(), 2u);
  EXPECT_EQ(back.Find("L")->Items.size(), 2u);
  EXPECT_EQ(back.Find("Bin")->Bytes, "\x01\x02");

  // Lists nested deeper than a few levels are refused, not recursed into.
  std::string deep = "TPF0\x02TX\x00\x01P";
  deep += std::string(100000, '\x01');
  std::size_t dpos = 0;
  EXPECT_THROW(ReadComponentRecord(deep, dpos), EReadError);
}

namespace {
// A 3 x 2 image with distinct opaque pixels.
TPixelImage TestPixels() {
  TPixelImage image(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.ScanLine(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(0x102030 * (1 + x + 3 * y));
  return image;
}

std::string PngBytes() {
  std::string png;
  EXPECT_EQ(EncodeImage(TestPixels(), TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  return png;
}

// An icon file with one PNG image.
std::string IcoBytes() {
  const std::string png = PngBytes();
  std::string ico("\0\0\1\0\1\0", 6);
  ico += std::string("\3\2\0\0\1\0\x20\0", 8);
  const std::uint32_t size = static_cast<std::uint32_t>(png.size()), offset = 22;
  ico.append(reinterpret_cast<const char*>(&size), 4);
  ico.append(reinterpret_cast<const char*>(&offset), 4);
  return ico + png;
}

std::vector<std::uint32_t> PixelsOf(const TPixelImage& image) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) out.push_back(image.ScanLine(y)[x]);
  return out;
}
}  // namespace

// Pictures, icons and file pictures made by the grid travel with their cells through the
// clipboard's cell format, pixels and all.
TEST(GridCellStream, PicturesIconsAndFilePicturesTravelThroughTheClipboard) {
  TTempDir dir;
  const String pngFile = dir.File(u"pic.png");
  WriteTestFile(pngFile, PngBytes());
  TAdvStringGrid a;
  a.Navigation.AllowFmtClipboard = true;
  {
    TMemoryStream m(PngBytes());
    TPngImage png;
    png.LoadFromStream(m);
    auto* picture = new TPicture;
    picture->SetGraphic(&png);
    auto* g = new TCellGraphic();
    g->CellType = ctPicture;
    g->CellCreated = true;
    g->SetObject(picture);
    a.SetGraphicObjects(1, 1, g);
  }
  {
    TMemoryStream m(IcoBytes());
    auto* icon = new TIcon;
    icon->LoadFromStream(m);
    auto* g = new TCellGraphic();
    g->CellType = ctIcon;
    g->CellCreated = true;
    g->SetIcon(icon);
    a.SetGraphicObjects(2, 1, g);
  }
  {
    auto* file = new TFilePicture;
    file->SetFilename(pngFile);
    auto* g = new TCellGraphic();
    g->CellType = ctFilePicture;
    g->CellCreated = true;
    g->SetObject(file);
    a.SetGraphicObjects(3, 1, g);
  }
  a.SetSelection({1, 1, 3, 1});
  a.CopySelectionToClipboard();

  TAdvStringGrid b;
  b.Navigation.AllowFmtClipboard = true;
  int rows = 0, cols = 0;
  EXPECT_EQ(b.PasteClipboardAt(1, 2, rows, cols), 3);
  const std::vector<std::uint32_t> want = PixelsOf(TestPixels());
  auto* pg = static_cast<TCellGraphic*>(b.GraphicObjects(1, 2));
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(pg->CellType, ctPicture);
  ASSERT_NE(pg->Object<TPicture>(), nullptr);
  auto* encoded = dynamic_cast<TEncodedGraphic*>(pg->Object<TPicture>()->Graphic());
  ASSERT_NE(encoded, nullptr);
  EXPECT_EQ(PixelsOf(encoded->Image()), want);
  auto* ig = static_cast<TCellGraphic*>(b.GraphicObjects(2, 2));
  ASSERT_NE(ig, nullptr);
  ASSERT_NE(ig->Icon<TIcon>(), nullptr);
  EXPECT_EQ(PixelsOf(ig->Icon<TIcon>()->Image()), want);
  auto* fg = static_cast<TCellGraphic*>(b.GraphicObjects(3, 2));
  ASSERT_NE(fg, nullptr);
  ASSERT_NE(fg->Object<TFilePicture>(), nullptr);
  EXPECT_EQ(fg->Object<TFilePicture>()->Filename(), pngFile);
  EXPECT_EQ(fg->Object<TFilePicture>()->Width(), 3);
  EXPECT_EQ(fg->Object<TFilePicture>()->Height(), 2);
}

// A carried picture is checked before it is decoded: a header claiming far more pixels than its
// data could hold, or a kind the format does not carry, refuses the stream; a stream whose
// picture graphic has no object record (as written before pictures travelled) still reads.
TEST(GridCellStream, CarriedPicturesAreBoundedAndOlderStreamsStillRead) {
  TAdvStringGrid source;
  auto streamWith = [&source](const std::vector<TComponentRecord>& objects) {
    std::string out;
    TCellStreamHeader h;
    h.ColCount = 2;
    h.RowCount = 1;
    h.ColWidths = {64, 64};
    h.RowHeights = {20};
    WriteCellStreamHeader(out, h);
    TCellProperties props(&source, 0, 0);
    WriteCellRecord(out, 0, 0, u"pic", true);
    WriteCellPropRecord(out, props, true);
    WriteComponentRecord(out, {"TGridGraphicIO", {{"CellGraphic.CellType", IdentValue("ctPicture")}}});
    for (const TComponentRecord& o : objects) WriteComponentRecord(out, o);
    WriteCellRecord(out, 1, 0, u"next", false);
    return out;
  };
  // A PNG header claiming 60000 x 60000 pixels in a few bytes.
  std::string png = PngBytes();
  const std::uint32_t big = 0x60EA0000;  // 60000, big-endian
  std::memcpy(png.data() + 16, &big, 4);
  std::memcpy(png.data() + 20, &big, 4);
  auto packedPicture = [](const std::string& kind, const std::string& file) {
    std::string d(1, static_cast<char>(kind.size()));
    d += kind;
    const std::uint32_t n = static_cast<std::uint32_t>(file.size());
    d.append(reinterpret_cast<const char*>(&n), 4);
    return d + file;
  };
  struct Case {
    const char* name;
    std::vector<TComponentRecord> objects;
    bool reads;
  } cases[] = {
      {"older stream without the object", {}, true},
      {"well-formed picture", {{"TGridPicIO", {{"Picture.Data", BinaryValue(packedPicture("TPngImage", PngBytes()))}}}}, true},
      {"header beyond the bound", {{"TGridPicIO", {{"Picture.Data", BinaryValue(packedPicture("TPngImage", png))}}}}, false},
      {"kind not carried", {{"TGridPicIO", {{"Picture.Data", BinaryValue(packedPicture("TMetafile", PngBytes()))}}}}, false},
      {"length past the data", {{"TGridPicIO", {{"Picture.Data", BinaryValue(packedPicture("TPngImage", PngBytes()).substr(0, 20))}}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAdvStringGrid b;
    TMemoryStream m(streamWith(c.objects));
    if (!c.reads) {
      EXPECT_THROW(b.ReadCellStream({0, 0}, m), EReadError);
      continue;
    }
    b.ReadCellStream({0, 0}, m);
    EXPECT_EQ(b.Cells(1, 0), u"next");
    auto* g = static_cast<TCellGraphic*>(b.GraphicObjects(0, 0));
    EXPECT_EQ(g != nullptr, !c.objects.empty());
  }
}
