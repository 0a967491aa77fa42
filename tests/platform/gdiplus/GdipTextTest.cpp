// Text of the GDI+ stand-in: trimming and hotkey prefixes, driver strings of glyph indexes, and
// private font collections.
#include "platform/gdiplus/GdipFlat.h"

#include "GdipStarted.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/TextShaping.h"
#include "support/TestColors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Looks the family up in the given collection, or among the installed fonts when it is null, and
// makes a regular font of size pixels. A failed lookup records a test failure and returns null.
// The caller owns the font and deletes it.
GpFont* MakeFont(const char16_t* family, float size, GpFontCollection* collection = nullptr) {
  GpFontFamily* f = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(family, collection, &f), GpStatus::Ok);
  GpFont* font = nullptr;
  if (f) {
    EXPECT_EQ(GdipCreateFont(f, size, FontStyleRegular, UnitPixel, &font), GpStatus::Ok);
  }
  // The family goes before the font is ever used, so a font has to work without the family handle
  // it was made from.
  GdipDeleteFontFamily(f);
  return font;
}

// A white picture with a graphics object that draws straight into it. The destructor body runs
// before the members are destroyed, so the graphics object is deleted while the image it points to
// still exists.
struct TGpCanvas {
  TPixelImage image;
  GpGraphics* g = nullptr;
  GpBrush* black = nullptr;
  TGpCanvas(int w, int h) : image(w, h) {
    image.Fill(kWhite);
    GdipCreateFromPixelImage(&image, &g);
    GdipCreateSolidFill(kBlack, &black);
  }
  ~TGpCanvas() {
    GdipDeleteBrush(black);
    GdipDeleteGraphics(g);
  }
  // A copy would delete the same brush and graphics a second time, and its g would still draw into
  // the first object's image.
  TGpCanvas(const TGpCanvas&) = delete;
  TGpCanvas& operator=(const TGpCanvas&) = delete;
};

// The pixels of a string drawn in a layout rectangle.
TPixelImage Drawn(const std::u16string& text, GpFont* font, GpRectF rect,
                  GpStringFormat* format = nullptr) {
  // One fixed size for every call, so that Differing can compare any two results pixel by pixel.
  TGpCanvas c(320, 60);
  EXPECT_EQ(GdipDrawString(c.g, text.c_str(), int(text.size()), font, &rect, format, c.black),
            GpStatus::Ok);
  return c.image;
}

// Takes its bounds from a, so b must be at least as large. Any difference in any channel counts a
// pixel once.
int Differing(const TPixelImage& a, const TPixelImage& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

// Relies on the canvas having been filled with kWhite; the faint pixels of smoothed edges count as
// ink too.
int InkPixels(const TPixelImage& image) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) != kWhite;
  return n;
}

// The zero layout rectangle sets no limits, so the box is that of the unwrapped, untrimmed text.
// Its width includes the padding GDI+ adds at both ends, which callers subtract when they need the
// bare text.
GpRectF Measured(GpGraphics* g, const std::u16string& text, GpFont* font,
                 GpStringFormat* format = nullptr) {
  GpRectF layout{}, box{};
  EXPECT_EQ(GdipMeasureString(g, text.c_str(), int(text.size()), font, &layout, format, &box,
                              nullptr, nullptr),
            GpStatus::Ok);
  return box;
}

}  // namespace

