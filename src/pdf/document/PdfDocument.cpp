// The PDF document: its fixed objects, pages, image registry and the save.
#include "pdf/document/PdfDocument.h"

#include "pdf/document/PdfCanvas.h"
#include "pdf/document/PdfOutlines.h"
#include "pdf/fonts/PdfFonts.h"
#include "pdf/images/PdfImage.h"
#include "pdf/support/AnsiConvert.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Files.h"

#include <algorithm>

namespace {

// Builds a PDF as a tree of dictionaries held in one cross-reference table and writes it out
// object by object. InitDocument makes the catalog, Info and page tree, AddPage hangs pages below
// them, and AddXObject enters images in the table and in a registry of names. SaveToStream
// completes the late entries, then WriteFile notes each object's offset before it emits the table
// and trailer. A save can start early: BeginSaveAhead puts the header and known images into a
// temporary file, WriteImagesAhead appends later ones, and SaveToFile adds the rest and commits.
struct TPaperSize {
  int width, height;
};
// Portrait sizes in points, indexed by TPdfPaperSize, so the rows must keep the order of the enum:
// psLetter = 3 gives 612 by 792. psUserDefined has no row.
constexpr TPaperSize kPaperSizes[] = {{595, 842}, {419, 595}, {842, 1190}, {612, 792}, {612, 1008}};

// Indexed by TPdfPageLayout; the 3 in SetPageLayout is the last index here and must follow a
// change of length.
constexpr const char* kPageLayoutNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft",
                                            "TwoColumnRight"};
constexpr const char* kPageModeNames[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
// The name at position i belongs to bit i of TPdfViewerPreferences: flags 9 (1 + 8) mean
// HideToolbar and FitWindow.
constexpr const char* kViewerPreferenceNames[] = {"HideToolbar", "HideMenubar", "HideWindowUI",
                                                  "FitWindow", "CenterWindow"};

}  // namespace

// --- TPdfPage -----------------------------------------------------------------------------------

TPdfPage::TPdfPage(TPdfDocument* document) : TPdfDictionary(document->Xref()), FDocument(document) {
  // The default size is copied at construction, so a later change of the default leaves existing
  // pages alone. Items 2 and 3 are the width and height that the accessors below read and write.
  Put("MediaBox", new TPdfArray(ObjectMgr(), {0, 0, document->DefaultPageWidth(),
                                              document->DefaultPageHeight()}));
}

TPdfArray* TPdfPage::MediaBox() const { return FindAs<TPdfArray>("MediaBox"); }

int TPdfPage::MediaWidth() const {
  // An item that is no number reads as 0, but the array itself has to be there: the result of
  // MediaBox() is used without a test.
  auto* n = dynamic_cast<TPdfNumber*>(MediaBox()->ResolvedItem(2));
  return n ? n->Value() : 0;
}

int TPdfPage::MediaHeight() const {
  auto* n = dynamic_cast<TPdfNumber*>(MediaBox()->ResolvedItem(3));
  return n ? n->Value() : 0;
}

void TPdfPage::SetMediaWidth(int points) {
  // Changes the number object in place, so the array keeps its four items.
  if (auto* n = dynamic_cast<TPdfNumber*>(MediaBox()->ResolvedItem(2))) n->SetValue(points);
}

void TPdfPage::SetMediaHeight(int points) {
  if (auto* n = dynamic_cast<TPdfNumber*>(MediaBox()->ResolvedItem(3))) n->SetValue(points);
}

void TPdfPage::SetLandscape(bool value) {
  if (value == IsLandscape()) return;
  // Both sizes are read before either is written; otherwise the second setter would copy the value
  // just stored. A page of 595 by 842 becomes 842 by 595.
  int width = MediaWidth(), height = MediaHeight();
  SetMediaWidth(height);
  SetMediaHeight(width);
}

TPdfDictionary* TPdfPage::ResourceDict(const std::string& name) const {
  auto* resources = FindAs<TPdfDictionary>("Resources");
  return resources ? resources->FindAs<TPdfDictionary>(name) : nullptr;
}

void TPdfPage::SetFontSize(double size) {
  // Written as a negated range so that NaN, for which every comparison is false, is refused as
  // well.
  if (!(size >= 0 && size <= 2000)) throw EPdfInvalidValue(u"SetFontSize");
  FFontSize = size;
}

