// The GDI+ build of the mini-HTML renderer: its differences from DrawHtmlText on the texts of the
// GDI renderer's tests, drawing on a GDI+ surface, and the stripping, highlighting and point test.
#include "controls/foundation/GdipHtmlRenderer.h"

#include "GdipTestUtil.h"
#include "HtmlTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace RidIZER;

namespace {

// A white bitmap with a GDI+ surface, the host font (Arial 12 pt, black) and one call's results.
struct TGdipHtmlProbe : TGdipSurface {
  TFont font;
  TRect rect;
  const TCustomImageList* images = nullptr;
  TGDIPPictureContainer* container = nullptr;
  // The focus passed in counts anchors from 0, whereas the hitIndex that comes back counts them
  // from 1.
  int hitX = -1, hitY = -1, focus = -1, lineSpacing = 0;
  bool hitTestOnly = false, measureOnly = false, wordWrap = true, selected = false;
  String href, plain, focusHref;
  // The results start at values that no test expects, so one that the call leaves unwritten shows
  // up in a comparison.
  int extentX = -7, extentY = -7, anchors = -7, hitIndex = -7;
  TRect hitRect{-5, -5, -5, -5};

  explicit TGdipHtmlProbe(int w = 400, int h = 200) : TGdipSurface(w, h), rect{0, 0, w, h} {
    font.SetName(u"Arial");
    font.SetSize(12);
    font.SetColor(clBlack);
  }
  // Passes the fields as they stand and does not reset the result fields first. Tests that compare
  // several texts therefore mostly take a new probe for each.
  bool Run(const String& text) {
    return GDIPDrawHtmlText(g.get(), font, text, rect, images, hitX, hitY, focus, -1, 2,
                            hitTestOnly, measureOnly, false, selected, true, false, wordWrap, 1.0,
                            clBlue, clNone, clNone, clGray, href, plain, focusHref, extentX,
                            extentY, anchors, hitIndex, hitRect, nullptr, container, lineSpacing);
  }
  // The flag is cleared again after the call, so that a later Run draws.
  bool Measure(const String& text) {
    measureOnly = true;
    bool r = Run(text);
    measureOnly = false;
    return r;
  }
  // Only the flag is cleared afterwards. The point stays in hitX and hitY and is passed to later
  // calls of Run or Measure too.
  bool HitTest(const String& text, int x, int y) {
    hitX = x, hitY = y, hitTestOnly = true;
    bool r = Run(text);
    hitTestOnly = false;
    return r;
  }
  // What the GDI+ text routines give in the host font.
  int W(const String& s) {
    // The width comes from the rectangle that DrawText fills in. Expected extents are built from
    // it rather than from fixed pixel counts, which would depend on the installed font.
    TRect r;
    g->DrawText(s, int(s.size()), clNone, 0x400, font, r);
    return r.Width();
  }
  int Gh() { return g->TextHeight(u"gh", font); }
  // Bounds of pixels of exactly this colour; all zero when none.
  TRect Ink(std::uint32_t argb, const TRect& within) const {
    return InkBounds(bitmap.Image(), within, [&](std::uint32_t p) { return p == argb; });
  }
  // Pixels that are neither white nor light grey antialiasing: dark ink.
  int DarkPixels(const TRect& within) const {
    int n = 0;
    // Only the lowest byte, blue, is tested. Pure red has no blue and counts as dark too, so the
    // area given must leave out red text when black ink is meant.
    for (int y = within.Top; y < within.Bottom; ++y)
      for (int x = within.Left; x < within.Right; ++x) n += (At(x, y) & 0xFF) < 0x80;
    return n;
  }
};


}  // namespace

