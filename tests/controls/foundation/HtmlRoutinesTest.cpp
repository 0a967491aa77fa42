// The renderer's text routines, colour values and the plain-text conversion.
#include "controls/foundation/HtmlColors.h"
#include "controls/foundation/HtmlRoutines.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

// Checks the HTML text helpers, the colour lookup and a few canvas routines through tables of
// input and expected result, and through direct calls. In the table loops the trace names the
// failing input. Drawing is checked by painting into a small bitmap and reading pixels back as
// 0xAARRGGBB, whereas TColor values hold red in the low byte, so the same red appears as
// 0xFFFF0000 in one place and 0x0000FF in the other.
TEST(HtmlToPlainText, RemovesTagsAndHiddenBlocks) {
  // A z block goes with its content only when both tags agree in case; the mixed pair and the
  // unclosed tag lose just the tags. A less-than sign that no bracket closes stays as text, and
  // entities are not decoded.
  struct Case {
    String html, plain;
  } cases[] = {
      {u"a<br>b", u"a\r\nb"},
      {u"x<HR>y", u"x\r\ny"},
      {u"<b>x</b><z>y</z>w", u"xw"},
      {u"<Z>hidden</Z>shown", u"shown"},
      {u"<Z>open", u"open"},
      {u"<z>mixed</Z>case", u"mixedcase"},
      {u"a<b", u"a<b"},
      {u"a>b<i>c", u"a>bc"},
      {u"&amp;", u"&amp;"},
      {u"<b>Add</b> <a href=\"x\">photo</a>", u"Add photo"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.html));
    EXPECT_EQ(HtmlToPlainText(c.html), c.plain);
  }
}

TEST(HtmlRoutines, StringHelpers) {
  String s = u"x&amp;y&amp;";
  // Edits s in place and reports whether it found a match; the second entity must survive.
  EXPECT_TRUE(ReplaceFirstIgnoreCase(u"&AMP;", u"&&", s));
  EXPECT_EQ(s, u"x&&y&amp;");
  EXPECT_FALSE(ReplaceFirstIgnoreCase(u"&lt;", u"<", s));
  EXPECT_EQ(ReplaceAllIgnoreCase(u"a<br>b<BR>", u"<Br>", u"|"), u"a|b|");
  // Positions count from 1, so the h after "<a " is at 4 and 0 means not found.
  EXPECT_EQ(PosIgnoreCase(u"HREF", u"<a href=x>"), 4);
  EXPECT_EQ(PosIgnoreCase(u"z", u"abc"), 0);
  int at = -1;
  EXPECT_EQ(FindAt(u"b", u"abcb", at), 2);
  EXPECT_EQ(at, 2);
  // Unlike the IgnoreCase helpers this search respects case, and a miss resets at to 0.
  EXPECT_EQ(FindAt(u"B", u"abc", at), 0);
  EXPECT_EQ(at, 0);
  EXPECT_EQ(UnwrapHtmlPlaceholders(u"a<#name>b<#x"), u"a#nameb#x");
  // The carriage return alone makes the break and line feeds are dropped, so the lone one between
  // b and c joins them.
  EXPECT_EQ(LineBreaksToHtml(u"a\r\nb\nc\r", true), u"a<BR>bc<BR>");
  EXPECT_EQ(LineBreaksToHtml(u"a\r\nb", false), u"ab");
}

// Reading skips leading blanks and stops at the first character that doesn't fit: $1F gives 1 * 16
// + 15 = 31. Text without digits gives 0, and a value too large is held at 2147483647.
TEST(HtmlRoutines, IntOfTextReadsTheLeadingInteger) {
  struct Case {
    String text;
    int value;
  } cases[] = {
      {u"12px", 12}, {u"px", 0}, {u"$1F", 31}, {u"0x1f", 31}, {u"-7", -7}, {u"", 0},
      {u" 42", 42}, {u"99999999999", 2147483647}, {u"$", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(IntOfText(c.text), c.value);
  }
}

// Hex digits come as red, green, blue and are stored reversed, so #123456 becomes 0x563412; #12
// fills red only. Names need the cl prefix in either case, and an unknown name yields 0, the same
// as clBlack.
TEST(HtmlColors, HexAndNamedColours) {
  struct Case {
    String value;
    TColor color;
  } cases[] = {
      {u"#ff0000", 0x0000FF},
      {u"#FF0000", 0x0000FF},
      {u"#aaaaaa", 0xAAAAAA},
      {u"#123456", 0x563412},
      {u"#12", 0x000012},
      {u"clRed", 0x0000FF},
      {u"CLNAVY", 0x800000},
      {u"red", 0},
      {u"clBlack", 0},
      {u"clBtnFace", static_cast<TColor>(0xFF00000F)},
      {u"clHighlight", static_cast<TColor>(0xFF00000D)},
      {u"clInfoBk", static_cast<TColor>(0xFF000018)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.value));
    EXPECT_EQ(LookupHtmlColorName(c.value), c.color);
  }
  EXPECT_EQ(HexPairValue(u'f', u'F'), 255);
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF00000F)), ColorToRGB(clBtnFace))
      << "system colours resolve through the role table";
}