void TPdfPage::SetWordSpace(double value) {
  if (!(value >= 0)) throw EPdfInvalidValue(u"SetWordSpace");
  FWordSpace = value;
}

// Values out of range are bent, not refused: 5 becomes 10 and 500 becomes 300. The field still
// holds 0 until the first call.
void TPdfPage::SetHorizScale(double percent) { FHorizScale = std::clamp(percent, 10.0, 300.0); }

// --- TPdfInfo -----------------------------------------------------------------------------------

void TPdfInfo::SetCreationDate(TDateTime value) {
  FData->Put("CreationDate", new TPdfText(DateTimeToPdfDate(value)));
}

void TPdfInfo::SetModDate(TDateTime value) {
  FData->Put("ModDate", new TPdfText(DateTimeToPdfDate(value)));
}

void TPdfInfo::PutText(const std::string& key, StringView text) {
  FData->Put(key, new TPdfTextString(text));
}

void TPdfInfo::SetCreator(StringView text) { PutText("Creator", text); }
void TPdfInfo::SetTitle(StringView text) { PutText("Title", text); }

String TPdfInfo::GetText(const std::string& key) const {
  TPdfObject* value = FData->Find(key);
  // Two kinds of text object can hold an entry: one converts itself, the other's bytes are taken
  // as UTF-8. A missing entry or one of another type gives an empty string.
  if (auto* utf8 = dynamic_cast<TPdfTextUTF8*>(value)) return utf8->ValueAsUnicode();
  if (auto* text = dynamic_cast<TPdfText*>(value)) return Utf8ToString(text->Value());
  return {};
}

TDateTime TPdfInfo::GetDate(const std::string& key) const {
  auto* text = FData->FindAs<TPdfText>(key);
  TDateTime value = 0;
  // A failed parse returns 0 explicitly, whatever the parser may have left in value.
  if (!text || !PdfDateToDateTime(text->Value(), value)) return 0;
  return value;
}

TDateTime TPdfInfo::GetCreationDate() const { return GetDate("CreationDate"); }
TDateTime TPdfInfo::GetModDate() const { return GetDate("ModDate"); }
String TPdfInfo::GetAuthor() const { return GetText("Author"); }
String TPdfInfo::GetCreator() const { return GetText("Creator"); }
String TPdfInfo::GetTitle() const { return GetText("Title"); }
String TPdfInfo::GetSubject() const { return GetText("Subject"); }
String TPdfInfo::GetKeywords() const { return GetText("Keywords"); }

// --- TPdfCatalog --------------------------------------------------------------------------------

void TPdfCatalog::PutName(const std::string& key, const char* name) {
  // An existing name object is given the new value; one is created just for the first setting.
  if (auto* existing = FData->FindAs<TPdfName>(key)) existing->SetValue(name);
  else FData->Put(key, new TPdfName(name));
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout value) {
  // Values past the last name are cut to it: 7 is stored as TwoColumnRight.
  PutName("PageLayout", kPageLayoutNames[std::min<int>(value, 3)]);
}

void TPdfCatalog::SetPageMode(TPdfPageMode value) {
  PutName("PageMode", kPageModeNames[std::min<int>(value, 3)]);
}

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode value) {
  auto* preferences = FData->FindAs<TPdfDictionary>("ViewerPreferences");
  if (!preferences)
    preferences = static_cast<TPdfDictionary*>(
        FData->Put("ViewerPreferences", new TPdfDictionary(FData->ObjectMgr())));
  // Just these two modes are stored, which also keeps the index into kPageModeNames within range.
  if (value == pmUseOutlines || value == pmUseThumbs) {
    const char* name = kPageModeNames[value];
    if (auto* existing = preferences->FindAs<TPdfName>("NonFullScreenPageMode"))
      existing->SetValue(name);
    else
      preferences->Put("NonFullScreenPageMode", new TPdfName(name));
  } else {
    preferences->Remove("NonFullScreenPageMode");
  }
}

