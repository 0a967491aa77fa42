// The panel styler: presets, their way through the settings into panels, colour tones,
// component styles and the theme.
#include "controls/panels/AdvPanelStyler.h"

#include "controls/panels/AdvPanel.h"
#include "platform/windows/ThemeParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// The values a preset may write, as one comparable record.
auto LookOf(TAdvPanelSettings& s) {
  TPanelCaption& c = s.Caption();
  TPanelStatusBar& b = s.StatusBar();
  // std::make_tuple copies what the getters return, so a record taken before a change is a
  // snapshot and can be compared with a later one by a single ==. A value missing from these three
  // groups goes unnoticed by the tests that compare looks.
  return std::make_tuple(
      std::make_tuple(s.Color(), s.ColorTo(), s.ColorMirror(), s.ColorMirrorTo(),
                      s.Font().Color(), s.BorderColor(), s.BorderShadow(), s.BevelInner(),
                      s.BevelOuter(), s.BorderStyle(), s.CollapsColor()),
      std::make_tuple(c.Color(), c.ColorTo(), c.Font().Color(), c.GradientDirection(),
                      c.ShadeType(), c.ShadeGrain(), c.ShadeLight(), c.Height(), c.Indent(),
                      c.Visible()),
      std::make_tuple(b.Color(), b.ColorTo(), b.BorderColor(), b.BorderStyle(), b.BevelInner(),
                      b.GradientDirection(), b.Font().Color()));
}

}  // namespace

TEST(AdvPanelStyler, NewStylerHoldsTheXPLook) {
  TAdvPanelStyler styler;
  EXPECT_EQ(styler.Style(), psXP);
  EXPECT_FALSE(styler.AutoThemeAdapt());
  TAdvPanelSettings& s = styler.Settings();
  EXPECT_EQ(s.Color(), clWhite);
  // The literals are TColor values with blue in the high byte: 0xE3F0F2 is red F2, green F0, blue
  // E3, and 0xFF0000 further down is pure blue.
  EXPECT_EQ(s.ColorTo(), 0xE3F0F2);
  EXPECT_EQ(s.Caption().Color(), clHighlight);
  EXPECT_EQ(s.Caption().ColorTo(), 0xFF0000);
  EXPECT_EQ(s.Caption().Indent(), 2);
  EXPECT_EQ(s.StatusBar().BorderColor(), clSilver);
  EXPECT_TRUE(s.BorderShadow());
  EXPECT_EQ(s.BorderStyle(), bsNone);
}

// One styler goes through all the presets in turn, so each check also sees what the preset before
// it left behind. Changing the order of the SetStyle calls changes the expected values.
TEST(AdvPanelStyler, PresetValues) {
  TAdvPanelStyler styler;
  TAdvPanelSettings& s = styler.Settings();
  styler.SetStyle(psOffice2007Luna);
  EXPECT_EQ(s.ColorMirror(), 0xEDD8C7);
  EXPECT_EQ(s.ColorMirrorTo(), 0xFFF2E7);
  EXPECT_EQ(s.Font().Color(), 0x723708);
  EXPECT_EQ(s.CollapsColor(), clNone);
  EXPECT_EQ(s.Caption().GradientDirection(), gdVertical);
  EXPECT_EQ(s.StatusBar().GradientDirection(), gdVertical);
  EXPECT_EQ(s.Caption().ShadeLight(), 255);

  styler.SetStyle(psZarnic);
  EXPECT_TRUE(s.Caption().Visible());
  EXPECT_EQ(s.Caption().ShadeType(), stRMetal);
  EXPECT_EQ(s.Caption().ShadeGrain(), 32);
  EXPECT_EQ(s.Caption().Indent(), 4);
  EXPECT_EQ(s.ColorMirror(), clNone);  // the mirror of the last preset is cleared

  styler.SetStyle(psClassic);
  EXPECT_FALSE(s.Caption().Visible());
  EXPECT_EQ(s.BevelOuter(), bvRaised);
  EXPECT_TRUE(s.StatusBar().BevelInner());
  EXPECT_EQ(s.StatusBar().BorderStyle(), bsNone);

  // a dash keeps the previous value: psXP writes no font colour, and its grain and light stay
  s.Font().SetColor(0x123456);
  // 230 lies above the lower limit of 200 that the caption puts on this value, so it is stored
  // unchanged and differs from the 255 that psOffice2007Luna gave.
  s.Caption().SetShadeLight(230);
  styler.SetStyle(psXP);
  EXPECT_EQ(s.Font().Color(), 0x123456);
  EXPECT_EQ(s.Caption().ShadeLight(), 230);
  EXPECT_FALSE(s.Caption().Visible());  // psXP does not touch Visible either
  // Unlike psXP, this preset does write a font colour: black replaces the 0x123456 that has
  // survived until here.
  styler.SetStyle(psTerminal);
  EXPECT_EQ(s.CollapsColor(), clHighlight);
  EXPECT_EQ(s.Font().Color(), clBlack);

  // psCustom writes nothing
  auto before = LookOf(s);
  styler.SetStyle(psCustom);
  EXPECT_EQ(styler.Style(), psCustom);
  EXPECT_EQ(LookOf(s), before);
}

