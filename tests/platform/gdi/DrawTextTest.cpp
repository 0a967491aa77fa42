// DrawText: measuring, placement flags, prefixes, tabs, word breaks, ellipses and clipping.
#include "platform/gdi/DrawText.h"

#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

// These tests call DrawText on a small white image and check the rectangle it measures, the height
// it returns or the pixels it paints. Expected sizes are not fixed numbers: W() and H() take them
// from the same context, so they follow whichever font is selected at that moment. Calc() measures
// without painting, and Ink() finds the bounds of whatever is no longer white. An opaque blue
// background makes those bounds cover the whole text cell. The image is declared before the
// context because the context is built on its address.
struct DrawTextSurface {
  TPixelImage image;
  TDeviceContext dc;
  DrawTextSurface(int w = 300, int h = 120) : image(w, h), dc(&image) {
    image.Fill(kWhite);
    TLogFont f;
    f.FaceName = u"Arial";
    f.Height = -16;
    dc.SelectFont(f);
    dc.SetBkMode(TRANSPARENT);
  }
  int W(const String& s) const { return dc.GetTextExtent(s).cx; }
  int H() const { return dc.GetTextMetrics().Height; }
  TRect Ink() const {
    TRect r{image.Width(), image.Height(), -1, -1};
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (image.Pixel(x, y) != kWhite)
          r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
               std::max(r.Bottom, y + 1)};
    return r.Right < 0 ? TRect{} : r;
  }
  // Measures with DT_CALCRECT from a rectangle of the given width.
  TRect Calc(const String& text, unsigned format, int width = 200) {
    // The rectangle starts with no height and away from the origin, so the height in the result
    // comes from the measuring, and a shifted corner would show.
    TRect r{10, 20, 10 + width, 20};
    DrawText(dc, text, r, format | DT_CALCRECT);
    return r;
  }
};

}  // namespace

TEST(DrawText, CalcRectMeasuresLinesPrefixesAndTabs) {
  DrawTextSurface s;
  int h = s.H();
  // Tab stops lie eight average widths apart, so in "a\tb" the width of "a" disappears into the
  // first stop. In the case with breaks, "\r\n" and "\n" each end one line, giving three, and the
  // widest sets the width. Empty text still takes one line's height.
  struct Case {
    const char* name;
    String text;
    unsigned format;
    int width, height;
  } cases[] = {
      {"one line", u"abc", DT_SINGLELINE, s.W(u"abc"), h},
      {"prefix removed", u"&File", DT_SINGLELINE, s.W(u"File"), h},
      {"double ampersand is one", u"a&&b", DT_SINGLELINE, s.W(u"a&b"), h},
      {"no prefix keeps both", u"a&&b", DT_SINGLELINE | DT_NOPREFIX, s.W(u"a&&b"), h},
      {"line breaks", u"ab\r\nabcd\nx", 0, s.W(u"abcd"), 3 * h},
      {"single line ignores breaks", u"ab\ncd", DT_SINGLELINE | DT_NOPREFIX, s.W(u"ab\ncd"), h},
      {"tab to the next stop", u"a\tb", DT_SINGLELINE | DT_EXPANDTABS,
       8 * s.dc.GetTextMetrics().AveCharWidth + s.W(u"b"), h},
      {"empty", u"", DT_SINGLELINE, 0, h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRect r = s.Calc(c.text, c.format);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Width(), c.width);
    EXPECT_EQ(r.Height(), c.height);
  }
}

TEST(DrawText, WordBreakWrapsBetweenWordsAndKeepsLongWordsWhole) {
  DrawTextSurface s;
  int w = s.W(u"alpha beta");
  // The width has one pixel to spare for two words, so "gamma" wraps. The space at the break does
  // not count, which leaves the result at exactly w.
  TRect r = s.Calc(u"alpha beta gamma", DT_WORDBREAK, w + 1);
  EXPECT_EQ(r.Height(), 2 * s.H());
  EXPECT_EQ(r.Width(), w);
  // A word wider than the rectangle is not split: the measured width grows past the 10 given.
  TRect longWord = s.Calc(u"extraordinarily", DT_WORDBREAK, 10);
  EXPECT_EQ(longWord.Height(), s.H());
  EXPECT_EQ(longWord.Width(), s.W(u"extraordinarily"));
}

