// What cells show besides their text, painted into images: the sort glyph, sign colours, the
// filter-edit row, the modified-row mark, editor buttons without an editor, tree lines, wrapped
// rich text in its fonts and sizes, the default fixed-cell gradient and the metro bars' thumbs.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/GridTestSupport.h"
#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Pixels of a rectangle that are not the colour given.
int CountOther(const TPixelImage& img, const TRect& r, TColor c) {
  return (r.Width() * r.Height()) - CountPixels(img, r, c);
}

// 6 columns of 80 x 30 cells, 8 rows, one fixed row and column, no text.
struct DecoGrid {
  TAdvStringGrid grid;
  DecoGrid() {
    grid.SetBounds(0, 0, 520, 300);
    grid.SetColCount(6);
    grid.SetRowCount(8);
    grid.SetDefaultColWidth(80);
    grid.SetDefaultRowHeight(30);
    grid.SetColor(clWhite);
    grid.Font().SetName(u"Liberation Sans");
    grid.Font().SetSize(10);
    grid.Font().SetColor(clBlack);
    grid.SetShowSelection(false);
  }
  TRect Cell(int c, int r) const { return grid.CellRect(c, r); }
  std::uint32_t Fill(const TPixelImage& img, int c, int r) const {
    const TRect rc = Cell(c, r);
    return img.Pixel(rc.Right - 6, rc.Bottom - 6);
  }
};

}  // namespace

TEST(GridCellDecorations, NewGridPaintsFixedCellsWhiteToButtonFace) {
  DecoGrid f;
  EXPECT_EQ(f.grid.FixedGradientFrom(), 0xFFFFFFu);
  EXPECT_EQ(f.grid.FixedGradientTo(), static_cast<TColor>(ColorToRGB(clBtnFace)));
  const TPixelImage img = f.grid.PaintToImage();
  const TRect header = f.Cell(2, 0);
  // Top light, bottom near the button face, the middle in between.
  const auto green = [&](int y) { return static_cast<int>((img.Pixel(header.Left + 30, y) >> 8) & 0xFF); };
  const int face = static_cast<int>((ColorToRGB(clBtnFace) >> 8) & 0xFF);
  EXPECT_GE(green(header.Top + 2), 250);
  EXPECT_NEAR(green(header.Bottom - 4), face, 6);
  EXPECT_GT(green(header.Top + 2), green(header.Bottom - 4));
}

TEST(GridCellDecorations, SortGlyphOnlyInTheSortedColumnsHeader) {
  struct Case {
    const char* name;
    bool show;
    int column;
    bool glyphIn2;
  } cases[] = {
      {"shown on column 2", true, 2, true},
      {"shown on column 4", true, 4, false},
      {"sort settings not shown", false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecoGrid f;
    f.grid.SortSettings.SetShow(c.show);
    f.grid.SortSettings.Column = c.column;
    f.grid.SetCells(2, 0, u"名前");
    f.grid.SetCells(3, 0, u"名前");
    const TPixelImage img = f.grid.PaintToImage();
    // Column 3 holds the same header text without a glyph: the glyph's grey is the difference.
    const int with = CountPixels(img, f.Cell(2, 0), 0x808080), without = CountPixels(img, f.Cell(3, 0), 0x808080);
    if (c.glyphIn2)
      EXPECT_GE(with - without, 8);
    else
      EXPECT_EQ(with, without);
  }
}

TEST(GridCellDecorations, AutoColorColoursNumbersBySign) {
  struct Case {
    const char16_t* text;
    TColor fill;
  } cases[] = {{u"-3", 0x0000FF},      {u"12.5", 0x00FF00}, {u"0", 0x00FF00}, {u"12a", clWhite}, {u"", clWhite},
               // A decimal number's thousands grouped: its sign is the number's.
               {u"-1,000", 0x0000FF}, {u"1,234.5", 0x00FF00}};
  constexpr int n = static_cast<int>(std::size(cases));
  DecoGrid f;
  f.grid.AutoColor.NegativeNumber().SetBkgColor(0x0000FF);
  f.grid.AutoColor.PositiveNumber().SetBkgColor(0x00FF00);
  for (int i = 0; i < n; ++i) f.grid.SetCells(1, i + 1, cases[i].text);
  const TPixelImage img = f.grid.PaintToImage();
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.Fill(img, 1, i + 1), ColorToArgb(cases[i].fill));
  }
  // A record made for the cell does not freeze the sign colour it had then.
  f.grid.SetFontColors(1, 1, clBlack);
  f.grid.SetCells(1, 1, u"5");
  EXPECT_NE(f.Fill(f.grid.PaintToImage(), 1, 1), ColorToArgb(0x0000FF));
}

