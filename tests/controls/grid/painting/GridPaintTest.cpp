// The grid's paint pipeline, cell appearance and cell text, checked at pixels of small grids
// painted into images.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// Pixels of colour c inside r.

// Rows of r holding at least one pixel that is not the background bg.
std::vector<int> InkRows(const TPixelImage& img, const TRect& r, TColor bg) {
  std::vector<int> rows;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (img.Pixel(x, y) != ColorToArgb(bg)) {
        rows.push_back(y);
        break;
      }
  return rows;
}

// Columns of r holding ink.
std::vector<int> InkCols(const TPixelImage& img, const TRect& r, TColor bg) {
  std::vector<int> cols;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (img.Pixel(x, y) != ColorToArgb(bg)) {
        cols.push_back(x);
        break;
      }
  return cols;
}

// The photo-list dialog's grid: five columns, a 20-pixel header row, 80-pixel data rows, the
// classic look, multi-line cells and mini-HTML.
struct PhotoListGrid {
  TAdvStringGrid grid;
  PhotoListGrid() {
    grid.SetBounds(0, 0, 860, 300);
    grid.SetColCount(5);
    grid.SetRowCount(4);
    grid.SetFixedCols(0);
    const int widths[] = {40, 136, 131, 418, 119};
    for (int c = 0; c < 5; ++c) grid.SetColWidths(c, widths[c]);
    grid.SetDefaultRowHeight(80);
    grid.SetRowHeights(0, 20);
    grid.Look = glClassic;
    grid.Multilinecells = true;
    grid.EnableHTML = true;
    grid.SetColor(clWindow);
    grid.Font().SetName(u"MS UI Gothic");
    grid.Font().SetSize(9);
    grid.FixedFont.Assign(grid.Font());
    const char16_t* headers[] = {u"No.", u"写真", u"タイトル", u"コメント", u"タグ"};
    for (int c = 0; c < 5; ++c) grid.SetCells(c, 0, headers[c]);
    grid.SetCells(0, 1, u"1");
    grid.SetCells(2, 1, u"桜の季節");
    grid.SetCells(3, 1, u"<FONT color=\"clGray\">コメントを入力してください</FONT>");
    grid.SetCells(4, 1, u"花\r\n春");
    grid.SetCells(0, 2, u"2");
    grid.SetCells(2, 2, u"海辺の夕暮れ");
    grid.SetCells(3, 2, u"波の音が聞こえる静かな浜辺で撮りました。");
    grid.SetCells(4, 2, u"海");
    grid.SetCells(0, 3, u"3");
    grid.SetCells(2, 3, u"紅葉");
    grid.SetCells(3, 3, u"山の上から");
  }
  TPixelImage Paint() { return grid.PaintToImage(); }
};

}  // namespace

TEST(GridPaint, PhotoListConfigurationShowsPlaceholderAndRowColour) {
  PhotoListGrid f;
  f.grid.OnGetCellColor = [](TAdvStringGrid*, int ARow, int, TGridDrawState, TBrush* ABrush, TFont*) {
    if (ARow == 2) ABrush->SetColor(0xEECCCC);
  };
  f.grid.SetSelection(TGridRect{0, 3, 0, 3});
  TPixelImage img = f.Paint();
  const TRect placeholder = f.grid.CellRect(3, 1);
  // The mini-HTML placeholder is drawn in grey, not as its tags.
  EXPECT_GT(CountPixels(img, placeholder, 0x808080), 20);
  EXPECT_EQ(CountPixels(img, placeholder, clBlack), 0);
  const TRect coloured = f.grid.CellRect(2, 2);
  EXPECT_EQ(img.Pixel(coloured.Right - 5, coloured.Bottom - 5), ColorToArgb(0xEECCCC));
  // Its text is drawn over the colour.
  EXPECT_GT(CountPixels(img, coloured, clBlack), 20);
}