TEST(DrawText, JapaneseWrapsBetweenCharactersButNotBeforeClosingMarks) {
  DrawTextSurface s;
  TLogFont f;
  f.FaceName = u"MS UI Gothic";
  f.Height = -16;
  s.dc.SelectFont(f);
  const String text = u"写真と文字を布のように並べる";
  // The text has 14 characters with no spaces. Six fit on a line, as w + 1 leaves no room for a
  // seventh, so they fall into lines of 6, 6 and 2.
  const int w = s.W(u"写真と文字を");
  TRect r = s.Calc(text, DT_WORDBREAK, w + 1);
  EXPECT_EQ(r.Width(), w) << "six characters on the first line";
  EXPECT_EQ(r.Height(), 3 * s.H());
  // "。" and "」" never start a line: "あ", "あ。", "い", "い」" rather than "ああ", "。い", "い」".
  TRect closing = s.Calc(u"ああ。いい」", DT_WORDBREAK, s.W(u"ああ") + 1);
  EXPECT_EQ(closing.Height(), 4 * s.H());
}

TEST(DrawText, EndEllipsisCutsInsideTheRectangle) {
  DrawTextSurface s;
  int width = s.W(u"abcdef");
  TRect r = s.Calc(u"abcdefghijklmnop", DT_SINGLELINE | DT_END_ELLIPSIS, width);
  EXPECT_LE(r.Width(), width);
  // Being wider than the dots alone shows that some of the leading text is kept.
  EXPECT_GT(r.Width(), s.W(u"..."));
  TRect fits = s.Calc(u"abc", DT_SINGLELINE | DT_END_ELLIPSIS, width);
  EXPECT_EQ(fits.Width(), s.W(u"abc"));
}