TEST(GridCellDecorations, FilterEditRowShowsItsColourGlyphAndPlaceholder) {
  DecoGrid f;
  f.grid.SetFixedRows(2);
  f.grid.FilterEdit.SetRow(1);
  f.grid.FilterEdit.SetColor(0xCCFFFF);
  f.grid.FilterEdit.SetEnabled(true);
  f.grid.SetCells(3, 1, u"abc");
  const TPixelImage img = f.grid.PaintToImage();
  // Every filtered column takes the filter colour, the fixed column does not.
  EXPECT_EQ(f.Fill(img, 2, 1), ColorToArgb(0xCCFFFF));
  EXPECT_EQ(f.Fill(img, 3, 1), ColorToArgb(0xCCFFFF));
  EXPECT_NE(f.Fill(img, 0, 1), ColorToArgb(0xCCFFFF));
  // The filter type's glyph at the left, the type's name as a grey placeholder after it.
  const TRect empty = f.Cell(2, 1);
  EXPECT_GT(CountOther(img, TRect{empty.Left + 3, empty.Top + 3, empty.Left + 18, empty.Top + 18}, 0xCCFFFF), 10);
  // (Inside the grid lines, which are grey as well.)
  EXPECT_GT(CountPixels(img, TRect{empty.Left + 20, empty.Top + 1, empty.Right - 2, empty.Bottom - 2}, 0x808080), 10);
  // A cell with a condition shows it in the normal colour, without the placeholder.
  const TRect typed = f.Cell(3, 1);
  EXPECT_EQ(CountPixels(img, TRect{typed.Left + 20, typed.Top + 1, typed.Right - 2, typed.Bottom - 2}, 0x808080), 0);
  EXPECT_GT(CountPixels(img, typed, clBlack), 10);
}

TEST(GridCellDecorations, ModifiedRowsGetABarInColumnZero) {
  DecoGrid f;
  f.grid.ShowModified.Enabled = true;
  f.grid.ShowModified.SetColor(0x0000FF);
  f.grid.SetRowModified(2, true);
  const TPixelImage img = f.grid.PaintToImage();
  const TRect marked = f.Cell(0, 2), plain = f.Cell(0, 3);
  EXPECT_EQ(img.Pixel(marked.Right - 3, marked.Top + 10), ColorToArgb(0x0000FF));
  EXPECT_NE(img.Pixel(marked.Right - 8, marked.Top + 10), ColorToArgb(0x0000FF));
  EXPECT_EQ(CountPixels(img, plain, 0x0000FF), 0);
  EXPECT_EQ(CountPixels(img, f.Cell(1, 2), 0x0000FF), 0);
}

