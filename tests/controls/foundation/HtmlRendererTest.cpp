// The mini-HTML language through the GDI renderer: preparation, tags, lines, images, anchors,
// hit tests and the state the canvas is handed back in.
#include "controls/foundation/HtmlRenderer.h"

#include "HtmlTestUtil.h"
#include "platform/image/ImageCodecs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The width DrawHtmlText reports for text measured as one plain line.
int PlainExtent(THtmlProbe& p, const String& shown) { return p.TextWidth(shown) + 2; }

}  // namespace

// An empty text still takes one line height, so a caller that sizes by extentY does not get zero.
// The width stays 0, without the 2 pixels that shown text adds.
TEST(HtmlRenderer, EmptyTextHasTheHeightOfGhAndNothingElse) {
  THtmlProbe p;
  EXPECT_FALSE(p.Run(u""));
  EXPECT_EQ(p.extentX, 0);
  EXPECT_EQ(p.extentY, p.Gh());
  EXPECT_EQ(p.anchors, 0);
  EXPECT_EQ(p.hitIndex, -1);
  EXPECT_EQ(p.AnyInk({0, 0, 400, 200}), TRect{});
}

TEST(HtmlRenderer, TextsMeasureAsTheTextTheyShow) {
  struct Case {
    const char* name;
    String html;
    String shown;  // measured in the host font
  } cases[] = {
      {"plain", u"abc", u"abc"},
      {"trailing blank not counted", u"abc ", u"abc"},
      {"escaped ampersand", u"a &amp; b", u"a & b"},
      {"bare ampersand between blanks", u"a & b", u"a & b"},
      {"entity ampersand where ampersands are drawn as they are", u"a & b &amp; c", u"a & b & c"},
      {"lt and gt in any case", u"&LT;x&gt;", u"<x>"},
      {"escaped tag stays text", u"&lt;B&gt;", u"<B>"},
      {"placeholder", u"x<#name>y", u"x#namey"},
      {"lone LF dropped", u"line1\nline2", u"line1line2"},
      {"hidden text takes no room", u"<Z>hidden</Z>shown", u"shown"},
      {"unknown tag vanishes", u"a<FOO2>b", u"ab"},
      {"tag stub at the end", u"ab<B", u"ab"},
      {"named entities", u"&copy;&reg;&trade;&euro;&sect;&para;&permil;&quot;",
       u"\u00A9\u00AE\u2122\u20AC\u00A7\u00B6\u2030\""},
      {"nbsp", u"a&nbsp;b", u"a b"},
  };
  // The expected width comes from measuring the shown text by itself in the same probe's font. The
  // markup is right when both widths agree: "x<#name>y" must be as wide as "x#namey" plus the 2
  // pixels of PlainExtent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THtmlProbe p;
    p.Measure(c.html);
    EXPECT_EQ(p.extentX, PlainExtent(p, c.shown));
    // One line height for each row also proves that none of these texts breaks, the one with a
    // lone LF included.
    EXPECT_EQ(p.extentY, p.Gh());
  }
}

TEST(HtmlRenderer, EscapedTagIsNotBold) {
  THtmlProbe escaped, bold;
  escaped.Run(u"&lt;B&gt;WWW");
  // The width is taken in the host font, with the angle brackets as shown characters.
  int plain = escaped.TextWidth(u"<B>WWW") + 2;
  EXPECT_EQ(escaped.extentX, plain);
  bold.Font().SetStyle(fsBold);
  // Guards the check above: if bold text were as wide as regular text, an escaped tag taken for a
  // real one would go unnoticed.
  EXPECT_NE(bold.TextWidth(u"<B>WWW") + 2, plain);
}