namespace {

// A 5 x 6 grid of 60 x 30 cells without text, painted whole.
struct SmallGrid {
  TAdvStringGrid grid;
  SmallGrid() {
    grid.SetBounds(0, 0, 400, 300);
    grid.SetColCount(5);
    grid.SetRowCount(6);
    grid.SetDefaultColWidth(60);
    grid.SetDefaultRowHeight(30);
    grid.SetColor(clWhite);
    grid.Font().SetName(u"Liberation Sans");
    grid.Font().SetSize(10);
    grid.Font().SetColor(clBlack);
    // Plain fixed cells: the tests read FixedColor inside them.
    grid.SetFixedGradientFrom(clNone);
    grid.SetFixedGradientTo(clNone);
  }
  TPixelImage Paint() { return grid.PaintToImage(); }
  // A pixel well inside the cell's background.
  std::uint32_t Fill(const TPixelImage& img, int c, int r) {
    const TRect rc = grid.CellRect(c, r);
    return img.Pixel(rc.Right - 6, rc.Bottom - 6);
  }
};

}  // namespace

TEST(GridPaint, BandsAlternateFromTheFirstDataRowAndMixWithTheSelection) {
  SmallGrid f;
  f.grid.Bands.SetPrimaryColor(0x00FF00);
  f.grid.Bands.SetSecondaryColor(0xFF0000);
  f.grid.Bands.SetActive(true);
  f.grid.SelectionColor = 0x0000FF;
  f.grid.SelectionColorMixer = true;
  f.grid.SelectionColorMixerFactor = 50;
  f.grid.SetSelection(TGridRect{2, 3, 2, 3});
  TPixelImage img = f.Paint();
  EXPECT_EQ(f.Fill(img, 1, 1), ColorToArgb(0x00FF00));
  EXPECT_EQ(f.Fill(img, 1, 2), ColorToArgb(0xFF0000));
  EXPECT_EQ(f.Fill(img, 1, 3), ColorToArgb(0x00FF00));
  EXPECT_EQ(f.Fill(img, 0, 1), ColorToArgb(f.grid.FixedColor()));  // fixed cells keep their colour
  // Selected on the primary band: the channel-wise average, halves to even.
  EXPECT_EQ(f.Fill(img, 2, 3), ColorToArgb(0x008080));

  // On the plain grid colour the selection colour is unmixed.
  f.grid.Bands.SetActive(false);
  img = f.Paint();
  EXPECT_EQ(f.Fill(img, 2, 3), ColorToArgb(0x0000FF));
  EXPECT_EQ(f.grid.BlendSelectionColor(0x0000FF, clNone, 50), 0x0000FFu);
  EXPECT_EQ(f.grid.BlendSelectionColor(0x0000FF, 0x00FF00, 100), 0x0000FFu);
  EXPECT_EQ(f.grid.BlendSelectionColor(0x0000FF, 0x00FF00, 0), 0x00FF00u);
}

TEST(GridPaint, CellColourEventAndDisabledText) {
  SmallGrid f;
  f.grid.SetCells(2, 2, u"WWWW");
  f.grid.OnGetCellColor = [](TAdvStringGrid*, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont* AFont) {
    if (ARow == 2 && ACol == 2) {
      ABrush->SetColor(0xEECCCC);
      AFont->SetColor(clRed);
    }
  };
  TPixelImage img = f.Paint();
  const TRect cell = f.grid.CellRect(2, 2);
  EXPECT_EQ(f.Fill(img, 2, 2), ColorToArgb(0xEECCCC));
  EXPECT_GT(CountPixels(img, cell, clRed), 10);

  // A disabled grid writes every text in DisabledFontColor, whatever the event set.
  f.grid.DisabledFontColor = 0x00C000;
  f.grid.SetEnabled(false);
  img = f.Paint();
  EXPECT_EQ(CountPixels(img, cell, clRed), 0);
  EXPECT_GT(CountPixels(img, cell, 0x00C000), 10);
  EXPECT_EQ(f.Fill(img, 2, 2), ColorToArgb(0xEECCCC));
}

