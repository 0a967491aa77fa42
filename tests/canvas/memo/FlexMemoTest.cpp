// The memo control: its stream block and round trip (line breaks included), painting with
// translucency on screen and in PaintTo, rounded corners, centring and ruled lines, smoothed text
// with colour emoji, and hit tests beside a picture.
#include "canvas/memo/FlexMemo.h"

#include "canvas/memo/MemoProp.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/FontProp.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/gdi/DeviceContext.h"
#include "canvas/panel/PanelPaintSupport.h"
#include "platform/gdi/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the memo control through a whole canvas panel: documents are saved as text and loaded
// back, painted into images whose pixels are read, or probed with window coordinates. The fixture
// holds a host window and a panel with a page of 420000 by 297000 units, and its helpers place a
// memo or carry a document through a memory stream. The pixel checks rest on one ratio: at 100%
// scale, 1000 document units make one pixel. Several tests shrink the window to 420 by 297, the
// page's size in pixels, so that no margin shifts the page.
struct FlexMemoTest : ::testing::Test {
  TScrollWindow host;
  // The panel is built on the host, so the host must be declared first; members are destroyed in
  // reverse order, the panel before its host.
  TFlexPanel panel{&host};
  FlexMemoTest() {
    panel.SetBorderStyle(bsNone);  // the client area is the whole window
    panel.Window().SetBounds(0, 0, 600, 400);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
  }
  // The memo joins the active scheme and layer of the given panel, so it is saved and painted with
  // that panel's document. The tests keep a plain pointer and do not delete it.
  TMyFlexMemo* Memo(TFlexPanel& p, const TRect& r) {
    auto* memo = TFlexControl::Create<TMyFlexMemo>(&p, p.ActiveScheme(), p.ActiveLayer());
    memo->SetDocRectValue(r);
    return memo;
  }
  static std::string Save(TFlexPanel& p) {
    TMemoryStream stream;
    {
      // The inner scope ends the filer before the stream is read, so whatever its destructor may
      // still write is in the returned text.
      TFlexFiler filer(stream);
      p.SaveToFiler(filer);
    }
    // The length is passed explicitly because a memory stream's bytes carry no terminating zero.
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }
  static void Load(TFlexPanel& p, const std::string& text) {
    TMemoryStream stream;
    stream.Write(text.data(), static_cast<std::int64_t>(text.size()));
    // Writing leaves the position at the end, where the filer would find nothing to read.
    stream.SetPosition(0);
    TFlexFiler filer(stream);
    // A fatal assertion needs a void function and returns from this helper only: the calling test
    // runs on, so callers check what was loaded before they use it.
    ASSERT_TRUE(p.LoadFromFiler(filer, lfNew));
  }
  // The memo's block: its lines from "object" to its "end", indentation removed.
  static std::vector<std::string> Block(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = text.find("object Memo");
    if (at == std::string::npos) at = text.find("object MyFlexMemo");
    // On the first line of the text rfind gives npos, and npos + 1 wraps to 0, which is the right
    // line start there too.
    size_t lineStart = text.rfind('\n', at) + 1;
    // The depth of the "object" line identifies its own "end" and is what gets cut from the front
    // of each line.
    size_t indent = at - lineStart;
    for (size_t pos = lineStart; pos < text.size();) {
      size_t end = text.find('\n', pos);
      std::string line = text.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // substr throws when its start lies past the end, so the cut is limited to the length of a
      // short or empty line.
      lines.push_back(line.substr(std::min(indent, line.size())));
      // Nested properties close with an "end" as well, but deeper; only one at exactly the
      // object's indentation finishes the block.
      if (line.size() == indent + 3 && line.compare(indent, 3, "end") == 0) break;
      pos = end + 1;
    }
    return lines;
  }
};
}  // namespace

