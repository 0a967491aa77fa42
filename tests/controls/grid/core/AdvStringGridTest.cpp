// A new grid's values, and the update count.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using Value = std::variant<int, bool, String>;

// Joins a label, an expected value and a reader so that one loop can check values of different
// types. Two variants are equal only when they hold the same alternative, so an int expectation
// never matches a bool reading, even for 0 and false. Since read is a plain function pointer, a
// reader can't capture anything.
struct ReadCase {
  const char* name;
  Value expected;
  Value (*read)(const TAdvStringGrid&);
};

// The g in expr is the lambda's own parameter, not the local grid of the test that has the same
// name. The declared return type turns the result into a Value. A comma in expr has to stand
// inside parentheses, as in String(1, g.PasswordChar), or the preprocessor sees two arguments.
#define READ(expr) [](const TAdvStringGrid& g) -> Value { return expr; }

}  // namespace

// The constructor's values; FixedRowHeight (22) and the row height of the fixed row are not the
// stream's defaults (21), so a new grid writes them.
TEST(AdvStringGridCreate, ConstructorValues) {
  // No setter, parent or form comes before the table, so each reading shows what construction
  // alone left behind.
  TAdvStringGrid g;
  // Enum readings are cast to int on both sides because Value has no alternative for them, and
  // PasswordChar is read as a one-character string for the same reason. Column 512 lies far beyond
  // the 5 columns of a new grid and still has to read as visible.
  const ReadCase cases[] = {
      {"ColCount", 5, READ(g.ColCount())},
      {"RowCount", 10, READ(g.RowCount())},
      {"NormalRowCount", 10, READ(g.NormalRowCount())},
      {"FixedRows", 1, READ(g.FixedRows())},
      {"FixedCols", 1, READ(g.FixedCols())},
      {"Width", 400, READ(g.Width())},
      {"Height", 250, READ(g.Height())},
      {"DefaultRowHeight", 22, READ(g.DefaultRowHeight())},
      {"FixedRowHeight", 22, READ(g.FixedRowHeight())},
      {"RowHeights[0]", 22, READ(g.RowHeights(0))},
      {"FixedColWidth", 64, READ(g.FixedColWidth())},
      {"Look", static_cast<int>(glXP), READ(static_cast<int>(g.Look))},
      {"SelectionColor", 0xEACAB6, READ(g.SelectionColor)},
      {"SelectionColorTo", clNone, READ(g.SelectionColorTo)},
      {"SelectionMirrorColor", clNone, READ(g.SelectionMirrorColor)},
      {"SelectionMirrorColorTo", clNone, READ(g.SelectionMirrorColorTo)},
      {"SelectionTextColor", 0, READ(g.SelectionTextColor)},
      {"SelectionColorMixerFactor", 50, READ(g.SelectionColorMixerFactor)},
      {"BorderColor", 0xB99D7F, READ(g.BorderColor)},
      {"ScrollWidth", 17, READ(g.ScrollWidth)},
      {"ScrollType", static_cast<int>(ssNormal), READ(static_cast<int>(g.ScrollType))},
      {"ScrollColor", clNone, READ(g.ScrollColor)},
      {"ScrollHints", static_cast<int>(shNone), READ(static_cast<int>(g.ScrollHints))},
      {"ScrollBarAlways", static_cast<int>(saNone), READ(static_cast<int>(g.ScrollBarAlways))},
      {"HintColor", clInfoBk, READ(g.HintColor)},
      {"HighlightColor", clHighlight, READ(g.HighlightColor)},
      {"HighlightTextColor", clHighlightText, READ(g.HighlightTextColor)},
      {"HintShowLargeTextPos", static_cast<int>(hpCell), READ(static_cast<int>(g.HintShowLargeTextPos))},
      {"HintTextLimit", 10, READ(static_cast<int>(g.HintTextLimit))},
      {"URLColor", 0xFF0000, READ(g.URLColor)},
      {"IntelliPan", static_cast<int>(ipVertical), READ(static_cast<int>(g.IntelliPan))},
      {"IntelliZoom", true, READ(g.IntelliZoom)},
      {"EnableHTML", true, READ(g.EnableHTML)},
      {"EnableWheel", true, READ(g.EnableWheel)},
      {"EnhRowColMove", true, READ(g.EnhRowColMove)},
      {"ShowSelection", true, READ(g.ShowSelection())},
      {"ShowDesignHelper", true, READ(g.ShowDesignHelper)},
      {"UseInternalHintClass", true, READ(g.UseInternalHintClass)},
      {"FilterNormalCellsOnly", true, READ(g.FilterNormalCellsOnly)},
      {"AutoFilterUpdate", true, READ(g.AutoFilterUpdate)},
      {"FilterDropDownMultiCol", true, READ(g.FilterDropDownMultiCol)},
      {"FilterDropDownColumns", static_cast<int>(fdNormal), READ(static_cast<int>(g.FilterDropDownColumns))},
      {"FilterDropDownClear", String(u"(All)"), READ(g.FilterDropDownClear)},
      {"ExportCharset", String(u"ISO-8859-1"), READ(g.ExportCharset)},
      {"AutoSize", false, READ(g.AutoSize)},
      {"FixedRowAlways", false, READ(g.FixedRowAlways)},
      {"FixedColAlways", false, READ(g.FixedColAlways)},
      {"FixedFooters", 0, READ(g.FixedFooters())},
      {"FixedRightCols", 0, READ(g.FixedRightCols())},
      {"FloatFormat", String(u"%.2f"), READ(g.FloatFormat)},
      {"PasswordChar", String(u"*"), READ(String(1, g.PasswordChar))},
      {"CheckTrue", String(u"Y"), READ(g.CheckTrue)},
      {"CheckFalse", String(u"N"), READ(g.CheckFalse)},
      {"VAlignment", static_cast<int>(vtaTop), READ(static_cast<int>(g.VAlignment))},
      {"HoverFixedCells", static_cast<int>(hfNone), READ(static_cast<int>(g.HoverFixedCells))},
      {"DefaultEditor", static_cast<int>(edNormal), READ(static_cast<int>(g.DefaultEditor))},
      {"DefaultAlignment", static_cast<int>(taLeftJustify), READ(static_cast<int>(g.DefaultAlignment))},
      {"DisabledFontColor", 0xC0C0C0, READ(g.DisabledFontColor)},
      {"ActiveCellShow", false, READ(g.ActiveCellShow)},
      {"ActiveCellColor", 0x808080, READ(g.ActiveCellColor)},
      {"ActiveCellColorTo", clNone, READ(g.ActiveCellColorTo)},
      {"ActiveCellFont bold", true, READ((g.ActiveCellFont.Style() & fsBold) != 0)},
      {"FixedFont", String(u"Tahoma"), READ(g.FixedFont.Name())},
      {"FixedFont bold", true, READ((g.FixedFont.Style() & fsBold) != 0)},
      {"InvalidEntryIcon", static_cast<int>(ieWarning), READ(static_cast<int>(g.InvalidEntryIcon))},
      {"FixedAsButtons", false, READ(g.FixedAsButtons)},
      {"HideFocusRect", false, READ(g.HideFocusRect)},
      {"UpdateCount", 0, READ(g.UpdateCount())},
      {"column 0 visible", true, READ(g.ColumnVisible(0))},
      {"column 512 visible", true, READ(g.ColumnVisible(512))},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong value, each
  // with its name.
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(g), c.expected) << c.name;
}