TEST(HtmlRenderer, LineBreaksAndLists) {
  struct Case {
    const char* name;
    String html;
    int lines;
    String widest;
    int indent;
  } cases[] = {
      {"CR LF", u"line1\r\nline2", 2, u"line1", 0},
      {"BR", u"a<BR>bb", 2, u"bb", 0},
      {"HR", u"a<HR>bb", 2, u"bb", 0},
      {"list", u"<UL><LI>one<LI>two</UL>", 3, u"one", 12},
      {"paragraph end", u"ab</P>c", 2, u"ab", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THtmlProbe p;
    p.Run(c.html);
    // The list has three lines for two items, since the first item starts on a line below the
    // opening tag.
    EXPECT_EQ(p.extentY, c.lines * p.Gh());
    // The extent follows the widest line and not the sum of the lines: "a<BR>bb" gives the width
    // of "bb" plus 2, and the list gives 12 + the width of "one" + 2.
    EXPECT_EQ(p.extentX, c.indent + PlainExtent(p, c.widest));
  }
}

TEST(HtmlRenderer, WordWrapBreaksBetweenWords) {
  THtmlProbe p(400, 400);
  int w = p.TextWidth(u"alpha beta ");
  // The rectangle holds "alpha beta " and 3 pixels more, too little for "gamma", so the four words
  // need at least two lines.
  p.rect = {0, 0, w + 3, 400};
  p.Run(u"alpha beta gamma delta");
  EXPECT_GE(p.extentY, 2 * p.Gh());
  // The right edge is w + 3; the other 2 are what the reported width adds to the text.
  EXPECT_LE(p.extentX, w + 3 + 2);
}

// Wrapped lines take whole words, or characters of Japanese text, and never run past the right
// edge, where they would be cut off: at every width each line fits, and Japanese text fills its
// lines instead of running on to the next blank.
TEST(HtmlRenderer, WrappedLinesFitAtEveryWidthWithLatinJapaneseAndMixedText) {
  struct Case {
    const char* name;
    String html;
  } cases[] = {
      {"Latin words", u"Photos and notes make pages of an album you can export"},
      {"one long word", u"Supercalifragilisticexpialidocious"},
      {"Japanese", u"アルバムファイルを読み込めませんでした。このファイルは変更せずに残し、次回の起動時にもう一度読み込みます。"},
      {"credits, mixed",
       u"<P align=\"center\"><B>Quiltフォトアルバム</B><BR>写真とメモでページを作るアルバムです。<BR>"
       u"Qt、libjpeg-turbo、libpng、giflib、zlib、libzip、libcurl、FreeType、HarfBuzz を使っています。</P>"},
      {"entities in a long word", u"a&nbsp;b&amp;c&lt;d&gt;efghijklmnopqrstuvwxyz"},
  };
  for (const Case& c : cases) {
    // The text of the lines laid out, joined: at any width, that of one unbroken line.
    THtmlProbe unbroken(100000, 2000, THtmlProbe::TMeasureOnly{});
    // Font name and height are set alike on each probe in this test, because widths and breaks are
    // comparable only in the same font.
    unbroken.Font().SetName(u"MS UI Gothic");
    unbroken.Font().SetHeight(-12);
    unbroken.Measure(c.html);
    // Steps of 9 from 24 to 330 give 35 widths, so breaks fall at many different places in each
    // text.
    for (int width = 24; width <= 330; width += 9) {
      SCOPED_TRACE(std::string(c.name) + " at width " + std::to_string(width));
      THtmlProbe p(width, 2000, THtmlProbe::TMeasureOnly{});
      p.Font().SetName(u"MS UI Gothic");
      p.Font().SetHeight(-12);
      p.Measure(c.html);
      EXPECT_LE(p.extentX, width + 2) << "a line runs past the edge";
      // A height that is no multiple of the line height would mean a line of another height, or a
      // part of one.
      EXPECT_EQ(p.extentY % p.Gh(), 0);
      // The plain text must not depend on the width: a character dropped or laid out twice at a
      // break would make it differ from the unbroken one.
      EXPECT_EQ(p.plain, unbroken.plain) << "characters lost or repeated at a break";
    }
  }
  // Japanese text breaks between characters: its lines are full up to about one character.
  const String japanese = cases[2].html;
  THtmlProbe one(4000, 100);
  one.Font().SetName(u"MS UI Gothic");
  one.Font().SetHeight(-12);
  const int whole = one.TextWidth(japanese), character = one.TextWidth(u"読");
  for (int width : {60, 100, 170, 250}) {
    SCOPED_TRACE(width);
    THtmlProbe p(width, 2000, THtmlProbe::TMeasureOnly{});
    p.Font().SetName(u"MS UI Gothic");
    p.Font().SetHeight(-12);
    p.Measure(japanese);
    const int lines = p.extentY / p.Gh();
    // Upper bound: a line may leave at most about two characters unused. With a whole width of
    // 600, characters of 12 and a width of 100, that is 600 / 76 + 1 = 8 lines. The divisor must
    // stay positive, so the smallest width has to exceed two characters.
    EXPECT_LE(lines, whole / (width - 2 * character) + 1);
    // Lower bound: the whole width divided by the line width, rounded up. For 600 and 100 it is
    // (600 + 99) / 100 = 6; fewer lines could not hold the text.
    EXPECT_GE(lines, (whole + width - 1) / width);
  }
}

TEST(HtmlRenderer, FontSizesAndColours) {
  struct Size {
    String html;
    int points;
  } sizes[] = {
      {u"<FONT SIZE=3>a</FONT>", 12},
      {u"<FONT SIZE=\"3\">a</FONT>", 12},
      {u"<FONT SIZE=\"1\">a</FONT>", 8},
      {u"<FONT SIZE=\"20\">a</FONT>", 20},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.points);
    THtmlProbe p, q;
    p.Measure(s.html);
    // The second probe gets the point size directly on its font and so serves as the measure for
    // the tag. Size 3 must match 12 points and size 1 must match 8, while 20 is taken as points.
    q.Font().SetSize(s.points);
    EXPECT_EQ(p.extentX, PlainExtent(q, u"a"));
    // At 8 points the text can be lower than the host font's line, hence the maximum of both.
    EXPECT_EQ(p.extentY, std::max(p.Gh(), q.Gh())) << "the line is at least as tall as gh";
  }
  struct Colour {
    String html;
    std::uint32_t argb;
  } colours[] = {
      {u"<FONT COLOR=\"#ff0000\">WW</FONT>", kArgbRed},
      {u"<FONT COLOR=\"#FF0000\">WW</FONT>", kArgbRed},
      {u"<FONT COLOR=\"clRed\">WW</FONT>", kArgbRed},
      {u"<FONT COLOR=\"red\">WW</FONT>", kArgbBlack},
      {u"<FONT COLOR=clred>WW</FONT>", 0xFF00FF00u},  // unquoted: the host colour stays
  };
  for (const Colour& c : colours) {
    SCOPED_TRACE(StringToUtf8(c.html));
    THtmlProbe p;
    // Lime as the host colour separates a tag that is ignored, which leaves lime, from one whose
    // colour name is not known, which gives black as "red" does.
    p.Font().SetColor(clLime);
    p.Run(c.html);
    EXPECT_FALSE(p.Ink(c.argb).IsEmpty());
  }
}