void TPdfCatalog::SetViewerPreferences(TPdfViewerPreferences flags) {
  auto* preferences = FData->FindAs<TPdfDictionary>("ViewerPreferences");
  if (!preferences) {
    // The mask covers the five known bits, so flags of 0x20 count as none and create no
    // dictionary.
    if ((flags & 0x1F) == 0) return;
    preferences = static_cast<TPdfDictionary*>(
        FData->Put("ViewerPreferences", new TPdfDictionary(FData->ObjectMgr())));
  }
  for (int bit = 0; bit < 5; ++bit) {
    // A cleared flag is removed, not stored as false: going from 9 to 1 keeps HideToolbar and
    // takes FitWindow out.
    if (flags & (1 << bit)) preferences->Put(kViewerPreferenceNames[bit], new TPdfBoolean(true));
    else preferences->Remove(kViewerPreferenceNames[bit]);
  }
}

void TPdfCatalog::LinkPageTree(TPdfDictionary* pageTree) {
  // The "Type" entry must be set before this call; a dictionary without it is ignored silently.
  if (pageTree && pageTree->TypeName() == "Pages") FData->Put("Pages", pageTree);
}

void TPdfCatalog::ApplyOpenAction() {
  // Runs at each save, so a destination set or cleared since the previous one takes effect.
  if (OpenAction) FData->Put("OpenAction", OpenAction->ToArray());
  else FData->Remove("OpenAction");
}

// --- TPdfDocument: construction -----------------------------------------------------------------

TPdfDocument::TPdfDocument(bool useOutlines, int codePage, bool pdfA1)
    : FUseOutlines(useOutlines), FPdfA1(pdfA1) {
  FCodePage = codePage != 0 ? codePage : kSystemAnsiCodePage;
  FCharSet = CodePageToFontCharset(FCodePage);
  SetDefaultPaperSize(psA4);
  FScreenLogPixels = kPixelsPerInch;
  FCanvas = std::make_unique<TPdfCanvas>(this);
  for (const String& family : TrueTypeFontFamilies()) {
    // Names with a leading @ are the platform's variants for vertical text and are left out.
    if (family.empty() || family[0] == u'@') continue;
    std::string name = StringToUtf8(family);
    // Compares with the last name kept, so a repeat is dropped just when the repeats stand next to
    // each other.
    if (!FFamilyNames.empty() && FFamilyNames.back() == name) continue;
    FFamilyNames.push_back(name);
  }
  // The sort has to come before the first GetFamilyIndex, which searches the list as a sorted one
  // and returns positions in it.
  SortTextArray(FFamilyNames, int(FFamilyNames.size()), nullptr, CompareAnsi7NoCase);
  FFontFallBackIndex = GetFamilyIndex("Arial Unicode MS");
  // The condition on FFontFallBackIndex ends the search at the first hit, and skips it when the
  // exact name above was found. The match on "Unicode" respects case.
  for (std::size_t i = 0; FFontFallBackIndex < 0 && i < FFamilyNames.size(); ++i)
    if (FFamilyNames[i].find("Unicode") != std::string::npos) FFontFallBackIndex = int(i);
  // Then the Japanese faces that the program's font mapping prefers (resources/fonts).
  for (const char* face : {"IPAexGothic", "IPAGothic", "IPAPGothic"})
    if (FFontFallBackIndex < 0) FFontFallBackIndex = GetFamilyIndex(face);
  InitDocument();
}

TPdfDocument::~TPdfDocument() {
  // The canvas goes first, while the pages and the table it was working with still exist.
  FCanvas.reset();
  ReleaseTree();
}

void TPdfDocument::ReleaseTree() {
  // Users go before owners: the table, which owns the pages, is released last. The plain pointers
  // are set to null on the way, so that none is left pointing at a freed object.
  FSaveAhead.reset();
  FPages.clear();
  FFonts.clear();
  FBookmarks.clear();
  FPendingLinks.clear();
  FOutlineRoot = nullptr;
  FLastOutline = nullptr;
  FOutputIntents = nullptr;
  FMetadata = nullptr;
  FXObjectList.reset();
  FWrappers.clear();
  FCatalog = nullptr;
  FInfo = nullptr;
  FPageTree = nullptr;
  FTrailer.reset();
  FHeader.reset();
  FXref.reset();
}