TEST_F(FlexMemoTest, SavesItsBlockInOrderAndLoadsBackIdentically) {
  TMyFlexMemo* memo = Memo(panel, {10000, 20000, 110000, 60000});
  // The line break makes the hint a bracketed list in the stream, one quoted string for each line.
  memo->SetHint(u"a\r\nb");
  // This is the control's own transparency. The memo property has another of the same name, which
  // stays 0 in the expected block.
  memo->SetTransparency(40);
  memo->MemoProp()->SetCaption(u"two words");
  std::string saved = Save(panel);
  // Geometry is written as position and size: the rectangle from 10000 to 110000 and from 20000 to
  // 60000 gives Width 100000 and Height 40000. The ID is taken from the live memo because the
  // panel hands it out. The order of the lines is part of the check.
  const std::vector<std::string> expected = {
      "object MyFlexMemo: TMyFlexMemo",
      "  property Font",
      "    Name = Arial",
      "    Size = 8250",
      "  end",
      "  Height = 40000",
      "  Hint = (",
      "    'a'",
      "    'b' )",
      "  ID = " + std::to_string(memo->ID()),
      "  Layer = Layer1",
      "  Left = 10000",
      "  property MyComplex",
      "    Caption = 'two words'",
      "    property Font",
      "      Name = Arial",
      "      Size = 8250",
      "    end",
      "    BackgroundColor = 16777215",
      "    Transparency = 0",
      "    ShowUnderLines = False",
      "    Rounded = True",
      "    RoundValue = 20",
      "    Centered = False",
      "  end",
      "  Top = 20000",
      "  Transparency = 40",
      "  Width = 100000",
      "end",
  };
  EXPECT_EQ(Block(saved), expected) << saved;

  TScrollWindow host2;
  TFlexPanel other{&host2};
  Load(other, saved);
  // Comparing the second save with the first covers the whole document, including IDs and layers,
  // not just the memo.
  EXPECT_EQ(Save(other), saved);
  // The cast yields null if the stream produced a control of another class, so it is asserted
  // before use.
  auto* copy = dynamic_cast<TMyFlexMemo*>(other.ActiveScheme()->GetControl(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->MemoProp()->Caption(), u"two words");
  EXPECT_EQ(copy->DocRect(), (TRect{10000, 20000, 110000, 60000}));
}

TEST_F(FlexMemoTest, CaptionWithLineBreaksSurvivesTheStream) {
  TMyFlexMemo* memo = Memo(panel, {10000, 20000, 110000, 60000});
  // Two breaks in a row make an empty middle line, which must come back as a line of its own.
  memo->MemoProp()->SetCaption(u"x\r\n\r\ny");
  TScrollWindow host2;
  TFlexPanel other{&host2};
  std::string saved = Save(panel);
  Load(other, saved);
  // Stops the test before GetControl(0) if the caption's lines upset the reading and no control
  // was made.
  ASSERT_EQ(other.ActiveScheme()->Count(), 1) << saved;
  auto* copy = dynamic_cast<TMyFlexMemo*>(other.ActiveScheme()->GetControl(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->MemoProp()->Caption(), u"x\r\n\r\ny");
}

TEST_F(FlexMemoTest, EmptyCaptionIsNotWrittenAndUnchangedValuesNotify) {
  TMyFlexMemo* memo = Memo(panel, {0, 0, 10000, 10000});
  EXPECT_EQ(Save(panel).find("Caption"), std::string::npos);
  int changes = 0;
  // Set only after the memo exists and the document is saved, so the count starts with the setters
  // below.
  panel.OnPropChanged = [&](TObject*, TCustomProp*) { ++changes; };
  // The three setters repeat values the memo already has: 20 and True are what a new memo writes
  // in its block, and its caption is empty.
  memo->MemoProp()->SetRoundValue(20);
  memo->MemoProp()->SetRounded(true);
  memo->MemoProp()->SetCaption(u"");
  EXPECT_EQ(changes, 0);
  memo->MemoProp()->SetCentered(true);
  EXPECT_EQ(changes, 1);
  memo->MemoProp()->Font()->SetColor(0x00FF00);
  EXPECT_EQ(changes, 2) << "the nested font reports through the control's list";
}

namespace {
// Paints at 100% from the page's top left corner, so pixel (x, y) shows document point (x * 1000,
// y * 1000).
TPixelImage PaintPanel(TFlexPanel& panel, int w, int h, bool forExport) {
  return PaintPanelInto(panel, w, h, {0, 0}, 100, forExport);
}
}  // namespace

TEST_F(FlexMemoTest, TranslucentMemoBlendsOnScreenAndInPaintTo) {
  panel.Window().SetBounds(0, 0, 420, 297);
  TMyFlexMemo* memo = Memo(panel, {10000, 10000, 110000, 60000});
  // Colours given to properties hold red in the lowest byte, while image pixels are alpha, red,
  // green, blue. 0x0000FF is therefore red and reads back as 0xFFFF0000.
  memo->MemoProp()->SetBackgroundColor(0x0000FF);
  memo->SetTransparency(50);
  memo->MemoProp()->SetCaption(u"x");
  // Half red over a white page: red stays 255, while green and blue become 255 / 2, rounded to 128
  // or 0x80.
  const std::uint32_t kPink = 0xFFFF8080;
  // Pixel (80, 40) is document point (80000, 40000), inside the memo but far from its rounded
  // corners and from the short caption.
  EXPECT_EQ(PaintPanel(panel, 200, 100, false).Pixel(80, 40), kPink);
  panel.Window().Invalidate();
  // Forces the window's real paint at once, so the backing image can be read on the next line.
  panel.Window().Update();
  EXPECT_EQ(panel.Window().BackingImage().Pixel(80, 40), kPink);
  EXPECT_EQ(PaintPanel(panel, 200, 100, true).Pixel(80, 40), 0xFFFF0000u) << "export paints it opaque";
}

TEST_F(FlexMemoTest, RoundedCornersKeepTheirPixelSizeAtAnyZoom) {
  panel.Window().SetBounds(0, 0, 420, 297);
  TMyFlexMemo* memo = Memo(panel, {0, 0, 100000, 60000});
  memo->MemoProp()->SetBackgroundColor(0x000000);
  // Counts the pixels in the top row left of the first black one, which is how far the rounding
  // cuts into the corner. The count stops at 20, so a memo that was not painted gives 20.
  auto corner = [&](int scale) {
    TPixelImage image = PaintPanelInto(panel, 300, 200, {0, 0}, scale, true);
    int n = 0;
    while (n < 20 && image.Pixel(n, 0) != 0xFF000000u) ++n;
    return n;
  };
  // Without this the equality below would also hold if neither scale rounded anything.
  EXPECT_GT(corner(50), 2);
  // The memo is 50 pixels wide at 50% and 200 at 200%, so a radius scaled with the zoom would give
  // different counts.
  EXPECT_EQ(corner(50), corner(200));
  memo->MemoProp()->SetRounded(false);
  EXPECT_EQ(corner(100), 0);
}

TEST_F(FlexMemoTest, RuledLinesFillTheInnerRectangle) {
  panel.Window().SetBounds(0, 0, 420, 297);
  TMyFlexMemo* memo = Memo(panel, {0, 0, 100000, 100000});
  memo->MemoProp()->SetRounded(false);
  memo->MemoProp()->SetShowUnderLines(true);
  memo->FontProp()->SetColor(0x000000);
  TPixelImage image = PaintPanel(panel, 120, 120, true);
  int rules = 0;
  for (int y = 3; y < 97; ++y) {
    int dots = 0;
    // The memo has no caption, so black pixels in this range come from the rules.
    for (int x = 7; x < 93; ++x) dots += image.Pixel(x, y) == 0xFF000000u;
    // A row counts as a rule from 31 black pixels out of 86, which leaves room for a broken or
    // dotted line.
    if (dots > 30) ++rules;
    EXPECT_NE(image.Pixel(6, y), 0xFF000000u) << "rules stop 4 pixels inside";
  }
  EXPECT_GE(rules, 4);
}

// The rules run between the text lines: a rule's row and the row above it hold no ink of the
// text (a clear row between the glyphs and their rule), whatever the font's size in pixels (the
// small shooting-data memo on screen, larger zooms, export sizes), the text being top-aligned or
// centred. The rules alone are those of a caption of as many empty lines.
TEST_F(FlexMemoTest, RuledLinesRunBelowTheGlyphsAtEveryZoom) {
  // The caption mixes Latin letters with descenders and Japanese glyphs. Three breaks make four
  // empty lines, as many as the caption has, so both paintings place their rules alike.
  const String caption = u"撮影 gjpqy\r\nカメラ Qyp\r\n京都・ぎょう\r\nF8 gypsy", empty = u"\r\n\r\n\r\n";
  const struct {
    int FontHeight;  // document units
    int Scale;
  } cases[] = {{-4000, 100}, {-4000, 150}, {-5333, 100}, {-5333, 200}, {-4000, 300},
               {-9000, 100}, {-12000, 100}, {-12000, 250}, {-16000, 400}};
  for (bool centered : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "font " << c.FontHeight << " at " << c.Scale << "%"
                                      << (centered ? ", centred" : ""));
      TScrollWindow host2;
      TFlexPanel p{&host2};
      p.SetDocWidth(420000);
      p.SetDocHeight(297000);
      TMyFlexMemo* memo = Memo(p, {0, 0, 200000, 90000});
      memo->MemoProp()->SetRounded(false);
      memo->MemoProp()->SetCentered(centered);
      memo->MemoProp()->SetShowUnderLines(true);
      memo->FontProp()->SetFontName(u"MS UI Gothic");
      memo->FontProp()->SetHeight(c.FontHeight);
      memo->FontProp()->SetColor(0x000000);
      // The image is exactly the memo's size: 200000 by 90000 units give 200 by 90 pixels at 100%
      // and 500 by 225 at 250%.
      const int w = 200 * c.Scale / 100, h = 90 * c.Scale / 100;
      memo->MemoProp()->SetCaption(empty);
      const TPixelImage rules = PaintPanelInto(p, w, h, {0, 0}, c.Scale, true);
      memo->MemoProp()->SetCaption(caption);
      const TPixelImage text = PaintPanelInto(p, w, h, {0, 0}, c.Scale, true);
      int ruleRows = 0, inkRows = 0;
      bool inkAbove = false;
      for (int y = 0; y < h; ++y) {
        bool rule = false, ink = false;
        for (int x = 3; x < w - 3; ++x) {
          rule |= rules.Pixel(x, y) != 0xFFFFFFFFu;
          // Text ink is whatever differs from the painting with empty lines, so the rules
          // themselves do not count as ink.
          ink |= text.Pixel(x, y) != rules.Pixel(x, y);
        }
        ruleRows += rule;
        inkRows += ink;
        EXPECT_FALSE(rule && ink) << "the rule at row " << y << " runs through the glyphs";
        EXPECT_FALSE(rule && inkAbove) << "the rule at row " << y << " touches the glyphs above it";
        // Updated after the checks, so that in the next round it speaks of the row directly above.
        inkAbove = ink;
      }
      // Blank images would pass every row check, so rules and text must both have been found.
      EXPECT_GE(ruleRows, 4);
      EXPECT_GT(inkRows, 4);
    }
  }
}