TEST(AdvPanelStyler, PresetsRoundTripThroughTheirSettings) {
  // The loop counts through the enumerators, so it covers just the values from psXP to
  // psOffice2013Gray. A preset placed after the last one needs a new upper bound.
  for (int i = psXP; i <= psOffice2013Gray; ++i) {
    auto style = static_cast<TAdvPanelStyle>(i);
    SCOPED_TRACE(i);
    TAdvPanelStyler source;
    source.SetStyle(style);
    TAdvPanelStyler copy;
    // The target starts from another preset, so a value that SetSettings failed to carry over
    // would remain as a black-style leftover and make the records differ.
    copy.SetStyle(psOffice2010Black);
    copy.SetSettings(source.Settings());
    EXPECT_EQ(LookOf(copy.Settings()), LookOf(source.Settings()));
    // the styler's own copy keeps the style and writes the same preset again
    TAdvPanelStyler assigned;
    assigned.Assign(source);
    EXPECT_EQ(assigned.Style(), style);
    EXPECT_EQ(LookOf(assigned.Settings()), LookOf(source.Settings()));
  }
}

TEST(AdvPanelStyler, AppliesToThePanelsThatNameIt) {
  // The styler is held by pointer because the test destroys it while the panels are still alive.
  auto styler = std::make_unique<TAdvPanelStyler>();
  TAdvPanel named, other;
  named.Caption().SetCloseButton(true);
  named.SetStyler(styler.get());
  EXPECT_EQ(named.Color(), clWhite);  // applied when set
  styler->SetStyle(psZarnic);
  EXPECT_EQ(named.ColorTo(), 0xE4E4E4);
  EXPECT_EQ(named.Caption().ShadeType(), stRMetal);
  EXPECT_TRUE(named.Caption().CloseButton());  // the panel keeps its buttons
  // No styler was set on this panel, so it keeps its default colours through the style changes.
  EXPECT_EQ(other.Color(), clBtnFace);
  EXPECT_EQ(other.ColorTo(), clNone);

  // psCustom changes no value but applies the settings once more
  named.SetColor(0x0000FF);
  // The settings still hold the white of psZarnic, so the red set directly on the panel is
  // overwritten when they are applied again.
  styler->SetStyle(psCustom);
  EXPECT_EQ(named.Color(), clWhite);

  // while loading the panel only keeps the reference; Loaded applies it
  TAdvPanel loading;
  loading.SetLoading(true);
  loading.SetStyler(styler.get());
  EXPECT_EQ(loading.Color(), clBtnFace);
  loading.Loaded();
  EXPECT_EQ(loading.Color(), clWhite);

  // a panel that goes leaves the styler; a styler that goes leaves its panels
  {
    TAdvPanel shortLived;
    shortLived.SetStyler(styler.get());
  }
  // The short-lived panel is already destroyed here. Had it stayed registered with the styler,
  // this change would write to a dead object.
  styler->SetStyle(psOffice2003Blue);
  EXPECT_EQ(named.Color(), 0xFDEADA);
  styler.reset();
  // The panels outlive the styler, so their pointers must be cleared when it goes, or they would
  // dangle.
  EXPECT_EQ(named.Styler(), nullptr);
  EXPECT_EQ(loading.Styler(), nullptr);
}

