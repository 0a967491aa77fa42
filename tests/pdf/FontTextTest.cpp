// TrueType fonts (tables, widths, ToUnicode, embedding) and text showing.
#include "PdfTestUtil.h"

#include "pdf/document/PdfCanvas.h"
#include "pdf/fonts/PdfFonts.h"
#include "platform/gdi/Fonts.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Follows text from the font tables to the finished PDF: reading glyphs and widths, choosing a
// font, writing the text runs, and the font objects in the saved file. UseFontByName selects a
// font; EmitText then writes WinAnsi characters as literal strings and turns to the font's Unicode
// half or a fallback family for others. Widths and ToUnicode data are examined after saving, so
// text has to be emitted first. The fixture supplies a one-page document, and its Font() discards
// the selection operators so that the next Content() starts with the text. Some tests depend on
// installed fonts, others build tiny fonts in memory.
struct TextFixture : ::testing::Test {
  TPdfDocument document;
  TPdfCanvas* canvas = nullptr;
  void SetUp() override {
    document.AddPage();
    canvas = document.Canvas();
  }
  std::string Content() { return NewContent(canvas, FSeen); }
  TPdfFontTrueType* Font(const char* family, double size = 12) {
    // The cast gives null when the selected font is not a TrueType one. ADD_FAILURE records that
    // without leaving the test, so the caller receives the null pointer.
    auto* font = dynamic_cast<TPdfFontTrueType*>(canvas->UseFontByName(family, 0, size));
    if (!font) ADD_FAILURE() << family << " cannot be selected";
    Content();
    return font;
  }
  std::size_t FSeen = 0;
};

using PdfText = TextFixture;

// A document showing lines of text in one family, written to a file.
std::string WriteTextFile(TPdfDocument& document, const char* family,
                          std::initializer_list<const char16_t*> lines, const std::string& name) {
  document.AddPage();
  TPdfCanvas* canvas = document.Canvas();
  canvas->UseFontByName(family, 0, 14);
  TPdfWrite& w = canvas->Contents()->Writer();
  double y = 800;
  for (const char16_t* line : lines) {
    // EmitText writes the show operators and font changes but not the text object around them, so
    // BT, the position and ET are written by hand. Lines start at y = 800 and go down by 20.
    w.PutText("BT\n").PutRealSp(50).PutRealSp(y).PutText("Td\n");
    canvas->EmitText(line, false);
    w.PutText("ET\n");
    y -= 20;
  }
  std::string path = TempPath(name);
  EXPECT_TRUE(document.SaveToFile(Utf8ToString(path)));
  return path;
}

std::size_t FileSize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened counts as 0 bytes.
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return std::size_t(n);
}

// A minimal font: the table directory and the given tables.
std::string MakeFont(const std::vector<std::pair<std::string, std::string>>& tables) {
  // Font files are big-endian, so the high byte goes first whatever the machine's own order is.
  auto be16 = [](std::string& s, unsigned v) { s += char(v >> 8); s += char(v); };
  auto be32 = [&](std::string& s, std::uint32_t v) { be16(s, v >> 16); be16(s, v & 0xFFFF); };
  std::string out;
  be32(out, 0x00010000);
  be16(out, unsigned(tables.size()));
  // The search fields of the header stay zero, as do the checksums below; the tests rely on the
  // reader not needing them.
  out.append(6, '\0');
  // Table data starts behind the 12-byte header and one 16-byte record per table: with four tables
  // at 12 + 64 = 76.
  std::size_t offset = 12 + 16 * tables.size();
  std::string body;
  for (const auto& [tag, data] : tables) {
    out += tag;
    be32(out, 0);
    // Offsets count from the start of the file, and this one must be taken before the data is
    // appended to body.
    be32(out, std::uint32_t(offset + body.size()));
    // The directory holds the true length. The padding added below rounds body up to a multiple of
    // 4, so a 54-byte table takes 56 bytes but is still recorded as 54.
    be32(out, std::uint32_t(data.size()));
    body += data;
    body.resize((body.size() + 3) & ~std::size_t(3), '\0');
  }
  return out + body;
}

// Packs values as big-endian 16-bit words. Negative deltas have to be cast to 16 bits by the
// caller, since the braces do not accept a negative constant as unsigned.
std::string Words(std::initializer_list<unsigned> words) {
  std::string s;
  for (unsigned v : words) {
    s += char(v >> 8);
    s += char(v);
  }
  return s;
}

}  // namespace

