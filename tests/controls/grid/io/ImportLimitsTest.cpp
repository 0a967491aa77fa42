// Delimited text beyond the import bounds: a CSV file (loaded or dropped) and tab text (pasted or
// dropped) with too many fields on a line, too many in all, or too many bytes is refused whole,
// with the Japanese message, before a cell of the grid changes; text at the bounds loads.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "controls/grid/io/ImportLimits.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/DragDropTesting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const String kCsvMessage =
    u"CSV ファイルが大きすぎるため読み込めませんでした（読み込めるのは 64 MB、1 行に 65536 項目、"
    u"合わせて 16777216 項目までです）。";
const String kTextMessage =
    u"テキストが大きすぎるため貼り付けられませんでした（貼り付けられるのは 16 MB、1 行に 65536 項目、"
    u"合わせて 16777216 項目までです）。";

// A stream of Size commas that holds no memory for them.
class TCommaStream : public TStream {
public:
  explicit TCommaStream(std::int64_t Size) : FSize(Size) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override {
    const std::int64_t n = std::max<std::int64_t>(0, std::min(Count, FSize - FPos));
    std::memset(Buffer, ',', static_cast<std::size_t>(n));
    FPos += n;
    return n;
  }
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
    FPos = Origin == TSeekOrigin::soBeginning ? Offset : Origin == TSeekOrigin::soCurrent ? FPos + Offset : FSize + Offset;
    return FPos;
  }
  void SetSize(std::int64_t) override {}

private:
  std::int64_t FSize, FPos = 0;
};

// A line of Fields fields: empty ones, then "x".
std::string Line(int Fields, char Delimiter) { return std::string(static_cast<std::size_t>(Fields - 1), Delimiter) + "x"; }

// Counts, texts, records and the footer of a grid, to compare before and after a refusal.
String SnapshotWithProperties(TAdvStringGrid& g) {
  String s = IntToStr(g.ColCount()) + u"x" + IntToStr(g.RowCount()) + u":";
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) s += g.Cells(c, r) + (g.HasCellProperties(c, r) ? u"*|" : u"|");
  return s;
}

// A grid of some cells with a visible floating footer, which an appending load changes first.
struct TFilledGrid {
  TCustomControl parent;
  TAdvStringGrid grid;
  TGridDropTarget target{grid};
  TFilledGrid() {
    parent.SetBounds(0, 0, 600, 400);
    grid.SetParent(&parent);
    grid.SetBounds(0, 0, 500, 300);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetOptions(grid.Options() | goEditing);
    grid.Navigation.AllowClipboardColGrow = true;
    grid.Navigation.AllowClipboardRowGrow = true;
    grid.SetCells(1, 1, u"a");
    grid.SetCells(2, 2, u"b");
    grid.SetCells(0, 3, u"合計");
    grid.FloatingFooter.SetVisible(true);
  }
  ~TFilledGrid() { grid.SetParent(static_cast<TCustomControl*>(nullptr)); }
  void Drop(const TDropFormats& Data) {
    const TRect r = grid.CellRect(1, 1);
    const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    if (target.DragEnter(Data, dkLeftButton, p, deOfferCopy) == deNone) return;
    if (target.DragOver(dkLeftButton, p, deOfferCopy) == deNone) return;
    target.Drop(Data, 0, p, deOfferCopy);
  }
};

TDropFormats TextData(const String& Text) {
  return DropFormatsOf(TDropData{nullptr, std::make_shared<TSourceDataObject>(Text, std::nullopt, -1, u""), {}});
}

}  // namespace

TEST(ImportLimits, ABoundPassedAnywhereRefusesTheWholeText) {
  TImportTally wide;
  EXPECT_FALSE(wide.AddLine(kMaxImportColumns + 1));
  TImportTally full;
  for (int i = 0; i < kMaxImportCells / kMaxImportColumns; ++i) ASSERT_TRUE(full.AddLine(kMaxImportColumns));
  EXPECT_FALSE(full.AddLine(0)) << "a line without fields still makes a row";
}

