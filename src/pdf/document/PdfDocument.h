// The PDF document: object table, catalog, Info, page tree and pages, registered images and the
// settings the other units read; written in one pass by SaveToStream / SaveToFile.
#pragma once

#include "pdf/objects/PdfObjects.h"
#include "pdf/support/TextRoutines.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TPdfCanvas;
class TPdfDestination;
class TPdfDocument;
class TPdfFont;
class TPdfFontTrueType;
class TPdfOutlineEntry;
class TPdfOutlineRoot;
struct TPdfRect;
struct TPdfFontFile;
struct TLogFont;

using TPdfPaperSize = std::uint8_t;
enum : TPdfPaperSize { psA4 = 0, psA5 = 1, psA3 = 2, psLetter = 3, psLegal = 4, psUserDefined = 5 };
using TPdfPageLayout = std::uint8_t;
enum : TPdfPageLayout { plSinglePage = 0, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
using TPdfPageMode = std::uint8_t;
enum : TPdfPageMode { pmUseNone = 0, pmUseOutlines, pmUseThumbs, pmFullScreen };
// A set: bit 0 HideToolbar, 1 HideMenubar, 2 HideWindowUI, 3 FitWindow, 4 CenterWindow.
using TPdfViewerPreferences = std::uint8_t;
enum : TPdfViewerPreferences {
  vpHideToolbar = 1, vpHideMenubar = 2, vpHideWindowUI = 4, vpFitWindow = 8, vpCenterWindow = 16
};

// 16 bytes identifying a bitmap's pixels; all zero when none was computed.
using TPdfImageFingerprint = std::array<std::uint32_t, 4>;

inline constexpr char kPdfProducer[] = "Tessaly PDF engine 1.18";

// A page dictionary with the text state the canvas keeps in step.
class TPdfPage : public TPdfDictionary {
public:
  // "MediaBox" [0 0 width height] from the document's default page size.
  explicit TPdfPage(TPdfDocument* document);
  int MediaWidth() const;
  int MediaHeight() const;
  virtual void SetMediaWidth(int points);
  virtual void SetMediaHeight(int points);
  bool IsLandscape() const { return MediaWidth() > MediaHeight(); }
  // Swaps width and height when the orientation differs.
  void SetLandscape(bool value);
  // The named sub-dictionary of "Resources", or null.
  TPdfDictionary* ResourceDict(const std::string& name) const;
  // Raises EPdfInvalidValue "SetFontSize" outside 0..2000.
  void SetFontSize(double size);
  // Raises EPdfInvalidValue "SetWordSpace" below 0.
  void SetWordSpace(double value);
  // Clamped to 10..300.
  void SetHorizScale(double percent);
  double FontSize() const { return FFontSize; }
  double WordSpace() const { return FWordSpace; }
  double HorizScale() const { return FHorizScale; }
  TPdfFont* CurrentFont() const { return FCurrentFont; }
  void SetCurrentFont(TPdfFont* font) { FCurrentFont = font; }
  // Back to the state of a new page (for content written afresh).
  void ResetTextState() {
    FWordSpace = FFontSize = FHorizScale = 0;
    FCurrentFont = nullptr;
  }
  TPdfDocument* Document() const { return FDocument; }

private:
  TPdfArray* MediaBox() const;
  TPdfDocument* FDocument;
  double FWordSpace = 0;
  double FFontSize = 0;
  TPdfFont* FCurrentFont = nullptr;
  double FHorizScale = 0;
};

// Helper over a dictionary of the table.
class TPdfDictionaryWrapper {
public:
  virtual ~TPdfDictionaryWrapper() = default;
  virtual void Bind(TPdfDictionary* dictionary) { FData = dictionary; }
  TPdfDictionary* Data() const { return FData; }

protected:
  TPdfDictionary* FData = nullptr;
};

class TPdfInfo : public TPdfDictionaryWrapper {
public:
  void SetCreationDate(TDateTime value);
  void SetModDate(TDateTime value);
  void SetCreator(StringView text);
  void SetTitle(StringView text);
  // 0 when missing or unreadable.
  TDateTime GetCreationDate() const;
  TDateTime GetModDate() const;
  // Empty when missing.
  String GetAuthor() const;
  String GetCreator() const;
  String GetTitle() const;
  String GetSubject() const;
  String GetKeywords() const;

private:
  void PutText(const std::string& key, StringView text);
  String GetText(const std::string& key) const;
  TDateTime GetDate(const std::string& key) const;
};

class TPdfCatalog : public TPdfDictionaryWrapper {
public:
  void SetPageLayout(TPdfPageLayout value);
  void SetPageMode(TPdfPageMode value);
  // Always makes "ViewerPreferences"; 1 and 2 set NonFullScreenPageMode, 0 and 3 remove it.
  void SetNonFullScreenPageMode(TPdfPageMode value);
  // Makes "ViewerPreferences" only when some flag is set.
  void SetViewerPreferences(TPdfViewerPreferences flags);
  // Sets "Pages" for a dictionary whose type is Pages.
  void LinkPageTree(TPdfDictionary* pageTree);
  // "OpenAction" from the open-action destination; removed while there is none.
  void ApplyOpenAction();
  TPdfDestination* OpenAction = nullptr;

private:
  void PutName(const std::string& key, const char* name);
};

class TPdfDocument {
public:
  // codePage 0 is the system ANSI code page.
  explicit TPdfDocument(bool useOutlines = false, int codePage = 0, bool pdfA1 = false);
  virtual ~TPdfDocument();
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // A new page of the default size, made the canvas's current page. Raises
  // EPdfInvalidOperation "AddPage" without a page tree.
  virtual TPdfPage* AddPage();
  // Writes the file; date 0 stamps ModDate with now. A document without pages raises
  // EPdfInvalidOperation "GetPage". Exceptions pass on to the caller.
  virtual void SaveToStream(TStream& stream, TDateTime date = 0);
  // Writes the file atomically (a temporary file in the folder, renamed on success); false on
  // any error, and then no file is left behind.
  bool SaveToFile(const String& fileName);
  // Begins the save into fileName while the document is still being made, so that the disk
  // takes the bulk of the file meanwhile: WriteImagesAhead writes the images added since into
  // the temporary file, and SaveToFile(fileName) writes the rest there and ends the save. The
  // file holds the same objects as when it is written in one piece; the images come first. False
  // (nothing begun) when the temporary file cannot be made; a save to another name, or none,
  // drops what was begun.
  bool BeginSaveAhead(const String& fileName);
  // Writes the images added since the last call into the save begun ahead; after a failed
  // write nothing more is written ahead, and SaveToFile writes the whole file anew. A failure
  // of the save's end fails SaveToFile, as any other.
  void WriteImagesAhead();

