// Cell graphics painted into images: check boxes in their states, radios, buttons, progress,
// ratings, shapes, comments and nodes, checked at pixels.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/support/FilePicture.h"

#include "platform/gdi/Colors.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/ThemeParts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// One row of 60 x 30 cells without fixed cells, each cell given a graphic by the test.
struct GraphicRow {
  TAdvStringGrid grid;
  // The 200 spare pixels of width let a test widen column 0 to 104 or 110 and still find the whole
  // cell in the image; the height of 40 holds the one row of 30.
  explicit GraphicRow(int Cols) {
    grid.SetBounds(0, 0, Cols * 60 + 200, 40);
    grid.SetColCount(Cols);
    grid.SetRowCount(1);
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    grid.SetDefaultColWidth(60);
    grid.SetDefaultRowHeight(30);
    // A selection highlight would colour the cell under it and spoil the pixel counts.
    grid.SetShowSelection(false);
    // Editing is on for the whole grid, so that SetReadOnly on a cell is what separates an
    // inactive box from an active one.
    grid.SetOptions(grid.Options() | goEditing);
    // The classic look: drawn by the grid alone, whatever visual style the desktop has.
    grid.ControlLook.SetControlStyle(csClassic);
  }
  // Works on row 0 and hands back the graphic, so that the test can fill in the fields its kind
  // needs before it calls PaintToImage. The cell's text goes in separately through SetCells.
  TCellGraphic* Put(int c, TCellType kind) {
    TCellGraphic* g = grid.CreateCellGraphic(c, 0);
    g->CellType = kind;
    g->CellVAlign = vaCenter;
    return g;
  }
  // Follows the layout of the moment, so ask for it after SetColWidths, SetBounds or HideColumn; a
  // rectangle taken earlier describes the old layout.
  TRect Cell(int c) const { return grid.CellRect(c, 0); }
};

}  // namespace