TEST(GdipHtmlRenderer, ExtentsFollowTheGdipRules) {
  TGdipHtmlProbe empty;
  // Empty text returns false but still reports a height, while its width stays 0 without the 2
  // extra pixels that other texts get.
  EXPECT_FALSE(empty.Run(u""));
  EXPECT_EQ(empty.extentX, 0);
  EXPECT_EQ(empty.extentY, empty.Gh() + 2) << "the height of gh, then 2 more";

  struct Case {
    const char* name;
    String html, shown;
  } cases[] = {
      {"plain", u"abc", u"abc"},
      {"lt and gt in any case", u"&LT;x&gt;", u"<x>"},
      {"only the first placeholder is unwrapped", u"x<#a>y<#b>z", u"x#ayz"},
      {"hidden text takes no room", u"<Z>hidden</Z>shown", u"shown"},
      {"unknown tag vanishes", u"a<FOO2>b", u"ab"},
      {"tag stub at the end", u"ab<B", u"ab"},
      {"nbsp", u"a&nbsp;b", u"a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGdipHtmlProbe p;
    p.Measure(c.html);
    EXPECT_EQ(p.extentX, p.W(c.shown) + 2);
    EXPECT_EQ(p.extentY, p.Gh() + 2);
  }

  // Line spacing only between lines: two lines, one spacing, then the 2 pixels.
  struct Lines {
    String html;
    int lines, spacing;
  } lines[] = {{u"a<BR>b", 2, 5}, {u"a<BR>b<BR>c", 3, 2}, {u"a", 1, 7}};
  // The single line with spacing 7 must come out as gh + 2, since there is no gap to widen. The
  // first case gives 2 * gh + 5 + 2.
  for (const Lines& l : lines) {
    TGdipHtmlProbe p;
    p.lineSpacing = l.spacing;
    p.Measure(l.html);
    EXPECT_EQ(p.extentY, l.lines * p.Gh() + (l.lines - 1) * l.spacing + 2) << StringToUtf8(l.html);
  }
}

TEST(GdipHtmlRenderer, AnchorsAreHitOnTheirTextBand) {
  const String text = u"<A HREF=\"add_photo\">Add</A> <A HREF=\"go_next\">Next</A>";
  TGdipHtmlProbe probe;
  // Chunks are measured one by one: "Add", then the blank.
  const int add = probe.W(u"Add") + probe.W(u" "), next = probe.W(u"Next");
  const int y = probe.Gh() / 2;
  struct Case {
    const char* name;
    int x, y;
    bool hit;
    String href;
    int index;
  } cases[] = {
      {"centre of Add", add / 4, y, true, u"add_photo", 1},
      {"centre of Next", add + next / 2, y, true, u"go_next", 2},
      {"space below: no pending hit", add / 4, 35, false, u"", -1},
      {"right of the text", add + next + 20, y, false, u"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGdipHtmlProbe p;
    // The rectangle is 40 high, so the point at y = 35 is inside it but below the only line. The
    // miss is thus decided by the text band and not by the rectangle.
    p.rect = {0, 0, 400, 40};
    EXPECT_EQ(p.HitTest(text, c.x, c.y), c.hit);
    EXPECT_EQ(p.href, c.href);
    EXPECT_EQ(p.hitIndex, c.index);
    // Both anchors are counted whether or not the point hits one.
    EXPECT_EQ(p.anchors, 2);
  }
  TGdipHtmlProbe p;
  // Two pixels into "Next" is enough for a hit, and the rectangle reported must start at that
  // word, not at the start of the line.
  p.HitTest(text, add + 2, y);
  EXPECT_EQ(p.hitRect.Left, add);
  EXPECT_EQ(p.hitRect.Top, 0);

  // The href is the first quoted value, whatever its attribute.
  TGdipHtmlProbe titled;
  EXPECT_TRUE(titled.HitTest(u"<A TITLE=\"tip\" HREF=\"go\">link</A>", 3, y));
  EXPECT_EQ(titled.href, u"tip");
  TGdipHtmlProbe focused;
  focused.focus = 0;
  focused.Run(u"<A HREF=\"one\">x</A> <A HREF=\"two\">y</A>");
  EXPECT_EQ(focused.focusHref, u"one");
}

TEST(GdipHtmlRenderer, DrawsOnTheSurfaceWithAPrivateFont) {
  TGdipHtmlProbe p;
  TFont before;
  // The markup asks for bold, red and another size, so any change made to the caller's font would
  // make this copy differ.
  before.Assign(p.font);
  p.Run(u"<B><FONT COLOR=\"clRed\" SIZE=\"5\">WW</FONT> a & b");
  EXPECT_TRUE(p.font == before) << "the caller's font is never changed";
  EXPECT_FALSE(p.Ink(kArgbRed, {0, 0, 400, 40}).IsEmpty());
  // The tags are gone from the plain text, and the unclosed B does no harm. The text appears twice
  // because each of the two passes appends it.
  EXPECT_EQ(p.plain, u"WW a & bWW a & b") << "once per pass";
  // Counting starts to the right of "WW ", because the red letters would count as dark ink.
  EXPECT_GT(p.DarkPixels({p.W(u"WW "), 0, 400, 40}), 0) << "the ampersand part is drawn";

  // BODY's colour becomes the text background of what follows; P's colour paints nothing.
  TGdipHtmlProbe body;
  body.Run(u"<BODY BGCOLOR=\"clRed\">WW");
  EXPECT_FALSE(body.Ink(kArgbRed, {0, 0, 400, 40}).IsEmpty());
  // The background belongs to the line of text alone, so no red may appear from row 30 down.
  EXPECT_TRUE(body.Ink(kArgbRed, {0, 30, 400, 200}).IsEmpty()) << "no band over the rectangle";
  TGdipHtmlProbe para;
  para.Run(u"<P BGCOLOR=\"clRed\">WW</P>");
  EXPECT_TRUE(para.Ink(kArgbRed, {0, 0, 400, 200}).IsEmpty());

  // List squares, the rule and the error line.
  TGdipHtmlProbe list;
  list.Run(u"<UL><LI TYPE=\"SQUARE\" COLOR=\"clRed\">one</UL>");
  const int gh = list.Gh();
  // The marker is an 8 by 8 square starting 2 pixels into the second line; the first item stands
  // one line below the top.
  EXPECT_EQ(list.Ink(kArgbRed, {0, 0, 400, 200}), (TRect{0, gh + 2, 8, gh + 10}));
  TGdipHtmlProbe rule;
  rule.Run(u"a<HR>b");
  // Only the row at gh is searched, because the black letters above and below would stretch the
  // bounds. The rule is one pixel high and spans the full width.
  EXPECT_EQ(rule.Ink(kArgbBlack, {0, gh, 400, gh + 1}), (TRect{0, gh, 400, gh + 1}));
  TGdipHtmlProbe error;
  error.Run(u"<E>WWW</E>");
  // The letters are black, so red pixels can only come from the error line. It must stay within
  // the last few rows of the text line and reach at least as far as the word.
  TRect zigzag = error.Ink(kArgbRed, {0, 0, 400, 200});
  EXPECT_FALSE(zigzag.IsEmpty());
  EXPECT_GE(zigzag.Top, gh - 5);
  EXPECT_LE(zigzag.Bottom, gh - 1);
  EXPECT_GE(zigzag.Right, error.W(u"WWW"));
}

TEST(GdipHtmlRenderer, ImagesOfTheGdipContainer) {
  TGDIPPictureContainer container;
  auto* item = container.Items().Add();
  // The markup below asks for "pic", so these cases also need the lookup to ignore case.
  item->Name = u"Pic";
  LoadFill(item->Picture(), 20, 10, kArgbRed);
  struct Case {
    String html;
    TRect ink;
  } cases[] = {
      {u"<IMG SRC=\"pic\" WIDTH=\"40\" HEIGHT=\"30\">", {0, 0, 40, 30}},
      {u"<IMG SRC=\"pic\" WIDTH=\"40\">", {0, 0, 20, 10}},  // both sizes or its own
      {u"<IMG SRC=\"http://x/pic.png\">", {}},              // no URL sources
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.html));
    TGdipHtmlProbe p;
    p.container = &container;
    p.Run(c.html);
    EXPECT_EQ(p.Ink(kArgbRed, {0, 0, 400, 200}), c.ink);
    // The extent is the picture's width plus 2, giving 42 and 22 here. The comparison yields 0 for
    // the case without a picture, whose extent must be 0.
    EXPECT_EQ(p.extentX, c.ink.Right + 2 * (c.ink.Right > 0));
  }
  // A named picture as a list item moves the text right by what it is wider than 12.
  TGdipHtmlProbe plainItem, pictureItem;
  pictureItem.container = &container;
  plainItem.Measure(u"<UL><LI>x</UL>");
  pictureItem.Measure(u"<UL><LI TYPE=\"IMAGE\" NAME=\"pic\">x</UL>");
  // The picture is 20 wide, so the shift is 20 - 12 = 8.
  EXPECT_EQ(pictureItem.extentX, plainItem.extentX + 8);
}