TEST(HtmlRenderer, HiddenTextStillReachesThePlainTextOutput) {
  THtmlProbe p;
  p.Measure(u"<Z>hidden</Z>shown");
  // Measure goes over the text once, so the hidden words appear once, in front of the shown ones.
  EXPECT_EQ(p.plain, u"hiddenshown");
  THtmlProbe drawn;
  drawn.Run(u"a<BR>b");
  EXPECT_EQ(drawn.plain, u"a\ra\rbb") << "each line once per pass, a CR per pass over the break";
}

TEST(HtmlRenderer, ParagraphAlignmentAndIndent) {
  THtmlProbe p;
  p.Run(u"<P ALIGN=\"CENTER\">abc</P>abc");
  int w = p.TextWidth(u"abc");
  // For a text 20 wide this is (400 - 20) / 2 = 190. The checks allow 2 pixels because the ink of
  // a letter need not start right at its origin.
  int left = (400 - w) / 2;
  TRect first = p.AnyInk({0, 0, 400, p.Gh()});
  // The second row lies one line height down, as </P> ends the line.
  TRect second = p.AnyInk({0, p.Gh(), 400, 2 * p.Gh()});
  EXPECT_NEAR(first.Left, left, 2);
  EXPECT_NEAR(second.Left, left, 2) << "the alignment holds after </P>";
  THtmlProbe r;
  r.Run(u"<P ALIGN=\"RIGHT\" INDENT=\"0\">abc");
  EXPECT_NEAR(r.AnyInk({0, 0, 400, r.Gh()}).Right, 400, 3);
  THtmlProbe wide;
  // A "W" does not fit into 6 pixels. Plain right alignment would start it left of the rectangle,
  // so the start is held at the left edge.
  wide.rect = {0, 0, 6, 200};
  wide.Run(u"<P ALIGN=\"RIGHT\">W");
  EXPECT_LE(wide.AnyInk({0, 0, 400, wide.Gh()}).Left, 1) << "a line wider than the rectangle starts at its left";
  // Wrapped, the word longer than the rectangle is cut into right-aligned lines that fit.
  THtmlProbe cut;
  cut.rect = {0, 0, 20, 200};
  cut.Run(u"<P ALIGN=\"RIGHT\">abcdefghijkl");
  EXPECT_GE(cut.extentY, 3 * cut.Gh());
  EXPECT_LE(cut.AnyInk({0, 0, 400, 200}).Right, 20);
  // The first line has ink no further left than pixel 2, so the cut pieces are still aligned to
  // the right and not just filled from the left.
  EXPECT_GT(cut.AnyInk({0, 0, 400, cut.Gh()}).Left, 1);
}