TEST(GridCellGraphicsPaint, CheckBoxShowsItsTickOnlyWhenChecked) {
  struct Case {
    const char* name;
    TCellType kind;
    String text;
    bool checked;
  } cases[] = {
      {"check box off", ctCheckBox, u"", false},
      {"data check box with the check-true text", ctDataCheckBox, u"Y", true},
      {"data check box with the check-false text", ctDataCheckBox, u"N", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicRow f(1);
    f.Put(0, c.kind);
    // A data check box takes its state from this text, so CellBoolean stays untouched: with the
    // grid's default texts "Y" ticks the box and "N" does not.
    f.grid.SetCells(0, 0, c.text);
    const TPixelImage img = f.grid.PaintToImage();
    const TRect cell = f.Cell(0);
    // Black mark pixels: the tick; the data kinds show no text of their own.
    EXPECT_EQ(CountPixels(img, cell, clBlack) > 0, c.checked);
    // The grey frame must be there in every case; otherwise an unchecked box would pass with
    // nothing drawn at all.
    EXPECT_GT(CountPixels(img, cell, 0x808080), 10);
  }
}

TEST(GridCellGraphicsPaint, CheckTrueTextComesFromTheEvent) {
  GraphicRow f(1);
  f.Put(0, ctDataCheckBox);
  f.grid.SetCells(0, 0, u"Y");
  // The event's answer replaces the default, so the "Y" already in the cell stops counting as
  // checked. The same cell is then painted twice, without a tick for "Y" and with one once its
  // text equals the answer.
  f.grid.OnGetCheckTrue = [](TAdvStringGrid*, int, int, String& v) { v = u"はい"; };
  EXPECT_EQ(CountPixels(f.grid.PaintToImage(), f.Cell(0), clBlack), 0);
  f.grid.SetCells(0, 0, u"はい");
  EXPECT_GT(CountPixels(f.grid.PaintToImage(), f.Cell(0), clBlack), 0);
}

TEST(GridCellGraphicsPaint, ReadOnlyCheckBoxIsDrawnInactive) {
  GraphicRow f(1);
  f.Put(0, ctCheckBox)->CellBoolean = true;
  const TRect cell = f.Cell(0);
  // Proves that the active tick is black, without which the zero count after SetReadOnly would
  // mean nothing.
  EXPECT_GT(CountPixels(f.grid.PaintToImage(), cell, clBlack), 0);
  f.grid.SetReadOnly(0, 0, true);
  const TPixelImage img = f.grid.PaintToImage();
  EXPECT_EQ(CountPixels(img, cell, clBlack), 0);
  EXPECT_GT(CountPixels(img, cell, 0xF0F0F0), 0);
}

TEST(GridCellGraphicsPaint, RatingShowsFullHalfAndEmptyStars) {
  struct Case {
    const char* value;
    int full, half;
  } cases[] = {{"3.4", 3, 0}, {"3.5", 3, 1}, {"0", 0, 0}, {"5", 5, 0}};
  // Values go down to the half star they reach: 3.4 shows three full stars and no half, 3.5 shows
  // three and a half.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    GraphicRow f(1);
    f.grid.SetColWidths(0, 110);
    TCellGraphic* g = f.Put(0, ctRating);
    // For a rating, CellAngle carries the number of stars and CellIndex their colour, the one
    // counted below.
    g->CellAngle = 5;
    g->CellIndex = 0x00D7FF;
    // The value is a narrow string so that SCOPED_TRACE can print it; the range constructor widens
    // it character by character, which is right for ASCII such as these digits.
    f.grid.SetCells(0, 0, String(c.value, c.value + std::char_traits<char>::length(c.value)));
    const TPixelImage img = f.grid.PaintToImage();
    const TRect cell = f.Cell(0);
    // The grid's own placement tells where the stars start, so the test need not repeat its
    // margins. The width of 90 is five stars at a step of 18, and the text width is 0 because the
    // value is not shown beside them.
    const TRect p = f.grid.PlaceCellGraphic(
        TRect{cell.Left + 1, cell.Top + 1, cell.Right + 1, cell.Bottom + 1}, *g, 90, 16, 0, taLeftJustify);
    for (int i = 0; i < 5; ++i) {
      // Each star is 16 wide with a gap of 2. For 3.5 the star with i = 3 covers offsets 54 to 69:
      // its left slice, 54 to 59, must be coloured and its right slice, 64 to 69, must not. The
      // four columns between are left out, as the edge of a half star falls there.
      const TRect star{p.Left + 18 * i, p.Top, p.Left + 18 * i + 16, p.Top + 16};
      const TRect left{star.Left, star.Top, star.Left + 6, star.Bottom};
      const TRect right{star.Left + 10, star.Top, star.Right, star.Bottom};
      const bool full = i < c.full, half = i == c.full && c.half;
      SCOPED_TRACE(i);
      EXPECT_EQ(CountPixels(img, left, 0x00D7FF) > 0, full || half);
      EXPECT_EQ(CountPixels(img, right, 0x00D7FF) > 0, full);
    }
  }
}

TEST(GridCellGraphicsPaint, ProgressFillsItsShareAndCommentMarksTheCorner) {
  GraphicRow f(2);
  f.grid.SetColWidths(0, 104);
  f.Put(0, ctProgress);
  f.grid.SetCells(0, 0, u"50");
  f.Put(1, ctComment)->CellText = u"メモ";
  const TPixelImage img = f.grid.PaintToImage();
  const TRect c0 = f.Cell(0);
  const TRect line{c0.Left, c0.Top + 4, c0.Right, c0.Top + 5};
  // Half of the room between the bar's grey frame columns is filled.
  int frameLeft = -1, frameRight = -1;
  // Keeps the first and the last frame-grey pixel of this one-pixel-high line. Finding none leaves
  // both at -1 and finding one makes them equal, and the assertion after the loop stops the test
  // in both cases.
  for (int x = line.Left; x < line.Right; ++x)
    if (img.Pixel(x, line.Top) == ColorToArgb(0x808080)) {
      if (frameLeft < 0) frameLeft = x;
      frameRight = x;
    }
  ASSERT_GT(frameRight, frameLeft);
  // With frame columns 100 apart, 99 pixels lie between them, so 50 percent is 49.5 and anything
  // from 48 to 51 passes. The tolerance absorbs the rounding to whole pixels.
  EXPECT_NEAR(CountPixels(img, line, 0xD77800), (frameRight - frameLeft - 1) / 2.0, 1.5);
  const TRect c1 = f.Cell(1);
  // The mark must fill more than 10 of the 36 pixels in the top right corner, and the next check
  // keeps its colour out of everything from 8 pixels below the top.
  EXPECT_GT(CountPixels(img, TRect{c1.Right - 7, c1.Top, c1.Right - 1, c1.Top + 6}, 0x0000FF), 10);
  EXPECT_EQ(CountPixels(img, TRect{c1.Left, c1.Top + 8, c1.Right, c1.Bottom}, 0x0000FF), 0);
}

