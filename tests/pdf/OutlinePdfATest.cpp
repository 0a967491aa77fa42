// Outlines, bookmarks and links; PDF/A-1 files.
#include "PdfTestUtil.h"

#include "pdf/document/PdfCanvas.h"
#include "pdf/document/PdfA.h"
#include "pdf/document/PdfOutlines.h"
#include "pdf/images/DibBitmap.h"
#include "pdf/images/PdfImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>

namespace {

// The body of object n ("n 0 obj" .. "endobj").
std::string ObjectBody(const std::string& file, int n) {
  // The leading line break keeps object 1 from matching inside "11 0 obj".
  std::string head = "\n" + std::to_string(n) + " 0 obj\n";
  std::size_t at = file.find(head);
  if (at == std::string::npos) return {};
  // The length leaves out the header, so the result starts right after "obj" and its line break.
  // An absent object gives an empty string, in which every later search fails.
  std::size_t end = file.find("endobj", at);
  return file.substr(at + head.size(), end - at - head.size());
}

// A PDF/A-1 page with one line of text in a family, and, when quality is not negative, a picture
// stored at that JPEG quality (0: lossless).
std::string PdfAFile(const char* family, const char16_t* text, int quality) {
  TPdfDocument document(false, 0, true);
  document.Info()->SetTitle(u"アルバム");
  document.AddPage();
  TPdfCanvas* canvas = document.Canvas();
  if (text) {
    // The font is chosen before the text object is opened by hand; EmitText then writes between
    // the BT and ET put around it.
    EXPECT_TRUE(canvas->UseFontByName(family, 0, 14));
    TPdfWrite& w = canvas->Contents()->Writer();
    w.PutText("BT\n50 780 Td\n");
    canvas->EmitText(text, false);
    w.PutText("ET\n");
  }
  if (quality >= 0) {
    document.JpegQuality = quality;
    // In QuadrantBitmap's order these are red and green for the first rows, then blue and yellow.
    const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    TDibBitmap bitmap = QuadrantBitmap(64, 48, colours);
    TPdfBox box{50, 400, 320, 240};
    DrawBitmap(&document, &bitmap, &box);
  }
  return SaveToBytes(document);
}

// The class path of the PDF/A-1b preflight validator of Debian's PDF library packages; empty
// when java or a jar is missing.
std::string PreflightClassPath() {
  if (!HaveTool("java")) return {};
  std::string path;
  // One unreadable jar empties the whole path, because a validator started with part of its
  // libraries would fail for reasons that have nothing to do with the PDF.
  for (const char* jar : {"preflight", "pdfbox2", "fontbox2", "xmpbox", "commons-logging",
                          "javax.activation", "jaxb-api"}) {
    std::string file = std::string("/usr/share/java/") + jar + ".jar";
    if (access(file.c_str(), R_OK) != 0) return {};
    path += (path.empty() ? "" : ":") + file;
  }
  return path;
}

}  // namespace

// Levels 0, 1, 1, 0 give two top entries, the first with two children. In a PDF outline a negative
// Count marks a closed entry and its size tells how many entries opening it would show, so the
// root has 2, the first entry -2 and the childless last entry no Count.
TEST(PdfOutlines, LevelsMakeATreeWithClosedCounts) {
  TPdfDocument document(true);
  document.AddPage();
  for (int level : {0, 1, 1, 0})
    ASSERT_TRUE(document.AddOutlineEntry(u"Entry " + IntToStr(level), level, 700));
  std::string file = SaveToBytes(document);
  TPdfOutlineRoot* root = document.OutlineRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Data()->FindAs<TPdfNumber>("Count")->Value(), 2);
  TPdfOutlineEntry* first = root->First();
  ASSERT_TRUE(first && first->Next());
  EXPECT_EQ(first->Data()->FindAs<TPdfNumber>("Count")->Value(), -2);
  // The first child's successor being the last child proves that there are exactly two; the next
  // line does the same for the top level.
  EXPECT_EQ(first->First()->Next(), first->Last());
  EXPECT_EQ(first->Next(), root->Last());
  EXPECT_FALSE(root->Last()->Data()->Find("Count"));
  EXPECT_NE(file.find("/Outlines 2 0 R"), std::string::npos);
  // The object number of the page is left open. The numbers after /XYZ are left, top and zoom, and
  // a zoom of 0 tells the viewer to keep its current one.
  EXPECT_TRUE(std::regex_search(file, std::regex("/Dest \\[\\d+ 0 R /XYZ 0 700 0 \\]"))) << file;
  ExpectQpdfCheck(WriteTempFile("outlines.pdf", file));
}

