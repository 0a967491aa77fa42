// The grid's progress-bar settings: defaults, change notices, assignment and the bar's values.
#include "controls/foundation/GridProgressAppearance.h"

#include <gtest/gtest.h>

#include <functional>

TEST(GridProgressAppearance, DefaultsOfANewObject) {
  TGridProgressAppearance a;
  EXPECT_EQ(a.UnCompleteFontColor(), clWindowText);
  // TColor has red in its lowest byte: 0x0000FF is red, and 0xFF0000 further down is blue.
  EXPECT_EQ(a.CompleteColor(), 0x0000FF);
  EXPECT_EQ(a.UnCompleteColor(), clNone);
  EXPECT_EQ(a.CompleteFontColor(), 0xFF0000);
  EXPECT_FALSE(a.Stacked());
  EXPECT_TRUE(a.ShowPercentage());
  EXPECT_FALSE(a.ShowBorder());
  EXPECT_TRUE(a.CompletionSmooth());
  EXPECT_TRUE(a.ShowGradient());
  EXPECT_EQ(a.Level1Perc(), 70);
  EXPECT_EQ(a.Level2Perc(), 90);
  EXPECT_EQ(a.Steps(), 11);
  EXPECT_EQ(a.Level0Color(), 0x00FF00);
  EXPECT_EQ(a.Level0ColorTo(), 0xE1FFE1);
  EXPECT_EQ(a.Level1Color(), 0x00FFFF);
  EXPECT_EQ(a.Level1ColorTo(), 0xCAFFFF);
  EXPECT_EQ(a.Level2Color(), 0x53A9FF);
  EXPECT_EQ(a.Level2ColorTo(), 0xA8D3FF);
  EXPECT_EQ(a.Level3Color(), 0x0000FF);
  EXPECT_EQ(a.Level3ColorTo(), 0xCACAFF);
  EXPECT_EQ(a.BorderColor(), 0);
  EXPECT_EQ(a.Style(), 0);
}

TEST(GridProgressAppearance, OnlyARealChangeIsReported) {
  // Each case pairs a setter given the default value with one given a different value. The first
  // must match the defaults checked above: if a default changes, "same" becomes a real change and
  // its count of 0 fails.
  struct Case {
    const char* name;
    std::function<void(TGridProgressAppearance&)> same, other;
  } cases[] = {
      {"colour", [](auto& a) { a.SetLevel2Color(0x53A9FF); }, [](auto& a) { a.SetLevel2Color(1); }},
      {"flag", [](auto& a) { a.SetShowGradient(true); }, [](auto& a) { a.SetShowGradient(false); }},
      {"number", [](auto& a) { a.SetSteps(11); }, [](auto& a) { a.SetSteps(4); }},
      {"font colour", [](auto& a) { a.SetUnCompleteFontColor(clWindowText); },
       [](auto& a) { a.SetUnCompleteFontColor(clRed); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each case, so the defaults hold again and the count starts at 0.
    TGridProgressAppearance a;
    int changes = 0;
    a.OnChange = [&](TGridProgressAppearance* sender) {
      EXPECT_EQ(sender, &a);
      ++changes;
    };
    c.same(a);
    EXPECT_EQ(changes, 0);
    c.other(a);
    EXPECT_EQ(changes, 1);
    // The value is now the current one, so the same call that was reported a moment ago is silent.
    c.other(a);
    EXPECT_EQ(changes, 1);
  }
  TGridProgressAppearance a;
  int changes = 0;
  a.OnChange = [&](TGridProgressAppearance*) { ++changes; };
  // 3 differs from the default 0, so this is a real change, and still no notice comes.
  a.SetStyle(3);
  EXPECT_EQ(changes, 0) << "the style is not published";
}

TEST(GridProgressAppearance, AssignCopiesEverythingAndReportsOnce) {
  TGridProgressAppearance source, target;
  // Each value differs from its default, otherwise the checks after Assign would pass without any
  // copying. The handlers are attached only afterwards, so this preparation is not counted.
  source.SetStacked(true);
  source.SetLevel1Perc(40);
  source.SetLevel3ColorTo(0x123456);
  source.SetStyle(2);
  int sourceChanges = 0, targetChanges = 0;
  source.OnChange = [&](TGridProgressAppearance*) { ++sourceChanges; };
  target.OnChange = [&](TGridProgressAppearance* sender) {
    EXPECT_EQ(sender, &target);
    ++targetChanges;
  };
  // Four values differ, yet the target raises a single notice with itself as sender. Copying
  // through the setters one by one would raise several.
  target.Assign(source);
  EXPECT_EQ(targetChanges, 1);
  EXPECT_EQ(sourceChanges, 0);
  EXPECT_TRUE(target.Stacked());
  EXPECT_EQ(target.Level1Perc(), 40);
  EXPECT_EQ(target.Level3ColorTo(), 0x123456);
  EXPECT_EQ(target.Style(), 2);
  target.SetSteps(3);
  EXPECT_EQ(targetChanges, 2) << "the target keeps its own handler";
  EXPECT_EQ(sourceChanges, 0);
}

TEST(GridProgressAppearance, BarValuesTakeTheFontAndFallBackToTheGridBrush) {
  TGridProgressAppearance a;
  a.SetLevel1Perc(30);
  a.SetShowBorder(true);
  a.SetBorderColor(0x404040);
  TFont font;
  font.SetName(u"Arial");
  font.SetSize(11);
  font.SetStyle(fsBold);
  // The second argument stands in for the background only while UnCompleteColor is clNone; the
  // last check sets a colour and then gets 0x010203 in spite of the same argument.
  TProgressAppearanceValues v = a.Values(font, 0xABCDEF);
  EXPECT_EQ(v.BackgroundColor, 0xABCDEF) << "UnCompleteColor is clNone";
  // 30 was set above while 90 and the 11 steps are defaults, so both changed and untouched
  // settings are seen to arrive.
  EXPECT_EQ(v.Level1Perc, 30);
  EXPECT_EQ(v.Level2Perc, 90);
  EXPECT_TRUE(v.ShowBorder);
  EXPECT_EQ(v.BorderColor, 0x404040);
  EXPECT_EQ(v.Steps, 11);
  EXPECT_EQ(v.Level2Color, 0x53A9FF);
  EXPECT_EQ(v.CompleteFontColor, 0xFF0000);
  EXPECT_EQ(v.FontName, u"Arial");
  EXPECT_EQ(v.FontSize, 11);
  EXPECT_EQ(v.FontStyle, static_cast<TFontStyles>(fsBold));
  EXPECT_FALSE(v.Vertical);
  a.SetUnCompleteColor(0x010203);
  EXPECT_EQ(a.Values(font, 0xABCDEF).BackgroundColor, 0x010203);
}