TEST(GridCellGraphicsPaint, PlacementBesideText) {
  // Nothing is painted here; the shape only carries the alignment. For a 10 x 10 graphic in a
  // width of 100, left and right keep a margin of 1 (100 - 10 - 1 = 89) and centre gives (100 -
  // 10) / 2 = 45. Beside text 30 wide, the graphic touches the text without a gap.
  GraphicRow f(1);
  TCellGraphic* g = f.Put(0, ctShape);
  const TRect r{0, 0, 100, 20};
  struct Case {
    const char* name;
    TCellHAlign h;
    TAlignment text;
    int left;
  } cases[] = {
      {"left", haLeft, taLeftJustify, 1},
      {"right", haRight, taLeftJustify, 89},
      {"centre", haCenter, taLeftJustify, 45},
      {"before right-aligned text", haBeforeText, taRightJustify, 100 - 30 - 10},
      {"after left-aligned text", haAfterText, taLeftJustify, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->CellHAlign = c.h;
    EXPECT_EQ(f.grid.PlaceCellGraphic(r, *g, 10, 10, 30, c.text).Left, c.left);
  }
}

TEST(GridCellGraphicsPaint, OneCellOfEachKind) {
  // The number of kinds is repeated as 12 in the column count, the bounds and both loops, so a new
  // kind has to change them all.
  const TCellType kinds[] = {ctCheckBox, ctTriStateCheckBox, ctDataCheckBox, ctRadioButton, ctRadio, ctButton,
                             ctExpand,   ctProgress,         ctRating,       ctShape,       ctComment, ctNode};
  GraphicRow f(12);
  f.grid.SetBounds(0, 0, 12 * 90 + 10, 80);
  f.grid.SetDefaultColWidth(90);
  f.grid.SetDefaultRowHeight(60);
  for (int i = 0; i < 12; ++i) {
    TCellGraphic* g = f.Put(i, kinds[i]);
    switch (kinds[i]) {
      case ctCheckBox: g->CellBoolean = true; break;
      case ctTriStateCheckBox: g->CellCheckBoxState = cbGrayed; break;
      case ctDataCheckBox: f.grid.SetCells(i, 0, u"Y"); break;
      case ctRadioButton: g->CellBoolean = true; break;
      case ctRadio: {
        auto* items = new TStringList;
        for (const char16_t* s : {u"赤", u"青", u"緑"}) items->Add(s);
        // The list is allocated here and not deleted here: it goes to the graphic together with
        // CellCreated, as the pictures do in the picture test further down.
        g->SetObject(items);
        g->CellCreated = true;
        g->CellIndex = 1;
        break;
      }
      // Two numbers packed into one: 70 in the low 16 bits and 24 in the bits above, 0x180046
      // together.
      case ctButton: g->CellIndex = 70 + 24 * 0x10000; g->CellText = u"押す"; break;
      case ctProgress: f.grid.SetCells(i, 0, u"65"); break;
      case ctRating: g->CellAngle = 4; g->CellIndex = 0x00D7FF; g->CellHAlign = haLeft; f.grid.SetCells(i, 0, u"2.5"); break;
      case ctShape: g->CellIndex = 0x00A000; break;
      case ctComment: f.grid.SetCells(i, 0, u"注記"); break;
      case ctNode: g->CellBoolean = true; break;
      default: break;
    }
  }
  const TPixelImage img = f.grid.PaintToImage();
  // Every cell got ink of its graphic.
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const TRect c = f.Cell(i);
    // Ink is whatever differs from a pixel near the bottom left corner, taken as the background,
    // so the test need not know the colours of each kind. The inset of one pixel keeps the grid
    // lines out of the count.
    int ink = 0;
    for (int y = c.Top + 1; y < c.Bottom - 1; ++y)
      for (int x = c.Left + 1; x < c.Right - 1; ++x)
        if (img.Pixel(x, y) != img.Pixel(c.Left + 1, c.Bottom - 3)) ++ink;
    EXPECT_GT(ink, 8);
  }
  // Optional pictures for looking at: without the variable nothing is written, and the checks
  // above do not depend on it.
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(img, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/cell-graphics.png", png);
  }
}