TEST(GridPaint, AutoNumAlignRightAlignsNumbersOnly) {
  SmallGrid f;
  f.grid.AutoNumAlign = true;
  const struct {
    const char16_t* text;
    TAlignment align;
  } cases[] = {{u"12.5", taRightJustify}, {u"-3", taRightJustify}, {u"12a", taLeftJustify},
               {u"=1+2", taLeftJustify},  {u"", taLeftJustify}};
  for (const auto& c : cases) {
    f.grid.SetCells(1, 1, c.text);
    EXPECT_EQ(f.grid.GetCellAlignment(1, 1) & 0xFF, static_cast<unsigned>(c.align)) << StringToUtf8(c.text);
  }
  // A cell with properties takes their alignment instead.
  f.grid.SetCells(1, 1, u"7");
  f.grid.CellProperties(1, 1)->Alignment = taCenter;
  EXPECT_EQ(f.grid.GetCellAlignment(1, 1) & 0xFF, static_cast<unsigned>(taCenter));
  // The pixels follow: "12.5" ends at the right edge of its cell.
  f.grid.SetCells(2, 2, u"12.5");
  TPixelImage img = f.Paint();
  const TRect cell = f.grid.CellRect(2, 2);
  const std::vector<int> ink = InkCols(img, TRect{cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1}, clWhite);
  ASSERT_FALSE(ink.empty());
  EXPECT_GT(ink.front(), cell.Left + 20);
  EXPECT_GE(ink.back(), cell.Right - 6);
}

TEST(GridPaint, MultiLineCellsAreCentredAsABlock) {
  SmallGrid f;
  f.grid.Multilinecells = true;
  f.grid.VAlignment = vtaCenter;
  f.grid.SetRowHeights(2, 90);
  f.grid.SetCells(1, 2, u"a\r\nb");
  TPixelImage img = f.Paint();
  const TRect cell = f.grid.CellRect(1, 2);
  const std::vector<int> ink = InkRows(img, TRect{cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1}, clWhite);
  ASSERT_FALSE(ink.empty());
  // Two lines of height H start at T.Top + (T.Height - 2H) / 2, T being the text rectangle.
  const int h = f.grid.Canvas().TextHeight(u"gh");
  const int top = cell.Top + 1 + f.grid.CellTextOffset.Y, bottom = cell.Bottom - 1;
  const int start = top + (bottom - top - 2 * h) / 2;
  EXPECT_GE(ink.front(), start);
  EXPECT_LT(ink.front(), start + h / 2);
  EXPECT_GT(ink.back(), start + h);
  EXPECT_LE(ink.back(), start + 2 * h);

  // Without Multilinecells and without word wrap only the first line shows.
  f.grid.Multilinecells = false;
  f.grid.SetWordWrap(false);
  f.grid.VAlignment = vtaTop;
  img = f.Paint();
  const std::vector<int> one = InkRows(img, TRect{cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1}, clWhite);
  ASSERT_FALSE(one.empty());
  EXPECT_LT(one.back(), cell.Top + 2 + h + 1);
}

TEST(GridPaint, LongSingleLineTextIsCutAt4096Characters) {
  SmallGrid f;
  f.grid.SetWordWrap(false);
  f.grid.DefaultAlignment = taRightJustify;
  // Right-aligned: the end of the drawn text shows at the cell's right edge.
  f.grid.SetCells(1, 2, String(4096, u'.') + String(904, u'W'));
  f.grid.SetCells(1, 3, String(4096, u'.'));
  f.grid.SetCells(1, 4, String(4000, u'.') + String(96, u'W'));
  TPixelImage img = f.Paint();
  auto ink = [&](int r) {
    const TRect c = f.grid.CellRect(1, r);
    return static_cast<int>(c.Width() * c.Height()) - CountPixels(img, c, clWhite) -
           CountPixels(img, c, 0xC0C0C0);
  };
  EXPECT_EQ(ink(2), ink(3));
  EXPECT_GT(ink(4), ink(3) * 3);
}