TEST(HtmlRenderer, SubscriptMakesTheLineTallerAndLowersItsText) {
  THtmlProbe plain, sub;
  plain.Run(u"a2");
  sub.Run(u"a<SUB>2</SUB>");
  int h = sub.Gh();
  // The drop is a quarter of the line height in whole pixels: with a height of 16 the line grows
  // by 4 and the text sits 4 lower.
  EXPECT_EQ(sub.extentY, plain.extentY + h / 4);
  TRect a = sub.AnyInk({0, 0, sub.TextWidth(u"a"), 100});
  TRect two = sub.AnyInk({sub.TextWidth(u"a"), 0, 100, 100});
  // Both characters stand on the baseline when unshifted, so the distance between their lower
  // edges is the shift itself.
  EXPECT_EQ(two.Bottom - a.Bottom, h / 4);
}

TEST(HtmlRenderer, ShadowIsDrawnOffsetInTheShadowColour) {
  THtmlProbe p;
  p.Run(u"<SHAD>I</SHAD>");
  TRect text = p.Ink(kArgbBlack);
  TRect shadow = p.Ink(0xFF808080u);
  ASSERT_FALSE(text.IsEmpty());
  ASSERT_FALSE(shadow.IsEmpty());
  // The right and bottom edges are compared because there the shadow reaches beyond the text and
  // cannot be covered by it.
  EXPECT_EQ(shadow.Right, text.Right + 2);
  EXPECT_EQ(shadow.Bottom, text.Bottom + 2);
}