TEST(GridCellGraphicsPaint, CellBordersDrawExactlyTheLinesAskedFor) {
  GraphicRow f(3);
  // With the grid's own lines off, the lines in the image come from the border event.
  f.grid.SetOptions(f.grid.Options() & ~(goVertLine | goHorzLine));
  // This event passes the row before the column. Read the other way round, cell (1, 0) would fail
  // the test below and get no border.
  f.grid.OnGetCellBorder = [](TAdvStringGrid*, int ARow, int ACol, TPen* Pen, TCellBorders& Borders) {
    if (ACol != 1 || ARow != 0) return;
    Pen->SetColor(0x0000FF);
    Borders = cbLeft | cbBottom;
  };
  const TPixelImage img = f.grid.PaintToImage();
  const TRect c = f.Cell(1);
  // Counts lines that run nearly the full length of the cell, at least 27 of 30 pixels downwards.
  // The bottom line adds just one pixel to each column, so it cannot pass for a vertical one. The
  // search starts 2 pixels outside the cell to catch a doubled or misplaced line as well.
  int columns = 0, rows = 0;
  for (int x = c.Left - 2; x < c.Right + 2; ++x)
    if (CountPixels(img, TRect{x, c.Top, x + 1, c.Bottom}, 0x0000FF) >= c.Height() - 3) ++columns;
  for (int y = c.Top - 2; y < c.Bottom + 2; ++y)
    if (CountPixels(img, TRect{c.Left, y, c.Right, y + 1}, 0x0000FF) >= c.Width() - 3) ++rows;
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(CountPixels(img, f.Cell(0), 0x0000FF), 0);
  EXPECT_EQ(CountPixels(img, f.Cell(2), 0x0000FF), 0);
}

TEST(GridCellGraphicsPaint, AHiddenColumnsNeighbourPaintsInItsPlace) {
  GraphicRow f(3);
  // Colours are set by the column numbers before hiding. Afterwards Cell(1) is the second column
  // on display, so it must show the green given to column 2, and the red must be gone.
  f.grid.SetColors(1, 0, 0x0000FF);
  f.grid.SetColors(2, 0, 0x00FF00);
  f.grid.HideColumn(1);
  const TPixelImage img = f.grid.PaintToImage();
  EXPECT_EQ(CountPixels(img, f.Cell(0), 0x0000FF), 0);
  EXPECT_EQ(CountPixels(img, f.Cell(1), 0x0000FF), 0);
  EXPECT_GT(CountPixels(img, f.Cell(1), 0x00FF00), 100);
}

namespace {

// Gives the platform the address of its own member, so the object must stay in place and alive
// while controls are painted; the destructor takes that address back.
struct StylesScope {
  bool active;
  explicit StylesScope(bool Active) : active(Active) { SetVisualStylesActiveForTesting(&active); }
  ~StylesScope() { SetVisualStylesActiveForTesting(nullptr); }
};

// A checked box, an unchecked box and a checked radio button, drawn in Style.
TPixelImage DrawControls(TControlStyle Style, bool ReadOnly = false) {
  GraphicRow f(3);
  f.grid.ControlLook.SetControlStyle(Style);
  f.grid.ControlLook.SetColor(0x0000FF);
  f.Put(0, ctCheckBox)->CellBoolean = true;
  f.Put(1, ctCheckBox);
  f.Put(2, ctRadioButton)->CellBoolean = true;
  if (ReadOnly)
    for (int c = 0; c < 3; ++c) f.grid.SetReadOnly(c, 0, true);
  return f.grid.PaintToImage();
}

// Right and Bottom are exclusive. Both images need the same layout, since one rectangle is used
// for both.
bool SameCell(const TPixelImage& A, const TPixelImage& B, const TRect& R) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y)) return false;
  return true;
}

}  // namespace

