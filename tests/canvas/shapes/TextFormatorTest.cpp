// The text layout engine: line breaks with and without wrapping, the same lines at every zoom,
// long and hyphenated words, East Asian text, cumulative rounding, justification and the fonts it
// refuses.
#include "canvas/shapes/TextFormator.h"

#include "platform/image/PixelImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
// gtest builds a fresh fixture for each test, so each one starts with a white image and a formator
// that has not been set up. The tests call Setup themselves before they measure or draw. The image
// is declared before dc because dc is built on its address.
struct TextFormatorTest : ::testing::Test {
  TPixelImage image{400, 200};
  TDeviceContext dc{&image};
  TTextFormator formator;
  TextFormatorTest() {
    image.Fill(0xFFFFFFFF);
    TLogFont font;
    font.FaceName = u"Arial";
    // The size matches the 20 that the tests pass to Setup; a test that selects another font
    // height has to change both together.
    font.Height = -20;
    dc.SelectFont(font);
  }
  // Returns the line count, which CharExtent delivers through its last argument. The default width
  // is so large that only the breaks in the text can end a line, even with wrap on.
  int Count(const String& text, bool wrap, int width = 1000000) {
    int count = 0;
    formator.CharExtent(text.data(), static_cast<int>(text.size()), true, wrap, width, true, &count);
    return count;
  }
  // The result is in font units, not pixels. Multiply it by PixelSize to get a device width, as
  // the zoom test does.
  int Width(const String& text) {
    return formator.CharExtent(text.data(), static_cast<int>(text.size()), false, false, 0, true).cx;
  }
  // The smallest rectangle holding every pixel that is not white (right and bottom inclusive);
  // Left is -1 for a white image.
  TRect InkBounds() {
    TRect r{-1, -1, -1, -1};
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (image.Pixel(x, y) != 0xFFFFFFFFu) {
          // A negative Left means that no ink has been found yet, so the first such pixel becomes
          // the whole rectangle and later ones only widen it.
          r = r.Left < 0 ? TRect{x, y, x, y}
                         : TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x), std::max(r.Bottom, y)};
        }
    return r;
  }
};
}  // namespace

TEST_F(TextFormatorTest, SetupRefusesWhatCannotBeLaidOut) {
  EXPECT_FALSE(formator.Setup(nullptr, 20, true, true));
  EXPECT_FALSE(formator.Setup(&dc, 0, true, true)) << "a font of height 0";
  const String text = u"abc";
  // After a refused Setup the formator can still be called: it measures a width of 0 and leaves
  // the image untouched.
  EXPECT_EQ(formator.CharExtent(text.data(), 3, true, false, 100, false).cx, 0);
  formator.TextRect({0, 0, 400, 200}, text, false, taLeftJustify, tlTop, false, 0, 0);
  EXPECT_EQ(InkBounds().Left, -1) << "draws nothing";
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  EXPECT_GT(formator.EMSquare(), 0);
  // PixelSize is the number of pixels per font unit. With an em square of 2048 units, for
  // instance, a height of 20 gives about 0.0098.
  EXPECT_DOUBLE_EQ(formator.PixelSize(), 20.0 / formator.EMSquare());
  EXPECT_GT(formator.LineSpace(), formator.Height() - 1);
}

// CR LF and LF CR each count as one break, while CR CR and LF LF count as two. A break at the end
// opens another line only when wrapping is on, so "A\r\n" gives 2 lines wrapped and 1 unwrapped. A
// text that is nothing but one break is a single line either way.
TEST_F(TextFormatorTest, LineBreaksWithAndWithoutWrapping) {
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  struct Case {
    const char16_t* text;
    int wrapped;
    int unwrapped;
  } cases[] = {
      {u"A\r\n\r\nB", 3, 3}, {u"A\r\n", 2, 1},   {u"A\n\rB", 2, 2},    {u"A\r\rB", 3, 3},    {u"A\n\nB", 3, 3},   {u"A\n", 2, 1},
      {u"A", 1, 1},          {u"  A  ", 1, 1},   {u"A B\r\nC", 2, 2}, {u"\r\n", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Count(c.text, true), c.wrapped) << StringToUtf8(c.text);
    EXPECT_EQ(Count(c.text, false), c.unwrapped) << StringToUtf8(c.text);
  }
  EXPECT_EQ(Count(u"", true), 0);
}