TEST_F(FlexMemoTest, HitTestsBesideAPicture) {
  auto* p = TFlexControl::Create<TFlexPicture>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  p->SetDocRectValue({10000, 10000, 110000, 60000});
  auto bitmap = std::make_unique<TBitmap>(4, 4);
  p->PictureProp()->SetGraphic(bitmap.get());
  TMyFlexMemo* m = Memo(panel, {60000, 30000, 160000, 80000});
  // The page is centred in the 600 by 400 window: (420 - 600) / 2 is -90, and (297 - 400) / 2 is
  // -51.5, cut to -51.
  ASSERT_EQ(panel.Origin(), (TPoint{-90, -51}));
  // 160 - 90 is 70 and 91 - 51 is 40, so the point is (70000, 40000). Picture and memo both cover
  // it, and the memo, added later, lies on top.
  EXPECT_EQ(panel.FindControlAtPoint(160, 91), m);
  EXPECT_EQ(panel.FindControlAtPoint(120, 71), p);
  // The point (110000, 20000) is on the picture's right edge, which no longer belongs to it, and
  // above the memo's top at 30000.
  EXPECT_EQ(panel.FindControlAtPoint(200, 71), nullptr);
  panel.SetScale(50);
  // At 50% the page is 210 pixels wide and, centred again, starts at 195. The 35 pixels from there
  // to 230 are 70000 units, inside the memo.
  EXPECT_EQ(panel.FindControlAtPoint(230, 145), m);
  panel.SetScale(100);
  p->PictureProp()->Clear(true);
  EXPECT_EQ(panel.FindControlAtPoint(120, 71), nullptr) << "an empty picture out of design mode";
}