TEST(GdipHtmlRenderer, StripHighlightAndPointTest) {
  struct Strip {
    // A "<" without a closing ">" is kept as ordinary text, so "x < y" and "a<b" come back
    // unchanged.
    String in, out;
  } strips[] = {{u"x < y", u"x < y"}, {u"a<b>b</b>", u"ab"}, {u"<a>", u""}, {u"a<b", u"a<b"}};
  for (const Strip& s : strips) EXPECT_EQ(GDIPStripHtmlTags(s.in), s.out) << StringToUtf8(s.in);

  // The opening tag goes directly before the first matched character, but the closing one lands
  // after a tag that follows the match, as in the first case, so the two can overlap. Matched text
  // keeps its own case, adjacent matches are wrapped one by one, and an empty search changes
  // nothing.
  struct Mark {
    String text, search;
    bool matchCase;
    String out;
  } marks[] = {
      {u"<b>ab</b>c", u"ab", false, u"<b><HI>ab</b></HI>c"},
      {u"abab", u"ab", true, u"<HI>ab</HI><HI>ab</HI>"},
      {u"ABab", u"ab", true, u"AB<HI>ab</HI>"},
      {u"ABab", u"ab", false, u"<HI>AB</HI><HI>ab</HI>"},
      {u"x < y", u"y", false, u"x < <HI>y</HI>"},
      {u"abc", u"", false, u"abc"},
  };
  for (const Mark& m : marks)
    EXPECT_EQ(GDIPHighlightHtmlText(m.text, m.search, u"HI", m.matchCase), m.out)
        << StringToUtf8(m.text);

  // Both edges belong to the rectangle: x runs from 10 to 30 and y from 10 to 15.
  const TGPRectF r{10, 10, 20, 5};
  EXPECT_TRUE(PtInGPRectF(r, {30, 12}));  // the right edge
  EXPECT_TRUE(PtInGPRectF(r, {10, 15}));
  EXPECT_FALSE(PtInGPRectF(r, {31, 12}));
  EXPECT_FALSE(PtInGPRectF(r, {20, 9}));
}