TEST(HtmlRenderer, ImagesFromTheListAndPictures) {
  TCustomImageList list(16, 16);
  TPixelImage red(16, 16), green(16, 16), blue(16, 16);
  red.Fill(0xFFFF0000u);
  green.Fill(0xFF00FF00u);
  blue.Fill(0xFF0000FFu);
  list.Add(red);
  list.Add(green);
  THtmlProbe missing;
  missing.images = &list;
  // Image numbers count from 0, so with two images in the list number 2 does not exist; it takes
  // no room and draws nothing. After the blue one is added, the same number finds it.
  missing.Run(u"<IMG SRC=\"IDX:2\">");
  EXPECT_EQ(missing.extentX, 0);
  EXPECT_TRUE(missing.Ink(kArgbBlue).IsEmpty());
  list.Add(blue);
  THtmlProbe third;
  third.images = &list;
  third.Run(u"<IMG SRC=\"idx:2\">");
  EXPECT_EQ(third.Ink(kArgbBlue), (TRect{0, 0, 16, 16}));
  // 16 pixels of image plus the 2 that the reported width adds.
  EXPECT_EQ(third.extentX, 18);

  TPictureContainer container;
  TPictureItem* item = container.Items().Add();
  item->SetName(u"pic");
  TPixelImage small(20, 10);
  small.Fill(0xFFFF0000u);
  std::string png;
  ASSERT_EQ(EncodeImage(small, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  TMemoryStream stream;
  stream.WriteBuffer(png.data(), static_cast<std::int64_t>(png.size()));
  // The load reads from the current position, which writing has left at the end.
  stream.SetPosition(0);
  item->Picture().LoadFromStream(stream);
  THtmlProbe stretched;
  stretched.container = &container;
  stretched.Run(u"<IMG SRC=\"pic\" WIDTH=\"40\">");
  // Only the width is given, so the height follows the picture's aspect: 20 x 10 at width 40
  // becomes 40 x 20.
  EXPECT_EQ(stretched.Ink(kArgbRed), (TRect{0, 0, 40, 20}));
  EXPECT_EQ(stretched.extentX, 42);
  // A line is never lower than the host font's, even when the picture in it is.
  EXPECT_EQ(stretched.extentY, std::max(20, stretched.Gh()));
}

// "file://" pictures are read from regular files only: a FIFO or a device draws nothing and is
// given up at once (the FIFO used to block the drawing forever, the ctest timeout stops it;
// /dev/zero was read up to 1 GiB).
TEST(HtmlRenderer, FilePicturesComeFromRegularFilesOnly) {
  TTempDir dir;
  TPixelImage red(12, 8);
  red.Fill(0xFFFF0000u);
  std::string png;
  ASSERT_EQ(EncodeImage(red, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  WriteTestFile(dir.File(u"red.png"), png);
  const String fifo = dir.File(u"pipe.png");
  // No one opens the other end of the pipe, so a plain blocking open for reading would wait here
  // without end.
  ASSERT_EQ(::mkfifo(StringToUtf8(fifo).c_str(), 0600), 0);
  struct TCase {
    String path;
    int width;
  } cases[] = {{dir.File(u"red.png"), 12}, {fifo, 0}, {u"/dev/zero", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.path));
    // A new cache for each path keeps a picture loaded for one case from serving the next.
    THTMLPictureCache cache;
    THtmlProbe probe;
    probe.cache = &cache;
    probe.Run(u"<IMG src=\"file://" + c.path + u"\">");
    // The red file must show its 12 pixels of width; the pipe and the device must leave no red at
    // all, which counts as width 0.
    EXPECT_EQ(probe.Ink(kArgbRed).Width(), c.width);
  }
}

// Metafile pictures, enhanced and Windows, by file URL: laid out at their size (or the one the
// tag gives, keeping their aspect) and played into it.
TEST(HtmlRenderer, MetafilePicturesTakeTheirSizeAndDraw) {
  for (const char* name : {"picture.emf", "picture.wmf"}) {
    SCOPED_TRACE(name);
    String url = u"file://" + TestsSourceDir() + u"platform/gdi/data/" + Utf8ToString(name);
    THTMLPictureCache cache;
    THtmlProbe natural;
    natural.cache = &cache;
    natural.Run(u"<IMG src=\"" + url + u"\">");
    // The file's own width is 40, and 2 are added as for text.
    EXPECT_EQ(natural.extentX, 42);
    EXPECT_EQ(natural.Ink(kArgbRed), (TRect{2, 2, 19, 13}));
    THtmlProbe doubled;
    // The same cache and URL serve both probes, so the width in the second tag must take effect on
    // a picture that was already drawn at its natural size.
    doubled.cache = &cache;
    doubled.Run(u"<IMG src=\"" + url + u"\" WIDTH=\"80\">");
    EXPECT_EQ(doubled.extentX, 82);
    // At double size, pixel (60,24) corresponds to (30,12) of the natural picture, and (10,10) to
    // (5,5), which lies inside the red area checked above.
    EXPECT_EQ(doubled.Pixel(60, 24), kArgbBlue);
    EXPECT_EQ(doubled.Pixel(10, 10), kArgbRed);
  }
}

TEST(HtmlRenderer, AnchorsAreHitWhereTheirTextLies) {
  const String text = u"<A HREF=\"add_photo\">Add</A> <A HREF=\"go_next\">Next</A>";
  THtmlProbe probe;
  probe.rect = {0, 0, 400, 40};
  // The positions of the cases are built from measured widths, so they hold for whatever font the
  // probe uses.
  int add = probe.TextWidth(u"Add"), blank = probe.TextWidth(u" "), next = probe.TextWidth(u"Next");
  int y = probe.Gh() / 2;
  struct Case {
    const char* name;
    int x, y;
    bool hit;
    String href;
    int index;
  } cases[] = {
      {"centre of Add", add / 2, y, true, u"add_photo", 1},
      {"centre of Next", add + blank + next / 2, y, true, u"go_next", 2},
      {"blank between", add + blank / 2 + 1, y, false, u"", -1},
      {"space below", add / 2, 35, false, u"", 1},
      {"right of the text", add + blank + next + 20, y, false, u"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THtmlProbe p;
    p.rect = {0, 0, 400, 40};
    EXPECT_EQ(p.HitTest(text, c.x, c.y), c.hit);
    // The href is compared only on a hit. Below the text there is no hit although the index still
    // names the anchor above the point.
    if (c.hit) {
      EXPECT_EQ(p.href, c.href);
    }
    // Anchors count from 1 here, and -1 means that the point belongs to none. The total of 2 is
    // reported wherever the point lies.
    EXPECT_EQ(p.hitIndex, c.index);
    EXPECT_EQ(p.anchors, 2);
  }
  THtmlProbe p;
  p.rect = {0, 0, 400, 40};
  // Two pixels into "Next". With widths of 20, 4 and 24 for "Add", the blank and "Next", the
  // rectangle reported is 24 to 48 across and one line high, without the blank.
  p.HitTest(text, add + blank + 2, y);
  EXPECT_EQ(p.hitRect, (TRect{add + blank, 0, add + blank + next, p.Gh()}));
}

TEST(HtmlRenderer, HoverUnderlinesOnlyTheHoveredAnchor) {
  const String text = u"<A HREF=\"add_photo\">Add</A> <A HREF=\"go_next\">Next</A>";
  THtmlProbe probe;
  int add = probe.TextWidth(u"Add"), blank = probe.TextWidth(u" ");
  // Rows from the ascent down lie below the baseline. "Add" and "Next" have no letters that reach
  // there, so a long blue run can only be an underline.
  int ascent = probe.Canvas().RequireHandle().GetTextMetrics().Ascent;
  // Rows under the baseline where an underline lies, per anchor.
  auto underlined = [&](THtmlProbe& p, int left, int right) {
    for (int y = ascent; y < p.Gh(); ++y) {
      int run = 0;
      for (int x = left; x < right; ++x) run += p.Pixel(x, y) == kArgbBlue;
      // One pixel may be missing from the run.
      if (run >= right - left - 1) return true;
    }
    return false;
  };
  THtmlProbe all;
  all.Run(text);
  EXPECT_TRUE(underlined(all, 1, add - 1));
  EXPECT_TRUE(underlined(all, add + blank + 1, add + blank + 20));
  THtmlProbe hovered;
  hovered.hoverOn = true;
  // The hovered anchor is numbered from 1, so 2 is "Next".
  hovered.hover = 2;
  hovered.Run(text);
  EXPECT_FALSE(underlined(hovered, 1, add - 1));
  EXPECT_TRUE(underlined(hovered, add + blank + 1, add + blank + 20));
  EXPECT_FALSE(hovered.Ink(kArgbBlue, {0, 0, add, 40}).IsEmpty()) << "still in the URL colour";
}

TEST(HtmlRenderer, HoverColoursApplyToTheHoveredAnchorOnly) {
  THtmlProbe p;
  p.hoverOn = true;
  p.hover = 2;
  // A TColor holds blue in the high byte and red in the low one, so 0x00FFFF is yellow and shows
  // as 0xFFFFFF00 in the ARGB pixels below.
  p.hoverColor = static_cast<TColor>(0x00FFFF);
  p.hoverFontColor = clRed;
  p.Run(u"<A HREF=\"a\">WW</A> <A HREF=\"b\">WW</A> <A HREF=\"c\">WW</A>");
  int ww = p.TextWidth(u"WW"), blank = p.TextWidth(u" ");
  EXPECT_TRUE(p.Ink(kArgbRed, {0, 0, ww, 40}).IsEmpty());
  // The second anchor covers ww + blank to 2 * ww + blank. With widths of 20 and 4 that is 24 to
  // 44, and the third starts at 48.
  EXPECT_FALSE(p.Ink(kArgbRed, {ww + blank, 0, 2 * ww + blank, 40}).IsEmpty());
  EXPECT_FALSE(p.Ink(0xFFFFFF00u, {ww + blank, 0, 2 * ww + blank, 40}).IsEmpty());
  EXPECT_TRUE(p.Ink(0xFFFFFF00u, {2 * ww + 2 * blank, 0, 400, 40}).IsEmpty());
}

TEST(HtmlRenderer, FocusAnchorGivesItsHref) {
  THtmlProbe p;
  // The focused anchor counts from 0, unlike the hovered one: 0 gives the href of the first
  // anchor.
  p.focus = 0;
  p.Run(u"<A HREF=\"one\">x</A> <A HREF=\"two\">y</A>");
  EXPECT_EQ(p.focusHref, u"one");
  THtmlProbe hit;
  hit.focus = 0;
  hit.hitTestOnly = true;
  hit.Run(u"<A HREF=\"one\">x</A>");
  EXPECT_EQ(hit.focusHref, u"") << "only the drawing pass frames the focused anchor";
}

TEST(HtmlRenderer, DrawingStopsBelowTheRectangleButMeasuringGoesOn) {
  const String text = u"1<BR>2<BR>3<BR>4<BR>5";
  THtmlProbe p;
  p.rect = {0, 0, 100, p.Gh() * 2};
  p.Run(text);
  // The rectangle holds two of the five lines. Drawing gives up once it is below the rectangle, so
  // its height is no measure of the whole text; Measure has to be used for that.
  EXPECT_LT(p.extentY, 5 * p.Gh());
  THtmlProbe m;
  m.rect = {0, 0, 100, m.Gh() * 2};
  m.Measure(text);
  EXPECT_EQ(m.extentY, 5 * m.Gh());
}

TEST(HtmlRenderer, CanvasGetsBackItsFontAndBrush) {
  THtmlProbe p;
  p.Canvas().Brush().SetColor(clLime);
  // A copy is needed, since p.Font() is the very font that the run changes.
  TFont before;
  before.Assign(p.Font());
  // None of the tags is closed, so the font must be put back at the end of the run and not by
  // closing tags. The turned text also changes the orientation.
  p.Run(u"<B><I><FONT FACE=\"Courier New\" SIZE=\"5\" COLOR=\"clRed\"><R a=\"90\">turned");
  EXPECT_TRUE(p.Font() == before);
  EXPECT_EQ(p.Font().Orientation(), 0);
  EXPECT_EQ(p.Canvas().Brush().Color(), clLime);
}

TEST(HtmlRenderer, MalformedMarkupNeverLoops) {
  // Each text goes through drawing, hit testing and measuring. The main check is that the calls
  // return at all; beyond that, even markup that shows nothing must report at least one line
  // height.
  for (const String& text :
       {String(u"<"), String(u"<<<<"), String(u"</"), String(u"</>x"), String(u"<A"),
        String(u"<IMG SRC=\"IDX:-5\">"), String(u"<LI><LI><LI>"), String(u"<P ALIGN=\"RIGHT\">"),
        String(u"&amp;amp;amp;"), String(u"<#<#<#>"), String(u"<UL><UL></UL></UL></UL>x")}) {
    SCOPED_TRACE(StringToUtf8(text));
    THtmlProbe p;
    p.Run(text);
    p.HitTest(text, 5, 5);
    p.Measure(text);
    EXPECT_GE(p.extentY, p.Gh());
  }
}