TEST(GridPaint, NothingIsPaintedWhileAnUpdateRuns) {
  SmallGrid f;
  f.grid.BeginUpdate();
  TPixelImage img = f.grid.PaintToImage();
  EXPECT_EQ(img.Pixel(100, 100), 0u);  // clear: the grid drew nothing
  int painted = 0;
  f.grid.OnPainted = [&](TAdvStringGrid*) { ++painted; };
  f.grid.EndUpdate();
  img = f.grid.PaintToImage();
  EXPECT_EQ(img.Pixel(100, 100), ColorToArgb(clWhite));
  EXPECT_EQ(painted, 1);
}

TEST(GridPaint, OnDrawCellRunsAfterTheGridsOwnDrawing) {
  SmallGrid f;
  f.grid.SetCells(2, 2, u"WWWW");
  std::vector<std::pair<int, int>> seen;
  f.grid.OnDrawCell = [&](TStringGrid* g, int c, int r, const TRect& rect, TGridDrawState) {
    seen.emplace_back(c, r);
    if (c == 2 && r == 2) {
      g->Canvas().Brush().SetColor(clLime);
      g->Canvas().FillRect(TRect{rect.Left, rect.Top, rect.Left + 10, rect.Top + 10});
    }
  };
  TPixelImage img = f.Paint();
  const TRect cell = f.grid.CellRect(2, 2);
  EXPECT_EQ(img.Pixel(cell.Left + 3, cell.Top + 3), ColorToArgb(clLime));  // over the grid's text area
  EXPECT_EQ(seen.size(), 30u);
}

TEST(GridPaint, FormattedCellsNeedTheFloatFormatEvent) {
  SmallGrid f;
  f.grid.SetCells(1, 1, u"3.14159");
  EXPECT_EQ(f.grid.GetFormattedCell(1, 1), u"3.14159");
  String format = u"%.2f";
  f.grid.OnGetFloatFormat = [&](TAdvStringGrid*, int, int, bool&, String& Format) { Format = format; };
  EXPECT_EQ(f.grid.GetFormattedCell(1, 1), u"3.14");
  // A "d" format shows the cell's integer value: halves go to the even neighbour.
  const struct {
    const char16_t* text;
    const char16_t* format;
    const char16_t* shown;
  } integers[] = {
      {u"3.14159", u"%d", u"3"}, {u"2.5", u"%d", u"2"},   {u"3.5", u"%d", u"4"},
      {u"-2.5", u"%d", u"-2"},   {u"42", u"%05d", u"00042"}, {u"1e3", u"%d", u"1e3"},
  };
  for (const auto& k : integers) {
    f.grid.SetCells(1, 2, k.text);
    format = k.format;
    EXPECT_EQ(f.grid.GetFormattedCell(1, 2), k.shown) << Utf8(k.text);
  }
  format = u"%s";  // not a number format: the text stays
  EXPECT_EQ(f.grid.GetFormattedCell(1, 1), u"3.14159");
  f.grid.SetCells(1, 1, u"abc");
  format = u"%.2f";
  EXPECT_EQ(f.grid.GetFormattedCell(1, 1), u"abc");
}

TEST(GridPaint, TextSizeCountsTheLinesOfMultiLineCells) {
  SmallGrid f;
  f.grid.Multilinecells = true;
  f.grid.SetCells(1, 1, u"abc\r\nabcdef\r\nx");
  TPoint size;
  f.grid.CalcCellTextSize(1, 1, false, false, size);
  f.grid.Canvas().Font().Assign(f.grid.Font());
  const int h = f.grid.Canvas().TextHeight(u"gh");
  EXPECT_EQ(size.Y, 3 * h);
  EXPECT_EQ(size.X, f.grid.Canvas().TextWidth(u"abcdef"));
}