// A document made without arguments has no outline tree, so adding an entry yields null and
// callers must be ready for that.
TEST(PdfOutlines, DisabledOutlinesCreateNothing) {
  TPdfDocument document;
  document.AddPage();
  EXPECT_EQ(document.AddOutlineEntry(u"x", 0, 10), nullptr);
  EXPECT_EQ(SaveToBytes(document).find("/Outlines"), std::string::npos);
}

TEST(PdfBookmarks, LinkMadeBeforeItsBookmarkPointsAtTheLaterPage) {
  TPdfDocument document;
  document.AddPage();
  // The name is still unknown here, so the link has to wait: it carries no Dest until
  // DefineBookmark supplies one.
  TPdfDictionary* link = document.AddLinkAnnotation({10, 20, 110, 40}, "later");
  TPdfPage* second = document.AddPage();
  EXPECT_FALSE(link->Find("Dest"));
  // The bookmark takes the page that is current now, the second one, while the waiting link sits
  // on the first.
  document.DefineBookmark("later", 500.5);
  auto* dest = link->FindAs<TPdfArray>("Dest");
  ASSERT_TRUE(dest);
  EXPECT_EQ(dest->ResolvedItem(0), second);
  // The array reads page, /XYZ, left, top, zoom, so item 3 is the top coordinate.
  EXPECT_EQ(dynamic_cast<TPdfNumber*>(dest->ResolvedItem(3))->Value(), 500);  // halves to even
  // A link made after its bookmark gets the destination at once.
  TPdfDictionary* after = document.AddLinkAnnotation({0, 0, 1, 1}, "later");
  EXPECT_TRUE(after->Find("Dest"));
  std::string file = SaveToBytes(document);
  EXPECT_NE(file.find("/Subtype /Link"), std::string::npos);
  EXPECT_NE(file.find("/Rect [10 20 110 40 ]"), std::string::npos);
  ExpectQpdfCheck(WriteTempFile("links.pdf", file));
}

// Two kinds of failure are kept apart: a bookmark without a page to point at is an invalid
// operation, a name that is empty or already taken is an invalid value.
TEST(PdfBookmarks, DuplicateOrVoidNamesAreRefused) {
  TPdfDocument document;
  EXPECT_THROW(document.DefineBookmark("a", 0), EPdfInvalidOperation);
  document.AddPage();
  document.DefineBookmark("a", 10);
  for (const char* name : {"a", ""}) {
    try {
      document.DefineBookmark(name, 20);
      // Reached when no exception came, which would otherwise let the loop pass in silence.
      ADD_FAILURE() << name;
    } catch (const EPdfInvalidValue& e) {
      EXPECT_EQ(e.Message(), u"Duplicated or void bookmark name \"" + Utf8ToString(name) + u"\"");
    }
  }
}

TEST(PdfDestinations, ZoomLimitsAndArray) {
  TPdfDocument document;
  // A destination refers to a page, so even constructing one fails before the first AddPage.
  EXPECT_THROW(TPdfDestination{&document}, EPdfInvalidOperation);
  document.AddPage();
  TPdfDestination* d = document.NewDestination();
  // A zoom below or above the limits is refused with an exception, whereas a coordinate that is
  // too low is quietly corrected: -7 is stored as -1.
  EXPECT_THROW(d->ChangeZoom(-1), EPdfInvalidValue);
  EXPECT_THROW(d->ChangeZoom(11), EPdfInvalidValue);
  d->ChangeZoom(2.5);
  d->SetCoord(1, -7);
  EXPECT_EQ(d->Coord(1), -1);
  // The caller owns the array that ToArray builds, hence the unique_ptr.
  std::unique_ptr<TPdfArray> array(d->ToArray());
  TPdfWrite* w = nullptr;
  THeapMemoryStream stream;
  TPdfWrite writer(stream, 1252);
  w = &writer;
  array->WriteBody(*w);
  // The page is object 4 here. In a PDF/A document the colour profile and the metadata take 4 and
  // 5, which moves the first page to 6.
  EXPECT_EQ(w->ToBytes(), "[4 0 R /XYZ 0 -1 2.5 ]");
  document.Catalog()->OpenAction = d;
  EXPECT_NE(SaveToBytes(document).find("/OpenAction [4 0 R /XYZ"), std::string::npos);
}