namespace {
// Pixels of the image that are neither white nor black (smoothed glyph edges), how much ink the
// text lays down (darkness summed over the pixels), and the most colourful pixel's spread of its
// channels.
struct TInk {
  int Greys = 0;
  long Darkness = 0;
  int MostColourful = 0;
};
// Right and bottom are exclusive, and the rectangle must lie within the image. White adds 0 to the
// darkness and black 765. A mid grey 0x808080 adds 765 - 384 = 381, counts as one grey and has a
// spread of 0.
TInk InkOf(const TPixelImage& image, const TRect& r) {
  TInk ink;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const std::uint32_t p = image.Pixel(x, y);
      const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      ink.Darkness += 3 * 255 - red - green - blue;
      if ((p & 0xFFFFFF) != 0xFFFFFF && (p & 0xFFFFFF) != 0) ++ink.Greys;
      ink.MostColourful = std::max(ink.MostColourful, std::max({red, green, blue}) - std::min({red, green, blue}));
    }
  return ink;
}
}  // namespace

TEST_F(FlexMemoTest, TextIsSmoothedAsTheWindowsOtherTextAndBoldIsTheFontEnginesBold) {
  panel.Window().SetBounds(0, 0, 420, 297);
  TMyFlexMemo* memo = Memo(panel, {0, 0, 200000, 60000});
  // On a white ground the background adds no darkness, so the sums compare the glyphs alone.
  memo->MemoProp()->SetBackgroundColor(0xFFFFFF);
  memo->MemoProp()->SetRounded(false);
  memo->MemoProp()->SetCaption(u"旅の写真 Trip");
  memo->FontProp()->SetFontName(u"MS UI Gothic");
  memo->FontProp()->SetHeight(-12000);
  memo->FontProp()->SetColor(0x000000);
  const TRect text{0, 0, 200, 60};
  const TInk regular = InkOf(PaintPanel(panel, 220, 80, true), text);
  memo->FontProp()->SetFontStyle(fsBold);
  const TInk bold = InkOf(PaintPanel(panel, 220, 80, true), text);
  EXPECT_GT(regular.Greys, 20) << "glyph edges are smoothed";
  EXPECT_GT(bold.Greys, 20);
  EXPECT_GT(bold.Darkness, regular.Darkness) << "bold lays down more ink";
}

TEST_F(FlexMemoTest, EmojiIsDrawnInColourFromTheEmojiFace) {
  // Skipping leaves the test here; with no colour face the spread measured below would say nothing
  // about the memo.
  if (!FontInstalled(u"Noto Color Emoji")) GTEST_SKIP() << "the colour emoji face is not installed";
  panel.Window().SetBounds(0, 0, 420, 297);
  TMyFlexMemo* memo = Memo(panel, {0, 0, 200000, 60000});
  memo->MemoProp()->SetBackgroundColor(0xFFFFFF);
  // Both emoji lie beyond 16 bits and are stored as surrogate pairs, so the text must not be split
  // between the two halves.
  memo->MemoProp()->SetCaption(u"旅 \U0001F600 \U0001F338");
  memo->FontProp()->SetFontName(u"MS UI Gothic");
  memo->FontProp()->SetHeight(-16000);
  memo->FontProp()->SetColor(0x000000);
  // Black text smoothed in greys has equal channels and a spread near 0, so a value above 120 has
  // to come from coloured glyphs.
  EXPECT_GT(InkOf(PaintPanel(panel, 220, 80, true), {0, 0, 200, 60}).MostColourful, 120)
      << "the faces and the blossom keep their colours";
}