TEST(PdfTrueTypeTables, ReadsInstalledFont) {
  std::string data = *GetFontData(u"Liberation Sans", false, false);
  // An empty string stands for a family that is not installed.
  if (data.empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  TPdfTTF font(data);
  EXPECT_TRUE(font.HasMetrics());
  EXPECT_TRUE(font.HasOutlines());
  EXPECT_EQ(font.UnitsPerEm(), 2048);
  // Width1000 gives thousandths of an em, so the result does not depend on the font's 2048 units.
  EXPECT_EQ(font.Width1000(font.GlyphOf(u'A')), 667);
  EXPECT_EQ(font.Width1000(font.GlyphOf(u' ')), 278);
  // Glyph 0 means that the font does not have the character.
  EXPECT_EQ(font.GlyphOf(u'日'), 0);
  EXPECT_EQ(font.PostScriptName, "LiberationSans");
  const auto& map = font.CharMap();
  ASSERT_FALSE(map.empty());
  EXPECT_TRUE(std::is_sorted(map.begin(), map.end(),
                             [](const auto& a, const auto& b) { return a.Char < b.Char; }));
  EXPECT_EQ(map.back().Char, 0xFFFF);  // the closing segment is part of the map
}

TEST(PdfTrueTypeTables, SegmentsAndMetricsOfASmallFont) {
  // Two segments: 'A'..'C' by delta (glyphs 1..3), 'a'..'b' through the glyph array (7, 0).
  std::string cmap = Words({0, 1, 3, 1}) + Words({0, 12}) +
                     Words({4, 0, 0, 3 * 2, 0, 0, 0}) +  // format 4 header, three segments
                     Words({'C', 'b', 0xFFFF, 0}) + Words({'A', 'a', 0xFFFF}) +
                     Words({std::uint16_t(1 - 'A'), 0, 1}) + Words({0, 4, 0}) + Words({7, 0});
  std::string head(54, '\0');
  // unitsPerEm is the big-endian word at byte 18: 0x03E8 is 1000, so advances come out of
  // Width1000 unchanged.
  head[18] = 0x03, head[19] = char(0xE8);  // unitsPerEm 1000
  std::string hhea(36, '\0');
  // The last word of hhea tells how many advance and bearing pairs hmtx holds; here they are 500
  // and 600.
  hhea[35] = 2;  // two long metrics
  std::string hmtx = Words({500, 0, 600, 0});
  TPdfTTF font(MakeFont({{"cmap", cmap}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}}));
  // The delta is 1 - 'A' modulo 65536, so 'A' gives 1 and 'C' gives 3.
  EXPECT_EQ(font.GlyphOf(u'A'), 1);
  EXPECT_EQ(font.GlyphOf(u'C'), 3);
  // The range offset of 4 counts bytes from its own word. Two words further on is the 7 of the
  // glyph array, and 'b' takes the 0 behind it.
  EXPECT_EQ(font.GlyphOf(u'a'), 7);
  EXPECT_EQ(font.GlyphOf(u'b'), 0);
  EXPECT_EQ(font.Width1000(1), 600);
  // Glyphs past the metrics count take the last advance.
  EXPECT_EQ(font.Width1000(3), 600);
  // Three characters by delta, two through the array and the closing 0xFFFF. 'b' is counted
  // although its glyph is 0.
  EXPECT_EQ(font.CharMap().size(), 3u + 2u + 1u);
}

