// The colour picker's pop-up panels: the cube's cells, hit test, hot and selected cells and hint;
// the spectrum's generated picture, layout and swatches; the colour box selector's palette,
// layout, drawing, selection, hot box and keys.
#include "controls/dropdown/ColorBoxSelector.h"
#include "controls/dropdown/ColorCube.h"
#include "controls/dropdown/ColorSpectrum.h"

#include <gtest/gtest.h>

#include <vector>

using namespace AdvColorPickerDropDown;

// ---- the cube

TEST(ColorCube, CellsRunRowByRowAroundTheCentreRow) {
  TAdvColorCubePanel cube;
  struct Case {
    int index, x, y;
    TColor colour;
  } cases[] = {
      {1, 55, 20, 0x663300},  {7, 127, 20, 0x660000},   // row 1: 7 cells
      {8, 49, 30, 0x666600},  {58, 19, 80, 0x003300},   // row 7 starts at 19
      {70, 163, 80, 0x660066}, {71, 25, 90, 0x006633},  // row 7 ends at 163; row 8
      {64, 19 + 6 * 12, 80, 0xFFFFFF},                  // row 7, 7th cell: white
      {121, 55, 140, 0x003366}, {127, 127, 140, 0x2100A5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const TCubeCell* cell = cube.Cell(c.index);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->X, c.x);
    EXPECT_EQ(cell->Y, c.y);
    EXPECT_EQ(cell->Color, c.colour);
  }
  EXPECT_EQ(cube.Cell(0), nullptr);
  EXPECT_EQ(cube.Cell(128), nullptr);
}