TEST(GdipHtmlRenderer, WithoutASurfaceOrWithBrokenMarkup) {
  String href = u"kept", plain = u"x", focus = u"y";
  // Starting at 5 makes the reset visible: without a surface the extents and the anchor count
  // become 0 and the index -1, while href keeps what the caller put there.
  int ex = 5, ey = 5, count = 5, index = 5;
  TRect hit;
  TFont font;
  EXPECT_FALSE(GDIPDrawHtmlText(nullptr, font, u"<A HREF=\"a\">a</A>", {0, 0, 10, 10}, nullptr, 1,
                                1, -1, -1, 0, false, false, false, false, true, false, true, 1.0,
                                clBlue, clNone, clNone, clGray, href, plain, focus, ex, ey, count,
                                index, hit, nullptr, nullptr, 0));
  EXPECT_EQ(ex + ey + count, 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(href, u"kept");
  for (const String& text :
       {String(u"<"), String(u"<<<<"), String(u"</"), String(u"<A"), String(u"<LI><LI><LI>"),
        String(u"<IMG SRC=\"IDX:-5\">"), String(u"<#<#<#>"), String(u"<R A=\"90\">x</R>"),
        String(u"<UL><UL></UL></UL></UL>x"), String(u"<A HREF=\"a\"><U>a b c</U></A>")}) {
    SCOPED_TRACE(StringToUtf8(text));
    TGdipHtmlProbe p;
    // The same probe goes through drawing, hit testing and measuring. Measure comes last, so the
    // height checked is its own, and even broken markup must report at least the height of an
    // empty text.
    p.Run(text);
    p.HitTest(text, 5, 5);
    p.Measure(text);
    EXPECT_GE(p.extentY, p.Gh() + 2);
  }
}