  // 0..4 set the default page size; 5 keeps it.
  void SetDefaultPaperSize(TPdfPaperSize value);
  TPdfPaperSize DefaultPaperSize() const { return FPaperSize; }
  bool GetDefaultLandscape() const { return FDefaultPageWidth > FDefaultPageHeight; }
  void SetDefaultLandscape(bool value);
  int DefaultPageWidth() const { return FDefaultPageWidth; }
  int DefaultPageHeight() const { return FDefaultPageHeight; }

  void CreateInfo();
  // Registers an image XObject under a name; -1 when it has a name already. Raises
  // EPdfInvalidValue "RegisterXObject: no AObject", "RegisterXObject: no XObject",
  // "RegisterXObject: dup name %s".
  int RegisterXObject(TPdfObject* object, const std::string& name);
  // Registers an unregistered image in the table, then as RegisterXObject; raises
  // EPdfInvalidValue "AddXObject: dup name %s" or "AddXObject: invalid TPdfImage %s".
  int AddXObject(const std::string& name, TPdfXObject* image);
  // The registered XObject of that name, or null.
  TPdfXObject* XObjectByName(const std::string& name) const;
  int XObjectCount() const;
  // The name of the first registered image with that size and fingerprint; "" when none or
  // when the fingerprint is all zero.
  std::string FindImageByFingerprint(const TPdfImageFingerprint& fingerprint, int width,
                                     int height) const;
  // Index in the sorted TrueType family list (case-insensitive), -1 when absent.
  int GetFamilyIndex(const std::string& familyName);
  const std::vector<std::string>& FamilyNames() const { return FFamilyNames; }

