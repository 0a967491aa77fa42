// Text through the device-context stand-in: placement by alignment, clipping, spacing, turned
// text, character widths, outline metrics and smoothed text.
#include "platform/gdi/DeviceContext.h"

#include "support/TestColors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each test draws on a white image through a device context, then checks either the pixels left
// behind or the metrics the context reports. The surface ties image and context together: its
// constructor clears the image before selecting a font and a transparent background, so Ink() can
// count whatever is not white as painted. Where the character cell matters rather than the glyph
// shapes, a test switches to an opaque blue background. The context holds a pointer to the image,
// so the image has to stay the first member, and changes to font, clip or origin must come before
// the drawing they affect.
struct TextSurface {
  TPixelImage image;
  TDeviceContext dc;
  TextSurface(int w, int h, const String& face = u"Arial", int height = -20) : image(w, h), dc(&image) {
    image.Fill(kWhite);
    TLogFont f;
    f.FaceName = face;
    f.Height = height;
    dc.SelectFont(f);
    dc.SetBkMode(TRANSPARENT);
  }
  // Bounds of the painted pixels (all zero when none).
  TRect Ink() const {
    // Starting inside out lets the first painted pixel set all four sides. Right and Bottom are
    // one past the last painted pixel, so Right still being -1 means nothing was found.
    TRect r{image.Width(), image.Height(), -1, -1};
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (image.Pixel(x, y) != kWhite)
          r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r.Right < 0 ? TRect{} : r;
  }
};

}  // namespace

TEST(DeviceContextText, AlignmentPlacesTheCellAroundTheReferencePoint) {
  TextSurface probe(200, 100);
  TTextMetric tm = probe.dc.GetTextMetrics();
  int width = probe.dc.GetTextExtent(u"HHH").cx;
  // With a width of 45 and the reference point at x = 100, right alignment puts the cell's left
  // edge at 55 and centring at 78, since 45 / 2 truncates to 22.
  struct Case {
    unsigned align;
    int left, top;  // expected cell corner relative to the reference point
  } cases[] = {
      {TA_LEFT | TA_TOP, 0, 0},
      {TA_RIGHT | TA_TOP, -width, 0},
      {TA_CENTER | TA_TOP, -(width / 2), 0},
      {TA_LEFT | TA_BASELINE, 0, -tm.Ascent},
      {TA_LEFT | TA_BOTTOM, 0, -tm.Height},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    TextSurface s(200, 100);
    // The opaque background fills the whole cell, so Ink() measures the cell and not the narrower
    // shape of the letters.
    s.dc.SetBkMode(OPAQUE);
    s.dc.SetBkColor(RGB(0, 0, 255));
    s.dc.SetTextAlign(c.align);
    s.dc.TextOut(100, 50, u"HHH");
    EXPECT_EQ(s.Ink(), Bounds(100 + c.left, 50 + c.top, width, tm.Height));
  }
}

TEST(DeviceContextText, CurrentPositionMovesWithUpdateCp) {
  TextSurface s(200, 60);
  s.dc.SetTextAlign(TA_UPDATECP);
  s.dc.MoveTo(10, 5);
  // With TA_UPDATECP the 0, 0 given here is ignored: drawing starts at the current position, which
  // then moves right by the text's extent while y stays 5.
  s.dc.TextOut(0, 0, u"ab");
  EXPECT_EQ(s.dc.CurrentPosition(), (TPoint{10 + s.dc.GetTextExtent(u"ab").cx, 5}));
}

TEST(DeviceContextText, ClippingRectangleAndCharacterSpacing) {
  TextSurface s(200, 60);
  TRect clip{0, 0, 30, 60};
  s.dc.ExtTextOut(5, 5, ETO_CLIPPED, &clip, u"WWWWWW");
  EXPECT_LE(s.Ink().Right, 30);
  // The lower limit shows that clipping trimmed the text at the edge and did not drop it
  // altogether.
  EXPECT_GT(s.Ink().Right, 20);

  TextSurface spaced(200, 60);
  // One advance per character, replacing the font's own. An "l" is only a few pixels wide, so ink
  // 30 wide can only come from the spacing.
  std::vector<int> dx{30, 30};
  spaced.dc.ExtTextOut(5, 5, 0, nullptr, u"ll", &dx);
  TRect ink = spaced.Ink();
  EXPECT_GE(ink.Width(), 30) << "the second glyph starts 30 pixels on";
}