TEST(PdfTrueTypeTables, MalformedTablesLeaveTheMapEmpty) {
  std::string head(54, '\0');
  // 0x0400 makes a valid 1024 units per em, so head is not what spoils the font.
  head[18] = 0x04;
  // Each case breaks one thing in cmap. The segment case claims 0xFFFE / 2 = 32767 segments in a
  // table of a few words, and the truncated one announces nine subtables without a complete
  // record. The reader has to check counts and offsets against the table's length before following
  // them.
  const std::pair<const char*, std::string> cases[] = {
      {"zero subtable offset", Words({0, 1, 3, 1, 0, 0})},
      {"offset past the table", Words({0, 1, 3, 1, 0, 400})},
      {"not format 4", Words({0, 1, 3, 1, 0, 12, 6, 0, 0})},
      {"only a Mac subtable", Words({0, 1, 1, 0, 0, 12, 4, 0, 0})},
      {"segments past the end", Words({0, 1, 3, 1, 0, 12, 4, 0, 0, 0xFFFE, 0, 0, 0})},
      {"truncated", Words({0, 9, 3})}};
  for (const auto& [what, cmap] : cases) {
    TPdfTTF font(MakeFont({{"cmap", cmap}, {"head", head}}));
    EXPECT_TRUE(font.CharMap().empty()) << what;
    // The font has neither hhea nor hmtx, hence no metrics in any case.
    EXPECT_FALSE(font.HasMetrics()) << what;
  }
  // The length is passed because the bytes contain zeros, at which a plain literal would end. Six
  // bytes are less than a font header.
  TPdfTTF garbage(std::string("\0\1\0\0\xFF\xFF", 6));
  EXPECT_TRUE(garbage.CharMap().empty());
}

TEST_F(PdfText, WinAnsiTextIsOneLiteralString) {
  Font("Arial");
  // All three characters have a WinAnsi code, é as E9 and € as 80, so one byte each is enough.
  canvas->EmitText(u"Aé€", false);
  EXPECT_EQ(Content(), "(A\xE9\x80) Tj\n");
  // The no-break space is written as an ordinary space, and parentheses and the backslash are
  // escaped because they delimit a literal string. The flag true selects the operator ' (next
  // line, then show) instead of Tj.
  canvas->EmitText(u"a\u00A0(b)\\", true);
  EXPECT_EQ(Content(), "(a \\(b\\)\\\\) '\n");
}

TEST_F(PdfText, OtherCharactersGoToTheUnicodeHalf) {
  TPdfFontTrueType* font = Font("IPAexGothic");
  ASSERT_TRUE(font);
  // Three runs: A in the WinAnsi half, 日 as a glyph number in the Unicode half, B back in the
  // first. The line advance belongs to the first run alone; with ' in the later ones the text
  // would be torn over three lines.
  canvas->EmitText(u"A日B", true);
  TPdfFontTrueType* unicode = font->UnicodeHalf();
  ASSERT_TRUE(unicode);
  char glyph[8];
  std::snprintf(glyph, sizeof glyph, "%04X", unicode->FontFile()->Tables.GlyphOf(u'日'));
  EXPECT_EQ(Content(), "(A) '\n/" + unicode->ResourceName() + " 12 Tf\n<" + glyph + "> Tj\n/" +
                           font->ResourceName() + " 12 Tf\n(B) Tj\n");
  // Both halves need a resource name of their own, or Tf could not switch between them.
  EXPECT_NE(unicode->ResourceName(), font->ResourceName());
}

TEST_F(PdfText, WithoutTrueTypeFontNonWinAnsiBecomesQuestionMark) {
  // No font has been selected, so there is no Unicode half to turn to.
  canvas->EmitText(u"日", false);
  EXPECT_EQ(Content(), "(?) Tj\n");
}

TEST_F(PdfText, MissingGlyphSwitchesToTheFallbackFamily) {
  int fallback = document.GetFamilyIndex("IPAexGothic");
  if (fallback < 0) GTEST_SKIP() << "IPAexGothic is not installed";
  document.SetFontFallBackIndex(fallback);
  TPdfFontTrueType* font = Font("Liberation Sans");
  canvas->EmitText(u"é€ü日", false);  // all WinAnsi but the last
  // Selects the family again and drops the output so far, so that the text below is judged from a
  // known font.
  canvas->UseFontByName("Liberation Sans", 0, 12);
  Content();
  // One character for each route: ß has the WinAnsi code DF, Ω needs the Unicode half, and 日 is
  // missing from the family altogether.
  canvas->EmitText(u"ßΩ日", false);
  std::string out = Content();
  // Ω is in the font's Unicode half, 日 only in the fallback's: the run is closed and reopened.
  std::regex pattern("(/F\\d+ 12 Tf\n)?\\(\xDF\\) Tj\n/F\\d+ 12 Tf\n<[0-9A-F]{4}> Tj\n/F\\d+ 12 Tf\n<[0-9A-F]{4}> Tj\n");
  EXPECT_TRUE(std::regex_match(out, pattern)) << out;
  // A character the selected family lacks must still have a width, or the text after it would be
  // placed over it.
  EXPECT_GT(canvas->MeasureText(u"日"), 0);
  (void)font;
}

