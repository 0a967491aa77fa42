// The colour selector: the cube's cells, hints and selection, the discrete grid's layout and
// choices, the spectrum's press, the pop-up's placement, presets and the face swatch.
#include "controls/panels/AdvColorSelector.h"

#include <gtest/gtest.h>

namespace {

// Ties the work area to a scope: the constructor sets it and the destructor makes the matching
// call with null, even when a failed ASSERT leaves the test early.
struct TWorkArea {
  explicit TWorkArea(const TRect& r) { SetScreenWorkAreaForTesting(&r); }
  ~TWorkArea() { SetScreenWorkAreaForTesting(nullptr); }
};

// Records the index of each OnSelect in order, replacing any handler set before. The handler holds
// a pointer to this object, so the object must stay where it is while the selector can still fire.
struct TSelections {
  std::vector<int> indexes;
  explicit TSelections(TAdvColorSelector& s) {
    s.OnSelect = [this](TAdvCustomSelector*, int index, TAdvSelectorItem*) {
      indexes.push_back(index);
    };
  }
};

}  // namespace

TEST(AdvColorCube, CellsHitTestAndHint) {
  TAdvColorCubePanel cube(nullptr);
  // Cell 64 is the centre of the cube: (91, 80) is half of the panel's 182 by 160 pixels.
  EXPECT_EQ(cube.CellAt(91, 80), 64);
  EXPECT_EQ(cube.Cell(64).Color, clWhite);
  EXPECT_EQ(cube.Cell(1).X, 55);
  EXPECT_EQ(cube.Cell(127).Y, 140);
  EXPECT_EQ(cube.Cell(118).Color, static_cast<TColor>(0x0000FF));
  EXPECT_EQ(cube.CellAt(91 + 6, 80), 64);   // within 6 pixels
  // This point is 6 to the right of cell 64 and 3 below it, about 6.7 pixels away, just past the
  // limit of 6.
  EXPECT_EQ(cube.CellAt(91 + 6, 83), -1);   // between cells, both farther away
  EXPECT_EQ(cube.Width(), 182);
  EXPECT_EQ(cube.Height(), 160);

  const TCubeCell& red = cube.Cell(118);
  SimulateMouseMove(cube, red.X, red.Y);
  EXPECT_EQ(cube.HotIndex(), 118);
  EXPECT_EQ(cube.Hint(), u"Red: 255,  Green: 0,  Blue: 0");
  // The corner is away from the cells. Leaving a cell empties the hint but does not reset the hot
  // index.
  SimulateMouseMove(cube, 2, 2);
  EXPECT_TRUE(cube.Hint().empty());
  EXPECT_EQ(cube.HotIndex(), 118);  // stays marked

  cube.SetSelectedColor(clWhite);
  EXPECT_EQ(cube.SelectedIndex(), 64);
  // A colour that no cell has clears the selection; the nearest cell is not chosen instead.
  cube.SetSelectedColor(0x123456);
  EXPECT_EQ(cube.SelectedIndex(), -1);
}

TEST(AdvColorSelector, CubeOpensWithTheColourAndPicks) {
  TAdvColorSelector s;
  s.SetStyle(ssCombo);
  s.SetSelectionStyle(csColorCube);
  s.SetBounds(100, 100, 89, 22);
  EXPECT_EQ(s.Version(), u"1.4.0.0");
  EXPECT_EQ(s.ButtonsPerRow(), 8);
  EXPECT_EQ(s.Tools().Count(), 42);
  TSelections sel(s);
  // The colour is set before the pop-up opens, so the cube has to mark the matching cell as it
  // opens.
  s.SetSelectedColor(clWhite);
  s.DropDown();
  ASSERT_NE(s.ColorCubePanel(), nullptr);
  EXPECT_EQ(s.ColorCubePanel()->SelectedIndex(), 64);
  EXPECT_EQ(s.State(), absDropDown);
  // a press between cells selects nothing; its release closes the pop-up
  TAdvColorCubePanel& cube = *s.ColorCubePanel();
  SimulateMouseDown(cube, TMouseButton::mbLeft, 97, 83);
  SimulateMouseUp(cube, TMouseButton::mbLeft, 97, 83);
  EXPECT_TRUE(sel.indexes.empty());
  EXPECT_EQ(s.State(), absUp);
  EXPECT_EQ(s.SelectedColor(), clWhite);
  // a click on a cell
  s.DropDown();
  // The reference was taken before the pop-up closed, so the test relies on the selector keeping
  // the same panel when it opens again.
  const TCubeCell& cell = cube.Cell(118);
  // The press already sets the colour, while the pop-up stays open until the release.
  SimulateMouseDown(cube, TMouseButton::mbLeft, cell.X, cell.Y);
  EXPECT_EQ(s.SelectedColor(), static_cast<TColor>(0x0000FF));
  SimulateMouseUp(cube, TMouseButton::mbLeft, cell.X, cell.Y);
  // The cube's cells are not tools of the selector, so the event reports -1 as the index.
  EXPECT_EQ(sel.indexes, (std::vector<int>{-1}));
  EXPECT_EQ(s.State(), absUp);
  // the combo face shows the colour as a swatch
  TPixelImage face = s.PaintToImage();
  // The TColor 0x0000FF has its red in the low byte. In the ARGB image the same red reads
  // 0xFFFF0000.
  EXPECT_EQ(face.Pixel(40, 10), 0xFFFF0000u);
  EXPECT_EQ(face.Pixel(4, 3), 0xFF000000u);
  EXPECT_EQ(face.Pixel(72, 18), 0xFF000000u);
  s.SetSelectedColor(clNone);
  EXPECT_NE(s.PaintToImage().Pixel(40, 10), 0xFFFF0000u);
}