TEST(ColorCube, HitTestTakesTheFirstCellWithinTheHalfWidth) {
  TAdvColorCubePanel cube;
  struct Case {
    int x, y, cell;
  } cases[] = {
      {55, 20, 1},    // a centre
      {61, 20, 1},    // halfway to the next centre: the lower number wins
      {62, 20, 2},    // 7 pixels right of cell 1
      {55, 26, 1},    // straight below within 6
      {55, 27, -1},   // 7 below, between the rows' centres too far from both
      {133, 20, 1 + 6},  // 6 beyond the last centre of row 1
      {134, 20, -1},     // 7 beyond it: nothing
      {0, 0, -1},
      {163, 80, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(cube.CellAt(c.x, c.y), c.cell);
  }
}

TEST(ColorCube, SelectedColourSelectsTheFirstCellOfThatColour) {
  TAdvColorCubePanel cube;
  EXPECT_EQ(cube.SelectedColor(), clNone);
  EXPECT_EQ(cube.SelectedIndex(), -1);
  cube.SetSelectedColor(0xFFFFFF);
  EXPECT_EQ(cube.SelectedIndex(), 64);
  cube.SetSelectedColor(0x0000FF);  // row 12, 6th cell
  EXPECT_EQ(cube.SelectedIndex(), 118);
  cube.SetSelectedColor(0x123456);
  EXPECT_EQ(cube.SelectedIndex(), -1);
  EXPECT_EQ(cube.SelectedColor(), TColor(0x123456));
}

TEST(ColorCube, ClickSelectsAndReleaseAsksToHide) {
  TAdvColorCubePanel cube;
  cube.ResetHotCell();
  EXPECT_EQ(cube.Width(), 182);
  EXPECT_EQ(cube.Height(), 160);
  std::vector<std::string> log;
  cube.OnSelect = [&](TCustomControl*) { log.push_back("select"); };
  cube.OnShouldHide = [&](TCustomControl*) { log.push_back("hide"); };
  SimulateClick(cube, TMouseButton::mbLeft, 19 + 6 * 12, 80);
  EXPECT_EQ(cube.SelectedIndex(), 64);
  EXPECT_EQ(cube.SelectedColor(), clWhite);
  SimulateClick(cube, TMouseButton::mbLeft, 2, 2);  // no cell: no select, still a release
  EXPECT_EQ(cube.SelectedIndex(), 64);
  EXPECT_EQ(log, (std::vector<std::string>{"select", "hide", "hide"}));
}

TEST(ColorCube, HotCellShowsItsValuesAndStaysWhenTheMouseLeavesTheCells) {
  TAdvColorCubePanel cube;
  cube.ResetHotCell();
  SimulateMouseEnter(cube, 55, 20);
  SimulateMouseMove(cube, 55, 20);
  EXPECT_EQ(cube.HotIndex(), 1);
  EXPECT_EQ(cube.Hint(), u"Red: 0,  Green: 51,  Blue: 102");  // $663300
  SimulateMouseMove(cube, 2, 150);
  EXPECT_EQ(cube.HotIndex(), 1);
  EXPECT_EQ(cube.Hint(), u"");
  SimulateMouseLeave(cube);
  EXPECT_EQ(cube.HotIndex(), 1);
  // Back on the same cell the hint comes back.
  SimulateMouseMove(cube, 56, 21);
  EXPECT_EQ(cube.Hint(), u"Red: 0,  Green: 51,  Blue: 102");
  cube.SetShowRGBHint(false);
  EXPECT_FALSE(cube.ShowHint());
}

TEST(ColorCube, PaintsHexagonsWithHotAndSelectedOutlines) {
  TAdvColorCubePanel cube;
  cube.ResetHotCell();
  cube.SetColor(clWhite);
  cube.SetSelectedColor(0x003300);  // cell 58 at (19, 80)
  SimulateMouseMove(cube, 55, 20);  // cell 1 hot
  TPixelImage im = cube.PaintToImage();
  // Plain cell: its colour at the centre and at the tips.
  EXPECT_EQ(im.Pixel(67, 20), ColorToArgb(0x996633));
  EXPECT_EQ(im.Pixel(67, 14), ColorToArgb(0x996633));
  // Hot: red outer hexagon at half width 5, white inner one at 4, colour in the middle.
  EXPECT_EQ(im.Pixel(55 - 5, 20), ColorToArgb(0x0000FF));
  EXPECT_EQ(im.Pixel(55 - 4, 20), ColorToArgb(0xFFFFFF));
  EXPECT_EQ(im.Pixel(55, 20), ColorToArgb(0x663300));
  // Selected: black outer hexagon.
  EXPECT_EQ(im.Pixel(19 - 5, 80), ColorToArgb(0x000000));
  EXPECT_EQ(im.Pixel(19 - 4, 80), ColorToArgb(0xFFFFFF));
  // Between the honeycomb's corner and the edge: the background.
  EXPECT_EQ(im.Pixel(2, 2), ColorToArgb(clWhite));
}

// ---- the spectrum

TEST(ColorSpectrum, PictureRunsHueAcrossAndLightnessDown) {
  const TPixelImage im = MakeSpectrumImage();
  ASSERT_EQ(im.Width(), 128);
  ASSERT_EQ(im.Height(), 128);
  auto near = [](std::uint32_t px, std::uint32_t want) {
    for (int s : {0, 8, 16})
      if (std::abs(int((px >> s) & 0xFF) - int((want >> s) & 0xFF)) > 12) return false;
    return (px >> 24) == 0xFF;
  };
  struct Case {
    int x, y;
    std::uint32_t argb;
  } cases[] = {
      {0, 0, 0xFFFFFFFF},    {127, 0, 0xFFFFFFFF},   // white top row
      {0, 127, 0xFF000000},  {64, 127, 0xFF000000},  // black bottom row
      {0, 64, 0xFFFF0000},   {127, 64, 0xFFFF0000},  // red at both edges
      {21, 64, 0xFFFFFF00},  {42, 64, 0xFF00FF00},   // yellow, green
      {64, 64, 0xFF00FFFF},  {85, 64, 0xFF0000FF},   // cyan, blue
      {106, 64, 0xFFFF00FF},                         // magenta
      {0, 32, 0xFFFF8080},   {0, 96, 0xFF800000},    // lighter and darker red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << std::hex << im.Pixel(c.x, c.y));
    EXPECT_TRUE(near(im.Pixel(c.x, c.y), c.argb));
  }
}

TEST(ColorSpectrum, LayoutPlacesPictureAndSwatches) {
  TAdvColorSpectrumPanel sp;
  EXPECT_EQ(sp.Width(), 150);
  EXPECT_EQ(sp.Height(), 174);
  const TRect ir = sp.SpectrumImage().BoundsRect();
  EXPECT_EQ(ir.Left, 11);
  EXPECT_EQ(ir.Top, 10);
  EXPECT_EQ(sp.SelectedSwatch().Left, 10);
  EXPECT_EQ(sp.SelectedSwatch().Top, 146);
  EXPECT_EQ(sp.SelectedSwatch().Right, 73);
  EXPECT_EQ(sp.SelectedSwatch().Bottom, 166);
  EXPECT_EQ(sp.HotSwatch().Left, 77);
  EXPECT_EQ(sp.HotSwatch().Right, 140);
  EXPECT_EQ(sp.SelectedColor(), clWhite);
  EXPECT_EQ(sp.HotColor(), clNone);
  EXPECT_EQ(sp.SpectrumImage().Cursor(), crSpectrumPointer);
  EXPECT_TRUE(ScreenCursorRegistered(crSpectrumPointer));
}

TEST(ColorSpectrum, MoveShowsHotColourAndClickSelectsIt) {
  TAdvColorSpectrumPanel sp;
  std::vector<std::string> log;
  sp.OnSelect = [&](TCustomControl*) { log.push_back("select"); };
  sp.OnShouldHide = [&](TCustomControl*) { log.push_back("hide"); };
  TCustomControl& image = sp.SpectrumImage();
  const TPixelImage pic = MakeSpectrumImage();
  SimulateMouseMove(image, 85, 64);
  const TColor blue = static_cast<TColor>(ArgbToColorRef(pic.Pixel(85, 64)));
  EXPECT_EQ(sp.HotColor(), blue);
  // Outside the picture (a held button) the hot colour stays.
  SimulateMouseMove(image, 200, -5, ssLeft);
  EXPECT_EQ(sp.HotColor(), blue);
  // A click without a move first takes the colour under it.
  SimulateClick(image, TMouseButton::mbLeft, 0, 127);
  EXPECT_EQ(sp.SelectedColor(), clBlack);
  EXPECT_EQ(log, (std::vector<std::string>{"select", "hide"}));
  sp.SetColor(0xF3E5DA);
  TPixelImage im = sp.PaintToImage();
  EXPECT_EQ(im.Pixel(30, 156), ColorToArgb(clBlack));                  // selected swatch
  EXPECT_EQ(im.Pixel(100, 156), ColorToArgb(clBlack));                 // hot swatch
  EXPECT_EQ(im.Pixel(10, 146), ColorToArgb(0xFFFFFF));                 // swatch's white edge
  EXPECT_EQ(im.Pixel(9, 145), ColorToArgb(0x808080));                  // and grey frame
  EXPECT_EQ(im.Pixel(10, 9), ColorToArgb(0xFFFFFF));                   // white ring round the picture
  EXPECT_EQ(im.Pixel(9, 8), ColorToArgb(0x808080));                    // grey ring
  EXPECT_EQ(im.Pixel(11, 10), pic.Pixel(0, 0));                 // the picture itself
  EXPECT_EQ(im.Pixel(2, 2), ColorToArgb(0xF3E5DA));
}

// ---- the colour box selector

TEST(ColorBoxSelector, EmptySelectorIs100By50) {
  TCustomColorSelector sel;
  sel.ArrangeBoxes();
  EXPECT_EQ(sel.Width(), 100);
  EXPECT_EQ(sel.Height(), 50);
}

TEST(ColorBoxSelector, DefaultPaletteLaysOutStandAloneRowAboveTouchingStrips) {
  TCustomColorSelector sel;
  sel.InitColorBoxes();
  ASSERT_EQ(sel.Items().Count(), 60);
  sel.ArrangeBoxes();
  EXPECT_EQ(sel.Width(), 165);
  EXPECT_EQ(sel.Height(), 84);
  const int rowTops[6] = {4, 20, 32, 44, 56, 68};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(sel.GetBoxRect(row * 10).Top, rowTops[row]);
    EXPECT_EQ(sel.GetBoxRect(row * 10).Left, 4);
    EXPECT_EQ(sel.GetBoxRect(row * 10 + 9).Left, 4 + 9 * 16);
  }
  EXPECT_EQ(sel.Items().Items(0).ColorBoxPos, ipStandAlone);
  EXPECT_EQ(sel.Items().Items(10).ColorBoxPos, ipTop);
  EXPECT_EQ(sel.Items().Items(35).ColorBoxPos, ipMiddle);
  EXPECT_EQ(sel.Items().Items(59).ColorBoxPos, ipBottom);
  EXPECT_EQ(sel.GetBoxRect(60).Left, -1);
  // Right and bottom edges belong to no box.
  EXPECT_EQ(sel.BoxAt(4, 4), 0);
  EXPECT_EQ(sel.BoxAt(15, 15), 0);
  EXPECT_EQ(sel.BoxAt(16, 4), -1);
  EXPECT_EQ(sel.BoxAt(4, 16), -1);
  EXPECT_EQ(sel.BoxAt(20, 31), 11);
  EXPECT_EQ(sel.BoxAt(20, 32), 21);
}

