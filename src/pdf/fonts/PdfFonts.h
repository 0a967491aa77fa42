// PDF font resources: the twelve standard Type 1 fonts, and TrueType fonts written in two
// halves sharing one descriptor (a WinAnsi simple font and a Type 0 Identity-H font whose codes
// are glyph ids), with widths, ToUnicode maps and embedded (subset) font files.
#pragma once

#include "pdf/document/PdfDocument.h"
#include "pdf/fonts/TrueTypeFile.h"
#include "platform/gdi/DeviceContext.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A font file of the platform with its tables read once.
struct TPdfFontFile {
  std::shared_ptr<const std::string> Bytes;  // shared with the process's cache of font files
  std::string_view Data;
  TPdfTTF Tables;
  explicit TPdfFontFile(std::shared_ptr<const std::string> bytes)
      : Bytes(std::move(bytes)), Data(*Bytes), Tables(Data) {}
};

// Style bits of fonts.
enum : std::uint8_t { kPdfBold = 1, kPdfItalic = 2, kPdfUnderline = 4, kPdfStrikeOut = 8 };

class TPdfFont : public TPdfDictionaryWrapper {
public:
  // A font dictionary registered in the table.
  TPdfFont(TPdfXref* table, const std::string& name);
  // The width of the byte at index (1/1000 em).
  virtual int AnsiCodeWidth(std::string_view text, std::size_t index) const;

  const std::string& Name() const { return FName; }
  const std::string& ResourceName() const { return FResourceName; }
  void SetResourceName(const std::string& name) { FResourceName = name; }
  int DefaultWidth() const { return FDefaultWidth; }
  int Ascent() const { return FAscent; }
  int Descent() const { return FDescent; }
  bool IsUnicode() const { return FUnicode; }
  // Family index plus one; 0 for a font that is not TrueType.
  int FamilyIndexPlus1() const { return FFamilyIndexPlus1; }

protected:
  std::string FName;
  std::string FResourceName;
  int FFirstChar = 0, FLastChar = 0;
  int FDefaultWidth = 0;
  int FAscent = 0, FDescent = 0;
  bool FUnicode = false;
  int FFamilyIndexPlus1 = 0;
};

class TPdfFontWinAnsi : public TPdfFont {
public:
  using TPdfFont::TPdfFont;
  int AnsiCodeWidth(std::string_view text, std::size_t index) const override;
  // Width of a WinAnsi code (the default width below 32 or without a table).
  int CodeWidth(int code) const;
  void MarkUsed(int code);
  bool IsUsed(int code) const;

protected:
  std::array<std::uint32_t, 8> FUsedWinAnsi{};
  std::unique_ptr<std::array<std::uint16_t, 224>> FWinAnsiWidth;
};

class TPdfFontType1 : public TPdfFontWinAnsi {
public:
  // widths: 224 values for codes 32..255, or null for a fixed 600 width.
  TPdfFontType1(TPdfXref* table, const std::uint16_t* widths, const std::string& name);
  // Fills the widths table from "MissingWidth" and "Widths".
  void Bind(TPdfDictionary* dictionary) override;
};

// The widths of the eight proportional standard fonts, null for the Courier faces and for an
// unknown name.
const std::uint16_t* StandardFontWidths(const std::string& name, int* ascent, int* descent);
// The twelve names, for look-up.
bool IsStandardFontName(const std::string& name, std::string* canonical);

struct TPdfUsedEntry {
  std::uint16_t Width = 0;
  std::uint16_t Glyph = 0;
};

class TPdfFontTrueType : public TPdfFontWinAnsi {
public:
  // A WinAnsi half when winAnsiHalf is null, else the Unicode half of that font.
  TPdfFontTrueType(TPdfDocument* document, TPdfFontTrueType* winAnsiHalf,
                   const TLogFont& description, std::uint8_t style, int familyIndex);

  TPdfFontTrueType* WinAnsiHalf() { return FWinAnsi; }
  TPdfFontTrueType* UnicodeHalf() { return FUnicodeHalf; }
  // Creates the Unicode half on first need.
  TPdfFontTrueType* CreateUnicodeHalf();
  std::uint8_t Style() const { return FStyle; }
  const TLogFont& Description() const { return FDescription; }
  int CharSet() const { return FDescription.CharSet; }
  bool FixedWidth() const { return FFixedWidth; }
  // The font file (null when the platform has none for the family).
  const TPdfFontFile* FontFile() const { return FFontFile.get(); }

  // On the WinAnsi half: the index of c in the used characters, registering it.
  int RegisterUsedChar(char16_t c);
  // Glyph of c in this font (registering it); 0 when the font lacks it.
  std::uint16_t GlyphOf(char16_t c);
  int CharWidth(char16_t c);
  // For shaped glyphs: g when the font has it (registered), else 0. text is the cluster's
  // text, kept for the ToUnicode map of glyphs no character maps to directly.
  std::uint16_t RegisterGlyphId(std::uint16_t g, std::u16string_view text = {});
  // Widths, descendants, ToUnicode and the embedded file, at every save.
  void FinishForSave();

private:
  void CreateWinAnsiHalf();
  void FinishWinAnsi();
  void FinishUnicode();
  std::string ToUnicodeCMap(const std::vector<std::pair<std::uint16_t, std::u16string>>& map) const;
  void Embed();

  std::uint8_t FStyle;
  TPdfDocument* FDoc;
  std::vector<char16_t> FUsedWide;
  std::vector<TPdfUsedEntry> FUsedEntries;
  // Shaped glyphs no character maps to: glyph, width and cluster text.
  std::map<std::uint16_t, std::pair<std::uint16_t, std::u16string>> FExtraGlyphs;
  std::shared_ptr<const TPdfFontFile> FFontFile;
  bool FFixedWidth = false;
  TPdfDictionary* FFontDescriptor = nullptr;
  TPdfFontTrueType* FUnicodeHalf = nullptr;
  TPdfFontTrueType* FWinAnsi = nullptr;
  TLogFont FDescription;
};

// The base font name: the family's ASCII characters with ",Bold", ",Italic" or ",BoldItalic";
// for a family with other characters the font's PostScript name when it has one.
std::string MakeBaseFontName(const std::string& family, std::uint8_t style,
                             const TPdfFontFile* file);