TEST(PdfA1, FileLayoutMetadataAndIdentifier) {
  TPdfDocument document(false, 0, true);
  document.Info()->SetTitle(u"Tom & Jerry <1>");
  document.AddPage();
  std::string file = SaveToBytes(document);
  // Nine bytes of version line and six of comment make 15. The four bytes above 127 are what
  // PDF/A-1 demands, so that tools treat the file as binary.
  EXPECT_EQ(file.substr(0, 15), "%PDF-1.4\n%\xE4\xE5\xE6\xF0\n");
  // 1 catalog, 2 info, 3 page tree, 4 profile, 5 metadata, 6 page, 7 content.
  EXPECT_NE(ObjectBody(file, 1).find("/Type /Catalog"), std::string::npos);
  EXPECT_NE(ObjectBody(file, 2).find("/Producer"), std::string::npos);
  EXPECT_NE(ObjectBody(file, 3).find("/Type /Pages"), std::string::npos);
  // N is the number of colour components of the profile, three for RGB.
  EXPECT_NE(ObjectBody(file, 4).find("/N 3"), std::string::npos);
  EXPECT_NE(ObjectBody(file, 5).find("/Type /Metadata"), std::string::npos);
  EXPECT_NE(ObjectBody(file, 6).find("/Type /Page"), std::string::npos);
  // No object 8 means that the seven listed above are the whole file, so a new object in the
  // writer breaks this test.
  EXPECT_EQ(file.find("\n8 0 obj"), std::string::npos);
  EXPECT_NE(file.find("/S /GTS_PDFA1"), std::string::npos);
  EXPECT_NE(file.find("/MarkInfo <</Marked true>>"), std::string::npos);
  std::smatch m;
  // Each half is 16 bytes in hexadecimal. The two are equal as in a file that has never been
  // updated.
  ASSERT_TRUE(std::regex_search(file, m, std::regex("/ID \\[<([0-9A-F]{32})> <([0-9A-F]{32})> \\]")));
  EXPECT_EQ(m[1].str(), m[2].str());
  // The packet: uncompressed, the title's ampersand as an entity, empty author.
  std::string body = ObjectBody(file, 5);
  std::size_t start = body.find("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>");
  ASSERT_NE(start, std::string::npos);
  std::size_t end = body.find("<?xpacket end=\"w\"?>");
  ASSERT_NE(end, std::string::npos);
  // 19 is the length of the closing xpacket tag, which belongs to the packet.
  std::string packet = body.substr(start, end + 19 - start);
  EXPECT_NE(packet.find("<rdf:li xml:lang=\"x-default\">Tom &amp; Jerry &lt;1&gt;</rdf:li>"),
            std::string::npos);
  EXPECT_NE(packet.find("<dc:creator><rdf:Seq><rdf:li xml:lang=\"x-default\"></rdf:li>"),
            std::string::npos);
  EXPECT_NE(packet.find("<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"),
            std::string::npos);
  // This is the fixed date that SaveToBytes passes to every save.
  EXPECT_NE(packet.find("<xmp:ModifyDate>2013-04-05T14:30:00</xmp:ModifyDate>"), std::string::npos);
  QB_REQUIRE_TOOL("xmllint");
  int status = 0;
  // The packet is parsed on its own as an XML file; exit status 0 means that it is well formed.
  std::string out = RunTool("xmllint --noout '" + WriteTempFile("xmp.xml", packet) + "'", &status);
  EXPECT_EQ(status, 0) << out;
  // A second save writes the packet once, not twice, and a new identifier.
  std::string again = SaveToBytes(document);
  body = ObjectBody(again, 5);
  // The first and the last occurrence coincide when the header is not repeated.
  EXPECT_EQ(body.find("<?xpacket begin"), body.rfind("<?xpacket begin"));
  ExpectQpdfCheck(WriteTempFile("pdfa.pdf", again));
}

TEST(PdfA1, ProfileIs560BytesOfADisplayRgbProfile) {
  std::string profile = PdfAIccProfile();
  ASSERT_EQ(profile.size(), 560u);
  // An ICC profile opens with its own size, high byte first: 0x02 and 0x30 give 0x0230, which is
  // 560.
  EXPECT_EQ(std::uint8_t(profile[2]) << 8 | std::uint8_t(profile[3]), 560);
  // Three four-letter fields of the ICC header: a display device, RGB data, and XYZ as the
  // connection space.
  EXPECT_EQ(profile.substr(12, 12), "mntrRGB XYZ ");
  EXPECT_EQ(profile.substr(36, 4), "acsp");
  // Major version 2, then 0x10 for minor version 1: profile version 2.1.
  EXPECT_EQ(profile[8], 2);
  EXPECT_EQ(profile[9], 0x10);
  // The tag count follows the 128-byte header as a big-endian number, so its lowest byte is at
  // 131.
  EXPECT_EQ(profile[131], 10);  // ten tags
  EXPECT_NE(profile.find("Adobe RGB (1998)"), std::string::npos);
  // A curve with a single entry is a gamma in 8.8 fixed point: 0x0233 is 563 / 256, about 2.2. The
  // explicit length of 14 is needed because the literal contains zero bytes.
  EXPECT_NE(profile.find(std::string("curv\0\0\0\0\0\0\0\1\x02\x33", 14)), std::string::npos);
}