TEST(PdfFallback, JapaneseInALatinFontIsShownAndExtractedWithoutAUnicodeFamily) {
  QB_REQUIRE_TOOL("pdftotext");
  QB_REQUIRE_TOOL("pdffonts");
  TPdfDocument document;
  bool unicodeFamily = false;
  for (const std::string& name : document.FamilyNames())
    unicodeFamily = unicodeFamily || name.find("Unicode") != std::string::npos;
  if (unicodeFamily) GTEST_SKIP() << "a family named Unicode is installed and comes first";
  if (document.GetFamilyIndex("IPAexGothic") < 0 && document.GetFamilyIndex("IPAGothic") < 0)
    GTEST_SKIP() << "no Japanese font is installed (scripts/install-deps.sh)";
  std::string path = WriteTextFile(document, "Liberation Sans", {u"Album 日本の夏"}, "fallback.pdf");
  // The final "-" sends the extracted text to standard output, where RunTool can return it.
  std::string text = RunTool("pdftotext -enc UTF-8 '" + path + "' -");
  EXPECT_NE(text.find("Album 日本の夏"), std::string::npos) << text;
  std::string fonts = RunTool("pdffonts '" + path + "'");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  // Matches either of the two Japanese families that the test accepts above.
  EXPECT_NE(fonts.find("IPA"), std::string::npos) << fonts;
}

TEST_F(PdfText, WidthsOfUsedCodesOnly) {
  TPdfFontTrueType* font = Font("Arial");
  canvas->EmitText(u"Hello", false);
  // Saving comes after the text, so the first and last codes cover what was really shown: H is 72
  // and o is 111.
  SaveToBytes(document);
  auto* first = font->Data()->FindAs<TPdfNumber>("FirstChar");
  auto* last = font->Data()->FindAs<TPdfNumber>("LastChar");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->Value(), 72);
  EXPECT_EQ(last->Value(), 111);
  auto* widths = font->Data()->FindAs<TPdfRawText>("Widths");
  ASSERT_TRUE(widths);
  // H (722) first, then 0 for I..c, e (556) at 101, l (222), o (556) last.
  EXPECT_EQ(widths->Value().substr(0, 6), "[722 0");
  EXPECT_EQ(widths->Value().substr(widths->Value().size() - 5), "556 ]");
  // One space follows each width, so counting spaces counts the entries: 40 for the codes 72 to
  // 111.
  EXPECT_EQ(std::count(widths->Value().begin(), widths->Value().end(), ' '), 111 - 72 + 1);
}

TEST_F(PdfText, FontsAreSharedPerFamilyStyleAndCharset) {
  // The size is not part of what identifies a font: 10 and 11 points share one object. Style and
  // character set are, as the next two selections show.
  TPdfFont* a = canvas->UseFontByName("Arial", 0, 10);
  TPdfFont* b = canvas->UseFontByName("Arial", 0, 11);
  TPdfFont* bold = canvas->UseFontByName("Arial", kPdfBold, 11);
  TPdfFont* other = canvas->UseFontByName("Arial", 0, 11, 0);  // the document's is 128
  EXPECT_EQ(a, b);
  EXPECT_NE(a, bold);
  EXPECT_NE(a, other);
  // An unknown family starting with a standard prefix takes its TrueType twin.
  EXPECT_EQ(canvas->UseFontByName("Helvetica Neue", 0, 10), a);
  TPdfDocument empty;
  // Fonts enter a document when they are selected, so a new one has none.
  EXPECT_TRUE(empty.Fonts().empty());
}

TEST_F(PdfText, UnusedFontHasNoWidths) {
  TPdfFontTrueType* font = Font("Arial");
  SaveToBytes(document);
  // Without shown text there is no first or last code, and the entries are left out rather than
  // written empty.
  EXPECT_FALSE(font->Data()->Find("FirstChar"));
  EXPECT_FALSE(font->Data()->Find("Widths"));
}