TEST(HtmlRoutines, FillGradientStepsPaintsBands) {
  TBitmap bmp(64, 4);
  FillGradientSteps(bmp.Canvas(), clRed, clBlue, true, {0, 0, 64, 4}, 0, clNone);
  EXPECT_EQ(bmp.Image().Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bmp.Image().Pixel(63, 3), 0xFFFF0000u) << "no steps: one band in the start colour";
  // Four steps over 64 pixels make bands 16 wide. x = 56 lies in the last band, which has 255 * 3
  // / 4 = 191 (0xBF) per channel, so the end colour itself is not reached.
  FillGradientSteps(bmp.Canvas(), clBlack, clWhite, true, {0, 0, 64, 4}, 4, clLime);
  EXPECT_EQ(bmp.Image().Pixel(8, 1), 0xFF000000u);
  EXPECT_EQ(bmp.Image().Pixel(56, 1), 0xFFBFBFBFu);
  EXPECT_EQ(bmp.Image().Pixel(0, 0), 0xFF00FF00u) << "the frame";
}

TEST(HtmlRoutines, RotatedFontIsRestored) {
  TBitmap bmp(8, 8);
  TRotatedFont saved;
  bmp.Canvas().Font().SetOrientation(50);
  // The angle is in degrees but the font's orientation is in tenths, so 90 becomes 900.
  SelectRotatedFont(bmp.Canvas(), 90, saved);
  EXPECT_EQ(bmp.Canvas().Font().Orientation(), 900);
  EXPECT_EQ(bmp.Canvas().Font().Handle().Escapement, 900);
  // A second selection before the restore must not overwrite the saved orientation, or 450 or 900
  // would come back instead of 50.
  SelectRotatedFont(bmp.Canvas(), 45, saved);
  RestoreRotatedFont(bmp.Canvas(), saved);
  EXPECT_EQ(bmp.Canvas().Font().Orientation(), 50);
  RestoreRotatedFont(bmp.Canvas(), saved);
  EXPECT_EQ(bmp.Canvas().Font().Orientation(), 50);
}

TEST(HtmlRoutines, FoldersAndShellIcons) {
  TTempDir dir;
  EXPECT_TRUE(IsFolderPath(dir.Path()));
  EXPECT_FALSE(IsFolderPath(dir.File(u"none")));
  EXPECT_FALSE(IsFolderPath(u""));
  // A system icon index draws its stock icon, small or large, within its square; an index with
  // no stock icon draws nothing.
  auto drawn = [](const char16_t* source, bool large, TRect& box) {
    TBitmap bmp(40, 40);
    TSize size;
    DrawShellIcon(bmp.Canvas(), 2, 2, size, 1.0, false, true, large, source);
    // Starts inside out so that the first drawn pixel sets all four sides; right and bottom are
    // exclusive.
    box = {40, 40, 0, 0};
    int count = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (bmp.Image().Pixel(x, y) != 0xFFFFFFFFu) {
          ++count;
          box = {std::min<int>(box.Left, x), std::min<int>(box.Top, y), std::max<int>(box.Right, x + 1), std::max<int>(box.Bottom, y + 1)};
        }
    // The size is reported even for an index that draws nothing.
    EXPECT_EQ(size, (TSize{large ? 32 : 16, large ? 32 : 16}));
    return count;
  };
  for (bool large : {false, true}) {
    for (const char16_t* index : {u"3", u"15", u"31"}) {
      TRect box;
      EXPECT_GT(drawn(index, large, box), 0) << StringToUtf8(index);
      EXPECT_GE(box.Left, 2);
      EXPECT_GE(box.Top, 2);
      EXPECT_LE(box.Right, 2 + (large ? 32 : 16));
      EXPECT_LE(box.Bottom, 2 + (large ? 32 : 16));
    }
    TRect box;
    EXPECT_EQ(drawn(u"9999", large, box), 0);
  }
}