void TPdfDocument::InitDocument() {
  ReleaseTree();
  // The table comes first because the trailer and the dictionaries made below are constructed on
  // it.
  FXref = std::make_unique<TPdfXref>();
  // The PDF/A header adds a comment line of four bytes above 127, the customary mark of a file
  // with binary content.
  FHeader = std::make_unique<TPdfRawText>(FPdfA1 ? std::string("%PDF-1.4\n%\xE4\xE5\xE6\xF0\n")
                                                 : std::string("%PDF-1.3\n"));
  FTrailer = std::make_unique<TPdfTrailer>(FXref.get());
  // This array is the registry behind XObjectByName; it is not entered in the table, so WriteFile
  // does not write it as an object.
  FXObjectList = std::make_unique<TPdfArray>(FXref.get());

  auto* catalog = new TPdfDictionary(FXref.get());
  FXref->AddObject(catalog);
  catalog->Put("Type", new TPdfName("Catalog"));
  FTrailer->Attributes().Put("Root", catalog);
  auto wrapper = std::make_unique<TPdfCatalog>();
  wrapper->Bind(catalog);
  FCatalog = wrapper.get();
  FWrappers.push_back(std::move(wrapper));
  FCatalog->SetPageLayout(plSinglePage);
  // Without outlines FOutlineRoot stays null, and SaveToStream tests for that.
  if (FUseOutlines) {
    FOutlineRoot = KeepWrapper(std::make_unique<TPdfOutlineRoot>(this));
    catalog->Put("Outlines", FOutlineRoot->Data());
  }

  CreateInfo();

  FPageTree = new TPdfDictionary(FXref.get());
  FXref->AddObject(FPageTree);
  FPageTree->Put("Type", new TPdfName("Pages"));
  FPageTree->Put("Kids", new TPdfArray(FXref.get()));
  FPageTree->Put("Count", new TPdfNumber(0));
  // Comes after "Type" was put, since LinkPageTree accepts nothing but a dictionary of type Pages.
  FCatalog->LinkPageTree(FPageTree);
  if (FPdfA1) InitPdfA();
}

void TPdfDocument::CreateInfo() {
  auto* info = new TPdfDictionary(FXref.get());
  FXref->AddObject(info);
  info->Put("Producer", new TPdfText(kPdfProducer));
  FTrailer->Attributes().Put("Info", info);
  auto wrapper = std::make_unique<TPdfInfo>();
  wrapper->Bind(info);
  FInfo = wrapper.get();
  FWrappers.push_back(std::move(wrapper));
  // Needs the Bind above, because the setter writes through the wrapper's dictionary.
  FInfo->SetCreationDate(Now());
}

// --- pages and paper ----------------------------------------------------------------------------

void TPdfDocument::SetDefaultPaperSize(TPdfPaperSize value) {
  FPaperSize = value;
  // The table is in portrait, so choosing a size also undoes a landscape default. With
  // psUserDefined just the value is noted and the dimensions stay.
  if (value <= psLegal) {
    FDefaultPageWidth = kPaperSizes[value].width;
    FDefaultPageHeight = kPaperSizes[value].height;
  }
}

void TPdfDocument::SetDefaultLandscape(bool value) {
  if (value != GetDefaultLandscape()) std::swap(FDefaultPageWidth, FDefaultPageHeight);
}

TPdfPage* TPdfDocument::NewPage() { return new TPdfPage(this); }

TPdfPage* TPdfDocument::AddPage() {
  if (!FPageTree) throw EPdfInvalidOperation(u"AddPage");
  TPdfPage* page = NewPage();
  // From here the table owns the page; FPages and the canvas hold plain pointers to it.
  FXref->AddObject(page);
  FPages.push_back(page);
  auto* kids = FPageTree->FindAs<TPdfArray>("Kids");
  kids->Add(page);
  // The count is taken from the array after the addition, so "Count" and "Kids" agree.
  FPageTree->FindAs<TPdfNumber>("Count")->SetValue(kids->ItemCount());
  page->Put("Type", new TPdfName("Page"));
  page->Put("Parent", FPageTree);
  auto* resources = new TPdfDictionary(FXref.get());
  page->Put("Resources", resources);
  resources->Put("Font", new TPdfDictionary(FXref.get()));
  resources->Put("XObject", new TPdfDictionary(FXref.get()));
  resources->Put("ProcSet", new TPdfArray(FXref.get(), {"PDF", "Text", "ImageC"}));
  page->Put("Contents", new TPdfStream(this));
  // Attached last, when the page already has its resources and content stream.
  FCanvas->AttachPage(page);
  return page;
}