TEST(ImportLimits, CsvBeyondABoundLeavesTheGridUnchanged) {
  TTempDir dir;
  const String wideFile = dir.File(u"wide.csv");
  WriteTestFile(wideFile, "a,b\r\n" + Line(kMaxImportColumns + 1, ','));
  const struct {
    const char* name;
    std::function<void(TFilledGrid&)> load;
  } cases[] = {
      {"a line of 65,537 fields, appended before the footer",
       [](TFilledGrid& f) {
         TMemoryStream s(Line(kMaxImportColumns + 1, ';') + "\r\n1;2\r\n");
         f.grid.LoadFromCSVStream(s, true, 0);
       }},
      {"more than 64 MB",
       [](TFilledGrid& f) {
         TCommaStream s(kMaxImportBytes + 1);
         f.grid.LoadFromCSVStream(s, false, 0);
       }},
      {"a file with a line too wide", [&](TFilledGrid& f) { f.grid.LoadFromCSV(wideFile, 0); }},
      {"the same file dropped", [&](TFilledGrid& f) { f.Drop(DropFormatsOf(TDropData{nullptr, nullptr, {wideFile}})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFilledGrid f;
    const String before = SnapshotWithProperties(f.grid);
    try {
      c.load(f);
      ADD_FAILURE() << "loaded";
    } catch (const EAdvGridError& e) {
      EXPECT_EQ(e.Message(), kCsvMessage);
    }
    EXPECT_EQ(SnapshotWithProperties(f.grid), before);
    EXPECT_EQ(f.grid.Delimiter, 0);
  }
}

TEST(ImportLimits, CsvAtTheBoundsLoads) {
  TAdvStringGrid g;
  TMemoryStream s(Line(kMaxImportColumns, ',') + "\r\n" + Line(kMaxImportColumns, ','));
  g.LoadFromCSVStream(s, false, 0);
  EXPECT_EQ(g.ColCount(), kMaxImportColumns);
  EXPECT_EQ(g.Cells(kMaxImportColumns - 1, 1), u"x");
  // Lines past MaxRows are not read, so they do not count.
  TAdvStringGrid h;
  TMemoryStream t("a,b\r\n" + Line(kMaxImportColumns + 1, ','));
  h.LoadFromCSVStream(t, false, 1);
  EXPECT_EQ(h.Cells(1, 0), u"b");
}

TEST(ImportLimits, TabTextBeyondABoundIsNeitherPastedNorDropped) {
  const String wide = Utf8ToString(Line(kMaxImportColumns + 1, '\t'));
  const String wideSecond = u"a\tb\r\n" + wide + u"\r\n";
  const String longText(static_cast<std::size_t>(kMaxTabTextUnits + 1), u'a');
  const struct {
    const char* name;
    const String* text;
    bool drop;
  } cases[] = {
      {"a line of 65,537 fields", &wide, true},
      {"the wide line second", &wideSecond, true},
      // Drops never carry this much: their forms stop at 16 MB.
      {"more than 16 MB", &longText, false},
  };
  for (const auto& c : cases) {
    for (bool drop : {false, true}) {
      if (drop && !c.drop) continue;
      SCOPED_TRACE(testing::Message() << c.name << (drop ? ", dropped" : ", pasted"));
      TFilledGrid f;
      const String before = SnapshotWithProperties(f.grid);
      try {
        int rows = 0, cols = 0;
        if (drop) f.Drop(TextData(*c.text));
        else f.grid.PasteTextAt(1, 1, rows, cols, *c.text);
        ADD_FAILURE() << "taken";
      } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message(), kTextMessage);
      }
      EXPECT_EQ(SnapshotWithProperties(f.grid), before);
    }
  }
  EXPECT_NO_THROW(CheckTabTextSize(Utf8ToString(Line(kMaxImportColumns, '\t') + "\r\n")));
}
