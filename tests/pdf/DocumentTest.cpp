// The document: fixed objects, pages and paper sizes, Info and catalog, the file layout, saving.
#include "PdfTestUtil.h"

#include "pdf/document/PdfCanvas.h"
#include "pdf/images/PdfImage.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The cross-reference lines of a written file, checked for form; offsets of the entries.
std::vector<long> XrefOffsets(const std::string& file) {
  // The search runs from the end because the last startxref is the one that counts. The number
  // after its ten characters is the byte offset of the table.
  std::size_t start = file.rfind("startxref\n");
  // ASSERT macros need a function returning void, so a failure here is recorded and the parsing
  // goes on.
  EXPECT_NE(start, std::string::npos);
  long xref = std::stol(file.substr(start + 10));
  EXPECT_EQ(file.compare(std::size_t(xref), 7, "xref\n0 "), 0);
  // Skips "xref\n" and then the rest of the "0 count" line, which leaves line at the first entry.
  std::size_t line = file.find('\n', std::size_t(xref) + 5) + 1;
  int count = std::stoi(file.substr(std::size_t(xref) + 7));
  std::vector<long> offsets;
  // Entries are fixed at 20 bytes: a ten-digit offset, the generation, a type letter and a
  // two-byte line end. Stepping by 20 must end exactly at the trailer, which the check after the
  // loop confirms.
  for (int i = 0; i < count; ++i, line += 20) {
    std::string entry = file.substr(line, 20);
    EXPECT_EQ(entry.size(), 20u);
    EXPECT_EQ(entry.substr(18), " \n");
    offsets.push_back(std::stol(entry.substr(0, 10)));
  }
  EXPECT_EQ(file.compare(line, 8, "trailer\n"), 0);
  return offsets;
}

// From the last trailer keyword to the end of the file.
std::string Trailer(const std::string& file) { return file.substr(file.rfind("trailer\n")); }

}  // namespace

TEST(PdfDocument, NewDocumentWithOnePageHasFiveObjectsInOrder) {
  TPdfDocument document;
  document.AddPage();
  std::string file = SaveToBytes(document);
  EXPECT_EQ(file.substr(0, 9), "%PDF-1.3\n");
  std::vector<long> offsets = XrefOffsets(file);
  // Five objects and the free entry of object 0.
  ASSERT_EQ(offsets.size(), 6u);
  EXPECT_NE(file.find("0000000000 65535 f \n"), std::string::npos);
  // Indexed by object number, so the first string is unused. The line end after "/Type /Page"
  // keeps it from matching "/Type /Pages".
  const char* expected[] = {"", "/Type /Catalog", "/Producer (Tessaly PDF engine 1.18)",
                            "/Type /Pages", "/Type /Page\n", "/Length"};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    auto at = std::size_t(offsets[std::size_t(i)]);
    std::string head = std::to_string(i) + " 0 obj\n";
    // The offset in the table must hit the first digit of the object's own header; one byte off
    // would fail here.
    ASSERT_EQ(file.compare(at, head.size(), head), 0);
    std::string object = file.substr(at, file.find("endobj", at) - at);
    EXPECT_NE(object.find(expected[i]), std::string::npos) << object;
    // Object 1 has no predecessor to compare with, as entry 0 describes no object.
    if (i > 1) {
      EXPECT_GT(offsets[std::size_t(i)], offsets[std::size_t(i - 1)]);
    }
  }
  std::string trailer = Trailer(file);
  // Size counts the free entry too: 5 + 1.
  EXPECT_NE(trailer.find("/Size 6\n"), std::string::npos);
  EXPECT_NE(trailer.find("/Root 1 0 R\n"), std::string::npos);
  EXPECT_NE(trailer.find("/Info 2 0 R\n"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 6), "%%EOF\n");
  EXPECT_NE(file.find("/ModDate (D:20130405143000)"), std::string::npos);
  EXPECT_NE(file.find("/MediaBox [0 0 595 842 ]"), std::string::npos);
  EXPECT_NE(file.find("/ProcSet [/PDF /Text /ImageC ]"), std::string::npos);
  EXPECT_NE(file.find("/Kids [4 0 R ]\n/Count 1"), std::string::npos);
}