TEST_F(PdfText, ToUnicodeBlocksOf99) {
  TPdfFontTrueType* font = Font("IPAexGothic");
  ASSERT_TRUE(font && font->FontFile());
  // Makes sure that the font is large enough to supply the 150 characters needed below.
  ASSERT_GT(font->FontFile()->Tables.CharMap().size(), 1000u) << font->Name();
  std::u16string text;
  // Characters without a glyph are skipped, since they would not go into this font's Unicode half
  // and the block counts would change.
  for (char16_t c = 0x4E00; text.size() < 150 && c < 0x9FFF; ++c)
    if (font->FontFile()->Tables.GlyphOf(c) != 0) text.push_back(c);
  canvas->EmitText(text, false);
  std::string file = SaveToBytes(document);
  auto* cmap = font->UnicodeHalf()->Data()->FindAs<TPdfStream>("ToUnicode");
  ASSERT_TRUE(cmap);
  std::string data = cmap->Writer().ToBytes();
  // The 150 entries are split into blocks of 99 and 51, which keeps each within the format's limit
  // of 100.
  EXPECT_NE(data.find("\n99 beginbfchar\n"), std::string::npos);
  EXPECT_NE(data.find("\n51 beginbfchar\n"), std::string::npos);
  EXPECT_NE(data.find("<0000> <FFFF>"), std::string::npos);
}

TEST(PdfStandardFonts, OnlyWithReplacementOn) {
  TPdfDocument document(false, 1252);  // replacement needs the Western character set
  document.AddPage();
  // With replacement off, even a genuine standard name gives no font.
  EXPECT_EQ(document.MakeStandardFont("Helvetica"), nullptr);
  document.StandardFontsReplace = true;
  // Arial is not a standard name itself; it is the font selection further down that maps it to
  // Helvetica.
  EXPECT_EQ(document.MakeStandardFont("Arial"), nullptr);
  // The case of the name does not matter, and the font carries the standard spelling.
  TPdfFont* helvetica = document.MakeStandardFont("helvetica-bold");
  ASSERT_TRUE(helvetica);
  EXPECT_EQ(helvetica->Name(), "Helvetica-Bold");
  EXPECT_EQ(helvetica->AnsiCodeWidth("!", 0), 333);
  EXPECT_EQ(document.LookupStandardFont("Helvetica-Bold"), helvetica);
  TPdfFont* courier = document.MakeStandardFont("Courier");
  EXPECT_EQ(courier->AnsiCodeWidth("x", 0), 600);
  // Font selection maps Arial onto Helvetica; a standard font measures by its table.
  TPdfCanvas* canvas = document.Canvas();
  TPdfFont* font = canvas->UseFontByName("Arial", kPdfItalic, 10);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Name(), "Helvetica-Oblique");
  // The table gives # a width of 556 thousandths, which at size 10 is 5.56.
  EXPECT_FLOAT_EQ(canvas->MeasureText(u"#"), 5.56f);
}

TEST(PdfTrueTypeEmbedding, PdfFontsListsBothHalves) {
  QB_REQUIRE_TOOL("pdffonts");
  std::string sizes[3];
  std::string listings[3];
  // Mode 0 embeds nothing, mode 1 embeds the font and mode 2 the whole font file. The results are
  // kept so that the sizes can be compared after the loop.
  for (int mode = 0; mode < 3; ++mode) {
    TPdfDocument document;
    document.EmbeddedTTF = mode > 0;
    document.EmbeddedWholeTTF = mode == 2;
    std::string path = WriteTextFile(document, "IPAexGothic", {u"Hello 日本語"},
                                     "embed" + std::to_string(mode) + ".pdf");
    listings[mode] = RunTool("pdffonts '" + path + "'");
    sizes[mode] = std::to_string(FileSize(path));
    ExpectQpdfCheck(path);
  }
  for (int mode = 0; mode < 3; ++mode) {
    const std::string& out = listings[mode];
    // The trailing space of "no " fills the column to the width of "yes", so one pattern fits
    // both.
    std::string embedded = mode > 0 ? "yes" : "no ";
    EXPECT_TRUE(std::regex_search(out, std::regex("IPAexGothic +TrueType +WinAnsi +" + embedded)))
        << out;
    EXPECT_TRUE(std::regex_search(
        out, std::regex("IPAexGothic +CID TrueType +Identity-H +" + embedded + " *[a-z]{2,3} +yes")))
        << out;
    // Two header lines and one line for each half of the font; a third font object would show up
    // here.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;
  }
  // Without the whole-file option the embedded font has to be smaller than the complete one.
  EXPECT_LT(std::stoul(sizes[1]), std::stoul(sizes[2]));
}