// Drawn text is kept per font and reused: it must land where it is drawn, clipped where it is
// clipped, and in the font selected at the time.
TEST(DeviceContextText, TextDrawnAgainKeepsItsPixelsPlacementClipAndFont) {
  const String text = u"Quilt Wg";
  // Subtracting the drawing origin makes lists from different placements comparable; both are
  // gathered row by row, so equal shapes give equal lists.
  auto inkOf = [](const TextSurface& s, int dx, int dy) {
    std::vector<TPoint> out;
    for (int y = 0; y < s.image.Height(); ++y)
      for (int x = 0; x < s.image.Width(); ++x)
        if (s.image.Pixel(x, y) != kWhite) out.push_back({x - dx, y - dy});
    return out;
  };
  TextSurface first(240, 80), moved(240, 80);
  first.dc.TextOut(3, 4, text);
  moved.dc.TextOut(41, 27, text);
  // Two empty lists would also compare equal, so the comparison below needs this first.
  ASSERT_FALSE(inkOf(first, 3, 4).empty());
  EXPECT_EQ(inkOf(moved, 41, 27), inkOf(first, 3, 4));

  struct Case {
    TRect clip;
  } cases[] = {{{0, 0, 30, 80}}, {{20, 10, 60, 20}}, {{0, 0, 240, 12}}, {{100, 0, 240, 80}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip.Left * 1000 + c.clip.Top);
    TextSurface clipped(240, 80);
    clipped.dc.ExtTextOut(3, 4, ETO_CLIPPED, &c.clip, text);
    // The expected result is the unclipped drawing filtered by the rectangle, whose right and
    // bottom edges are exclusive.
    std::vector<TPoint> expected;
    for (TPoint p : inkOf(first, 0, 0))
      if (p.X >= c.clip.Left && p.X < c.clip.Right && p.Y >= c.clip.Top && p.Y < c.clip.Bottom)
        expected.push_back(p);
    EXPECT_EQ(inkOf(clipped, 0, 0), expected);
  }

  TextSurface larger(240, 80);
  TLogFont f = larger.dc.Font();
  f.Height = -30;
  larger.dc.SelectFont(f);
  EXPECT_GT(larger.dc.GetTextExtent(text).cx, first.dc.GetTextExtent(text).cx);
  larger.dc.TextOut(3, 4, text);
  EXPECT_GT(larger.Ink().Height(), first.Ink().Height());
  f.Weight = FW_BOLD;
  // Going back to -20 leaves the weight as the only difference from the first surface's font.
  f.Height = -20;
  TextSurface bold(240, 80);
  bold.dc.SelectFont(f);
  bold.dc.TextOut(3, 4, text);
  EXPECT_NE(inkOf(bold, 0, 0), inkOf(first, 0, 0));
}

// Text in a font thousands of pixels high is drawn only where the surface shows it: its cell was
// drawn whole (20 MB for ten narrow glyphs 8,000 pixels high on a surface of 40 x 30).
TEST(DeviceContextText, ATallCellIsDrawnOnlyWhereItIsSeen) {
  TextSurface small(40, 30);
  TLogFont f = small.dc.Font();
  f.Height = -8000;
  f.Width = 100;
  small.dc.SelectFont(f);
  THeapPeak peak;
  // Counting starts once the font is selected, so the limit of 8 MiB applies to the drawing alone.
  peak.Start();
  // Starting 2,000 pixels above and 400 to the left puts the small surface in the midst of the
  // text: it shows only rows 2000 to 2029 of the cell.
  small.dc.TextOut(-400, -2000, u"IIIIIIIIII");
  EXPECT_LT(peak.Bytes(), std::int64_t(8) << 20);
  EXPECT_NE(small.Ink().Width(), 0) << "the stems that cross the surface";
}