  TPdfXref* Xref() const { return FXref.get(); }
  TPdfTrailer* Trailer() const { return FTrailer.get(); }
  TPdfInfo* Info() const { return FInfo; }
  TPdfCatalog* Catalog() const { return FCatalog; }
  TPdfCanvas* Canvas() const { return FCanvas.get(); }
  TPdfDictionary* PageTree() const { return FPageTree; }
  const std::vector<TPdfPage*>& Pages() const { return FPages; }
  int CodePage() const { return FCodePage; }
  int CharSet() const { return FCharSet; }
  bool PdfA1() const { return FPdfA1; }
  bool UseOutlines() const { return FUseOutlines; }
  // LOGPIXELSY of the reference context: a fixed 96 dots per inch.
  int ScreenLogPixels() const { return FScreenLogPixels; }
  int FontFallBackIndex() const { return FFontFallBackIndex; }
  // Chooses the fallback family (an index of FamilyNames, -1 for none).
  void SetFontFallBackIndex(int index) { FFontFallBackIndex = index; }

  // --- fonts ---
  // Gives the font its resource name ("F" and the number of fonts before it) and keeps it.
  TPdfFont* EnlistFont(std::unique_ptr<TPdfFont> font);
  const std::vector<std::unique_ptr<TPdfFont>>& Fonts() const { return FFonts; }
  // With standard-font replacement on: one of the twelve standard fonts (name compared without
  // regard to case), created and enlisted; null for any other name or with the option off.
  TPdfFont* MakeStandardFont(const std::string& name);
  // The enlisted font that is not TrueType with exactly that name, or null.
  TPdfFont* LookupStandardFont(const std::string& name) const;
  // The WinAnsi half with that family (index + 1), style bits and character set, or null.
  TPdfFontTrueType* LookupTrueTypeFont(int familyIndexPlus1, std::uint8_t style, int charSet) const;
  // The WinAnsi half made from an equal description (weight, italic, underline, strike-out,
  // character set and face name without regard to case), or null.
  TPdfFontTrueType* LookupTrueTypeFontByDescription(const TLogFont& description) const;
  // The platform's font file of a family in a style (bits 0 bold, 1 italic), read once per
  // document; null when the index is out of range.
  std::shared_ptr<const TPdfFontFile> LoadFontFile(int familyIndex, std::uint8_t style);
  // UTF-8 family names whose fonts are never embedded (PDF/A embeds them all the same).
  std::vector<std::string> NeverEmbedFamilies;

  // --- outlines, bookmarks and links ---
  // A destination on the current page, kept by the document.
  TPdfDestination* NewDestination();
  // An annotation of the subtype (0 Text .. 12 Popup) on the current page.
  TPdfDictionary* AddAnnotation(int subtype, const TPdfRect& rect);
  // A link to the bookmark name; it gets its "Dest" when the bookmark exists or comes later.
  TPdfDictionary* AddLinkAnnotation(const TPdfRect& rect, const std::string& name);
  // A named destination on the current page at that height; raises EPdfInvalidValue for an
  // empty or repeated name.
  void DefineBookmark(const std::string& name, double top);
  // An outline entry below the last one of a lower level; null when outlines are off.
  TPdfOutlineEntry* AddOutlineEntry(const String& title, int level, double top);
  TPdfOutlineRoot* OutlineRoot() const { return FOutlineRoot; }
  // Keeps a wrapper for the document's life.
  template <class T> T* KeepWrapper(std::unique_ptr<T> wrapper) {
    T* raw = wrapper.get();
    FWrappers.push_back(std::move(wrapper));
    return raw;
  }