TEST_F(TextFormatorTest, WrappingGivesTheSameLinesAtEveryZoom) {
  const String text = u"The quick brown fox jumps over the lazy dog again and again, well-known words.";
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  int wrapWidth = Width(u"The quick brown fox");
  // The reference count is taken in font units, independent of any zoom, and each zoom below has
  // to reproduce it.
  int expected = Count(text, true, wrapWidth);
  EXPECT_GE(expected, 4);
  for (int zoom : {50, 100, 400}) {
    TLogFont font = dc.Font();
    // Gives -10, -20 and -80 for the three zooms, the same heights that Setup receives two lines
    // further on.
    font.Height = -20 * zoom / 100;
    dc.SelectFont(font);
    ASSERT_TRUE(formator.Setup(&dc, 20.0 * zoom / 100, true, false));
    int lines = 0;
    // The wrap width is scaled to pixels here because the next call passes false as its sixth
    // argument and so works in device units.
    int device = static_cast<int>(std::lround(wrapWidth * formator.PixelSize()));
    formator.CharExtent(text.data(), static_cast<int>(text.size()), true, true, device, false, &lines);
    EXPECT_EQ(lines, expected) << zoom;
  }
}

TEST_F(TextFormatorTest, LongWordsStayWholeAndHyphensBreak) {
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  // The limit used below is this width plus 10 font units: enough for "abc", too little for a
  // second piece on the same line.
  int narrow = Width(u"abc");
  struct Case {
    const char16_t* text;
    int lines;
  } cases[] = {
      {u"abcdefghijklmnop", 1},   // longer than the width: whole on its own line
      {u"ab abcdefghijklmnop", 2},
      {u"abc-abc-abc", 3},        // after each hyphen
      {u"abc    abc", 2},         // blanks between words do not start the next line
  };
  for (const Case& c : cases) EXPECT_EQ(Count(c.text, true, narrow + 10), c.lines) << StringToUtf8(c.text);
  // The hyphen stays on the line it ends.
  const String hy = u"abc-abc";
  TTextWordInfoArray words;
  int count = 0, width = 0;
  // Only the first 4 of the 7 characters are passed, so the single word reported must be "abc-",
  // with the hyphen counted in its width.
  formator.CharWordInfos(hy.data(), 4, words, count, width, true);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(width, Width(u"abc-"));
}

TEST_F(TextFormatorTest, EastAsianTextHasItsOwnWidthsAndBreaksBetweenCharacters) {
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  // U+3042 shares its low 8 bits with "B".
  int wide = Width(u"\u3042");
  // A width lookup that used only the low byte of the character would return the same value for
  // both.
  EXPECT_NE(wide, Width(u"B"));
  EXPECT_GT(wide, formator.EMSquare() * 3 / 4);
  const String three = u"\u3042\u3042\u3042";
  // The extent of a run is the advance of each character before the last plus the extent of the
  // last one. Subtracting one character's extent therefore leaves exactly two advances.
  EXPECT_EQ(Width(three) - wide, 2 * formator.CharWidth(three.data(), 0, 3));

  // Five characters fit a line; a full stop never starts one, an opening bracket never ends one.
  int w = formator.CharWidth(three.data(), 0, 3);
  // Exactly five characters: four advances and the extent of the fifth.
  int fit = wide + 4 * w;
  // Eleven plain characters break as 5 + 5 + 1. In the second row the full stop would start line
  // two, so the fifth character moves down with it and 4 remain. In the third row the bracket is
  // fifth and would end the line, so it moves down itself and again 4 remain.
  struct Case {
    const char16_t* text;
    int lines;
    int firstLineChars;  // of the widest line
  } cases[] = {
      {u"\u3042\u3044\u3046\u3048\u304A\u304B", 2, 5},
      {u"\u3042\u3044\u3046\u3048\u304A\u3002", 2, 4},
      {u"\u3042\u3044\u3046\u3048\u300C\u304A", 2, 4},
      {u"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053\u3055", 3, 5},
      {u"ab \u3042\u3044\u3046\u3048\u304A", 2, 5},
  };
  for (const Case& c : cases) {
    String text = c.text;
    int lines = 0;
    TSize size = formator.CharExtent(text.data(), static_cast<int>(text.size()), true, true, fit, true, &lines);
    EXPECT_EQ(lines, c.lines) << StringToUtf8(text);
    // Half an advance of tolerance still tells a line of four characters from a line of five.
    EXPECT_NEAR(size.cx, wide + (c.firstLineChars - 1) * w, w / 2) << StringToUtf8(text);
  }
}