TEST(PdfTrueTypeEmbedding, PdfToTextGivesTheLineBack) {
  QB_REQUIRE_TOOL("pdftotext");
  TPdfDocument document;
  document.EmbeddedTTF = true;
  std::string path =
      WriteTextFile(document, "IPAexGothic", {u"Hello café 日本語 A日B"}, "text.pdf");
  std::string text = RunTool("pdftotext -enc UTF-8 '" + path + "' -");
  // The line changes font halves several times, yet it must come back with no extra spaces, for
  // example between A, 日 and B.
  EXPECT_EQ(text.substr(0, text.find('\n')), "Hello café 日本語 A日B");
  // After the first line there may be only line ends and the form feed that pdftotext puts behind
  // a page.
  EXPECT_EQ(text.find_first_not_of("\n\f", text.find('\n')), std::string::npos) << text;
  ExpectQpdfCheck(path);
}

TEST(PdfShaping, ArabicIsShapedAndAFontWithoutTheScriptFallsBack) {
  TPdfDocument document;
  document.UseUniscribe = true;
  document.AddPage();
  TPdfCanvas* canvas = document.Canvas();
  const std::u16string arabic = u"مرحبا";
  auto shown = [&](const char* family, const std::u16string& text) {
    auto* font = dynamic_cast<TPdfFontTrueType*>(canvas->UseFontByName(family, 0, 12));
    // Measured after the font selection, so the returned part holds what EmitText wrote and not
    // the operators of the selection.
    std::size_t before = canvas->Contents()->Writer().ToBytes().size();
    canvas->EmitText(text, false);
    return std::make_pair(font, canvas->Contents()->Writer().ToBytes().substr(before));
  };
  if (!FontHasGlyphs(u"DejaVu Sans", arabic) || document.GetFamilyIndex("DejaVu Sans") < 0) {
    GTEST_SKIP() << "no font with Arabic is installed";
  }
  auto [font, out] = shown("DejaVu Sans", arabic);
  // Shaped: contextual forms, whose glyphs are not those of the plain characters.
  std::string plain;
  // Builds the string that unshaped output would have, four hex digits for each character.
  for (char16_t c : arabic) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", font->FontFile()->Tables.GlyphOf(c));
    plain += hex;
  }
  std::smatch m;
  // The match refers into out, so out has to stay unchanged while m is in use.
  ASSERT_TRUE(std::regex_search(out, m, std::regex("<([0-9A-F]+)> Tj"))) << out;
  EXPECT_NE(m[1].str(), plain);
  // Shaping exchanges glyphs but keeps their number for this word: five characters, 20 digits.
  EXPECT_EQ(m[1].str().size(), plain.size());
  // A font lacking the script shows the characters as plain runs (glyph 0 here).
  auto [latin, fallback] = shown("Liberation Serif", arabic);
  // Five times glyph 0, one for each character, so none is lost even when the font cannot draw it.
  EXPECT_NE(fallback.find("<00000000000000000000> Tj"), std::string::npos) << fallback;
  std::string path = TempPath("arabic.pdf");
  ASSERT_TRUE(document.SaveToFile(Utf8ToString(path)));
  ExpectQpdfCheck(path);
  (void)latin;
}

TEST(PdfShaping, DevanagariWhenAFontIsInstalled) {
  const std::u16string text = u"नमस्ते";
  TPdfDocument document;
  std::string family;
  // The loop does not stop at a hit, so the last suitable family is used.
  for (const std::string& name : document.FamilyNames())
    if (FontHasGlyphs(Utf8ToString(name), text)) family = name;
  if (family.empty()) GTEST_SKIP() << "no font with Devanagari is installed";
  document.UseUniscribe = true;
  document.AddPage();
  document.Canvas()->UseFontByName(family, 0, 12);
  document.Canvas()->EmitText(text, false);
  std::string out = document.Canvas()->Contents()->Writer().ToBytes();
  // A closing ">" shows that the text went out as glyph numbers. Which glyphs they are depends on
  // the installed font and is not checked.
  EXPECT_NE(out.find("> Tj"), std::string::npos);
}