TEST(AdvPanelStyler, ComponentStylesAndColorTones) {
  TAdvPanelStyler styler;
  styler.SetComponentStyle(tsOffice2010Black);
  EXPECT_EQ(styler.Style(), psOffice2010Black);
  styler.SetComponentStyle(tsWhidbey);
  EXPECT_EQ(styler.Style(), psWhidbey);
  auto before = LookOf(styler.Settings());
  // tsCustom is ignored by SetComponentStyle: the style stays psWhidbey and no value changes.
  // SetColorTones below, in contrast, does switch the style to psCustom.
  styler.SetComponentStyle(tsCustom);
  EXPECT_EQ(styler.Style(), psWhidbey);
  EXPECT_EQ(LookOf(styler.Settings()), before);

  TAdvPanel panel;
  panel.SetStyler(&styler);
  int applied = 0;
  // The handler counts the notifications and calls SettingsChanged itself, so that the changes are
  // still passed on to the panel while the test occupies OnChange.
  styler.Settings().OnChange = [&](TAdvPanelSettings*) {
    ++applied;
    styler.SettingsChanged();
  };
  TColorTones tones;
  // In each tone the first value becomes a fill colour and the third a text colour. Selected goes
  // to the caption, Background to the body and Foreground to the status bar. The six colours all
  // differ, so a mixed-up part or field shows.
  tones.Selected = {0x112233, clNone, 0x445566};
  tones.Background = {0x778899, clNone, 0x010203};
  tones.Foreground = {0x0A0B0C, clNone, 0x0D0E0F};
  styler.SetColorTones(tones);
  EXPECT_EQ(styler.Style(), psCustom);
  TAdvPanelSettings& s = styler.Settings();
  EXPECT_EQ(s.Caption().Color(), 0x112233);
  EXPECT_EQ(s.Caption().CloseColor(), 0x112233);
  EXPECT_EQ(s.Caption().Font().Color(), 0x445566);
  EXPECT_TRUE(s.Caption().Flat());
  EXPECT_EQ(s.Color(), 0x778899);
  EXPECT_EQ(s.Font().Color(), 0x010203);
  EXPECT_EQ(s.BevelOuter(), bvNone);
  EXPECT_EQ(s.StatusBar().Color(), 0x0A0B0C);
  EXPECT_EQ(s.StatusBar().Font().Color(), 0x0D0E0F);
  EXPECT_GT(applied, 1);  // each write through the block's setters notifies
  EXPECT_EQ(panel.Color(), 0x778899);
  EXPECT_EQ(panel.Caption().Color(), 0x112233);
}

TEST(AdvPanelStyler, AdaptsToTheVisualStyle) {
  struct Case {
    bool active;
    String name;
    TAdvPanelStyle style;
  };
  // Colour names are matched with their exact case: "Metallic" gives silver but "metallic" falls
  // back to classic, as do an empty name and inactive visual styles. No expected style is psXP, so
  // each case needs a real change.
  const Case cases[] = {
      {false, u"NormalColor", psOffice2003Classic}, {true, u"NormalColor", psOffice2003Blue},
      {true, u"HomeStead", psOffice2003Olive},      {true, u"Metallic", psOffice2003Silver},
      {true, u"metallic", psOffice2003Classic},     {true, u"", psOffice2003Classic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    // Both test hooks take pointers, here into the cases array, which outlives the loop.
    SetVisualStylesActiveForTesting(&c.active);
    SetVisualStyleColorNameForTesting(&c.name);
    TAdvPanelStyler styler;
    styler.ThemeChanged();
    EXPECT_EQ(styler.Style(), psXP);  // without AutoThemeAdapt nothing changes
    styler.SetAutoThemeAdapt(true);
    styler.SetLoading(true);
    styler.Loaded();
    EXPECT_EQ(styler.Style(), c.style);
  }
  // Null pointers end the override, which would otherwise reach into later tests. The loop uses
  // only EXPECT checks because a failing ASSERT would return before this point.
  SetVisualStylesActiveForTesting(nullptr);
  SetVisualStyleColorNameForTesting(nullptr);
}