// --- images -------------------------------------------------------------------------------------

int TPdfDocument::RegisterXObject(TPdfObject* object, const std::string& name) {
  // A dynamic_cast of null yields null, so the cast may stand before the null test that picks the
  // message.
  auto* xobject = dynamic_cast<TPdfXObject*>(object);
  if (!object) throw EPdfInvalidValue(u"RegisterXObject: no AObject");
  if (!xobject || xobject->Attributes().TypeName() != "XObject")
    throw EPdfInvalidValue(u"RegisterXObject: no XObject");
  // An object that already carries a "Name" is entered in the table if need be, but not in the
  // registry; -1 tells the caller so.
  bool named = xobject->Attributes().Find("Name") != nullptr;
  // Checked before the table takes the object, so that a refused object stays the caller's.
  if (!named && XObjectByName(name))
    throw EPdfInvalidValue(Format(u"RegisterXObject: dup name %s", {Utf8ToString(name)}));
  // An object coming through AddXObject is in the table already and must not be entered twice.
  if (xobject->ObjectType() != TPdfObjectType::otIndirectObject) FXref->AddObject(xobject);
  if (named) return -1;
  int index = FXObjectList->Add(xobject);
  xobject->Attributes().Put("Name", new TPdfName(name));
  return index;
}

int TPdfDocument::AddXObject(const std::string& name, TPdfXObject* image) {
  if (XObjectByName(name))
    throw EPdfInvalidValue(Format(u"AddXObject: dup name %s", {Utf8ToString(name)}));
  // Just a direct object is accepted, that is, one not yet in a table. These tests run before
  // AddObject, so a refused image is not taken over.
  if (!image || image->Attributes().TypeName() != "XObject" || !image->Attributes().Find("Subtype") ||
      image->ObjectType() != TPdfObjectType::otDirectObject)
    throw EPdfInvalidValue(Format(u"AddXObject: invalid TPdfImage %s", {Utf8ToString(name)}));
  FXref->AddObject(image);
  return RegisterXObject(image, name);
}

TPdfXObject* TPdfDocument::XObjectByName(const std::string& name) const {
  // A linear search with an exact, case-sensitive comparison; items that are no XObject or have no
  // name are passed over.
  for (int i = 0; i < FXObjectList->ItemCount(); ++i) {
    auto* xobject = dynamic_cast<TPdfXObject*>(FXObjectList->ResolvedItem(i));
    if (!xobject) continue;
    auto* itemName = xobject->Attributes().FindAs<TPdfName>("Name");
    if (itemName && itemName->Value() == name) return xobject;
  }
  return nullptr;
}

int TPdfDocument::XObjectCount() const { return FXObjectList->ItemCount(); }

bool TPdfDocument::TakePreparedJpeg(int Width, int Height, int Quality, std::string& Data) {
  if (!FPreparedJpeg) return false;
  // Moved out and cleared before the comparison, so data that do not fit are gone after this call
  // too.
  TPreparedJpeg jpeg = std::move(*FPreparedJpeg);
  FPreparedJpeg.reset();
  if (jpeg.Width != Width || jpeg.Height != Height || jpeg.Quality != Quality || jpeg.Data.empty()) return false;
  Data = std::move(jpeg.Data);
  return true;
}

const TPdfDocument::TPreparedJpeg* TPdfDocument::PreparedJpegWithFingerprint(int Width, int Height,
                                                                             int Quality) const {
  if (!FPreparedJpeg || FPreparedJpeg->Width != Width || FPreparedJpeg->Height != Height ||
      FPreparedJpeg->Quality != Quality || FPreparedJpeg->Data.empty() ||
      IsAllZero(FPreparedJpeg->Fingerprint.data(), sizeof FPreparedJpeg->Fingerprint))
    return nullptr;
  // Points into the held data, so it is valid until they are taken, forgotten or replaced.
  return &*FPreparedJpeg;
}