TEST(PdfDocument, SavingWithoutPagesRaisesGetPage) {
  TPdfDocument document;
  THeapMemoryStream stream;
  try {
    document.SaveToStream(stream);
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"GetPage");
  }
  TTempDir dir;
  // The same failure that SaveToStream raises comes back from SaveToFile as false, and no empty
  // file may stay behind.
  EXPECT_FALSE(document.SaveToFile(dir.File(u"empty.pdf")));
  EXPECT_FALSE(FileExists(dir.File(u"empty.pdf")));
}

TEST(PdfDocument, PaperSizesAndOrientation) {
  TPdfDocument document;
  struct {
    TPdfPaperSize paper;
    bool landscape;
    int width, height;
  } cases[] = {{psA4, false, 595, 842}, {psA4, true, 842, 595},   {psA3, false, 842, 1190},
               {psA3, true, 1190, 842}, {psA5, false, 419, 595},  {psLetter, false, 612, 792},
               {psLegal, true, 1008, 612}};
  for (const auto& c : cases) {
    // The paper size is set before the orientation because choosing a paper brings back its
    // portrait measures. The default orientation is carried from one case to the next, so the
    // portrait A3 case also tests turning landscape off again.
    document.SetDefaultPaperSize(c.paper);
    document.SetDefaultLandscape(c.landscape);
    document.SetDefaultLandscape(c.landscape);  // a second call changes nothing
    TPdfPage* page = document.AddPage();
    EXPECT_EQ(page->MediaWidth(), c.width);
    EXPECT_EQ(page->MediaHeight(), c.height);
    EXPECT_EQ(page->IsLandscape(), c.landscape);
  }
  document.SetDefaultPaperSize(psA3);
  document.SetDefaultPaperSize(psUserDefined);  // keeps the previous size
  // The loop ended in landscape, yet the width is that of portrait A3: setting the paper size has
  // reset the orientation.
  EXPECT_EQ(document.DefaultPageWidth(), 842);
  TPdfPage* page = document.AddPage();
  page->SetLandscape(true);
  EXPECT_EQ(page->MediaWidth(), 1190);
  EXPECT_EQ(page->MediaHeight(), 842);
  // Asking for landscape twice must not swap the sides back.
  page->SetLandscape(true);
  EXPECT_EQ(page->MediaWidth(), 1190);
}

TEST(PdfDocument, PageSizesAsAViewerReadsThem) {
  QB_REQUIRE_TOOL("pdfinfo");
  TTempDir dir;
  TPdfDocument document;
  struct {
    TPdfPaperSize paper;
    bool landscape;
    const char* size;
  } cases[] = {{psA4, false, "595 x 842 pts"}, {psA4, true, "842 x 595 pts"},
               {psA3, false, "842 x 1190 pts"}, {psA3, true, "1190 x 842 pts"}};
  for (const auto& c : cases) {
    document.SetDefaultPaperSize(c.paper);
    document.SetDefaultLandscape(c.landscape);
    document.AddPage();
  }
  // A title outside the Latin characters, so that the text has to survive a Unicode encoding in
  // the file.
  document.Info()->SetTitle(u"アルバム");
  document.Info()->SetCreator(u"Quilt");
  ASSERT_TRUE(document.SaveToFile(dir.File(u"sizes.pdf")));
  std::string file = StringToUtf8(dir.File(u"sizes.pdf"));
  for (int i = 0; i < 4; ++i) {
    // pdfinfo counts pages from 1, and equal -f and -l values limit the report to one page.
    std::string info = RunTool("pdfinfo -f " + std::to_string(i + 1) + " -l " +
                               std::to_string(i + 1) + " '" + file + "'");
    EXPECT_NE(info.find(cases[i].size), std::string::npos) << info;
  }
  std::string info = RunTool("pdfinfo '" + file + "'");
  // Takes the value after "name:", past the padding and up to the line end; a line "Pages:   4"
  // gives "4". A missing field gives an empty string, so the comparison fails instead of throwing.
  auto field = [&](const std::string& name) {
    std::size_t at = info.find(name + ":");
    if (at == std::string::npos) return std::string();
    std::size_t value = info.find_first_not_of(' ', at + name.size() + 1);
    return info.substr(value, info.find('\n', value) - value);
  };
  EXPECT_EQ(field("Title"), "アルバム") << info;
  EXPECT_EQ(field("Creator"), "Quilt");
  EXPECT_EQ(field("Producer"), "Tessaly PDF engine 1.18");
  EXPECT_EQ(field("Pages"), "4");
}