// A trimmed line draws as its trimmed text would by itself; hotkey prefixes draw as their text
// without the "&".
TEST(GdipText, TrimmingAndHotkeyPrefixesDrawWhatTheyLeave) {
  // Declared first and so destroyed last: the canvases' handles are deleted before GDI+ shuts
  // down.
  TStarted started;
  GpFont* font = MakeFont(u"Liberation Sans", 20);
  ASSERT_NE(font, nullptr);
  TGpCanvas scratch(10, 10);
  // The padding on each side of a measured string, a sixth of the font size: 20 / 6 is about 3.33
  // pixels. Text drawn at x = 10 therefore starts near 13.33.
  const float pad = 20.0f / 6;
  const GpRectF oneLine = Measured(scratch.g, u"x", font);
  // Each case draws text in a rectangle made from room and compares it with expected drawn freely.
  // The two may differ: room for "alpha beta ga…" leaves "alpha beta" when trimming by word, since
  // "gamma" does not fit whole, and "alpha beta…" with a word ellipsis.
  struct {
    const char* name;
    std::u16string text;
    int trimming, hotkey;
    bool noWrap;
    std::u16string room;  // the rectangle fits this text exactly; empty: no width
    std::u16string expected;
  } cases[] = {
      {"word", u"alpha beta gamma", StringTrimmingWord, HotkeyPrefixNone, true, u"alpha beta ga\u2026", u"alpha beta"},
      {"ellipsis character", u"alpha beta gamma", StringTrimmingEllipsisCharacter, HotkeyPrefixNone, true,
       u"alpha beta ga\u2026", u"alpha beta ga\u2026"},
      {"ellipsis word", u"alpha beta gamma", StringTrimmingEllipsisWord, HotkeyPrefixNone, true,
       u"alpha beta ga\u2026", u"alpha beta\u2026"},
      {"ellipsis path keeps the file", u"C:\\photos\\2024\\summer.jpg", StringTrimmingEllipsisPath,
       HotkeyPrefixNone, true, u"C:\\ph\u2026\\summer.jpg", u"C:\\ph\u2026\\summer.jpg"},
      {"ellipsis path, the file too long", u"C:\\a\\verylongname.jpg", StringTrimmingEllipsisPath,
       HotkeyPrefixNone, true, u"\u2026name.jpg", u"\u2026name.jpg"},
      {"a line that fits is left", u"short", StringTrimmingEllipsisCharacter, HotkeyPrefixNone, true,
       u"short and more", u"short"},
      {"the last line takes its paragraph's rest", u"one two three four", StringTrimmingEllipsisWord,
       HotkeyPrefixNone, false, u"one two\u2026", u"one two\u2026"},
      {"hidden prefix", u"&File", StringTrimmingCharacter, HotkeyPrefixHide, false, u"", u"File"},
      {"prefix drawn as it stands", u"&File", StringTrimmingCharacter, HotkeyPrefixNone, false, u"", u"&File"},
      {"doubled prefix", u"a&&b", StringTrimmingCharacter, HotkeyPrefixShow, false, u"", u"a&b"},
      {"prefix at the end", u"end&", StringTrimmingCharacter, HotkeyPrefixShow, false, u"", u"end&"},
      {"prefix and trimming", u"&Open the picture file", StringTrimmingEllipsisWord, HotkeyPrefixHide, true,
       u"Open the pic\u2026", u"Open the\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GpStringFormat* format = nullptr;
    // NoClip keeps the rectangle, lower than a full line, from cutting off ink that the freely
    // drawn text has.
    ASSERT_EQ(GdipCreateStringFormat(StringFormatFlagsNoClip | (c.noWrap ? StringFormatFlagsNoWrap : 0), 0, &format),
              GpStatus::Ok);
    ASSERT_EQ(GdipSetStringFormatTrimming(format, c.trimming), GpStatus::Ok);
    ASSERT_EQ(GdipSetStringFormatHotkeyPrefix(format, c.hotkey), GpStatus::Ok);
    // No trimming mode is negative, so a getter that writes nothing fails the comparison.
    int value = -1;
    ASSERT_EQ(GdipGetStringFormatTrimming(format, &value), GpStatus::Ok);
    EXPECT_EQ(value, c.trimming);
    // The extra 0.01 keeps rounding from pushing out a text that fits exactly. Both padding widths
    // are already in the measured value. Zero stands for no limit.
    const float width = c.room.empty() ? 0 : Measured(scratch.g, c.room, font).Width + 0.01f;
    // Nine tenths of a line leaves no room for a second one, so in the wrapping case the first
    // line is also the last and gets trimmed.
    const GpRectF rect{10, 10, width, c.room.empty() ? 0 : oneLine.Height * 0.9f};
    TPixelImage trimmed = Drawn(c.text, font, rect, format);
    // Drawn without a format, so an "&" in expected is an ordinary character. The origin is the
    // same as the trimmed text's, which lets the pixels match one to one.
    TPixelImage expected = Drawn(c.expected, font, GpRectF{10, 10, 0, 0});
    EXPECT_EQ(Differing(trimmed, expected), 0);
    // Two blank pictures would also be equal; this makes sure that something was drawn.
    EXPECT_GT(InkPixels(trimmed), 50);
    GdipDeleteStringFormat(format);
  }
  // Show underlines the character after the prefix: only below it does the drawing differ from
  // Hide's, and measuring follows what is drawn.
  GpStringFormat* show = nullptr;
  GpStringFormat* hide = nullptr;
  ASSERT_EQ(GdipCreateStringFormat(0, 0, &show), GpStatus::Ok);
  ASSERT_EQ(GdipCreateStringFormat(0, 0, &hide), GpStatus::Ok);
  ASSERT_EQ(GdipSetStringFormatHotkeyPrefix(show, HotkeyPrefixShow), GpStatus::Ok);
  ASSERT_EQ(GdipSetStringFormatHotkeyPrefix(hide, HotkeyPrefixHide), GpStatus::Ok);
  TPixelImage shown = Drawn(u"&File", font, GpRectF{10, 10, 0, 0}, show);
  TPixelImage hidden = Drawn(u"&File", font, GpRectF{10, 10, 0, 0}, hide);
  // The width of the "F" alone, without padding: the stretch that the underline should span.
  const float f = Measured(scratch.g, u"F", font).Width - 2 * pad;
  int below = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x)
      if (shown.Pixel(x, y) != hidden.Pixel(x, y)) {
        ++below;
        // The underline runs from 10 + pad to 10 + pad + f, with a pixel to spare at each end for
        // rounding and smoothing, and lies in the lower half of the line.
        EXPECT_GE(x, 10 + pad - 1);
        EXPECT_LE(x, 10 + pad + f + 1);
        EXPECT_GT(y, 10 + oneLine.Height / 2);
      }
  // Without this the loop would also pass if Show drew no underline at all.
  EXPECT_GT(below, 4);
  GpRectF a = Measured(scratch.g, u"&File", font, hide), b = Measured(scratch.g, u"File", font);
  EXPECT_EQ(a.Width, b.Width);
  // Character ranges count the text as given: "File" is 1..4 of "&File".
  const CharacterRange range{1, 4};
  // The ranges are part of the format, so they must be set before measuring; the call below fills
  // one region for each range.
  ASSERT_EQ(GdipSetStringFormatMeasurableCharacterRanges(hide, 1, &range), GpStatus::Ok);
  GpRegion* region = nullptr;
  ASSERT_EQ(GdipCreateRegion(&region), GpStatus::Ok);
  GpRectF layout{0, 0, 300, 50}, bounds{};
  ASSERT_EQ(GdipMeasureCharacterRanges(scratch.g, u"&File", 5, font, &layout, hide, 1, &region),
            GpStatus::Ok);
  ASSERT_EQ(GdipGetRegionBounds(region, scratch.g, &bounds), GpStatus::Ok);
  // The region covers the bare characters while b.Width holds the padding at both ends, hence the
  // 2 * pad, about 6.67.
  EXPECT_NEAR(bounds.Width, b.Width - 2 * pad, 0.01);
  // The trimming modes run from 0 to 5 and the hotkey modes from 0 to 2, so 6 and 3 are the first
  // values past the end.
  EXPECT_EQ(GdipSetStringFormatTrimming(show, 6), GpStatus::InvalidParameter);
  EXPECT_EQ(GdipSetStringFormatHotkeyPrefix(show, 3), GpStatus::InvalidParameter);
  GdipDeleteRegion(region);
  GdipDeleteStringFormat(show);
  GdipDeleteStringFormat(hide);
  GdipDeleteFont(font);
}