std::string TPdfDocument::FindImageByFingerprint(const TPdfImageFingerprint& fingerprint,
                                                 int width, int height) const {
  // All zero means that no fingerprint was computed; without this test, two unrelated images
  // lacking one would match.
  if (IsAllZero(fingerprint.data(), sizeof fingerprint)) return {};
  for (int i = 0; i < FXObjectList->ItemCount(); ++i) {
    auto* image = dynamic_cast<TPdfImage*>(FXObjectList->ResolvedItem(i));
    if (!image || image->PixelWidth() != width || image->PixelHeight() != height ||
        image->Fingerprint() != fingerprint)
      continue;
    auto* name = image->Attributes().FindAs<TPdfName>("Name");
    if (name) return name->Value();
  }
  return {};
}

int TPdfDocument::GetFamilyIndex(const std::string& familyName) {
  // Remembers the last hit, so repeated requests for one family skip the search. Misses are not
  // remembered, and the index holds while the list keeps its order.
  if (!FLastFamilyName.empty() && CompareAnsi7NoCase(FLastFamilyName.c_str(), familyName.c_str()) == 0)
    return FLastFamilyIndex;
  // Takes the last index, where SortTextArray takes the count; an empty list therefore passes -1.
  int index = SortedTextFind(FFamilyNames, int(FFamilyNames.size()) - 1, familyName,
                             CompareAnsi7NoCase);
  if (index >= 0) {
    FLastFamilyName = familyName;
    FLastFamilyIndex = index;
  }
  return index;
}

// --- saving -------------------------------------------------------------------------------------

void TPdfDocument::SaveToStream(TStream& stream, TDateTime date) {
  // Called for its exception: a document without pages stops here, before any entry is changed.
  FCanvas->GetPage();
  FInfo->SetModDate(date != 0 ? date : Now());
  FCatalog->ApplyOpenAction();
  if (FOutlineRoot) FOutlineRoot->FinishOutline();
  // The finishing steps precede WriteFile, which writes objects as they then stand. Indexing with
  // a fresh size() keeps the loop valid should the list grow meanwhile.
  for (std::size_t i = 0; i < FFonts.size(); ++i)
    if (auto* font = dynamic_cast<TPdfFontTrueType*>(FFonts[i].get())) font->FinishForSave();
  if (FPdfA1) FinishPdfA();
  WriteFile(stream);
}

// --- saving ahead ---------------------------------------------------------------------------------

namespace {

// The temporary file of a save begun ahead as a stream the writer appends to; it gathers small
// writes into larger ones.
class TAheadFileStream : public TStream {
public:
  explicit TAheadFileStream(TAtomicFileWriter& File) : FFile(File) {}
  std::int64_t Read(void*, std::int64_t) override { return 0; }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    FPending.append(static_cast<const char*>(buffer), std::size_t(count));
    // The whole buffer goes out once it reaches 65536 bytes: writes of 40000 and 30000 leave as
    // one of 70000. A smaller rest waits for Flush.
    if (FPending.size() >= kChunk) Flush();
    return count;
  }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    // Just a query of the position is allowed. The answer counts bytes still pending: 70000 in the
    // file and 500 waiting give 70500.
    if (offset != 0 || origin == TSeekOrigin::soBeginning) throw EWriteError(kSWriteError);
    return FFile.Size() + std::int64_t(FPending.size());
  }
  void SetSize(std::int64_t) override { throw EWriteError(kSWriteError); }
  void Flush() {
    FFile.Write(FPending);
    FPending.clear();
  }

private:
  static constexpr std::size_t kChunk = 1 << 16;
  TAtomicFileWriter& FFile;
  std::string FPending;
};

}  // namespace

struct TPdfDocument::TSaveAhead {
  String FileName;
  TAtomicFileWriter File;
  // Must be declared after File: it keeps a reference to it, and members are built in this order
  // and destroyed in reverse.
  TAheadFileStream Stream{File};
  std::vector<bool> Written;  // by object number: in the file already, at its entry's offset
  // Lets each call of WriteImagesAhead go on where the previous one stopped.
  int XObjectsSeen = 0;       // the XObjects looked at so far
  bool Failed = false;
  explicit TSaveAhead(const String& Name) : FileName(Name), File(Name) {}
};