TEST_F(TextFormatorTest, SpacingIsRoundedCumulatively) {
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  const String dots = u"..........";
  int w = formator.CharWidth(dots.data(), 0, 10);
  ASSERT_GT(w, 0);
  // With false as the third argument the second one acts as the pixel size, so each dot is 0.3
  // pixels wide. Ten dots add up to 3 pixels, although each width rounded alone would be 0.
  ASSERT_TRUE(formator.Setup(&dc, 0.3 / w, false, false));
  std::vector<int> spacing = formator.CharSpacing(dots.data(), 10);
  int total = 0;
  for (int s : spacing) total += s;
  EXPECT_EQ(total, 3) << "not 0, as rounding every width would give";
  for (int s : spacing) EXPECT_TRUE(s == 0 || s == 1);
}

TEST_F(TextFormatorTest, JustifiedLinesReachBothEdgesWithEqualGaps) {
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  const String text = u"l l l";
  formator.TextRect({20, 10, 380, 60}, text, false, taLeftJustify, tlTop, true, 0, 0);
  TRect ink = InkBounds();
  int first = ink.Left, last = ink.Right;
  ASSERT_GE(first, 0);
  EXPECT_NEAR(first, 20, 3);
  // The right edge of the rectangle is exclusive, so 379 is the last column the text can reach.
  EXPECT_NEAR(last, 379, 3);
  int middle = -1;
  // The search stays between the outer strokes so that it can only meet the middle one. If nothing
  // is there, middle stays -1 and the comparison below fails.
  for (int x = 150; x < 250 && middle < 0; ++x)
    for (int y = 0; y < 60; ++y)
      if (image.Pixel(x, y) != 0xFFFFFFFFu) {
        middle = x;
        break;
      }
  EXPECT_NEAR(middle, (first + last) / 2, 3);

  // InkBounds looks at the whole image, so the previous drawing has to be wiped before each new
  // one.
  image.Fill(0xFFFFFFFF);
  formator.TextRect({20, 10, 380, 60}, u"l", false, taLeftJustify, tlTop, true, 0, 0);
  EXPECT_NEAR(InkBounds().Left, 20, 3) << "one word stays at the left";
  image.Fill(0xFFFFFFFF);
  formator.TextRect({20, 10, 380, 60}, u"l", false, taRightJustify, tlTop, false, 0, 0);
  EXPECT_NEAR(InkBounds().Right, 379, 3) << "right alignment";
}

TEST_F(TextFormatorTest, VerticalLayoutPlacesTheBlock) {
  ASSERT_TRUE(formator.Setup(&dc, 20, true, true));
  // near is the expected row of the ink's top, middle or bottom, depending on the layout. The
  // tolerance of 8 allows for the empty part of the line above and below the glyphs.
  struct Case {
    TTextLayout layout;
    int near;
  } cases[] = {{tlTop, 0}, {tlCenter, 100}, {tlBottom, 199}};
  for (const Case& c : cases) {
    image.Fill(0xFFFFFFFF);
    formator.TextRect({0, 0, 400, 200}, u"Hg", false, taLeftJustify, c.layout, false, 0, 0);
    TRect ink = InkBounds();
    int top = ink.Top, bottom = ink.Bottom;
    // A blank image reports -1, which would pass as close enough to 0 in the tlTop case, so it is
    // ruled out first.
    ASSERT_GE(top, 0);
    EXPECT_NEAR((c.layout == tlTop ? top : c.layout == tlBottom ? bottom : (top + bottom) / 2), c.near, 8)
        << c.layout;
  }
}
