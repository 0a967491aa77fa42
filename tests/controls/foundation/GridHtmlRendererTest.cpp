// The grid's build of the mini-HTML renderer: CONTROL elements, its own tag rules and outputs.
#include "controls/foundation/GridHtmlRenderer.h"

#include "HtmlTestUtil.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/windows/ThemeParts.h"

#include <gtest/gtest.h>

namespace {

// A probe whose calls go through the grid's build.
struct TGridProbe : THtmlProbe {
  // Every output starts at a value that no call is expected to produce, "?" for the strings and -3
  // for the rectangle, so a test can tell an output that was cleared from one that was never
  // written.
  bool mouseDown = false;
  String title = u"?";
  TRect controlRect{-3, -3, -3, -3};
  String controlID, controlValue = u"?", controlType = u"?";

  using THtmlProbe::THtmlProbe;
  // Passes the probe's current fields and lets the call write its outputs back into them.
  // controlID goes both ways: it is the ID to look for when hitTestOnly is set, and the ID found
  // afterwards. A reused probe therefore starts from the outputs of its last run.
  bool RunEx(const String& text) {
    result = DrawHtmlTextEx(Canvas(), text, rect, images, hitX, hitY, focus, hover, 2,
                            hitTestOnly, measureOnly, false, false, true, hoverOn, wordWrap,
                            mouseDown, 1.0, urlColor, hoverColor, hoverFontColor, clGray, href,
                            plain, focusHref, title, extentX, extentY, anchors, hitIndex, hitRect,
                            controlRect, controlID, controlValue, controlType, cache, container,
                            nullptr, false);
    return result;
  }
  // Measuring holds for this one call; the flag is then set to false, not to whatever it was
  // before.
  bool MeasureEx(const String& text) {
    measureOnly = true;
    bool r = RunEx(text);
    measureOnly = false;
    return r;
  }
};

// The two letters before the element put its left edge at the width of "ab" and not at 0, so the
// expected rectangles check the offset as well.
const String kEdit = u"ab<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"v\" WIDTH=\"80\">cd";

}  // namespace

TEST(GridHtmlRenderer, ControlUnderThePointIsReported) {
  TGridProbe p;
  // An edit line is expected to be max(23, Gh() + 10) high in the height table below; this shorter
  // form agrees with it while Gh() is at least 13.
  const int x = p.TextWidth(u"ab"), h = p.Gh() + 10;
  p.hitX = x + 40;
  p.hitY = 5;
  EXPECT_TRUE(p.RunEx(kEdit));
  EXPECT_EQ(p.href, u"ctrl");
  EXPECT_EQ(p.controlRect, (TRect{x, 0, x + 80, h}));
  EXPECT_EQ(p.controlID, u"e1");
  EXPECT_EQ(p.controlValue, u"v");
  EXPECT_EQ(p.controlType, u"EDIT");

  // Beside it: nothing, and the outputs are cleared.
  TGridProbe q;
  // Ten pixels past the control's right edge, which is at x + 80. The old ID is set beforehand so
  // that clearing it can be seen.
  q.hitX = x + 90;
  q.hitY = 5;
  q.controlID = u"old";
  EXPECT_FALSE(q.RunEx(kEdit));
  EXPECT_EQ(q.controlRect, TRect{});
  EXPECT_EQ(q.controlID, u"");
  EXPECT_EQ(q.controlType, u"");
}

TEST(GridHtmlRenderer, HitTestFindsTheControlByIdWhereverThePointIs) {
  TGridProbe p;
  p.controlID = u"e1";
  p.hitTestOnly = true;
  // The point lies outside the text, so only the ID can lead to the control.
  p.hitX = p.hitY = -50;
  EXPECT_TRUE(p.RunEx(kEdit));
  EXPECT_EQ(p.href, u"ctrl");
  EXPECT_EQ(p.controlType, u"EDIT");
  const int x = p.TextWidth(u"ab");
  EXPECT_EQ(p.controlRect, (TRect{x, 0, x + 80, p.Gh() + 10}));
  // Another ID is not found.
  TGridProbe q;
  q.controlID = u"e2";
  q.hitTestOnly = true;
  EXPECT_FALSE(q.RunEx(kEdit));
}

