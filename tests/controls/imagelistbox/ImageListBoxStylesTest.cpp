// The image list box's colour schemes and colour tones.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include <gtest/gtest.h>

using namespace RidIZER;

TEST(ImageListBoxStyles, CustomStyleOnlyBlackensTheArrowsAndTurnsTheGlowsOff) {
  TAdvSmoothImageListBox box;
  // The glow and the two arrow colours are first given values that differ from the expected
  // results. Otherwise the checks could pass without the style having written anything.
  box.ItemAppearance().SelectedFill().SetGlow(gmGradient);
  box.Header().Navigator().SetArrowColor(0x123456);
  box.Footer().Navigator().SetArrowColorHover(0x654321);
  // These colours are saved before the style is set, so the test compares with whatever the
  // defaults are and needs no change when they do.
  const TColor back = box.Fill().Color(), tile = box.ItemAppearance().Fill().Color();
  const TColor nav = box.Header().Navigator().Color();
  box.SetComponentStyle(tsCustom);
  EXPECT_EQ(box.Fill().Color(), back);
  EXPECT_EQ(box.ItemAppearance().Fill().Color(), tile);
  EXPECT_EQ(box.Header().Navigator().Color(), nav);
  EXPECT_EQ(box.Header().Navigator().ArrowColor(), 0);
  EXPECT_EQ(box.Footer().Navigator().ArrowColorHover(), 0);
  EXPECT_EQ(box.ItemAppearance().SelectedFill().Glow(), gmNone);
}

// The schemes are applied one after another to the same box, so each has to overwrite what the one
// before it left behind.
TEST(ImageListBoxStyles, SchemesWriteTheirColourSets) {
  TAdvSmoothImageListBox box;
  box.SetComponentStyle(tsOffice2003Blue);
  // TColor values read blue, green, red: 0xFFD2AF is blue FF, green D2 and red AF, a light blue.
  EXPECT_EQ(box.Fill().Color(), 0xFFD2AF);
  EXPECT_EQ(box.Header().Fill().ColorTo(), 0x933803);
  EXPECT_EQ(box.Footer().Font().Color(), 0xFFFFFF);
  EXPECT_EQ(box.ItemAppearance().SelectedFill().ColorTo(), 0x1595EE);
  // clNone as the mirror colour means that this fill has no second half, unlike the Luna fills
  // checked below.
  EXPECT_EQ(box.ItemAppearance().SelectedFill().ColorMirror(), clNone);
  EXPECT_EQ(box.ItemAppearance().Fill().GradientMirrorType(), gtVertical);
  EXPECT_EQ(box.Footer().Navigator().HoverColor(), 0x94E6FB);
  EXPECT_EQ(box.ItemAppearance().Splitter().ExpanderDownColor(), 0x1595EE);
  EXPECT_EQ(box.ItemAppearance().Splitter().Fill().BorderColor(), 0x962D00);

  box.SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(box.ItemAppearance().Fill().ColorMirror(), 0xFFD1AD);
  EXPECT_EQ(box.ItemAppearance().HoverFill().BorderColor(), 0x99CEDB);
  EXPECT_EQ(box.ItemAppearance().DisabledFill().ColorMirrorTo(), 0xF2F2F2);
  EXPECT_EQ(box.Header().Font().Color(), 0x723708);

  box.SetComponentStyle(tsOffice2013Gray);
  EXPECT_EQ(box.Fill().BorderColor(), 0xABABAB);
  EXPECT_EQ(box.Header().Fill().Color(), 0xE5E5E5);
  EXPECT_EQ(box.ItemAppearance().Splitter().ExpanderColor(), 0xE5E5E5);
  // The glow kind and its colour are separate properties, so a scheme that turns the glow on has
  // to write both.
  EXPECT_EQ(box.ItemAppearance().SelectedFill().Glow(), gmGradient);
  EXPECT_EQ(box.ItemAppearance().SelectedFill().GlowGradientColor(), 0xFCE2C8);
  EXPECT_EQ(box.ItemAppearance().Splitter().Fill().Color(), 0xFF9933);
}

TEST(ImageListBoxStyles, SplitterGradientFollowsTheFlow) {
  TAdvSmoothImageListBox box;  // three rows: the horizontal flow
  box.SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(box.ItemAppearance().Splitter().Fill().GradientType(), gtHorizontal);
  box.SetColumns(2);
  // The same scheme is applied again after the flow has changed. The gradient is not checked in
  // between, so the test promises nothing about a flow change on its own.
  box.SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(box.ItemAppearance().Splitter().Fill().GradientType(), gtVertical);
}

TEST(ImageListBoxStyles, TonesColourEveryPartAndTheSplitterCopiesTheSelection) {
  TAdvSmoothImageListBox box;
  TColorTones t;
  // Each value shows where it came from. The first digit is the group, from 1 for Background to 5
  // for Disabled, and the second is the position within it. A result of 0x323232 is thus the
  // second value of Selected.
  t.Background = {0x111111, 0x121212, 0x131313};
  t.Foreground = {0x212121, 0x222222, 0x232323};
  t.Selected = {0x313131, 0x323232, 0x333333};
  t.Hover = {0x414141, 0x424242, 0x434343};
  t.Disabled = {0x515151, 0x525252, 0x535353};
  // A scheme is applied first so that the tones have to replace its colours and not just fill in
  // an untouched box.
  box.SetComponentStyle(tsOffice2010Blue);
  box.SetColorTones(t);
  EXPECT_TRUE(box.ToneApplied);
  EXPECT_EQ(box.Fill().ColorTo(), 0x111111);
  // The header and footer take their colours from the Selected group: its second value for the
  // border here and its third for the text below.
  EXPECT_EQ(box.Footer().Fill().BorderColor(), 0x323232);
  EXPECT_EQ(box.Header().Font().Color(), 0x333333);
  EXPECT_EQ(box.ItemAppearance().Fill().ColorMirrorTo(), 0x111111);
  EXPECT_EQ(box.ItemAppearance().Fill().Rounding(), 0);
  EXPECT_EQ(box.ItemAppearance().HoverFill().GlowGradientColor(), clNone);
  EXPECT_EQ(box.ItemAppearance().DisabledFill().BorderColor(), 0x525252);
  EXPECT_EQ(box.ItemAppearance().Splitter().ExpanderBorderColor(), 0x222222);
  EXPECT_EQ(box.Header().Navigator().DownColor(), 0x313131);
  EXPECT_EQ(box.Footer().Navigator().ArrowColorDisabled(), 0x535353);
  // The splitter is compared with the selected fill itself and not with constants, so the check
  // holds for any tones. A property added to the copy needs its own line here.
  const TGDIPFill& sel = box.ItemAppearance().SelectedFill();
  const TGDIPFill& split = box.ItemAppearance().Splitter().Fill();
  EXPECT_EQ(split.Color(), sel.Color());
  EXPECT_EQ(split.BorderColor(), sel.BorderColor());
  EXPECT_EQ(split.Glow(), sel.Glow());
  EXPECT_EQ(split.GlowGradientColor(), sel.GlowGradientColor());
  EXPECT_EQ(split.Rounding(), sel.Rounding());
  EXPECT_EQ(split.GradientType(), sel.GradientType());
  // Choosing a scheme replaces the tones, so the flag must go back to false.
  box.SetComponentStyle(tsWindows7);
  EXPECT_FALSE(box.ToneApplied);
}