TEST(GridCellGraphicsPaint, ControlStylesDrawTheirOwnLooks) {
  // Never painted: it only supplies rectangles, which fit the images of DrawControls because both
  // use an unchanged row of three columns.
  GraphicRow geometry(3);
  const TRect checked = geometry.Cell(0), unchecked = geometry.Cell(1), radio = geometry.Cell(2);
  StylesScope off(false);
  const TPixelImage classic = DrawControls(csClassic);
  // Without a visual style the themed look is the classic one.
  const TPixelImage themeOff = DrawControls(csTheme);
  for (const TRect& r : {checked, unchecked, radio}) EXPECT_TRUE(SameCell(classic, themeOff, r));
  {
    StylesScope on(true);
    const TPixelImage themed = DrawControls(csTheme);
    EXPECT_FALSE(SameCell(classic, themed, checked));
  }
  struct Case {
    const char* name;
    TControlStyle style;
  } cases[] = {{"blue", csWinXP}, {"soft", csZarnic}, {"face", csBorland}, {"flat", csFlat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPixelImage img = DrawControls(c.style);
    EXPECT_FALSE(SameCell(img, classic, checked));
    // Checked and unchecked boxes differ by their mark.
    int differing = 0;
    // The boxes lie in different cells, so pixels are paired by their offset from each cell's
    // corner; this relies on both cells having the same size.
    for (int y = 0; y < checked.Height(); ++y)
      for (int x = 0; x < checked.Width(); ++x)
        if (img.Pixel(checked.Left + x, checked.Top + y) != img.Pixel(unchecked.Left + x, unchecked.Top + y)) ++differing;
    EXPECT_GT(differing, 6);
    // An inactive (read-only) box is drawn differently from an active one.
    EXPECT_FALSE(SameCell(img, DrawControls(c.style, true), checked));
  }
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    StylesScope on(true);
    const std::pair<const char*, TControlStyle> looks[] = {{"classic", csClassic}, {"flat", csFlat},
                                                           {"blue", csWinXP},      {"soft", csZarnic},
                                                           {"face", csBorland},    {"theme", csTheme}};
    for (const auto& [name, style] : looks) {
      std::string png;
      ASSERT_EQ(EncodeImage(DrawControls(style), TImageFileFormat::Png, png), TImageCodecStatus::Ok);
      AtomicWriteFile(Utf8ToString(dir) + u"/check-look-" + Utf8ToString(name) + u".png", png);
    }
  }
  // The face look marks in the look's colour.
  EXPECT_GT(CountPixels(DrawControls(csBorland), checked, 0x0000FF), 6);
  // The colour counted is the one DrawControls sets as the look's colour.
  EXPECT_GT(CountPixels(DrawControls(csBorland), radio, 0x0000FF), 2);
  // The glyph look draws the glyphs it is given, nothing without them.
  GraphicRow f(1);
  f.grid.ControlLook.SetControlStyle(csGlyph);
  f.Put(0, ctCheckBox)->CellBoolean = true;
  EXPECT_EQ(CountPixels(f.grid.PaintToImage(), f.Cell(0), 0x00FF00), 0);
  TBitmap glyph;
  glyph.SetSize(12, 12);
  glyph.Canvas().Brush().SetColor(0xFF00FF);  // the corner colour: transparent
  glyph.Canvas().FillRect(TRect{0, 0, 12, 12});
  glyph.Canvas().Brush().SetColor(0x00FF00);
  glyph.Canvas().FillRect(TRect{2, 2, 10, 10});
  f.grid.ControlLook.SetCheckedGlyph(glyph);
  const TPixelImage img = f.grid.PaintToImage();
  // The green square runs from 2 to 10 both ways, so 8 x 8 = 64 pixels. The exact count shows the
  // glyph drawn once and unscaled, and the next line shows its magenta border left out.
  EXPECT_EQ(CountPixels(img, f.Cell(0), 0x00FF00), 64);
  EXPECT_EQ(CountPixels(img, f.Cell(0), 0xFF00FF), 0);
}

