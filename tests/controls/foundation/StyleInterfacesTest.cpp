// The style presets' ordinals and the colour tones' records.
#include "controls/foundation/StyleInterfaces.h"

#include <gtest/gtest.h>

// Pins the numeric value of each style preset, then the layout, comparison and defaults of the
// colour tones. The tones are also handed to a small control through its interfaces, to show that
// both setters reach the implementing class.
TEST(StyleInterfaces, TwentyPresetsInTheirOrder) {
  const TZarnicStyle order[] = {
      tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic,
      tsOffice2007Luna, tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver,
      tsWindowsVista, tsWindows7, tsTerminal, tsOffice2010Blue, tsOffice2010Silver,
      tsOffice2010Black, tsWindows8, tsOffice2013White, tsOffice2013LightGray, tsOffice2013Gray};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(static_cast<int>(order[i]), i);
}

TEST(StyleInterfaces, ColourTonesInTheirOrderAndCompareByValue) {
  // Running numbers expose any swapped member: each tone takes three in the order brush, border,
  // text, so Hover, the fourth, holds 10 to 12 and its text colour is 12.
  TColorTones tones{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
  EXPECT_EQ(tones.Background.TextColor, 3);
  EXPECT_EQ(tones.Foreground.BrushColor, 4);
  EXPECT_EQ(tones.Selected.BorderColor, 8);
  EXPECT_EQ(tones.Hover.TextColor, 12);
  EXPECT_EQ(tones.Disabled.BrushColor, 13);
  TColorTones other = tones;
  EXPECT_EQ(other, tones);
  // One changed colour deep in one tone is enough to make the records unequal.
  other.Hover.BorderColor = clRed;
  EXPECT_NE(other, tones);
  EXPECT_EQ(TColorTone{}.BrushColor, clNone);

  // A control takes the tones through the interface.
  struct TTaker : IZarnicTones, IZarnicStyle {
    TColorTones got;
    TZarnicStyle style = tsCustom;
    void SetColorTones(const TColorTones& ATones) override { got = ATones; }
    void SetComponentStyle(TZarnicStyle AStyle) override { style = AStyle; }
  } taker;
  static_cast<IZarnicTones&>(taker).SetColorTones(tones);
  static_cast<IZarnicStyle&>(taker).SetComponentStyle(tsWindows8);
  EXPECT_EQ(taker.got, tones);
  EXPECT_EQ(taker.style, tsWindows8);
}