TEST(GridCellDecorations, EditorButtonsShowWhenTheLookAsksForThem) {
  struct Case {
    const char* name;
    bool dropDowns, spins;
    TEditorType editor;
    bool button;
  } cases[] = {
      {"combo list, drop-downs always", true, false, edComboList, true},
      {"edit button, drop-downs always", true, false, edEditBtn, true},
      {"spin edit, spin buttons always", false, true, edSpinEdit, true},
      {"combo list, nothing always", false, false, edComboList, false},
      {"plain editor, both always", true, true, edNormal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecoGrid f;
    f.grid.ControlLook.SetDropDownAlwaysVisible(c.dropDowns);
    f.grid.ControlLook.SetSpinButtonsAlwaysVisible(c.spins);
    const TEditorType editor = c.editor;
    f.grid.OnGetEditorType = [editor](TAdvStringGrid*, int ACol, int, TEditorType& E) {
      if (ACol == 2) E = editor;
    };
    const TPixelImage img = f.grid.PaintToImage();
    const TRect cell = f.Cell(2, 1), other = f.Cell(3, 1);
    const TRect right{cell.Right - 20, cell.Top, cell.Right - 1, cell.Bottom - 1};
    EXPECT_EQ(CountOther(img, right, clWhite) > 20, c.button);
    EXPECT_EQ(CountOther(img, TRect{other.Left, other.Top, other.Right - 1, other.Bottom - 1}, clWhite), 0);
  }
}

TEST(GridCellDecorations, TreeLinesJoinTheRowsOfANode) {
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show);
    DecoGrid f;
    f.grid.SetColWidths(0, 40);
    f.grid.CellNode.SetShowTree(show);
    f.grid.CellNode.SetTreeColor(0x0000FF);
    f.grid.AddNode(1, 4);
    const TPixelImage img = f.grid.PaintToImage();
    const TColor tree = f.grid.CellNode.TreeColor();
    // Inside the node: the child rows show the line; the row after the node none.
    EXPECT_EQ(CountPixels(img, f.Cell(0, 2), tree) > 10, show);
    EXPECT_EQ(CountPixels(img, f.Cell(0, 4), tree) > 10, show);
    EXPECT_EQ(CountPixels(img, f.Cell(0, 6), tree), 0);
  }
}

TEST(GridCellDecorations, RichTextWrapsAtTheCellsRightEdge) {
  DecoGrid f;
  f.grid.SetRowHeights(1, 90);
  f.grid.SetCells(1, 1, u"{\\rtf1 aaaa bbbb cccc dddd eeee ffff gggg hhhh}");
  const TPixelImage img = f.grid.PaintToImage();
  const TRect cell = f.Cell(1, 1);
  const int line = f.grid.Canvas().TextHeight(u"hg");
  // Words past the first line go on below it instead of being cut at the right edge.
  EXPECT_GT(CountPixels(img, TRect{cell.Left, cell.Top + line + 4, cell.Right, cell.Bottom}, clBlack), 20);
  EXPECT_EQ(CountPixels(img, f.Cell(2, 1), clBlack), 0);
  // Measured for a width, the text takes the lines it is drawn in.
  TPoint narrow, wide;
  f.grid.CalcCellTextSize(1, 1, true, false, narrow);
  f.grid.SetColWidths(1, 600);
  f.grid.CalcCellTextSize(1, 1, true, false, wide);
  EXPECT_GE(narrow.Y, 3 * line);
  EXPECT_LT(wide.Y, 2 * line + 4);
}

namespace {

// The box of the dark (text) pixels inside R; empty when there are none.
TRect InkBox(const TPixelImage& img, const TRect& r) {
  TRect box{r.Right, r.Bottom, r.Left, r.Top};
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, img.Height()); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, img.Width()); ++x) {
      const std::uint32_t p = img.Pixel(x, y);
      if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
    }
  return box;
}

}  // namespace

TEST(GridCellDecorations, RichTextShowsItsFontsAndSizesOnOneBaseline) {
  DecoGrid f;
  f.grid.SetRowHeights(1, 90);
  f.grid.SetColWidths(1, 300);
  // Small and large letters on one line.
  f.grid.SetCells(1, 1, u"{\\rtf1 HH {\\fs72 HH}}");
  TPixelImage img = f.grid.PaintToImage();
  const TRect cell = f.Cell(1, 1);
  const int split = cell.Left + f.grid.CellTextOffset.X + f.grid.Canvas().TextWidth(u"HH ");
  const TRect small = InkBox(img, TRect{cell.Left, cell.Top, split, cell.Bottom});
  const TRect large = InkBox(img, TRect{split, cell.Top, cell.Right, cell.Bottom});
  ASSERT_GT(small.Height(), 4);
  EXPECT_GE(large.Height(), small.Height() * 5 / 2);
  EXPECT_NEAR(large.Bottom, small.Bottom, 1);
  // A named font: the same letters are wider in a monospaced face.
  f.grid.SetCells(1, 1, u"{\\rtf1 iiiiiiii}");
  img = f.grid.PaintToImage();
  const int sans = InkBox(img, cell).Width();
  f.grid.SetCells(1, 1, u"{\\rtf1{\\fonttbl{\\f1\\fmodern Liberation Mono;}}\\f1 iiiiiiii}");
  img = f.grid.PaintToImage();
  EXPECT_GT(InkBox(img, cell).Width(), sans * 3 / 2);
  // A line of large letters takes more of the cell's height when the text is measured.
  TPoint plain, sized;
  f.grid.SetCells(1, 1, u"{\\rtf1 HH}");
  f.grid.CalcCellTextSize(1, 1, true, false, plain);
  f.grid.SetCells(1, 1, u"{\\rtf1\\fs72 HH}");
  f.grid.CalcCellTextSize(1, 1, true, false, sized);
  EXPECT_GE(sized.Y, plain.Y * 2);
}