TEST(GridPaint, GradientBackGroundRunsAcrossCellsAndTheSpaceBeyond) {
  SmallGrid f;
  f.grid.SetColCount(3);
  f.grid.SetRowCount(3);
  f.grid.BackGround.SetDisplay(TBackGround::bdGradientHorz);
  f.grid.BackGround.SetColor(clBlack);
  f.grid.BackGround.SetColorTo(clWhite);
  f.grid.SetSelection(TGridRect{2, 2, 2, 2});
  f.grid.SetOptions(f.grid.Options() | goDrawFocusSelected);
  TPixelImage img = f.Paint();
  auto red = [&](int x, int y) { return static_cast<int>((img.Pixel(x, y) >> 16) & 0xFF); };
  const TRect a = f.grid.CellRect(1, 1), b = f.grid.CellRect(2, 1);
  // Inside the cells the gradient's colour follows the x position over the grid's width.
  EXPECT_NEAR(red(a.Left + 10, a.Top + 10), (a.Left + 10) * 255 / 400, 12);
  EXPECT_NEAR(red(b.Right - 10, b.Top + 10), (b.Right - 10) * 255 / 400, 12);
  // Beyond the last column and below the last row as well.
  EXPECT_NEAR(red(300, 20), 300 * 255 / 400, 12);
  EXPECT_NEAR(red(100, 250), 100 * 255 / 400, 12);
  // Fixed cells keep the fixed colour; the selected cell keeps the selection colour.
  EXPECT_EQ(f.Fill(img, 0, 1), ColorToArgb(f.grid.FixedColor()));
  EXPECT_EQ(f.Fill(img, 2, 2), ColorToArgb(f.grid.SelectionColor));

  // Without a second colour nothing is drawn outside the cells.
  f.grid.BackGround.SetColorTo(clNone);
  img = f.Paint();
  EXPECT_EQ(img.Pixel(300, 20), ColorToArgb(clWhite));
}

TEST(GridPaint, FocusRectangleUnlessHiddenOrRowSelect) {
  TForm form;
  form.SetBounds(0, 0, 500, 400);
  SmallGrid f;
  f.grid.SetParent(&form);
  form.Show();
  f.grid.SetFocus();
  Application()->ProcessMessages();
  if (!f.grid.Focused()) GTEST_SKIP() << "no keyboard focus without a shown window";
  const TRect cell = f.grid.CellRect(1, 1);
  auto dotted = [&] {
    TPixelImage img = f.Paint();
    return CountPixels(img, TRect{cell.Left, cell.Top, cell.Right, cell.Top + 2}, f.grid.SelectionColor) <
           cell.Width() * 2 - 8;
  };
  EXPECT_TRUE(dotted());
  f.grid.HideFocusRect = true;
  EXPECT_FALSE(dotted());
  f.grid.HideFocusRect = false;
  f.grid.SetOptions(f.grid.Options() | goRowSelect);
  EXPECT_FALSE(dotted());
  f.grid.SetParent(static_cast<TCustomControl*>(nullptr));
  form.Close();
}

TEST(GridPaint, RowIndicatorMarksTheCurrentRowOnly) {
  SmallGrid f;
  f.grid.RowIndicator.SetSize(8, 8);
  f.grid.RowIndicator.Canvas().Brush().SetColor(clRed);
  f.grid.RowIndicator.Canvas().FillRect(TRect{0, 0, 8, 8});
  f.grid.RowIndicator.Canvas().SetPixel(0, 0, clBlue);  // the transparent colour
  f.grid.Look = glStandard;                              // no edges over the cell's top
  f.grid.SetRow(2);
  TPixelImage img = f.Paint();
  const TRect current = f.grid.CellRect(0, 2), other = f.grid.CellRect(0, 3);
  EXPECT_EQ(CountPixels(img, current, clRed), 63);
  EXPECT_EQ(CountPixels(img, other, clRed), 0);
  // The corner pixel takes the cell's colour.
  EXPECT_EQ(CountPixels(img, current, clBlue), 0);
}