TEST(PdfA1, MissingGlyphWithoutFallbackStopsTheSave) {
  TPdfDocument document(false, 0, true);
  // An index of -1 turns the fallback font off, so a character missing from the chosen font has
  // nowhere to go.
  document.SetFontFallBackIndex(-1);
  document.AddPage();
  TPdfCanvas* canvas = document.Canvas();
  ASSERT_TRUE(canvas->UseFontByName("Liberation Sans", 0, 12));
  try {
    // The exception already comes from here, while the page is being written, and not from a later
    // save.
    canvas->EmitText(u"日", false);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"PDFA/1 expects font fallback to be enabled, and the required font is "
                           u"not available on this system");
  }
}

TEST(PdfA1, JapaneseTextNamesTheIdentityGlyphMapOfItsCidFont) {
  // A throwaway PDF/A document tells whether a fallback font was found; a negative index means
  // none, and then the Japanese characters could not be drawn.
  if (TPdfDocument(false, 0, true).FontFallBackIndex() < 0)
    GTEST_SKIP() << "no Japanese font is installed (scripts/install-deps.sh)";
  std::string file = PdfAFile("Liberation Sans", u"Album 日本", -1);
  int cidFonts = 0;
  for (std::size_t at = file.find("/Subtype /CIDFontType2"); at != std::string::npos;
       at = file.find("/Subtype /CIDFontType2", at + 1)) {
    ++cidFonts;
    // Searching backwards from the subtype finds the header of the object that holds it, so the
    // map is looked for in that font alone.
    std::size_t begin = file.rfind(" obj\n", at);
    std::string object = file.substr(begin, file.find("endobj", at) - begin);
    EXPECT_NE(object.find("/CIDToGIDMap /Identity"), std::string::npos) << object;
  }
  // Without this the test would pass on a file with no CID font, where the loop never runs.
  EXPECT_GE(cidFonts, 1);
  ExpectQpdfCheck(WriteTempFile("pdfa-japanese.pdf", file));
}

// An outside judge of conformance: the preflight validator of Debian's PDF library (Java).
TEST(PdfA1, PreflightValidatorAcceptsTextAndPictures) {
  const std::string classPath = PreflightClassPath();
  if (classPath.empty())
    GTEST_SKIP() << "java or the PDF/A validator is missing (libpdfbox2-java, libactivation-java, "
                    "libjaxb-api-java: scripts/install-deps.sh)";
  if (TPdfDocument(false, 0, true).FontFallBackIndex() < 0)
    GTEST_SKIP() << "no Japanese font is installed (scripts/install-deps.sh)";
  // A null text leaves out the font and a quality of -1 the picture, so each case tries one thing.
  // "japanese" needs the fallback font for its characters, while "japanese-face" asks for a
  // Japanese font by name.
  const struct {
    const char* name;
    const char* family;
    const char16_t* text;
    int quality;
  } cases[] = {
      {"latin", "Liberation Sans", u"Quilt photo album", -1},
      {"japanese", "Liberation Sans", u"Album 日本の夏休み", -1},
      {"japanese-face", "IPAexGothic", u"アルバム", -1},
      {"jpeg", nullptr, nullptr, 90},
      {"lossless", nullptr, nullptr, 0},
  };
  // One run of the validator over a folder of the files ("group") judges each file as a run
  // on that file alone would, a line a file, and ends non-zero when any file is not valid; it
  // starts java once instead of once a file. The run is short: java's quick compiler alone and
  // its one-thread collector spend less than its default threads would.
  TTempDir dir;
  for (const auto& c : cases)
    WriteTestFile(dir.File(Utf8ToString(std::string(c.name) + ".pdf")),
                  PdfAFile(c.family, c.text, c.quality));
  // Starting at -1 keeps a run that sets no status from looking like a success.
  int status = -1;
  std::string report = RunTool(
      "java -XX:+UseSerialGC -XX:TieredStopAtLevel=1 -XX:CICompilerCount=1 -cp '" + classPath +
          "' org.apache.pdfbox.preflight.Validator_A1b group '" + StringToUtf8(dir.Path()) + "'",
      &status);
  EXPECT_EQ(status, 0) << report;
  // The exit status speaks for the whole folder; the line looked for here shows which file was
  // refused, or was not judged at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(report.find(std::string("The file ") + c.name + ".pdf is a valid PDF/A-1b file"),
              std::string::npos)
        << report;
  }
}