TEST(GridCellDecorations, GroupLinesUnderHeadersAndAboveSummaries) {
  for (const bool lines : {false, true}) {
    SCOPED_TRACE(lines);
    DecoGrid f;
    f.grid.SetRowCount(4);
    const char16_t* kinds[] = {u"A", u"A", u"B"};
    for (int r = 1; r <= 3; ++r) f.grid.SetCells(1, r, kinds[r - 1]);
    f.grid.Grouping.Summary = true;
    f.grid.Grouping.HeaderUnderline = lines;
    f.grid.Grouping.SummaryLine = lines;
    f.grid.Grouping.HeaderLineColor = 0x00C000;
    f.grid.Grouping.SummaryLineColor = 0xC000C0;
    f.grid.Group(1);
    ASSERT_TRUE(f.grid.IsSummaryRow(4));
    const TPixelImage img = f.grid.PaintToImage();
    // Header row 1: its bottom edge; summary row 4: its top edge; never in column 0.
    const TRect header = f.Cell(2, 1), summary = f.Cell(2, 4), glyphs = f.Cell(0, 1);
    EXPECT_EQ(CountPixels(img, TRect{header.Left, header.Bottom - 3, header.Right, header.Bottom + 1}, 0x00C000) > 20,
              lines);
    EXPECT_EQ(CountPixels(img, TRect{summary.Left, summary.Top - 1, summary.Right, summary.Top + 3}, 0xC000C0) > 20,
              lines);
    EXPECT_EQ(CountPixels(img, glyphs, 0x00C000), 0);
    EXPECT_EQ(CountPixels(img, f.Cell(2, 2), 0x00C000), 0);  // a data row
  }
}

TEST(GridCellDecorations, MetroThumbsArePaintedWithTheGridAndFollowIt) {
  TForm form;
  TAdvStringGrid grid;
  grid.SetDefaultRowHeight(20);
  grid.SetRowCount(101);
  grid.SetBounds(0, 0, 300, 21 * 20);
  grid.SetColor(clWhite);
  grid.SetScrollType(ssMetro);
  form.SetBounds(0, 0, 400, 500);
  grid.SetParent(&form);
  const TScrollControl* bar = grid.MetroBar(true);
  ASSERT_NE(bar, nullptr);
  // The first run of 10 thumb-coloured pixels (the grid lines share the colour, one pixel each).
  auto thumbTop = [&](const TPixelImage& img) {
    int run = 0;
    for (int y = 0; y < img.Height(); ++y) {
      run = img.Pixel(bar->Left() + 2, y) == ColorToArgb(bar->ThumbColor()) ? run + 1 : 0;
      if (run == 10) return y - 9;
    }
    return -1;
  };
  TPixelImage img = grid.PaintToImage();
  const int first = thumbTop(img);
  ASSERT_GE(first, 0);
  // Beside the thumb the bar shows the cells under it, not a fill of its own.
  EXPECT_EQ(img.Pixel(bar->Left() + 2, bar->Top() + bar->Height() - 30), ColorToArgb(clWhite));
  grid.SetTopRow(50);
  img = grid.PaintToImage();
  EXPECT_GT(thumbTop(img), first + 50);
}