// Glyph indexes of the font's file draw the glyphs that the characters map to.
TEST(GdipText, DriverStringsDrawTheGlyphIndexesGiven) {
  TStarted started;
  GpFont* font = MakeFont(u"Liberation Sans", 30);
  ASSERT_NE(font, nullptr);
  const std::string file = *GetFontData(u"Liberation Sans", false, false);
  ASSERT_FALSE(file.empty());
  std::vector<TShapedGlyph> shaped;
  ASSERT_EQ(ShapeItem(file, u"AgB", 3, false, shaped), TShapeResult::Shaped);
  // One glyph for each character is what lets shaped[i] stand for chars[i] below.
  ASSERT_EQ(shaped.size(), 3u);
  const std::uint16_t chars[] = {u'A', u'g', u'B'};
  const std::uint16_t glyphs[] = {shaped[0].Glyph, shaped[1].Glyph, shaped[2].Glyph};
  const std::uint16_t reversed[] = {shaped[2].Glyph, shaped[1].Glyph, shaped[0].Glyph};
  // Origins on the baseline, 50 pixels apart, so that glyphs of a 30 pixel font stay clear of each
  // other.
  const GpPointF positions[] = {{10, 40}, {60, 40}, {110, 40}};
  auto draw = [&](const std::uint16_t* text, int flags) {
    TGpCanvas c(200, 60);
    EXPECT_EQ(GdipDrawDriverString(c.g, text, 3, font, c.black, positions, flags, nullptr), GpStatus::Ok);
    return c.image;
  };
  // With CmapLookup the numbers are characters to be mapped through the font; with no flags they
  // are glyph indexes already.
  TPixelImage byChars = draw(chars, DriverStringOptionsCmapLookup);
  TPixelImage byGlyphs = draw(glyphs, 0);
  EXPECT_GT(InkPixels(byGlyphs), 100);
  // Up to one pixel in 50 of the ink may differ: with 1000 ink pixels, 20.
  EXPECT_LE(Differing(byChars, byGlyphs), InkPixels(byChars) / 50);
  // Swapping "A" and "B" must show, or the comparison above would prove little about which glyphs
  // were drawn.
  EXPECT_GT(Differing(byGlyphs, draw(reversed, 0)), 100);
  // Realized advances place each glyph after the one before, as with characters.
  TPixelImage realizedChars = draw(chars, DriverStringOptionsCmapLookup | DriverStringOptionsRealizedAdvance);
  TPixelImage realizedGlyphs = draw(glyphs, DriverStringOptionsRealizedAdvance);
  EXPECT_LE(Differing(realizedChars, realizedGlyphs), InkPixels(realizedChars) / 50);
  // Only the first position counts with realized advances, so the glyphs close up and the picture
  // must differ from the one spaced by 50 pixels.
  EXPECT_GT(Differing(realizedGlyphs, byGlyphs), 100);
  TGpCanvas c(10, 10);
  GpRectF a{}, b{};
  ASSERT_EQ(GdipMeasureDriverString(c.g, chars, 3, font, positions,
                                    DriverStringOptionsCmapLookup | DriverStringOptionsRealizedAdvance, nullptr, &a),
            GpStatus::Ok);
  ASSERT_EQ(GdipMeasureDriverString(c.g, glyphs, 3, font, positions, DriverStringOptionsRealizedAdvance,
                                    nullptr, &b),
            GpStatus::Ok);
  EXPECT_NEAR(a.Width, b.Width, 0.5);
  EXPECT_EQ(a.Y, b.Y);
  // A glyph index beyond the font's draws nothing.
  const std::uint16_t none[] = {0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(InkPixels(draw(none, 0)), 0);
  GdipDeleteFont(font);
}

namespace {

// An installed font's file under a family name of its own: "DejaVu" becomes "QbTest" in its name
// table (the same length, so no offset moves).
std::string RenamedFont() {
  // Only bytes inside the name table change; its directory record keeps the same offset, length
  // and checksum. An empty result means that the font could not be renamed, and the test stops on
  // it.
  std::string data = *GetFontData(u"DejaVu Sans", false, false);
  // The header that holds the table count takes 12 bytes.
  if (data.size() < 12) return {};
  // Reads a big-endian number, as font files store them: bytes 01 2C give 300. The cast to an
  // unsigned byte matters where char is signed, as a byte of 0x80 or more would otherwise set all
  // the higher bits.
  auto be = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | std::uint8_t(data[at + std::size_t(i)]);
    return v;
  };
  const std::uint32_t tables = be(4, 2);
  for (std::uint32_t i = 0; i < tables; ++i) {
    // Records of 16 bytes follow the 12-byte header, so record 2 starts at 44. Each holds a tag, a
    // checksum, an offset and a length, 4 bytes apiece.
    const std::size_t record = 12 + 16 * std::size_t(i);
    if (data.compare(record, 4, "name") != 0) continue;
    const std::size_t offset = be(record + 8, 4), length = be(record + 12, 4);
    std::string table = data.substr(offset, length);
    // Names may be stored one byte a letter or as big-endian UTF-16, with a zero before each Latin
    // letter. The explicit length of 12 is needed because the string would otherwise end at its
    // first zero.
    const std::string from[] = {"DejaVu", std::string("\0D\0e\0j\0a\0V\0u", 12)};
    const std::string to[] = {"QbTest", std::string("\0Q\0b\0T\0e\0s\0t", 12)};
    for (int k = 0; k < 2; ++k)
      for (std::size_t at = table.find(from[k]); at != std::string::npos; at = table.find(from[k], at))
        table.replace(at, from[k].size(), to[k]);
    data.replace(offset, length, table);
    return data;
  }
  return {};
}

}  // namespace