TEST(ColorBoxSelector, SelectedColourTakesTheFirstBoxOfThatColour) {
  TCustomColorSelector sel;
  sel.InitColorBoxes();
  sel.ArrangeBoxes();
  int selects = 0;
  sel.OnSelect = [&](TCustomControl*) { ++selects; };
  sel.SetSelectedColor(0x7F7F7F);
  EXPECT_EQ(sel.ItemIndex(), 11);  // not 50, which has the same colour
  EXPECT_EQ(selects, 1);
  sel.SetSelectedColor(0x7F7F7F);  // unchanged: nothing
  EXPECT_EQ(selects, 1);
  sel.SetSelectedColor(0x123456);
  EXPECT_EQ(sel.ItemIndex(), -1);
  EXPECT_EQ(sel.SelectedColor(), TColor(0x123456));
  sel.SelectBox(3);
  sel.SelectBox(3);  // selecting the selected box fires again
  EXPECT_EQ(selects, 3);
  sel.SetSelectedColor(clNone);
  EXPECT_EQ(sel.ItemIndex(), -1);
  sel.SelectBox(60);  // beyond the last box: nothing
  EXPECT_EQ(sel.ItemIndex(), -1);
  EXPECT_EQ(selects, 3);
}

TEST(ColorBoxSelector, DisabledBoxesAreNeitherSelectedNorHot) {
  TCustomColorSelector sel;
  sel.InitColorBoxes();
  sel.ArrangeBoxes();
  sel.Items().Items(0).Enabled = false;
  SimulateClick(sel, TMouseButton::mbLeft, 6, 6);
  EXPECT_EQ(sel.ItemIndex(), -1);
  SimulateMouseEnter(sel, 22, 6);
  SimulateMouseMove(sel, 22, 6);
  EXPECT_EQ(sel.HotItem(), 1);
  SimulateMouseMove(sel, 6, 6);
  EXPECT_EQ(sel.HotItem(), -1);
  SimulateMouseMove(sel, 22, 6);
  SimulateMouseMove(sel, 2, 2);  // off every box
  EXPECT_EQ(sel.HotItem(), -1);
  SimulateMouseMove(sel, 22, 6);
  SimulateMouseLeave(sel);
  EXPECT_EQ(sel.HotItem(), -1);
  SimulateClick(sel, TMouseButton::mbLeft, 22, 6);
  EXPECT_EQ(sel.ItemIndex(), 1);
  EXPECT_EQ(sel.SelectedColor(), TColor(0x000000));
}