TEST(GridCellDecorations, ProportionalThumbsTakeTheVisibleRowsAsTheirPage) {
  TAdvStringGrid grid;
  grid.SetDefaultRowHeight(20);
  grid.SetRowCount(101);
  grid.SetBounds(0, 0, 300, 21 * 20 + 40);
  TScrollBar& bar = grid.VertScrollBar();
  EXPECT_EQ(bar.PageSize(), 0);
  grid.SetScrollProportional(true);
  const int visible = grid.VisibleRowCount();
  EXPECT_EQ(bar.PageSize(), visible);
  // The range is one page longer; the last position still leaves the view full.
  bar.Scroll(scBottom);
  EXPECT_EQ(grid.TopRow(), 101 - visible);
  EXPECT_EQ(grid.TopRow() + grid.VisibleRowCount(), 101);
  grid.SetScrollProportional(false);
  EXPECT_EQ(bar.PageSize(), 0);
}

TEST(GridCellDecorations, FilterButtonsInTheFilterDropDownRow) {
  struct Case {
    const char* name;
    bool autoValues, event, filtered, shown;
    TColor colour;
  } cases[] = {
      {"no source of values", false, false, false, false, 0x505050},
      {"the column's own values", true, false, false, true, 0x505050},
      {"values offered by the event", false, true, false, true, 0x505050},
      {"a filtered column", true, false, true, true, 0xC05000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecoGrid f;
    f.grid.SetCells(2, 1, u"x");
    f.grid.SetFilterDropDownAuto(c.autoValues);
    if (c.event)
      f.grid.OnGetColumnFilter = [](TAdvStringGrid*, int Column, TStringList& List) {
        if (Column == 2) List.Add(u"x");
      };
    if (c.filtered) f.grid.Filter.GetColFilter(2);
    const TPixelImage img = f.grid.PaintToImage();
    const TRect cell = f.Cell(2, 0);
    EXPECT_EQ(CountPixels(img, TRect{cell.Right - 18, cell.Top, cell.Right, cell.Top + 16}, c.colour) > 10, c.shown);
    // Not in a column without values: the fixed one, or one the event leaves empty.
    EXPECT_EQ(CountPixels(img, f.Cell(0, 0), c.colour), 0);
  }
}

TEST(GridCellDecorations, GraphicBeforeTheTextMovesTheTextRight) {
  for (const TCellHAlign place : {haBeforeText, haLeft}) {
    SCOPED_TRACE(static_cast<int>(place));
    DecoGrid f;
    f.grid.SetColWidths(1, 120);
    TCellGraphic* box = f.grid.CreateCellGraphic(1, 1);
    box->CellType = ctCheckBox;
    box->CellHAlign = place;
    box->CellVAlign = vaCenter;
    f.grid.SetCells(1, 1, u"WWW");
    const TPixelImage img = f.grid.PaintToImage();
    const TRect cell = f.Cell(1, 1);
    const int under = CountPixels(img, TRect{cell.Left, cell.Top, cell.Left + 17, cell.Bottom}, clBlack);
    // Beside the box the text starts after it; placed plainly at the left, text and box share it.
    if (place == haBeforeText)
      EXPECT_EQ(under, 0);
    else
      EXPECT_GT(under, 0);
    EXPECT_GT(CountPixels(img, TRect{cell.Left + 17, cell.Top, cell.Right, cell.Bottom}, clBlack), 10);
  }
}

TEST(GridCellDecorations, HoveredHeaderShowsTheFixedDropDownButton) {
  for (const bool button : {true, false}) {
    SCOPED_TRACE(button);
    DecoGrid f;
    f.grid.HoverFixedCells = hfFixedRows;
    f.grid.ControlLook.FixedDropDownButton = button;
    f.grid.HoveredFixedCell = {2, 0};
    const TPixelImage img = f.grid.PaintToImage();
    const TRect cell = f.Cell(2, 0);
    // The arrow in the right 16 pixels; no arrow in a header without the hover.
    EXPECT_EQ(CountPixels(img, TRect{cell.Right - 16, cell.Top, cell.Right, cell.Bottom}, clBlack) >= 4, button);
    EXPECT_EQ(CountPixels(img, f.Cell(3, 0), clBlack), 0);
  }
}