TEST(GridPaint, DisjunctRowSelectionColoursTheChosenRowsOnly) {
  SmallGrid f;
  f.grid.MouseActions.SetDisjunctRowSelect(true);
  f.grid.SetRowSelect(2, true);
  f.grid.SetRowSelect(4, true);
  f.grid.SetCells(2, 3, u"WWWW");
  TPixelImage img = f.Paint();
  EXPECT_EQ(f.Fill(img, 2, 2), ColorToArgb(f.grid.SelectionColor));
  EXPECT_EQ(f.Fill(img, 3, 4), ColorToArgb(f.grid.SelectionColor));
  EXPECT_EQ(f.Fill(img, 2, 3), ColorToArgb(clWhite));
  EXPECT_EQ(f.Fill(img, 1, 1), ColorToArgb(clWhite));  // the current cell is not a chosen row
  // The unchosen row's text keeps the plain font colour.
  EXPECT_GT(CountPixels(img, f.grid.CellRect(2, 3), clBlack), 10);
}

TEST(GridPaint, CellPropertiesColoursByGraphicKind) {
  SmallGrid f;
  f.grid.Bands.SetPrimaryColor(0x00FF00);
  f.grid.Bands.SetActive(true);
  // A check-box cell without its own colour takes the band colour, not "no colour".
  auto* check = new TCellGraphic;
  check->CellType = ctCheckBox;
  f.grid.SetGraphicObjects(2, 1, check);
  // A fixed cell with its own colour keeps it; a fixed check-box cell takes the fixed colour.
  f.grid.SetColors(2, 0, 0x0080FF);
  f.grid.SetColors(3, 0, 0x0080FF);
  auto* fixedCheck = new TCellGraphic;
  fixedCheck->CellType = ctCheckBox;
  f.grid.SetGraphicObjects(3, 0, fixedCheck);
  f.grid.SetSelection(TGridRect{4, 4, 4, 4});
  TPixelImage img = f.Paint();
  EXPECT_EQ(f.Fill(img, 2, 1), ColorToArgb(0x00FF00));
  EXPECT_EQ(f.Fill(img, 2, 0), ColorToArgb(0x0080FF));
  EXPECT_EQ(f.Fill(img, 3, 0), ColorToArgb(f.grid.FixedColor()));
}

TEST(GridPaint, TextKindsDecideHowATextIsDrawn) {
  SmallGrid f;
  f.grid.SetColWidths(1, 200);
  f.grid.SetColWidths(2, 200);
  f.grid.SetSelection(TGridRect{4, 4, 4, 4});
  auto inkWidth = [&](const String& text) {
    f.grid.SetCells(1, 2, text);
    TPixelImage img = f.Paint();
    const TRect c = f.grid.CellRect(1, 2);
    const std::vector<int> cols = InkCols(img, TRect{c.Left, c.Top, c.Right - 1, c.Bottom - 1}, clWhite);
    return cols.empty() ? 0 : cols.back() - cols.front() + 1;
  };
  const int word = inkWidth(u"xyz");
  // Upper-case tags are mini-HTML: only the word shows; lower-case ones without "</" are text.
  EXPECT_LE(inkWidth(u"<B>xyz"), word + 3);
  EXPECT_GT(inkWidth(u"<b>xyz"), word + 10);
  // Rich text shows its text, not its control words.
  EXPECT_LE(inkWidth(u"{\\rtf1 xyz}"), word + 3);
  EXPECT_GT(inkWidth(u"{\\rtf1 xyz}"), 0);
  // A radio cell shows no text.
  auto* radio = new TCellGraphic;
  radio->CellType = ctRadio;
  f.grid.SetGraphicObjects(1, 2, radio);
  EXPECT_EQ(inkWidth(u"xyz"), 0);
}