  // --- PDF/A-1 ---
  TPdfStream* MetadataStream() const { return FMetadata; }

  // 0 stores bitmaps losslessly (deflate); any other value as JPEG of that quality.
  int JpegQuality = 0;

  // JPEG data of the next bitmap that DrawBitmap stores, encoded ahead (on a worker, say) by
  // whoever made the bitmap's pixels, at a quality: DrawBitmap takes it instead of encoding a
  // new bitmap of that size at that quality again. One at a time; Forget drops data that no
  // bitmap took (the next bitmap was one stored before).
  struct TPreparedJpeg {
    int Width = 0;
    int Height = 0;
    int Quality = 0;
    std::string Data;
    // The fingerprint of the image the data make, worked out with them (all zero: it was not).
    TPdfImageFingerprint Fingerprint{};
  };
  void SetPreparedJpeg(TPreparedJpeg Jpeg) { FPreparedJpeg = std::move(Jpeg); }
  void ForgetPreparedJpeg() { FPreparedJpeg.reset(); }
  // The data held ready when it was made for a bitmap of this size at this quality and carries
  // the bitmap's fingerprint; nullptr when it was not.
  const TPreparedJpeg* PreparedJpegWithFingerprint(int Width, int Height, int Quality) const;
  // Moves the data into Data when it was made for a bitmap of this size at this quality; false
  // when it was not (it is dropped all the same).
  bool TakePreparedJpeg(int Width, int Height, int Quality, std::string& Data);

  bool NeverReuseBitmaps = false;
  bool StandardFontsReplace = false;
  bool EmbeddedTTF = false;
  bool EmbeddedWholeTTF = false;
  bool UseUniscribe = false;
  bool UseFontFallBack = true;

protected:
  // The page object AddPage registers (a descendant's page class).
  virtual TPdfPage* NewPage();

private:
  void InitDocument();
  void ReleaseTree();
  void WriteFile(TStream& stream);
  struct TSaveAhead;
  std::unique_ptr<TSaveAhead> FSaveAhead;
  void InitPdfA();
  void FinishPdfA();

  std::unique_ptr<TPdfXref> FXref;
  std::unique_ptr<TPdfTrailer> FTrailer;
  std::unique_ptr<TPdfRawText> FHeader;
  std::vector<std::unique_ptr<TPdfDictionaryWrapper>> FWrappers;
  std::unique_ptr<TPdfArray> FXObjectList;
  std::optional<TPreparedJpeg> FPreparedJpeg;
  TPdfCatalog* FCatalog = nullptr;
  TPdfInfo* FInfo = nullptr;
  TPdfDictionary* FPageTree = nullptr;
  std::unique_ptr<TPdfCanvas> FCanvas;
  std::vector<TPdfPage*> FPages;  // owned by the table
  int FDefaultPageWidth = 0;
  int FDefaultPageHeight = 0;
  TPdfPaperSize FPaperSize = psA4;
  bool FUseOutlines;
  bool FPdfA1;
  int FCodePage;
  int FCharSet;
  int FScreenLogPixels;
  std::vector<std::string> FFamilyNames;  // UTF-8, sorted case-insensitively
  std::string FLastFamilyName;
  int FLastFamilyIndex = -1;
  int FFontFallBackIndex = -1;
  std::vector<std::unique_ptr<TPdfFont>> FFonts;
  std::vector<std::pair<std::string, std::shared_ptr<const TPdfFontFile>>> FFontFiles;
  std::vector<std::pair<std::string, TPdfDestination*>> FBookmarks;
  std::vector<std::pair<std::string, TPdfDictionary*>> FPendingLinks;
  TPdfOutlineRoot* FOutlineRoot = nullptr;
  TPdfOutlineEntry* FLastOutline = nullptr;
  TPdfArray* FOutputIntents = nullptr;
  TPdfStream* FMetadata = nullptr;
};