TEST(DrawText, PlacementFlagsPutTheTextInTheRectangle) {
  DrawTextSurface probe;
  int w = probe.W(u"HHH"), h = probe.H();
  TRect box{20, 10, 220, 110};
  // The box is 200 wide and 100 high. With a cell height of 18, DT_VCENTER puts the top at 10 + 82
  // / 2 = 51.
  struct Case {
    const char* name;
    unsigned format;
    int left, top;  // cell corner
  } cases[] = {
      {"top left", DT_SINGLELINE, 20, 10},
      {"right", DT_SINGLELINE | DT_RIGHT, 220 - w, 10},
      {"centre", DT_SINGLELINE | DT_CENTER, 20 + (200 - w) / 2, 10},
      {"bottom", DT_SINGLELINE | DT_BOTTOM, 20, 110 - h},
      {"vcentre", DT_SINGLELINE | DT_VCENTER, 20, 10 + (100 - h) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawTextSurface s;
    s.dc.SetBkMode(OPAQUE);
    s.dc.SetBkColor(RGB(0, 0, 255));
    // DrawText takes the rectangle by reference, so each case passes a copy, which must come back
    // unchanged when DT_CALCRECT is not set.
    TRect r = box;
    int ret = DrawText(s.dc, u"HHH", r, c.format);
    EXPECT_EQ(s.Ink(), Bounds(c.left, c.top, w, h));
    // The return value runs from the rectangle's top to the bottom of the text, not just the
    // text's height: a cell 18 high with its top at 51 gives 51 + 18 - 10 = 59, and bottom
    // alignment gives the full 100.
    EXPECT_EQ(ret, c.top + h - box.Top);
    EXPECT_EQ(r, box);
  }
}

TEST(DrawText, ClipsToTheRectangleUnlessNoClip) {
  DrawTextSurface s;
  s.dc.SetBkMode(OPAQUE);
  s.dc.SetBkColor(RGB(0, 0, 255));
  TRect r{10, 10, 20, 40};
  DrawText(s.dc, u"WWWWWW", r, DT_SINGLELINE);
  // The rectangle is narrower than the text but taller than one line, so only the right side is
  // cut and the ink is 10 wide and one cell high.
  EXPECT_EQ(s.Ink(), (TRect{10, 10, 20, 10 + s.H()}));
  DrawTextSurface t;
  t.dc.SetBkMode(OPAQUE);
  t.dc.SetBkColor(RGB(0, 0, 255));
  DrawText(t.dc, u"WWWWWW", r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(t.Ink().Right, 10 + t.W(u"WWWWWW"));
}

TEST(DrawText, PrefixUnderlinesTheMarkedCharacter) {
  DrawTextSurface s;
  s.dc.SetTextColor(RGB(255, 0, 0));
  TRect r{0, 0, 200, 40};
  // The first two ampersands stand for one literal "&" and the third marks the H. DT_PREFIXONLY
  // paints just the underline, so the ink is a single row below the baseline, starting after the
  // width of "&".
  DrawText(s.dc, u"&&&H", r, DT_SINGLELINE | DT_PREFIXONLY);
  int ascent = s.dc.GetTextMetrics().Ascent;
  int left = s.W(u"&");
  EXPECT_EQ(s.Ink(), (TRect{left, ascent + 1, left + s.W(u"H"), ascent + 2}));
  DrawTextSurface hidden;
  DrawText(hidden.dc, u"&H", r, DT_SINGLELINE | DT_PREFIXONLY | DT_HIDEPREFIX);
  EXPECT_EQ(hidden.Ink(), TRect{});
}

// A long word-wrapped text costs what shows: the lines below what can be painted (the rectangle,
// the clip region, or the surface with DT_NOCLIP) are not laid out, so the height drawn reaches
// just past it; what shows is what the text's head alone shows. Measuring still takes every line.
TEST(DrawText, LongWrappedTextIsLaidOutOnlyDownToWhatCanBePainted) {
  // Each text passes a million characters. One breaks every 13 characters, which makes over 80,000
  // lines; the other has no breaks and wraps only at spaces.
  String lines, running;
  while (lines.size() < (1u << 20)) lines += u"photo album\r\n";
  while (running.size() < (1u << 20)) running += u"photo album page ";
  struct Case {
    const char* name;
    // A reference, so the cases share the two large strings instead of copying them.
    const String& text;
    TRect rect;
    unsigned format;
    int clipBottom;  // of a clip region, 0 for none
    int paintedBottom;
  } cases[] = {
      {"lines", lines, {0, 0, 200, 100}, 0, 0, 100},
      {"one paragraph", running, {0, 0, 200, 100}, 0, 0, 100},
      {"clip region", running, {0, 0, 200, 100}, 0, 50, 50},
      {"unclipped, down to the surface", running, {0, 0, 200, 1 << 20}, DT_NOCLIP, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawTextSurface whole(200, 100), head(200, 100);
    const unsigned format = DT_WORDBREAK | DT_NOPREFIX | c.format;
    if (c.clipBottom > 0) {
      whole.dc.IntersectClipRect({0, 0, 200, c.clipBottom});
      head.dc.IntersectClipRect({0, 0, 200, c.clipBottom});
    }
    TRect r = c.rect;
    const int height = DrawText(whole.dc, c.text, r, format);
    EXPECT_GE(height, c.paintedBottom);
    // The two lines of slack cover the line that crosses the painted edge; laying out the whole
    // text would go far beyond this.
    EXPECT_LT(height, c.paintedBottom + 2 * whole.H());
    // The rectangle is set afresh so that both drawings start from the same one.
    r = c.rect;
    // The first 4,096 characters hold about 315 of the 13-character lines, far more than 100
    // pixels can show, so both images should match.
    DrawText(head.dc, c.text.substr(0, 4096), r, format);
    EXPECT_TRUE(whole.image == head.image);
  }
  DrawTextSurface s(200, 100);
  // Cutting at a multiple of the line's length keeps each "\r\n" pair whole.
  const String some = lines.substr(0, 300 * String(u"photo album\r\n").size());
  // 300 lines and the empty one after the last break.
  EXPECT_EQ(s.Calc(some, DT_WORDBREAK | DT_NOPREFIX).Height(), 301 * s.H());
}