TEST(DeviceContextText, EscapementTurnsTextCounterClockwise) {
  TextSurface s(100, 160);
  TLogFont f = s.dc.Font();
  // Escapement is in tenths of a degree, so 900 is a quarter turn: the text runs upwards from y =
  // 150 and the cell's height extends to the right from x = 40.
  f.Escapement = 900;
  s.dc.SelectFont(f);
  s.dc.TextOut(40, 150, u"WWWW");
  TRect ink = s.Ink();
  int width = s.dc.GetTextExtent(u"WWWW").cx;
  EXPECT_LE(ink.Bottom, 151);
  EXPECT_NEAR(ink.Top, 150 - width, 3);
  EXPECT_GE(ink.Left, 39);
  EXPECT_LE(ink.Right, 40 + s.dc.GetTextMetrics().Height + 1);
}

TEST(DeviceContextText, WidthsAndOutlineMetrics) {
  TextSurface s(10, 10);
  for (char16_t ch : String(u"AgW.")) {
    TABC abc = s.dc.GetCharABCWidths(ch);
    // A and C can be negative where a glyph overhangs its cell; the cast keeps the unsigned B from
    // turning the sum unsigned.
    EXPECT_EQ(abc.A + int(abc.B) + abc.C, s.dc.GetCharWidth(ch));
  }
  TOutlineTextMetric otm;
  ASSERT_TRUE(s.dc.GetOutlineTextMetrics(otm));
  EXPECT_EQ(otm.EMSquare, 2048u) << "the mapped Latin face has TrueType outlines";
  EXPECT_EQ(otm.TextMetric.Height, s.dc.GetTextMetrics().Height);
}

TEST(DeviceContextText, JapaneseFaceNamesDrawGlyphs) {
  TextSurface s(200, 40, u"ＭＳ Ｐゴシック", -16);
  s.dc.TextOut(2, 2, u"名称未設定");
  TRect ink = s.Ink();
  EXPECT_GT(ink.Width(), 60);
  // Five characters at an em of 16 make 80.
  EXPECT_NEAR(s.dc.GetTextExtent(u"名称未設定").cx, 80, 2) << "full-width glyphs are one em";
}

// Smoothed text blends its glyph edges into what lies beneath, in the text colour, and stays
// inside the clipping and the viewport's placement like aliased text; default quality keeps the
// desktop's two-colour glyphs.
TEST(DeviceContextText, AntialiasedQualityBlendsGlyphEdgesInsideTheClip) {
  auto colours = [](const TPixelImage& image) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) seen.insert(image.Pixel(x, y));
    return seen;
  };
  for (const String face : {u"Arial", u"MS UI Gothic"}) {
    SCOPED_TRACE(face == u"Arial" ? "Arial" : "MS UI Gothic");
    TextSurface aliased(200, 40, face, -16);
    // Colours given to the context hold red in the low byte, while the image's pixels hold it in
    // bits 16 to 23, which is why the checks below look there.
    aliased.dc.SetTextColor(0x0000FF);
    aliased.dc.TextOut(4, 4, u"Smooth 写真");
    EXPECT_EQ(colours(aliased.image).size(), 2u);

    TextSurface smooth(200, 40, face, -16);
    TLogFont f = smooth.dc.Font();
    f.Quality = ANTIALIASED_QUALITY;
    smooth.dc.SelectFont(f);
    smooth.dc.SetTextColor(0x0000FF);
    // The origin (3, 2) plus the text position (1, 2) gives (4, 4), where the aliased text was
    // drawn. It must be set before the clip, whose right edge of 60 then lands at 63.
    smooth.dc.SetViewportOrg({3, 2});
    smooth.dc.IntersectClipRect({0, 0, 60, 40});
    smooth.dc.TextOut(1, 2, u"Smooth 写真");
    const std::set<std::uint32_t> seen = colours(smooth.image);
    EXPECT_GT(seen.size(), 4u) << "edges between red and white";
    // Red over white keeps the red channel full and lowers green and blue equally, whatever the
    // coverage.
    for (std::uint32_t p : seen) {
      EXPECT_EQ(p >> 24, 0xFFu);
      EXPECT_EQ((p >> 16) & 0xFF, 0xFFu) << "only white mixed with red";
      EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
    }
    const TRect ink = smooth.Ink();
    EXPECT_LE(ink.Right, 63) << "clipped in logical units, placed by the viewport";
    EXPECT_GE(ink.Left, 4);
    EXPECT_NEAR(ink.Left, aliased.Ink().Left, 1);
  }
}