TEST(PdfDocument, InfoTextsAndDatesReadBack) {
  TPdfDocument document;
  TPdfInfo* info = document.Info();
  info->SetTitle(u"Été \u20AC");
  info->SetCreator(u"Quilt");
  EXPECT_EQ(info->GetTitle(), u"Été \u20AC");
  EXPECT_EQ(info->GetCreator(), u"Quilt");
  // A text that was never set reads as empty.
  EXPECT_EQ(info->GetAuthor(), u"");
  TDateTime t = EncodeDate(2020, 2, 29) + EncodeTime(23, 59, 58, 0);
  info->SetModDate(t);
  // A TDateTime counts days, so 1e-9 is less than a tenth of a millisecond. The time has whole
  // seconds, and none may be lost on the way through the text form.
  EXPECT_NEAR(info->GetModDate(), t, 1e-9);
  // The creation date is there without having been set by the test.
  EXPECT_GT(info->GetCreationDate(), 0);
  // A date text that is too short reads as 0 and raises nothing.
  info->Data()->Put("ModDate", new TPdfText("D:2020"));
  EXPECT_EQ(info->GetModDate(), 0);
}

TEST(PdfDocument, CatalogSetters) {
  TPdfDocument document;
  TPdfCatalog* catalog = document.Catalog();
  TPdfDictionary* data = catalog->Data();
  // No flags on a fresh catalog must not create an empty dictionary.
  catalog->SetViewerPreferences(0);
  EXPECT_EQ(data->Find("ViewerPreferences"), nullptr);
  // This call does create the dictionary, but pmUseNone adds no entry to it.
  catalog->SetNonFullScreenPageMode(pmUseNone);
  // The pointer is used for the rest of the test, so the later setters have to change this same
  // dictionary and not put a new one in its place.
  auto* preferences = data->FindAs<TPdfDictionary>("ViewerPreferences");
  ASSERT_NE(preferences, nullptr);
  EXPECT_EQ(preferences->ItemCount(), 0);
  catalog->SetNonFullScreenPageMode(pmUseThumbs);
  EXPECT_EQ(preferences->FindAs<TPdfName>("NonFullScreenPageMode")->Value(), "UseThumbs");
  catalog->SetViewerPreferences(vpFitWindow | vpHideToolbar);
  EXPECT_NE(preferences->FindAs<TPdfBoolean>("FitWindow"), nullptr);
  EXPECT_NE(preferences->FindAs<TPdfBoolean>("HideToolbar"), nullptr);
  // The argument is the complete set of flags: one that is left out is removed, while the page
  // mode stored beside the flags stays, as the saved file shows below.
  catalog->SetViewerPreferences(vpFitWindow);
  EXPECT_EQ(preferences->Find("HideToolbar"), nullptr);
  catalog->SetPageLayout(plTwoColumnLeft);
  catalog->SetPageMode(pmUseThumbs);
  // A second mode replaces the first.
  catalog->SetPageMode(pmFullScreen);
  EXPECT_EQ(data->FindAs<TPdfName>("PageLayout")->Value(), "TwoColumnLeft");
  EXPECT_EQ(data->FindAs<TPdfName>("PageMode")->Value(), "FullScreen");
  document.AddPage();
  std::string file = SaveToBytes(document);
  EXPECT_NE(file.find("/ViewerPreferences <<\n/NonFullScreenPageMode /UseThumbs\n/FitWindow true\n>>"),
            std::string::npos);
}