TEST(GridPaint, NewCellRecordsKeepNoEventColourOrHeaderColour) {
  SmallGrid f;
  bool coloured = true;
  f.grid.OnGetCellColor = [&](TAdvStringGrid*, int ARow, int, TGridDrawState, TBrush* ABrush, TFont*) {
    if (ARow == 2 && coloured) ABrush->SetColor(0xEECCCC);
  };
  TObject photo;
  f.grid.SetObjects(2, 2, &photo);  // the record is made while the event colours the row
  f.grid.SetObjects(2, 0, &photo);  // a header cell with a record
  f.grid.SetSelection(TGridRect{4, 4, 4, 4});
  TPixelImage img = f.Paint();
  EXPECT_EQ(f.Fill(img, 2, 2), ColorToArgb(0xEECCCC));
  coloured = false;
  img = f.Paint();
  EXPECT_EQ(f.Fill(img, 2, 2), ColorToArgb(clWhite));
  EXPECT_EQ(f.Fill(img, 2, 0), f.Fill(img, 1, 0));  // looks like the other header cells
  f.grid.SetObjects(2, 2, nullptr);
  f.grid.SetObjects(2, 0, nullptr);
}

TEST(GridPaint, UrlsPasswordsAndTheSelectionOutline) {
  SmallGrid f;
  f.grid.SetColWidths(1, 200);
  f.grid.SetSelection(TGridRect{4, 4, 4, 4});
  f.grid.URLShow = true;
  f.grid.SetCells(1, 1, u"http://xyz");
  f.grid.SetCells(1, 2, u"xyz");
  f.grid.SetCells(1, 3, u"xyz");
  f.grid.OnIsPasswordCell = [](TAdvStringGrid*, int, int ARow, bool& IsPassword) { IsPassword = ARow == 3; };
  TPixelImage img = f.Paint();
  auto ink = [&](int r) {
    const TRect c = f.grid.CellRect(1, r);
    return InkCols(img, TRect{c.Left, c.Top, c.Right - 1, c.Bottom - 1}, clWhite);
  };
  // The URL shows without its scheme, underlined in the URL colour.
  const TRect url = f.grid.CellRect(1, 1);
  EXPECT_GT(CountPixels(img, url, f.grid.URLColor), 20);
  EXPECT_EQ(CountPixels(img, url, clBlack), 0);
  EXPECT_LE(ink(1).back() - ink(1).front(), ink(2).back() - ink(2).front() + 2);
  // A password cell shows the password character instead of its text.
  f.grid.Canvas().Font().Assign(f.grid.Font());
  EXPECT_NEAR(ink(3).back() - ink(3).front() + 1, f.grid.Canvas().TextWidth(u"***"), 3);

  // The selection outline: black, two pixels, along the outer edges of the range.
  f.grid.SelectionRectangle = true;
  f.grid.SetSelection(TGridRect{2, 2, 3, 3});
  img = f.Paint();
  const TRect a = f.grid.CellRect(2, 2), b = f.grid.CellRect(3, 3);
  EXPECT_EQ(img.Pixel((a.Left + a.Right) / 2, a.Top + 1), ColorToArgb(clBlack));
  EXPECT_EQ(img.Pixel(a.Left + 1, (a.Top + a.Bottom) / 2), ColorToArgb(clBlack));
  EXPECT_EQ(img.Pixel((b.Left + b.Right) / 2, b.Bottom - 2), ColorToArgb(clBlack));
  EXPECT_NE(img.Pixel((a.Left + a.Right) / 2, a.Bottom - 3), ColorToArgb(clBlack));  // inner edge: none
}

TEST(GridPaint, ErrorRangeIsUnderlinedInRed) {
  SmallGrid f;
  f.grid.SetColWidths(2, 200);
  f.grid.SetCells(2, 2, u"abcdef");
  f.grid.SetCells(2, 3, u"abcdef");
  auto* value = new TCellGraphic;
  value->CellType = ctEmpty;
  value->CellErrFrom = 2;
  value->CellErrLen = 3;
  f.grid.SetGraphicObjects(2, 2, value);
  TPixelImage img = f.Paint();
  EXPECT_GT(CountPixels(img, f.grid.CellRect(2, 2), clRed), 5);
  EXPECT_EQ(CountPixels(img, f.grid.CellRect(2, 3), clRed), 0);
}