TEST(AdvColorSelector, DiscreteGridLayoutAndChoices) {
  TAdvColorSelector s;
  s.SetBounds(0, 0, 23, 22);
  TSelections sel(s);
  s.SetSelectedColor(clBlack);
  s.DropDown();
  TAdvSelectorPanel* p = s.SelectorPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ItemIndex(), 0);  // black picks "Automatic", not the black swatch
  EXPECT_EQ(p->Items().Items(1).ItemRect.Top, 24);
  // Items 1, 9, 17, 25 and 33 start the five rows of eight swatches, with tops at 24, 42, 60, 78
  // and 96. Item 0 is "Automatic", and the 40 swatches end at index 40.
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(p->Items().Items(1 + row * 8).ItemRect.Top, 24 + row * 18) << row;
  EXPECT_EQ(p->Items().Items(1).ItemRect.Width(), 18);
  // The last swatch row ends at 96 + 18 = 114, so 2 pixels separate it from this item. Its bottom
  // at 136 leaves 4 pixels to the panel's height of 140.
  EXPECT_EQ(p->Items().Items(41).ItemRect.Top, 116);
  EXPECT_EQ(p->Items().Items(41).ItemRect.Bottom, 136);
  EXPECT_EQ(p->GetPanelHeight(), 140);
  // Eight swatches of 18 pixels take 144, leaving 8 for the margins.
  EXPECT_EQ(p->Width(), 152);
  EXPECT_EQ(s.DropDownWindow()->BoundsRect().Height(), 140);

  // "More Colors...": index 41, the colour stays
  TRect more = p->Items().Items(41).ItemRect;
  SimulateMouseMove(*p, more.Left + 10, more.Top + 5);
  SimulateMouseDown(*p, TMouseButton::mbLeft, more.Left + 10, more.Top + 5);
  SimulateMouseUp(*p, TMouseButton::mbLeft, more.Left + 10, more.Top + 5);
  // The choice is reported like any other, although it leaves the colour alone. A handler has to
  // recognise it by its index.
  EXPECT_EQ(sel.indexes, (std::vector<int>{41}));
  EXPECT_EQ(s.SelectedColor(), clBlack);
  EXPECT_EQ(s.State(), absUp);

  // a swatch: its colour becomes SelectedColor before OnSelect
  s.DropDown();
  // Index 14 is the sixth swatch of the second row, which starts at 9. In a TColor, 0xFF0000 has
  // its full byte in the blue channel.
  TRect red = p->Items().Items(14).ItemRect;  // $FF0000
  SimulateMouseMove(*p, red.Left + 5, red.Top + 5);
  SimulateMouseDown(*p, TMouseButton::mbLeft, red.Left + 5, red.Top + 5);
  SimulateMouseUp(*p, TMouseButton::mbLeft, red.Left + 5, red.Top + 5);
  EXPECT_EQ(s.SelectedColor(), static_cast<TColor>(0xFF0000));
  EXPECT_EQ(s.SelectedIndex(), 14);

  // a release outside every item closes without a selection
  s.DropDown();
  SimulateMouseDown(*p, TMouseButton::mbLeft, 1, 1);
  SimulateMouseUp(*p, TMouseButton::mbLeft, 1, 1);
  // The two entries are the earlier choices, 41 and 14.
  EXPECT_EQ(sel.indexes.size(), 2u);
  EXPECT_EQ(s.State(), absUp);
}