// Every BeginUpdate counts, also on a hidden grid; only the closing repaint needs visibility.
TEST(AdvStringGridCreate, UpdateCountAlsoWhileHidden) {
  TAdvStringGrid g;
  // Hidden before the first BeginUpdate, so that the whole count below runs on an invisible grid.
  g.Hide();
  g.BeginUpdate();
  g.BeginUpdate();
  EXPECT_EQ(g.UpdateCount(), 2);
  g.EndUpdate();
  // One EndUpdate closes only the inner of the two nested updates; the outer one is still running.
  EXPECT_EQ(g.UpdateCount(), 1);
  g.EndUpdate();
  g.EndUpdate();  // an unmatched EndUpdate leaves the count at 0
  // A count of -1 here would let the next BeginUpdate bring it only to 0, which reads as no update
  // running.
  EXPECT_EQ(g.UpdateCount(), 0);
}

// IntegralHeight keeps whole rows: 95 with rows of 20 gives 80, plus the scroll bar when columns
// are out of view; nothing changes while an update runs.
TEST(AdvStringGridCreate, IntegralHeightKeepsWholeRows) {
  TAdvStringGrid g;
  // With every row at 20, 95 holds four whole rows, and the remaining 15 are dropped.
  g.SetDefaultRowHeight(20);
  g.IntegralHeight = true;
  g.SetBounds(0, 0, 400, 95);
  EXPECT_EQ(g.Height(), 80);
  g.SetColCount(30);
  // The height is 80 by now, so 95 has to be asked for again to start the rounding from the same
  // request.
  g.SetBounds(0, 0, 400, 95);
  // Thirty columns don't fit into 400, so the scroll bar takes 17 of the 95. The other 78 hold
  // three rows of 20, which gives 60 + 17 = 77.
  EXPECT_EQ(g.Height(), 60 + 17);
  g.BeginUpdate();
  g.SetBounds(0, 0, 400, 95);
  // Inside the update the requested height is taken as it is, without rounding.
  EXPECT_EQ(g.Height(), 95);
  g.EndUpdate();
  // The update has ended before this, so the 95 kept below is due to the option alone.
  g.IntegralHeight = false;
  g.SetBounds(0, 0, 400, 95);
  EXPECT_EQ(g.Height(), 95);
}

#undef READ