TEST(GridPaint, RotatedTextSizeTakesTheDifferenceOfTheTerms) {
  SmallGrid f;
  f.grid.SetCells(2, 2, u"abcdef");
  TPoint plain;
  f.grid.CalcCellTextSize(2, 2, false, false, plain);
  auto* rotated = new TCellGraphic;
  rotated->CellType = ctRotated;
  rotated->CellAngle = 90;
  f.grid.SetGraphicObjects(2, 2, rotated);
  TPoint size;
  f.grid.CalcCellTextSize(2, 2, false, false, size);
  EXPECT_EQ(size.X, plain.Y + 12);
  EXPECT_EQ(size.Y, plain.X + 12);
}

TEST(GridPaint, TextStaysInsideItsCell) {
  SmallGrid f;
  f.grid.SetWordWrap(false);
  f.grid.SetCells(1, 2, u"<B>WWWWWWWWWWWWWWWWWWWW</B>");
  f.grid.SetCells(1, 3, u"WWWWWWWWWWWWWWWWWWWW");
  f.grid.SetCells(1, 4, u"{\\rtf1 WWWWWWWWWWWWWWWWWWWW}");
  TPixelImage img = f.Paint();
  for (int r = 2; r <= 4; ++r) {
    EXPECT_GT(CountPixels(img, f.grid.CellRect(1, r), clBlack), 20) << r;
    EXPECT_EQ(CountPixels(img, f.grid.CellRect(2, r), clBlack), 0) << r;
  }
}

TEST(GridPaint, HoveredFixedCellFollowsHoverFixedCells) {
  SmallGrid f;
  f.grid.HoverFixedCells = hfFixedRows;
  f.grid.SetSelection(TGridRect{4, 4, 4, 4});
  auto top = [&](int c, int r) {
    TPixelImage img = f.Paint();
    const TRect rc = f.grid.CellRect(c, r);
    return img.Pixel((rc.Left + rc.Right) / 2, rc.Top + 3);
  };
  const std::uint32_t plainHeader = top(2, 0), plainRowHeader = top(0, 2);
  f.grid.HoveredFixedCell = {2, 0};
  EXPECT_NE(top(2, 0), plainHeader);  // the hover gradient starts dark
  EXPECT_LT((top(2, 0) >> 16) & 0xFF, 0xA0u);
  f.grid.FixedCellPressed = true;
  EXPECT_NE(top(2, 0), plainHeader);
  // A fixed column below the fixed rows is no hover cell with hfFixedRows.
  f.grid.FixedCellPressed = false;
  f.grid.HoveredFixedCell = {0, 2};
  EXPECT_EQ(top(0, 2), plainRowHeader);
  f.grid.HoverFixedCells = hfAll;
  EXPECT_NE(top(0, 2), plainRowHeader);
}

TEST(GridPaint, CentredBlockTallerThanItsCellStaysInside) {
  SmallGrid f;
  f.grid.Multilinecells = true;
  f.grid.VAlignment = vtaCenter;
  String text;
  for (int i = 0; i < 8; ++i) text += u"WWW\r\n";
  text += u"WWW";
  f.grid.SetCells(2, 2, text);
  f.grid.SetSelection(TGridRect{4, 4, 4, 4});
  TPixelImage img = f.Paint();
  EXPECT_GT(CountPixels(img, f.grid.CellRect(2, 2), clBlack), 20);
  EXPECT_EQ(CountPixels(img, f.grid.CellRect(2, 1), clBlack), 0);
  EXPECT_EQ(CountPixels(img, f.grid.CellRect(2, 3), clBlack), 0);
}