bool TPdfDocument::BeginSaveAhead(const String& fileName) {
  // An earlier save begun ahead is given up before the new temporary file is opened.
  FSaveAhead.reset();
  try {
    FSaveAhead = std::make_unique<TSaveAhead>(fileName);
    TPdfWrite w(FSaveAhead->Stream, FCodePage);
    FHeader->WriteBody(w);
    w.Flush();
  } catch (const Exception&) {
    // The save made in one piece at the end reports the failure.
    FSaveAhead.reset();
    return false;
  }
  // A failure in here is noted in Failed and does not change the result; SaveToFile then starts
  // over.
  WriteImagesAhead();
  return true;
}

void TPdfDocument::WriteImagesAhead() {
  if (!FSaveAhead || FSaveAhead->Failed) return;
  TSaveAhead& ahead = *FSaveAhead;
  try {
    TPdfWrite w(ahead.Stream, FCodePage);
    for (; ahead.XObjectsSeen < FXObjectList->ItemCount(); ++ahead.XObjectsSeen) {
      auto* image = dynamic_cast<TPdfImage*>(FXObjectList->ResolvedItem(ahead.XObjectsSeen));
      // What is passed over here is not looked at again; WriteFile writes it with the other
      // objects.
      if (!image || image->ObjectType() != TPdfObjectType::otIndirectObject) continue;
      const int number = image->ObjectNumber();
      // Object number 7 needs eight flags; those added in between start as false.
      if (std::size_t(number) >= ahead.Written.size()) ahead.Written.resize(std::size_t(number) + 1);
      FXref->GetItem(number).ByteOffset = w.CurrentOffset();
      // The image goes out as it is now. Later changes to it would not reach this file, since
      // WriteFile skips it.
      image->WriteValueTo(w);
      ahead.Written[std::size_t(number)] = true;
    }
    // The order matters: the writer empties into the stream, the stream into the file, and then
    // the file's flush is started.
    w.Flush();
    ahead.Stream.Flush();
    ahead.File.StartFlush();
  } catch (const Exception&) {
    ahead.Failed = true;
  }
}

void TPdfDocument::WriteFile(TStream& stream) {
  TPdfWrite w(stream, FCodePage);
  // Into a save begun ahead: the header and the images written then are in the file already.
  const TSaveAhead* ahead = FSaveAhead && &stream == &FSaveAhead->Stream ? FSaveAhead.get() : nullptr;
  if (!ahead) FHeader->WriteBody(w);
  for (int i = 1; i < FXref->ItemCount(); ++i) {
    // The size test covers objects numbered above the last image written ahead, for which there is
    // no flag.
    if (ahead && std::size_t(i) < ahead->Written.size() && ahead->Written[std::size_t(i)]) continue;
    TPdfXrefEntry& entry = FXref->GetItem(i);
    // Taken before the object is written, because the table must point at its first byte.
    entry.ByteOffset = w.CurrentOffset();
    entry.Value->WriteValueTo(w);
  }
  FTrailer->XrefAddress = w.CurrentOffset();
  FXref->Emit(w);
  // Has to be set before the trailer is emitted. The count includes entry 0, which the loop above
  // skips: 12 objects give 13.
  FTrailer->Attributes().FindAs<TPdfNumber>("Size")->SetValue(FXref->ItemCount());
  FTrailer->Emit(w);
  w.Flush();
}

bool TPdfDocument::SaveToFile(const String& fileName) {
  // A save begun ahead that failed, or for another name, is dropped with its temporary file.
  if (FSaveAhead && (FSaveAhead->Failed || FSaveAhead->FileName != fileName)) FSaveAhead.reset();
  if (FSaveAhead) {
    // The save begun ahead is ended; when that fails, so does the save (its temporary file goes).
    bool saved = false;
    try {
      SaveToStream(FSaveAhead->Stream);
      // Without this, the last bytes, fewer than 65536, would still sit in the buffer at Commit.
      FSaveAhead->Stream.Flush();
      FSaveAhead->File.Commit();
      saved = true;
    } catch (...) {
      // Answered with false, as the save in one piece below answers its failures.
    }
    // Dropped after success and failure alike, so the next SaveToFile writes a whole file unless a
    // new save is begun ahead.
    FSaveAhead.reset();
    return saved;
  }
  try {
    THeapMemoryStream file;
    // Built in memory first, so an exception while the document is written out leaves the target
    // file untouched.
    SaveToStream(file);
    AtomicWriteFile(fileName, file.View());
    return true;
  } catch (...) {
    return false;
  }
}