// A picture cell shows its picture whatever kind of graphic the picture holds, at its natural
// size or stretched over the placed rectangle; a file picture shows the file it names.
TEST(GridCellGraphicsPaint, PictureAndFilePictureCellsShowTheirPictures) {
  TPixelImage red(20, 10);
  red.Fill(ColorToArgb(clRed));
  TBitmap bitmap;
  bitmap.SetImage(red);
  std::string png;
  ASSERT_EQ(EncodeImage(red, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  TTempDir dir;
  const String file = dir.File(u"red.png");
  WriteTestFile(file, png);

  GraphicRow f(3);
  // The loop value is both the column and the stretch setting: column 0 keeps the natural size,
  // column 1 stretches.
  for (int stretch : {0, 1}) {
    TCellGraphic* g = f.Put(stretch, ctPicture);
    auto* picture = new TPicture;
    picture->SetGraphic(&bitmap);
    g->SetObject(picture);
    g->CellCreated = true;
    g->CellAngle = stretch;
  }
  {
    TCellGraphic* g = f.Put(2, ctFilePicture);
    auto* picture = new TFilePicture;
    // The cell gets a name and no pixels, so red in its place proves the file was read.
    picture->SetFilename(file);
    g->SetObject(picture);
    g->CellCreated = true;
  }
  const TPixelImage img = f.grid.PaintToImage();
  // The natural size is checked exactly, 200 pixels, while the stretched picture just has to
  // exceed it.
  EXPECT_EQ(CountPixels(img, f.Cell(0), clRed), 20 * 10);
  EXPECT_GT(CountPixels(img, f.Cell(1), clRed), 20 * 10);
  EXPECT_GT(CountPixels(img, f.Cell(2), clRed), 100);
}

// A node cell draws the look of the grid's node type: the shipped leaf and XP glyphs, the
// program's own expand and contract glyphs, the 3D box on a filled cell, or the flat box in the
// node colours with its minus and, when contracted, its plus.
TEST(GridCellGraphicsPaint, NodeCellsDrawTheLookOfTheirNodeType) {
  // Paints one node and returns the pixels of the cell's left 20 columns, row by row, with the
  // count of those in the node's fill colour. The vectors have equal length, so comparing two
  // compares the looks. The optional setUp runs before painting.
  auto paint = [](TNodeType type, bool contracted, const std::function<void(TAdvStringGrid&)>& setUp = nullptr) {
    GraphicRow f(1);
    f.grid.CellNode.SetNodeType(type);
    f.grid.CellNode.Color = 0x00FFFF;
    f.grid.CellNode.NodeColor = 0xFF0000;
    if (setUp) setUp(f.grid);
    f.Put(0, ctNode)->CellBoolean = contracted;
    const TPixelImage img = f.grid.PaintToImage();
    const TRect c = f.Cell(0);
    std::vector<std::uint32_t> cell;
    for (int y = c.Top; y < c.Bottom; ++y)
      for (int x = c.Left; x < c.Left + 20; ++x) cell.push_back(img.Pixel(x, y));
    return std::make_pair(cell, CountPixels(img, {c.Left, c.Top, c.Left + 20, c.Bottom}, 0x00FFFF));
  };
  const auto flatOpen = paint(cnFlat, false), flatShut = paint(cnFlat, true);
  // The flat box: filled in the node's colour, framed in its node colour, a plus only when shut.
  EXPECT_GT(flatOpen.second, 20);
  EXPECT_NE(flatOpen.first, flatShut.first);
  for (TNodeType type : {cnXP, cnLeaf}) {
    SCOPED_TRACE(static_cast<int>(type));
    const auto open = paint(type, false), shut = paint(type, true);
    EXPECT_NE(open.first, shut.first);
    // Also unlike the flat box, so a node type that fell back to the box would be noticed.
    EXPECT_NE(shut.first, flatShut.first);
    EXPECT_EQ(shut.second, 0);  // the glyph, not the box in the node's colour
  }
  // 3D: the whole cell in the node's colour.
  EXPECT_GT(paint(cn3D, true).second, 200);
  // The program's glyphs when both are set; the box otherwise.
  auto glyphs = [](TAdvStringGrid& g) {
    TPixelImage red(6, 6), blue(6, 6);
    red.Fill(ColorToArgb(clRed));
    blue.Fill(ColorToArgb(clBlue));
    // One white corner leaves 6 x 6 - 1 = 35 coloured pixels, the number expected below when a
    // glyph is drawn in its natural size.
    red.SetPixel(0, 0, ColorToArgb(clWhite));
    blue.SetPixel(0, 0, ColorToArgb(clWhite));
    TBitmap contract, expand;
    contract.SetImage(red);
    expand.SetImage(blue);
    g.CellNode.SetContractGlyph(contract);
    g.CellNode.SetExpandGlyph(expand);
  };
  auto count = [](const std::vector<std::uint32_t>& pixels, TColor c) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), ColorToArgb(c)));
  };
  // A contracted node shows the contract glyph, red here, and an open one the expand glyph, blue.
  EXPECT_EQ(count(paint(cnGlyph, true, glyphs).first, clRed), 35);
  EXPECT_EQ(count(paint(cnGlyph, false, glyphs).first, clBlue), 35);
  // Without setUp no glyphs are set, and the fill colour shows that the box is drawn instead.
  EXPECT_GT(paint(cnGlyph, true).second, 20);
}