// Failed additions come first, to show that they leave the collection empty, then the renamed font
// is listed, found and drawn. The new name matters: no installed font answers to it, so a match
// can only come from the collection.
TEST(GdipText, PrivateFontCollectionsListAndDrawTheirFiles) {
  TStarted started;
  const std::string renamed = RenamedFont();
  ASSERT_FALSE(renamed.empty());
  TTempDir dir;
  WriteTestFile(dir.File(u"renamed.ttf"), renamed);
  WriteTestFile(dir.File(u"text.ttf"), "not a font at all");
  GpFontCollection* collection = nullptr;
  ASSERT_EQ(GdipNewPrivateFontCollection(&collection), GpStatus::Ok);
  EXPECT_EQ(GdipPrivateAddFontFile(collection, dir.File(u"missing.ttf").c_str()), GpStatus::FileNotFound);
  EXPECT_EQ(GdipPrivateAddFontFile(collection, dir.File(u"text.ttf").c_str()), GpStatus::NotTrueTypeFont);
  int count = -1;
  ASSERT_EQ(GdipGetFontCollectionFamilyCount(collection, &count), GpStatus::Ok);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(GdipPrivateAddFontFile(collection, dir.File(u"renamed.ttf").c_str()), GpStatus::Ok);
  ASSERT_EQ(GdipGetFontCollectionFamilyCount(collection, &count), GpStatus::Ok);
  // Has to stop the test on failure, since listed below has a single slot.
  ASSERT_EQ(count, 1);
  GpFontFamily* listed[1] = {};
  int found = 0;
  ASSERT_EQ(GdipGetFontCollectionFamilyList(collection, 1, listed, &found), GpStatus::Ok);
  ASSERT_EQ(found, 1);
  char16_t name[32] = {};
  ASSERT_EQ(GdipGetFamilyName(listed[0], name, 0), GpStatus::Ok);
  EXPECT_EQ(std::u16string(name), u"QbTest Sans");
  // The family is the collection's, not an installed one.
  GpFontFamily* family = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"QbTest Sans", nullptr, &family), GpStatus::FontFamilyNotFound);
  // A lookup in a collection does not fall back to the installed fonts.
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"DejaVu Sans", collection, &family), GpStatus::FontFamilyNotFound);
  // Drawn from the file: the same outlines as the installed font it was made from.
  GpFont* privateFont = MakeFont(u"qbtest sans", 24, collection);
  GpFont* installed = MakeFont(u"DejaVu Sans", 24);
  GpFont* other = MakeFont(u"Liberation Sans", 24);
  ASSERT_NE(privateFont, nullptr);
  const GpRectF at{10, 10, 0, 0};
  TPixelImage fromFile = Drawn(u"Hamburg", privateFont, at);
  EXPECT_GT(InkPixels(fromFile), 100);
  EXPECT_EQ(Differing(fromFile, Drawn(u"Hamburg", installed, at)), 0);
  // Guards the equality above: if every family fell back to one font, that check would pass and
  // this one would fail.
  EXPECT_GT(Differing(fromFile, Drawn(u"Hamburg", other, at)), 100);
  // A font outlives its collection; a memory font joins a collection alike.
  ASSERT_EQ(GdipDeletePrivateFontCollection(&collection), GpStatus::Ok);
  EXPECT_EQ(collection, nullptr);
  // The font has to keep the file's data alive by itself once the collection is gone.
  EXPECT_EQ(Differing(fromFile, Drawn(u"Hamburg", privateFont, at)), 0);
  ASSERT_EQ(GdipNewPrivateFontCollection(&collection), GpStatus::Ok);
  // The bytes in renamed outlive this collection, so nothing here depends on whether the call
  // copies them.
  ASSERT_EQ(GdipPrivateAddMemoryFont(collection, renamed.data(), int(renamed.size())), GpStatus::Ok);
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"QbTest Sans", collection, &family), GpStatus::Ok);
  GdipDeleteFontFamily(family);
  ASSERT_EQ(GdipDeletePrivateFontCollection(&collection), GpStatus::Ok);
  GdipDeleteFont(privateFont);
  GdipDeleteFont(installed);
  GdipDeleteFont(other);
}
