// Auto-sizing columns and rows to their cells, rows sized to lines, row line counts and the start
// point of rotated text.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// The width a column needs for a text of width TextWidth: margins on both sides, grid lines.
int ColumnFor(TAdvStringGrid& g, int TextWidth) { return 4 + TextWidth + 2 * g.GridLineWidth() + 2; }

// The canvas measures with its own font, so it first takes over the grid's. Without the assignment
// the width would belong to whatever font was used last. The canvas keeps this font after the
// call.
int PlainWidth(TAdvStringGrid& g, const String& Text) {
  g.Canvas().Font().Assign(g.Font());
  return g.Canvas().TextWidth(Text);
}

}  // namespace

TEST(AutoSize, AColumnTakesTheWidthOfItsWidestPlainMultiLineOrHtmlText) {
  struct Case {
    const char* name;
    String text;
    // The expected width is computed from this text and not from the cell's own: for the two-line
    // cell it is the longer line, for the HTML cell the words without their tags.
    String measured;  // the text whose plain width decides
    int extra;        // what the text's layout adds
  };
  const Case cases[] = {
      {"plain", u"Quilt photo album", u"Quilt photo album", 0},
      {"multi-line", u"ab\r\nthe longer line", u"the longer line", 0},
      {"html", u"<font color=\"red\">red words</font>", u"red words", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TAdvStringGrid g;
    g.Multilinecells = true;
    // A shorter text in the same column: the result must come from the widest cell, not from the
    // first one.
    g.SetCells(1, 1, u"x");
    g.SetCells(1, 2, k.text);
    // Starts from a width that none of the texts asks for, so a call that left the column alone
    // would fail the comparison.
    g.SetColWidths(1, 300);
    g.AutoSizeColumn(1);
    EXPECT_EQ(g.ColWidths(1), ColumnFor(g, PlainWidth(g, k.measured) + k.extra));
  }
}

TEST(AutoSize, ColumnLimitsSortIndicatorGrowOnlyAndTheSizeEvent) {
  TAdvStringGrid g;
  g.SetCells(1, 1, u"wide enough text");
  // Taken before any limit is set. With a text 90 wide and grid lines of 1, ColumnFor gives 4 + 90
  // + 2 + 2 = 98.
  const int natural = ColumnFor(g, PlainWidth(g, u"wide enough text"));
  g.MaxColWidth = 50;
  g.AutoSizeColumn(1);
  EXPECT_EQ(g.ColWidths(1), 50);
  // Zero lifts the limit. The later natural + 7 could not be reached with 50 still in force.
  g.MaxColWidth = 0;
  g.SetColWidths(1, 500);
  g.FitColumnWidth(1, true);  // already wide enough
  EXPECT_EQ(g.ColWidths(1), 500);
  // The second argument is added to the natural width. Unlike the grow-only call above, this one
  // also narrows the column, from 500.
  g.AutoSizeColumn(1, 7);
  EXPECT_EQ(g.ColWidths(1), natural + 7);
  // Header and cell now hold the same text, so the two measurements around the sort settings
  // differ by the indicator alone.
  g.SetCells(1, 0, u"wide enough text");
  g.AutoSizeColumn(1);
  const int withoutIndicator = g.ColWidths(1);
  g.SortSettings.SetShow(true);
  g.SortSettings.Column = 1;
  g.AutoSizeColumn(1);
  EXPECT_EQ(g.ColWidths(1), withoutIndicator + 10);  // room for the sort indicator
  // The handler gets the width by reference and has the last word: column 2 ends at 77 whatever
  // was measured.
  g.OnUpdateColumnSize = [](TAdvStringGrid*, int, int& W) { W = 77; };
  g.AutoSizeColumn(2);
  EXPECT_EQ(g.ColWidths(2), 77);
}

TEST(AutoSize, AutoSizeCellsNarrowsAWideColumnAndOnlyGrowsRows) {
  TAdvStringGrid g;
  g.MinColWidth = 10;
  g.SetCells(1, 1, u"abc");
  g.SetColWidths(1, 100);
  g.SetRowHeights(1, 60);
  g.AutoSizeCells(false, 0, 0);
  // AutoSizeCells reckons differently from AutoSizeColumn: text width plus the cell's text offset,
  // so ColumnFor does not apply here. MinColWidth is the lower bound.
  const int need = PlainWidth(g, u"abc") + g.CellTextOffset.X;
  EXPECT_EQ(g.ColWidths(1), std::max(need, 10));
  EXPECT_EQ(g.RowHeights(1), 60);
  // The last argument is extra height for rows. With 100 added to the text's own height, the row
  // must pass 100, while the call with 0 left the 60 pixels as they were.
  g.AutoSizeCells(false, 0, 100);
  EXPECT_GT(g.RowHeights(1), 100);
}

TEST(AutoSize, ACheckBoxRowIsNeverLowerThanTheDefaultRowHeight) {
  TAdvStringGrid g;
  g.SetDefaultRowHeight(30);
  for (TCellType kind : {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRadioButton}) {
    SCOPED_TRACE(kind);
    // The test keeps ownership of the graphic: it takes it out of the cell before deleting it, so
    // that the grid is not left with a dangling pointer.
    auto* graphic = new TCellGraphic;
    graphic->CellType = kind;
    g.SetGraphicObjects(1, 1, graphic);
    // Set back for each kind; otherwise the height reached by the previous kind would already
    // satisfy the check.
    g.SetRowHeights(1, 5);
    g.AutoSizeRow(1, 0);
    EXPECT_GE(g.RowHeights(1), 30);
    g.SetGraphicObjects(1, 1, nullptr);
    delete graphic;
  }
  g.SetRowHeights(1, 5);
  g.FitRowHeight(1, false, 0);  // plain text only: lower than the default
  EXPECT_LT(g.RowHeights(1), 30);
}

TEST(AutoSize, RowsSizedToLinesAndLineCounts) {
  TAdvStringGrid g;
  g.Canvas().Font().Assign(g.Font());
  const int line = g.Canvas().TextHeight(u"gh");
  // Each line counts its text height plus 2, and the cell's text offset is added once: with a line
  // height of 15, three lines give 3 * 17 = 51 plus the offset.
  g.SizeRowToLines(1, 3, 0);
  EXPECT_EQ(g.RowHeights(1), 3 * (line + 2) + g.CellTextOffset.Y);
  g.SetCells(1, 1, u"a\r\nb\r\nc");
  // The cells of row 1 differ in their line count, 3 and 2; the row's count is the larger. While
  // Multilinecells is off, the breaks do not count and the row has one line.
  g.SetCells(2, 1, u"a\r\nb");
  EXPECT_EQ(g.GetRowLineCount(1), 1);
  g.Multilinecells = true;
  EXPECT_EQ(g.GetRowLineCount(1), 3);
  EXPECT_EQ(g.GetCellHorzMargin(), 4);
  EXPECT_EQ(g.GetCellVertMargin(), 4);
}

// The start point moves to where the turned text begins inside the rectangle. With W = 40 and H =
// 12, top-left aligned, it is (12, 62) at 90 degrees, (52, 34) at 180 and (24, 22) at 270.
TEST(AutoSize, RotatedTextStartsWhereItsQuadrantSays) {
  TAdvStringGrid g;
  const String text = u"rotated";
  const TSize ext = g.Canvas().TextExtent(text);
  const int W = ext.cx, H = ext.cy;
  struct Case {
    // The two alignments are numbered differently: valign is 0 top, 1 centre, 2 bottom, but halign
    // is 0 left, 1 right, 2 centre.
    int angle, valign, halign, left, top;
  };
  // Rectangle (10, 20, 210, 220) deflated by 2: (12, 22, 208, 218), 196 square.
  const Case cases[] = {
      {0, 0, 0, 12, 22},
      {90, 0, 0, 12, 22 + W},
      {180, 0, 0, 12 + W, 22 + H},
      {270, 0, 0, 12 + H, 22},
      {0, 2, 1, 208 - W, 218 - H},
      {0, 1, 2, 12 + (196 - W) / 2, 22 + (196 - H) / 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    // Built anew for each case, because the call takes the cell rectangle in r and returns the
    // start point in its Left and Top.
    TRect r{10, 20, 210, 220};
    g.GetRotatedTextRect(r, k.angle, k.valign, k.halign, text);
    EXPECT_EQ(r.Left, k.left);
    EXPECT_EQ(r.Top, k.top);
  }
}

TEST(AutoSize, AGridReadFromAFormKeepsMinimumSizesAndFontsFollowScaling) {
  TAdvStringGrid g;
  EXPECT_EQ(g.MinColWidth, 0);
  // Loaded replaces a minimum width of 0 by 10 and takes the default row height as the minimum for
  // rows.
  g.Loaded();
  EXPECT_EQ(g.MinColWidth, 10);
  EXPECT_EQ(g.MinRowHeight, g.DefaultRowHeight());
  g.SetCells(1, 1, u"i");
  g.SetColWidths(1, 100);
  g.AutoSizeCells(false, 0, 0);
  EXPECT_EQ(g.ColWidths(1), std::max(10, PlainWidth(g, u"i") + g.CellTextOffset.X));
  EXPECT_LT(g.ColWidths(1), 100);

  g.FixedFont.SetSize(8);
  g.ActiveCellFont.SetSize(10);
  // Sizes are multiplied by the first number and divided by the second: 8 * 3 / 2 = 12 and 10 * 3
  // / 2 = 15. Equal numbers leave them unchanged.
  g.ScaleFonts(3, 2);
  EXPECT_EQ(g.FixedFont.Size(), 12);
  EXPECT_EQ(g.ActiveCellFont.Size(), 15);
  g.ScaleFonts(2, 2);
  EXPECT_EQ(g.FixedFont.Size(), 12);
}

TEST(AutoSize, ARowGrownOutOfViewWhileTypingRestartsTheEditWithTheCaretAtTheEnd) {
  // Declared before the grid and so destroyed after it: the parent outlives its child.
  TForm form;
  form.SetBounds(0, 0, 400, 300);
  form.Show();
  TAdvStringGrid g;
  g.SetParent(&form);
  g.SetBounds(0, 0, 380, 200);
  g.SetRowCount(3);
  g.SetOptions(g.Options() | goEditing);
  g.SizeWhileTyping.Height = true;
  g.Multilinecells = true;
  Application()->ProcessMessages();
  g.SetCells(1, 1, u"first");
  g.MoveToCell(1, 1);
  g.BeginCellEdit();
  ASSERT_TRUE(g.EditorMode());
  String tall;
  // Twenty lines plus the closing one make 21, meant to outgrow the grid's height of 200 pixels.
  for (int i = 0; i < 20; ++i) tall += u"line\r\n";
  g.SetCells(1, 1, tall + u"end");
  g.FitRowHeight(1, false, 0);
  EXPECT_TRUE(g.EditorMode());
  TCustomEdit* editor = g.GetInplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->SelStart(), static_cast<int>(editor->Text().size()));
  // Rules out an empty editor, where a caret at 0 would also count as being at the end.
  EXPECT_GT(editor->SelStart(), 0);
}