TEST(ColorBoxSelector, KeysMoveTheSelection) {
  struct Case {
    const char* name;
    int start;
    TKey key;
    bool editorEnabled, droppedDown;
    int expected;
  } cases[] = {
      {"home", 25, VK_HOME, false, true, 0},
      {"page up", 25, VK_PRIOR, false, true, 0},
      {"end", 25, VK_END, false, true, 59},
      {"page down", 25, VK_NEXT, false, false, 59},
      {"left", 25, VK_LEFT, false, false, 24},
      {"left at the start", 0, VK_LEFT, false, true, 0},
      {"left, typing edit, closed", 25, VK_LEFT, true, false, 25},
      {"left, typing edit, open", 25, VK_LEFT, true, true, 24},
      {"right, typing edit, closed", 25, VK_RIGHT, true, false, 25},
      {"right", 25, VK_RIGHT, false, false, 26},
      {"right at the end", 59, VK_RIGHT, false, true, 59},
      {"up, open: a row up", 25, VK_UP, false, true, 15},
      {"up, open, top row: nothing", 5, VK_UP, false, true, 5},
      {"up, closed: previous box", 25, VK_UP, false, false, 24},
      {"down, open: a row down", 25, VK_DOWN, false, true, 35},
      {"down, open, bottom row", 55, VK_DOWN, false, true, 55},
      {"down, closed: next box", 25, VK_DOWN, false, false, 26},
      {"down, open, nothing selected", -1, VK_DOWN, false, true, 0},
      {"right, nothing selected", -1, VK_RIGHT, false, true, 0},
      {"left, nothing selected", -1, VK_LEFT, false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomColorSelector sel;
    sel.InitColorBoxes();
    sel.ArrangeBoxes();
    sel.SelectBox(c.start);
    sel.ColorBoxKeyDown(c.key, c.editorEnabled, c.droppedDown);
    EXPECT_EQ(sel.ItemIndex(), c.expected);
  }
  TCustomColorSelector off;
  off.InitColorBoxes();
  off.SetEnabled(false);
  off.ColorBoxKeyDown(VK_HOME, false, true);
  EXPECT_EQ(off.ItemIndex(), -1);
}

TEST(ColorBoxSelector, HotBoxMovesByOneWithinTheBoxes) {
  TCustomColorSelector sel;
  sel.InitColorBoxes();
  sel.ArrangeBoxes();
  sel.HotPreviousBox();
  EXPECT_EQ(sel.HotItem(), -1);
  sel.HotNextBox();
  EXPECT_EQ(sel.HotItem(), 0);
  sel.HotPreviousBox();
  EXPECT_EQ(sel.HotItem(), 0);
  sel.SetHotBox(59);
  sel.HotNextBox();
  EXPECT_EQ(sel.HotItem(), 59);
  sel.ArrangeBoxes();  // arranging forgets the hot box
  EXPECT_EQ(sel.HotItem(), -1);
}

TEST(ColorBoxSelector, StripsAreOutlinedAsColumnsAndFramesMarkHotAndSelected) {
  TCustomColorSelector sel;
  sel.SetColor(clWhite);
  sel.InitColorBoxes();
  sel.ArrangeBoxes();
  sel.SelectBox(1);     // black, stand-alone, at (20, 4)
  sel.SetHotBox(2);     // at (36, 4)
  TPixelImage im = sel.PaintToImage();
  const std::uint32_t border = ColorToArgb(0xC5C5C5);
  // Stand-alone box 0 at (4, 4)-(16, 16): a closed outline on its edge coordinates.
  EXPECT_EQ(im.Pixel(4, 4), border);
  EXPECT_EQ(im.Pixel(16, 10), border);
  EXPECT_EQ(im.Pixel(10, 16), border);
  EXPECT_EQ(im.Pixel(10, 10), ColorToArgb(0xFFFFFF));  // its colour, white
  // Column 0 strip (boxes 10..50 at y 20..80): top line, sides, no lines between the boxes.
  EXPECT_EQ(im.Pixel(10, 20), border);
  EXPECT_EQ(im.Pixel(4, 40), border);
  EXPECT_EQ(im.Pixel(16, 40), border);
  EXPECT_EQ(im.Pixel(10, 32), ColorToArgb(0xD8D8D8));   // box 20's colour, not a line
  EXPECT_EQ(im.Pixel(10, 80), border);           // bottom line of box 50
  EXPECT_EQ(im.Pixel(16, 80), border);           // the corner closed
  // Selected box 1: red outer frame, light inner frame inside it, the colour within.
  EXPECT_EQ(im.Pixel(20, 10), ColorToArgb(0x0000FF));
  EXPECT_EQ(im.Pixel(21, 10), ColorToArgb(0x94E2FF));
  EXPECT_EQ(im.Pixel(25, 10), ColorToArgb(0x000000));
  // Hot box 2: orange outer frame.
  EXPECT_EQ(im.Pixel(36, 10), ColorToArgb(0x3694F2));
  EXPECT_EQ(im.Pixel(37, 10), ColorToArgb(0x94E2FF));
}

TEST(ColorBoxSelector, ColourStylesResetTheBoxColours) {
  TCustomColorSelector sel;
  EXPECT_EQ(sel.ItemColorStyle(), 1);
  sel.BoxAppearance().BorderColor = clRed;
  sel.SetItemColorStyle(0);  // leaves them
  EXPECT_EQ(sel.BoxAppearance().BorderColor, clRed);
  sel.SetItemColorStyle(2);
  EXPECT_EQ(sel.BoxAppearance().BorderColor, TColor(0xC5C5C5));
  EXPECT_EQ(sel.BoxAppearance().OuterBorderColorSelected, TColor(0x0000FF));
}
