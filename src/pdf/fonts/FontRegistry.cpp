// The document's font list: enlisting, look-ups and the font files read once per document.
#include "pdf/fonts/PdfFonts.h"

#include "pdf/support/TextRoutines.h"
#include "platform/gdi/Fonts.h"

// Keeps the document's font list and its cache of font files. EnlistFont takes ownership of a font
// and names it by its position in the list, and the look-ups scan that list so that callers can
// reuse a font instead of enlisting it twice. LoadFontFile reads each family and style once and
// shares the result.
TPdfFont* TPdfDocument::EnlistFont(std::unique_ptr<TPdfFont> font) {
  TPdfFont* raw = font.get();
  // The size is taken before the font is added, so the first one is F0. Names stay unique only
  // while no font leaves the list.
  raw->SetResourceName("F" + std::to_string(FFonts.size()));
  raw->Data()->Put("Name", new TPdfName(raw->ResourceName()));
  FFonts.push_back(std::move(font));
  return raw;
}

// Does not look for an enlisted copy, so each success adds another font; use LookupStandardFont
// first.
TPdfFont* TPdfDocument::MakeStandardFont(const std::string& name) {
  std::string canonical;
  if (!StandardFontsReplace || !IsStandardFontName(name, &canonical)) return nullptr;
  int ascent = 0, descent = 0;
  const std::uint16_t* widths = StandardFontWidths(canonical, &ascent, &descent);
  return EnlistFont(std::make_unique<TPdfFontType1>(FXref.get(), widths, canonical));
}

// Index 0 marks a font without a family entry, as TrueType fonts store their index plus one. The
// name must match the canonical spelling exactly.
TPdfFont* TPdfDocument::LookupStandardFont(const std::string& name) const {
  for (const auto& font : FFonts)
    if (font->FamilyIndexPlus1() == 0 && font->Name() == name) return font.get();
  return nullptr;
}

TPdfFontTrueType* TPdfDocument::LookupTrueTypeFont(int familyIndexPlus1, std::uint8_t style,
                                                   int charSet) const {
  for (const auto& font : FFonts) {
    auto* tt = dynamic_cast<TPdfFontTrueType*>(font.get());
    // The Unicode half carries the same family, style and description, so it is passed over and
    // the WinAnsi half returned.
    if (tt && !tt->IsUnicode() && tt->FamilyIndexPlus1() == familyIndexPlus1 &&
        tt->Style() == style && tt->CharSet() == charSet)
      return tt;
  }
  return nullptr;
}

TPdfFontTrueType* TPdfDocument::LookupTrueTypeFontByDescription(const TLogFont& description) const {
  for (const auto& font : FFonts) {
    auto* tt = dynamic_cast<TPdfFontTrueType*>(font.get());
    if (!tt || tt->IsUnicode()) continue;
    const TLogFont& d = tt->Description();
    if (d.Weight == description.Weight && d.Italic == description.Italic &&
        d.Underline == description.Underline && d.StrikeOut == description.StrikeOut &&
        d.CharSet == description.CharSet &&
        CompareWideNoCase(d.FaceName.c_str(), description.FaceName.c_str()) == 0)
      return tt;
  }
  return nullptr;
}

std::shared_ptr<const TPdfFontFile> TPdfDocument::LoadFontFile(int familyIndex, std::uint8_t style) {
  if (familyIndex < 0 || std::size_t(familyIndex) >= FFamilyNames.size()) return nullptr;
  // Only the two low style bits select a file, so styles 1 and 5 of a family share one entry.
  std::string key = std::to_string(style & 3) + FFamilyNames[std::size_t(familyIndex)];
  for (const auto& [name, file] : FFontFiles)
    if (name == key) return file;
  auto file = std::make_shared<const TPdfFontFile>(
      GetFontData(Utf8ToString(FFamilyNames[std::size_t(familyIndex)]), style & 1, style & 2));
  FFontFiles.emplace_back(key, file);
  return file;
}