TEST(PdfDocument, XObjectRegistryRefusesMisuse) {
  TPdfDocument document;
  // Turns a raised EPdfInvalidValue into its message. A call that raises nothing gives "(none)",
  // which fails the comparison; other exceptions pass through and fail the test.
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const EPdfInvalidValue& e) {
      return e.Message();
    }
    return String(u"(none)");
  };
  EXPECT_EQ(message([&] { document.RegisterXObject(nullptr, "X"); }), u"RegisterXObject: no AObject");
  auto* plain = new TPdfXObject(&document);
  EXPECT_EQ(message([&] { document.RegisterXObject(plain, "X"); }), u"RegisterXObject: no XObject");
  plain->Attributes().Put("Type", new TPdfName("XObject"));
  EXPECT_EQ(document.RegisterXObject(plain, "Logo"), 0);
  // An object that is already registered is refused with -1 and not with an exception, even under
  // a new name.
  EXPECT_EQ(document.RegisterXObject(plain, "Again"), -1);
  EXPECT_EQ(document.XObjectByName("Logo"), plain);
  // Names are compared with their case.
  EXPECT_EQ(document.XObjectByName("logo"), nullptr);
  // The test keeps ownership while the calls are being refused and gives it up with release() in
  // the one that succeeds.
  auto second = std::make_unique<TPdfXObject>(&document, true);
  second->Attributes().Put("Type", new TPdfName("XObject"));
  EXPECT_EQ(message([&] { document.RegisterXObject(second.get(), "Logo"); }),
            u"RegisterXObject: dup name Logo");
  // The object has no Subtype yet, so this message also shows that the name is checked before the
  // kind of object.
  EXPECT_EQ(message([&] { document.AddXObject("Logo", second.get()); }), u"AddXObject: dup name Logo");
  EXPECT_EQ(message([&] { document.AddXObject("New", second.get()); }),
            u"AddXObject: invalid TPdfImage New");
  second->Attributes().Put("Subtype", new TPdfName("Image"));
  // Index 1 follows "Logo" at 0: the refused calls have used up no place.
  EXPECT_EQ(document.AddXObject("New", second.release()), 1);
}

TEST(PdfDocument, PageTextStateLimits) {
  TPdfDocument document;
  TPdfPage* page = document.AddPage();
  // Font sizes outside 0 to 2000 raise, with 2000 itself allowed. The horizontal scale below is
  // limited quietly instead: 5 is stored as 10.
  EXPECT_THROW(page->SetFontSize(2000.5), EPdfInvalidValue);
  EXPECT_THROW(page->SetFontSize(-1), EPdfInvalidValue);
  EXPECT_THROW(page->SetWordSpace(-0.1), EPdfInvalidValue);
  page->SetFontSize(2000);
  page->SetHorizScale(5);
  EXPECT_EQ(page->HorizScale(), 10);
  EXPECT_NE(page->ResourceDict("XObject"), nullptr);
  // A kind of resource the page does not have gives null, so callers must check the result.
  EXPECT_EQ(page->ResourceDict("Pattern"), nullptr);
}

TEST(PdfDocument, SaveToFileIsAtomicAndFailsHonestly) {
  TTempDir dir;
  TPdfDocument document;
  document.AddPage();
  String target = dir.File(u"out.pdf");
  ASSERT_TRUE(document.SaveToFile(target));
  std::string first = ReadFileBytes(target);
  // The write gets as far as the rename and fails there. The old file must keep its bytes, since
  // it may be replaced only by a complete new one.
  SetAtomicWriteFaultForTesting(TAtomicWriteFault::Rename);
  EXPECT_FALSE(document.SaveToFile(target));
  EXPECT_EQ(ReadFileBytes(target), first);
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 1u);  // no temporary file left
  // Root may write despite the permission bits, so the locked folder would prove nothing there.
  if (geteuid() != 0) {
    String locked = dir.File(u"locked/");
    ASSERT_TRUE(ForceDirectories(locked));
    // Reading and entering stay allowed, so the listing below works while creating a file does
    // not.
    chmod(StringToUtf8(locked).c_str(), 0500);
    EXPECT_FALSE(document.SaveToFile(locked + u"x.pdf"));
    EXPECT_TRUE(ListDirectory(locked).empty());
    // Gives write permission back, without which the contents of the folder could not be changed
    // or removed.
    chmod(StringToUtf8(locked).c_str(), 0700);
  }
  // Saving does not create missing folders.
  EXPECT_FALSE(document.SaveToFile(dir.File(u"missing/folder/x.pdf")));
  EXPECT_FALSE(FileExists(dir.File(u"missing/folder/x.pdf")));
}

TEST(PdfDocument, FamilyLookupIgnoresCase) {
  TPdfDocument document;
  const auto& families = document.FamilyNames();
  if (families.empty()) GTEST_SKIP() << "no TrueType fonts installed";
  for (std::size_t i = 0; i < families.size(); ++i) {
    std::string upper = families[i];
    // The cast matters for names with bytes above 127: std::toupper is undefined for negative
    // values.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Demands the same index and not just a hit, so two families whose names differ only by case
    // would fail here.
    EXPECT_EQ(document.GetFamilyIndex(upper), int(i)) << families[i];
    EXPECT_EQ(document.GetFamilyIndex(families[i]), int(i));
  }
  EXPECT_EQ(document.GetFamilyIndex("No Such Family 123"), -1);
}