TEST(GridHtmlRenderer, LineHeightsAndWrappingOfControls) {
  TGridProbe p(400, 200);
  const int gh = p.Gh();
  // With a text height of 18, say, the plain edit gives 18 + 10 = 28, and 23 counts only for text
  // lower than 13. HEIGHT="40" gives max(38, 28) = 38, two less than the attribute. An element
  // without WIDTH adds nothing to the line.
  struct Case {
    const char* name;
    String text;
    int height;
  } cases[] = {
      {"check box only", u"<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"true\" WIDTH=\"20\">", 16},
      {"edit", u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"\" WIDTH=\"50\">", std::max(23, gh + 10)},
      {"tall edit", u"<CONTROL TYPE=\"EDIT\" ID=\"e\" HEIGHT=\"40\" WIDTH=\"50\">", std::max(38, gh + 10)},
      {"button", u"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"OK\" WIDTH=\"50\">", 25},
      {"no width: nothing", u"x<CONTROL TYPE=\"EDIT\" ID=\"e\">", gh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.MeasureEx(c.text);
    EXPECT_EQ(p.extentY, c.height);
  }

  // 100 pixels with 60 left start the next line; wider than the whole line stays and is cut.
  TGridProbe narrow(200, 200);
  narrow.rect = {0, 0, 200, 200};
  // Built from measured widths, so it does not depend on the font's exact metrics. The loop stops
  // when one more W would pass 140, which leaves at least 60 of the 200 pixels; the 100 pixel
  // control fails to fit as long as a W is narrower than 40.
  String filler = u"W";
  while (narrow.TextWidth(filler + u"W") <= 140) filler += u"W";
  const String wraps = filler + u"<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"100\">";
  narrow.MeasureEx(wraps);
  // Two lines here, the text's height plus the control's; in the next check both share one line,
  // so only the higher of the two counts.
  EXPECT_EQ(narrow.extentY, narrow.Gh() + std::max(23, narrow.Gh() + 10));
  narrow.MeasureEx(filler + u"<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"300\">");
  EXPECT_EQ(narrow.extentY, std::max(23, narrow.Gh() + 10));
}

TEST(GridHtmlRenderer, CheckBoxesShowTheirValue) {
  // Returns the bounds of the black pixels in the middle of the box, clear of its border; an empty
  // rectangle means that no mark was drawn.
  auto markInk = [](const String& value) {
    TGridProbe p(100, 40);
    p.RunEx(u"<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"" + value + u"\" WIDTH=\"20\">");
    // The inside of the box (2..15 x bottom-15..bottom, the line 16 high).
    return p.Ink(kArgbBlack, {5, 3, 13, 13});
  };
  EXPECT_NE(markInk(u"true"), TRect{});
  EXPECT_NE(markInk(u"TRUE"), TRect{});
  EXPECT_EQ(markInk(u"yes"), TRect{});

  // With a visual style on, the style draws the boxes, on and off differently.
  LoadUxThemeApi();
  bool active = true;
  // The setting reaches beyond this test, so it is taken back with nullptr at the end. Use EXPECT
  // and not ASSERT in between: a failed ASSERT would leave the function before the two closing
  // calls.
  SetVisualStylesActiveForTesting(&active);
  auto themed = [](const String& type, const String& value) {
    TGridProbe p(100, 40);
    p.RunEx(u"<CONTROL TYPE=\"" + type + u"\" ID=\"c\" VALUE=\"" + value + u"\" WIDTH=\"20\">");
    return p.bitmap.Image();
  };
  for (const char16_t* type : {u"CHECK", u"RADIO"}) {
    SCOPED_TRACE(StringToUtf8(type));
    TPixelImage on = themed(type, u"true"), off = themed(type, u"false");
    // An untouched canvas shows first that a box was drawn at all; without that, comparing on with
    // off would say little.
    TGridProbe blank(100, 40);
    EXPECT_FALSE(off == blank.bitmap.Image());
    EXPECT_FALSE(on == off);
  }
  SetVisualStylesActiveForTesting(nullptr);
  UnloadUxThemeApi();
}

TEST(GridHtmlRenderer, EditBoxesShowTheirValueAndPasswordsStars) {
  // Classic look: no visual style, whatever the start-up bound.
  bool inactive = false;
  SetVisualStylesActiveForTesting(&inactive);
  TGridProbe edit(200, 40), password(200, 40);
  edit.RunEx(u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"iii\" WIDTH=\"100\">");
  password.RunEx(u"<CONTROL TYPE=\"PASSWORD\" ID=\"e\" VALUE=\"iii\" WIDTH=\"100\">");
  // The frame in the classic grey, white inside, and different text.
  EXPECT_NE(edit.Ink(0xFF808080u), TRect{});
  // Both boxes hold the same value, so different ink bounds can only come from how it is shown:
  // three narrow letters and three mask characters do not take the same width.
  EXPECT_NE(edit.AnyInk({2, 5, 98, 22}), password.AnyInk({2, 5, 98, 22}));
  EXPECT_NE(password.AnyInk({2, 5, 98, 22}), TRect{});
  SetVisualStylesActiveForTesting(nullptr);
}

TEST(GridHtmlRenderer, TagRulesOfTheGridsBuild) {
  // ExtentX is the text's width itself.
  TGridProbe p;
  p.MeasureEx(u"abc");
  EXPECT_EQ(p.extentX, p.TextWidth(u"abc"));
  // " & " keeps prefix processing: the lone "&" is not shown; "&amp;" shows one.
  p.MeasureEx(u"a & b &amp;c");
  // Only the "&" goes; the blanks on both sides of it stay, hence two blanks between a and b.
  EXPECT_EQ(p.extentX, p.TextWidth(u"a  b &c"));
  // "<HR>" is black whatever its COLOR.
  TGridProbe rule(100, 40);
  rule.RunEx(u"x<HR COLOR=\"clRed\">");
  EXPECT_EQ(rule.Ink(kArgbRed), TRect{});
  EXPECT_NE(rule.Ink(kArgbBlack, {0, rule.Gh() - 1, 100, rule.Gh() + 2}), TRect{});
}

TEST(GridHtmlRenderer, HighlightColoursAreSharedByEveryCall) {
  // TColor has red in its lowest byte, so 0x00FFFF is red plus green. The image stores ARGB, where
  // the same yellow reads 0xFFFFFF00.
  SetHtmlHighlightColors(static_cast<TColor>(0x00FFFF), clBlack);  // yellow
  TGridProbe p(200, 40);
  p.RunEx(u"<HI>WWW</HI>");
  // The colours outlive the call, so they are replaced once the text is drawn; the pixels already
  // painted stay yellow.
  SetHtmlHighlightColors(static_cast<TColor>(0xFF00000D), static_cast<TColor>(0xFF00000E));
  EXPECT_NE(p.Ink(0xFFFFFF00u), TRect{});
  EXPECT_NE(p.Ink(kArgbBlack), TRect{});
  EXPECT_EQ(HtmlHighlightColor(), static_cast<TColor>(0xFF00000D));
}

TEST(GridHtmlRenderer, AnchorHitGivesItsTitleAndThePenComesBack) {
  TGridProbe p;
  // A colour and width set on purpose, so that a pen merely reset to its defaults would fail the
  // checks below.
  p.Canvas().Pen().SetColor(clRed);
  p.Canvas().Pen().SetWidth(3);
  p.hitTestOnly = true;
  p.hitX = 3;
  p.hitY = 5;
  EXPECT_TRUE(p.RunEx(u"<A href=\"h\" title=\"T\">link</A><BR><CONTROL TYPE=\"COMBO\" ID=\"c\" WIDTH=\"60\">"));
  EXPECT_EQ(p.href, u"h");
  EXPECT_EQ(p.title, u"T");
  p.hitTestOnly = false;  // drawn: the controls' pens are put back
  p.RunEx(u"<A href=\"h\">link</A><BR><CONTROL TYPE=\"COMBO\" ID=\"c\" WIDTH=\"60\">");
  EXPECT_EQ(p.Canvas().Pen().Color(), clRed);
  EXPECT_EQ(p.Canvas().Pen().Width(), 3);
  TGridProbe miss;
  // Far to the right of the short link. The title starts as "?", so the empty string shows that a
  // miss clears it.
  miss.hitX = 300;
  miss.hitY = 5;
  miss.RunEx(u"<A href=\"h\" title=\"T\">link</A>");
  EXPECT_EQ(miss.title, u"");
}