TEST(AdvColorSelector, PopUpPlacementAgainstTheWorkArea) {
  TWorkArea area({0, 0, 800, 600});
  TAdvColorSelector s;
  s.SetStyle(ssCombo);
  s.SetSelectionStyle(csColorCube);
  s.SetBounds(100, 100, 89, 22);
  // The lower left corner of the button on the screen, 22 being its height. The pop-up's position
  // is measured from it.
  TPoint corner = s.ClientToScreen({0, 22});
  s.DropDown();
  TSelectorDropDownWindow& w = *s.DropDownWindow();
  EXPECT_FALSE(w.ShowAbove);
  EXPECT_FALSE(w.ShowLeft);
  EXPECT_TRUE(w.ShowFullBorder);
  EXPECT_EQ(w.BoundsRect().Left, corner.X);
  // The pop-up starts one pixel higher than the corner, so it overlaps the button's bottom edge.
  EXPECT_EQ(w.BoundsRect().Top, corner.Y - 1);
  s.DropDown();  // a second call closes
  EXPECT_EQ(s.State(), absUp);

  // The button now ends at y = 582 and starts at x = 750. A cube of 182 by 160 opened down and to
  // the right would reach about 742 and 932, past the area's 600 and 800, so both directions flip.
  s.SetBounds(750, 560, 89, 22);
  corner = s.ClientToScreen({0, 22});
  s.DropDown();
  EXPECT_TRUE(w.ShowAbove);
  EXPECT_TRUE(w.ShowLeft);
  // With the corner at y = 582 the top is 401 and the bottom 561, one pixel past the button's top
  // at 560. This is the same overlap as when opening downwards.
  EXPECT_EQ(w.BoundsRect().Top, corner.Y - 22 - 160 + 1);
  EXPECT_EQ(w.BoundsRect().Right, corner.X + 89);
  w.Deactivate();  // a click outside
  EXPECT_EQ(s.State(), absUp);
  // The selector is up at once, but the hide timer is still running. Firing it by hand ends that
  // phase without any real waiting.
  EXPECT_TRUE(w.HideTimer().Enabled());
  FireTimersForTesting();
  EXPECT_FALSE(w.HideTimer().Enabled());
}

TEST(AdvColorSelector, SpectrumTakesTheColourOnPress) {
  TAdvColorSelector s;
  s.SetSelectionStyle(csSpectrum);
  TSelections sel(s);
  s.DropDown();
  TAdvColorSpectrumPanel* p = s.SpectrumPanel();
  ASSERT_NE(p, nullptr);
  // The two swatches are 63 by 20 pixels each and stand side by side with a gap of 4, from 73 to
  // 77.
  EXPECT_EQ(p->SelectedRect(), (TRect{10, 146, 73, 166}));
  EXPECT_EQ(p->HotRect(), (TRect{77, 146, 140, 166}));
  EXPECT_EQ(p->HotColor(), clNone);
  // Row 64 is the middle of the 128 rows. The colours run from white at the top through the pure
  // hue to black at the bottom, as the bitmap checks below show for column 40.
  SimulateMouseDown(p->SpectrumImage(), TMouseButton::mbLeft, 0, 64);
  EXPECT_EQ(s.SelectedColor(), clRed);  // the pure hue at the left of the middle row
  EXPECT_EQ(sel.indexes, (std::vector<int>{-1}));
  SimulateMouseUp(p->SpectrumImage(), TMouseButton::mbLeft, 0, 64);
  EXPECT_EQ(s.State(), absUp);

  TBitmap b;
  MakeSpectrumBitmap(b);
  EXPECT_EQ(b.Image().Pixel(40, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.Image().Pixel(40, 127), 0xFF000000u);
}

TEST(AdvSelector, PresetsIndexesAndButtonClicks) {
  TAdvColorSelector s;
  EXPECT_EQ(s.AppearanceStyle(), esOffice2003Classic);
  EXPECT_EQ(s.ColorHot, static_cast<TColor>(0xD6BEB5));
  s.SetAppearanceStyle(esOffice2003Blue);
  EXPECT_EQ(s.Color(), static_cast<TColor>(0xFDEADA));
  EXPECT_EQ(s.ColorTo, static_cast<TColor>(0xE4AE88));
  EXPECT_EQ(s.BorderDropDownColor, static_cast<TColor>(0x962D00));
  EXPECT_EQ(s.BorderHotColor, clBlack);
  s.SetAppearanceStyle(esXP);
  EXPECT_EQ(s.DropDownBtnWidth(), 18);

  TAdvCustomSelector base;
  base.Tools().Add();
  base.Tools().Add();
  base.Tools().Add();
  // While loading, an index may arrive before the tools it refers to. With three tools, 5 is kept
  // back and reads as -1; Loaded applies it once there are six.
  base.SetLoading(true);
  base.SetSelectedIndex(5);
  EXPECT_EQ(base.SelectedIndex(), -1);
  for (int i = 0; i < 3; ++i) base.Tools().Add();
  base.Loaded();
  EXPECT_EQ(base.SelectedIndex(), 5);
  // Six tools have the indexes 0 to 5, so 6 is the first one out of range.
  EXPECT_THROW(base.Tools().Items(6), EListError);

  // button style with a drop-down part: the main part re-fires OnSelect, the last 8 pixels
  // give no click
  TAdvColorSelector b;
  b.SetBounds(0, 0, 40, 22);
  b.SetDropDownButton(true);
  TSelections sel(b);
  int clicks = 0;
  b.OnClick = [&](TCustomControl*) { ++clicks; };
  SimulateClick(b, TMouseButton::mbLeft, 5, 5);
  // No tool has been chosen yet, so the main part reports the current index, -1.
  EXPECT_EQ(sel.indexes, (std::vector<int>{-1}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b.State(), absUp);
  // The press is in the main part, but the release at x = 36 is within the last 8 of 40 pixels, 32
  // to 39. The place of the release decides, so the click count stays at 1.
  SimulateMouseDown(b, TMouseButton::mbLeft, 20, 5);
  SimulateMouseUp(b, TMouseButton::mbLeft, 36, 5);
  EXPECT_EQ(clicks, 1);
}
