// Font dictionaries, used characters, widths, ToUnicode maps and embedding.
#include "pdf/fonts/PdfFonts.h"

#include "pdf/support/AnsiConvert.h"
#include "pdf/support/TextRoutines.h"
#include "platform/gdi/Fonts.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cstdio>

namespace {

// Creates the font dictionaries, records which characters and glyphs the text uses, and writes
// widths, ToUnicode maps and font files when the document is saved. A TrueType font has a WinAnsi
// half for single-byte text and a Unicode half, made on demand, for text written as glyph ids. The
// WinAnsi half holds the usage records for both, so the registering methods go through FWinAnsi
// whichever half they are called on. Characters and glyphs must be registered before
// FinishForSave, which builds the widths and the subset from those records.
void PutName(TPdfDictionary* d, const char* key, const std::string& name) {
  d->Put(key, new TPdfName(name));
}

// Gives four upper-case digits, so 0x41 becomes 0041; higher bits are cut off to keep the width
// fixed.
std::string Hex4(unsigned v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFF);
  return buffer;
}

}  // namespace

// --- TPdfFont -----------------------------------------------------------------------------------

TPdfFont::TPdfFont(TPdfXref* table, const std::string& name) : FName(name) {
  auto* dictionary = new TPdfDictionary(table);
  table->AddObject(dictionary);
  Bind(dictionary);
}

int TPdfFont::AnsiCodeWidth(std::string_view, std::size_t) const { return 0; }

// The table starts at code 32, so code 65 is read from slot 33. Codes outside 32 to 255 get the
// default width.
int TPdfFontWinAnsi::CodeWidth(int code) const {
  if (code < 32 || code > 255 || !FWinAnsiWidth) return FDefaultWidth;
  return (*FWinAnsiWidth)[std::size_t(code - 32)];
}

int TPdfFontWinAnsi::AnsiCodeWidth(std::string_view text, std::size_t index) const {
  if (index >= text.size()) return 0;
  // The cast keeps bytes above 127 from turning negative where char is signed: 0xE9 must be looked
  // up as 233.
  return CodeWidth(std::uint8_t(text[index]));
}

// Codes outside a byte are ignored. In TrueType fonts these bits later decide the FirstChar to
// LastChar range and the subset.
void TPdfFontWinAnsi::MarkUsed(int code) {
  if (code >= 0 && code < 256) SetBitAt(FUsedWinAnsi.data(), code);
}

bool TPdfFontWinAnsi::IsUsed(int code) const {
  return code >= 0 && code < 256 && GetBitAt(FUsedWinAnsi.data(), code);
}

// --- standard fonts -----------------------------------------------------------------------------

TPdfFontType1::TPdfFontType1(TPdfXref* table, const std::uint16_t* widths, const std::string& name)
    : TPdfFontWinAnsi(table, name) {
  PutName(FData, "Type", "Font");
  PutName(FData, "Subtype", "Type1");
  PutName(FData, "Encoding", "WinAnsiEncoding");
  FData->Put("FirstChar", new TPdfNumber(32));
  FData->Put("LastChar", new TPdfNumber(255));
  PutName(FData, "BaseFont", name);
  FFirstChar = 32;
  FLastChar = 255;
  int ascent = 833, descent = -300;
  // A non-null widths must point to 224 values, one for each code from 32 to 255. Without it all
  // characters are 600 wide, and the ascent and descent above stay in force.
  if (widths) {
    StandardFontWidths(name, &ascent, &descent);
    FData->Put("Widths",
               new TPdfArray(table, std::vector<std::uint16_t>(widths, widths + 224)), true);
  } else {
    FDefaultWidth = 600;
  }
  FAscent = ascent;
  FDescent = descent;
  // The base constructor bound the dictionary while it was still empty. Binding again builds the
  // width table from the keys just added, and FDefaultWidth must be set by then.
  Bind(FData);
}

// Rebuilds the width table from the dictionary. Slots that Widths does not cover keep MissingWidth
// or, without that key, FDefaultWidth. With a FirstChar of 65, item 0 lands in slot 33.
void TPdfFontType1::Bind(TPdfDictionary* dictionary) {
  TPdfFontWinAnsi::Bind(dictionary);
  FWinAnsiWidth = std::make_unique<std::array<std::uint16_t, 224>>();
  auto* missing = dictionary->FindAs<TPdfNumber>("MissingWidth");
  FWinAnsiWidth->fill(std::uint16_t(missing ? missing->Value() : FDefaultWidth));
  auto* widths = dictionary->FindAs<TPdfArray>("Widths");
  auto* first = dictionary->FindAs<TPdfNumber>("FirstChar");
  int firstChar = first ? first->Value() : 32;
  for (int i = 0; widths && i < widths->ItemCount(); ++i) {
    int code = firstChar + i;
    auto* n = dynamic_cast<TPdfNumber*>(widths->ResolvedItem(i));
    if (n && code >= 32 && code <= 255) (*FWinAnsiWidth)[std::size_t(code - 32)] = std::uint16_t(n->Value());
  }
}

// --- TrueType -----------------------------------------------------------------------------------

std::string MakeBaseFontName(const std::string& family, std::uint8_t style,
                             const TPdfFontFile* file) {
  // Bytes above 126 are dropped from the name below, which could leave nothing of a non-Latin
  // family, so the file's PostScript name is preferred there. Otherwise "Times New Roman" in bold
  // becomes "TimesNewRoman,Bold".
  bool wide = std::any_of(family.begin(), family.end(), [](char c) { return std::uint8_t(c) > 126; });
  if (wide && file && !file->Tables.PostScriptName.empty()) return file->Tables.PostScriptName;
  std::string name;
  for (char c : family)
    if (std::uint8_t(c) > 32 && std::uint8_t(c) <= 126) name.push_back(c);
  if ((style & kPdfBold) && (style & kPdfItalic)) name += ",BoldItalic";
  else if (style & kPdfItalic) name += ",Italic";
  else if (style & kPdfBold) name += ",Bold";
  return name;
}

// Builds the WinAnsi half when winAnsiHalf is null, and otherwise the Unicode half that belongs to
// it. In the first case familyIndex must be valid, because it indexes FamilyNames unchecked.
TPdfFontTrueType::TPdfFontTrueType(TPdfDocument* document, TPdfFontTrueType* winAnsiHalf,
                                   const TLogFont& description, std::uint8_t style,
                                   int familyIndex)
    : TPdfFontWinAnsi(document->Xref(),
                      winAnsiHalf ? winAnsiHalf->Name()
                                  : MakeBaseFontName(
                                        document->FamilyNames()[std::size_t(familyIndex)], style,
                                        document->LoadFontFile(familyIndex, style).get())),
      FStyle(style), FDoc(document), FDescription(description) {
  FFamilyIndexPlus1 = familyIndex + 1;
  if (!winAnsiHalf) {
    // The base name above already loaded this file, so this call is answered from the document's
    // cache.
    FFontFile = document->LoadFontFile(familyIndex, style);
    CreateWinAnsiHalf();
    return;
  }
  FWinAnsi = winAnsiHalf;
  FUnicodeHalf = this;
  FUnicode = true;
  PutName(FData, "Type", "Font");
  PutName(FData, "BaseFont", FName);
  PutName(FData, "Subtype", "Type0");
  // Text codes are two bytes long and are taken directly as character ids, which FinishUnicode
  // maps one to one to glyph ids.
  PutName(FData, "Encoding", "Identity-H");
  FFontFile = winAnsiHalf->FFontFile;
  FFixedWidth = winAnsiHalf->FFixedWidth;
  FDefaultWidth = winAnsiHalf->FDefaultWidth;
  FAscent = winAnsiHalf->FAscent;
  FDescent = winAnsiHalf->FDescent;
  if (FFontFile) {
    const TPdfTTF& tables = FFontFile->Tables;
    // In this half the two lists hold the font's whole character map, not the used characters.
    // RegisterUsedChar searches them by halving, so CharMap must be in ascending character order.
    // Glyph 0 gets width 0, which makes FinishUnicode skip it.
    for (const TPdfCharGlyph& e : tables.CharMap()) {
      FUsedWide.push_back(e.Char);
      int width = 0;
      if (e.Glyph != 0) width = FFixedWidth ? FDefaultWidth : tables.Width1000(e.Glyph);
      FUsedEntries.push_back({std::uint16_t(width), e.Glyph});
    }
  }
}

void TPdfFontTrueType::CreateWinAnsiHalf() {
  FWinAnsi = this;
  PutName(FData, "Type", "Font");
  PutName(FData, "BaseFont", FName);
  PutName(FData, "Subtype", "TrueType");
  PutName(FData, "Encoding", "WinAnsiEncoding");
  FWinAnsiWidth = std::make_unique<std::array<std::uint16_t, 224>>();
  FWinAnsiWidth->fill(0);
  const TPdfTTF* tables = FFontFile ? &FFontFile->Tables : nullptr;
  // Widths are stored by byte code but the font is addressed by Unicode, so each code is
  // translated first; 0x80, for example, is the euro sign U+20AC.
  const auto& ansiToWide = WinAnsiConverter()->AnsiToWideTable();
  auto widthOf = [&](int code) {
    return tables ? tables->Width1000(tables->GlyphOf(ansiToWide[std::size_t(code)])) : 0;
  };
  // The width of the space is the default. It must be set before the loop, which gives it to every
  // code of a fixed-pitch font.
  FDefaultWidth = widthOf(32);
  FFixedWidth = tables && tables->FixedPitch;
  for (int code = 32; code < 256; ++code)
    (*FWinAnsiWidth)[std::size_t(code - 32)] =
        std::uint16_t(FFixedWidth ? FDefaultWidth : widthOf(code));
  auto* descriptor = new TPdfDictionary(FDoc->Xref());
  FDoc->Xref()->AddObject(descriptor);
  // Kept because Embed adds the font file to it and FinishUnicode refers to it, so both halves
  // share one embedded file.
  FFontDescriptor = descriptor;
  PutName(descriptor, "Type", "FontDescriptor");
  PutName(descriptor, "FontName", FName);
  if (tables) {
    FAscent = tables->To1000(tables->Ascender);
    FDescent = tables->To1000(tables->Descender);
  }
  descriptor->Put("Ascent", new TPdfNumber(FAscent));
  descriptor->Put("CapHeight", new TPdfNumber(666));
  descriptor->Put("Descent", new TPdfNumber(FDescent));
  descriptor->Put("ItalicAngle", new TPdfReal(tables ? tables->ItalicAngle : 0));
  descriptor->Put("StemV", new TPdfNumber(87));
  descriptor->Put("Flags", new TPdfNumber(32));
  if (tables)
    descriptor->Put("FontBBox", new TPdfArray(FDoc->Xref(), {tables->To1000(tables->XMin),
                                                             tables->To1000(tables->YMin),
                                                             tables->To1000(tables->XMax),
                                                             tables->To1000(tables->YMax)}));
  else
    descriptor->Put("FontBBox", new TPdfArray(FDoc->Xref(), {0, 0, 0, 0}));
  FData->Put("FontDescriptor", descriptor);
}

// Makes the Unicode half at the first need and returns the same one afterwards. The pointer is
// stored before EnlistFont takes over ownership.
TPdfFontTrueType* TPdfFontTrueType::CreateUnicodeHalf() {
  TPdfFontTrueType* winAnsi = FWinAnsi;
  if (!winAnsi->FUnicodeHalf) {
    auto half = std::make_unique<TPdfFontTrueType>(FDoc, winAnsi, winAnsi->FDescription,
                                                   winAnsi->FStyle, winAnsi->FFamilyIndexPlus1 - 1);
    winAnsi->FUnicodeHalf = half.get();
    FDoc->EnlistFont(std::move(half));
  }
  return winAnsi->FUnicodeHalf;
}

// Returns the character's position in the WinAnsi half's FUsedWide and FUsedEntries. The position
// holds only until the next insertion, since a lower character moves the later ones up.
int TPdfFontTrueType::RegisterUsedChar(char16_t c) {
  TPdfFontTrueType* w = FWinAnsi;
  auto it = std::lower_bound(w->FUsedWide.begin(), w->FUsedWide.end(), c);
  int index = int(it - w->FUsedWide.begin());
  if (it != w->FUsedWide.end() && *it == c) return index;
  TPdfFontTrueType* unicode = w->CreateUnicodeHalf();
  TPdfUsedEntry entry;
  auto found = std::lower_bound(unicode->FUsedWide.begin(), unicode->FUsedWide.end(), c);
  // A character the font lacks keeps the default entry but is still recorded, so the next request
  // finds it at once.
  if (found != unicode->FUsedWide.end() && *found == c)
    entry = unicode->FUsedEntries[std::size_t(found - unicode->FUsedWide.begin())];
  // Both lists get the new element at the same index, as they are read in parallel. Adding B to A
  // and C puts it at index 1 in each.
  w->FUsedWide.insert(w->FUsedWide.begin() + index, c);
  w->FUsedEntries.insert(w->FUsedEntries.begin() + index, entry);
  return index;
}

// Asking for a glyph also marks the character as used, so it ends up in the subset and the
// ToUnicode map.
std::uint16_t TPdfFontTrueType::GlyphOf(char16_t c) {
  TPdfFontTrueType* w = FWinAnsi;
  return w->FUsedEntries[std::size_t(w->RegisterUsedChar(c))].Glyph;
}

int TPdfFontTrueType::CharWidth(char16_t c) {
  TPdfFontTrueType* w = FWinAnsi;
  int code = WinAnsiConverter()->WideCharToAnsiByte(c);
  // Characters with a WinAnsi code are measured without being registered; others are registered as
  // a side effect.
  if (code >= 0) return w->CodeWidth(code);
  return w->FUsedEntries[std::size_t(w->RegisterUsedChar(c))].Width;
}

// Returns g when the glyph can be written and 0 when it cannot. Glyphs already in use are tried
// first, then those the character map reaches, and last those known only by their id.
std::uint16_t TPdfFontTrueType::RegisterGlyphId(std::uint16_t g, std::u16string_view text) {
  TPdfFontTrueType* w = FWinAnsi;
  if (g == 0) return 0;
  for (const TPdfUsedEntry& e : w->FUsedEntries)
    if (e.Glyph == g) return g;
  TPdfFontTrueType* unicode = w->CreateUnicodeHalf();
  for (std::size_t i = 0; i < unicode->FUsedEntries.size(); ++i)
    if (unicode->FUsedEntries[i].Glyph == g) {
      // Registering the character instead of the bare glyph gives the ToUnicode map its text. If
      // several characters share the glyph, the first in the map is taken.
      w->RegisterUsedChar(unicode->FUsedWide[i]);
      return g;
    }
  // A glyph only shaping reaches (a ligature, a contextual form): kept with its cluster text.
  const TPdfFontFile* file = w->FFontFile.get();
  if (!file || g >= file->Tables.NumGlyphs) return 0;
  auto& extra = w->FExtraGlyphs[g];
  // The first non-empty text is kept and later ones are ignored. A glyph registered with empty
  // text still gets its width, and a later call may supply the text.
  if (extra.second.empty()) {
    extra.first = std::uint16_t(file->Tables.Width1000(g));
    extra.second = std::u16string(text);
  }
  return g;
}

// --- saving -------------------------------------------------------------------------------------

void TPdfFontTrueType::FinishForSave() {
  if (FUnicode) FinishUnicode();
  else FinishWinAnsi();
}

void TPdfFontTrueType::FinishWinAnsi() {
  int first = -1, last = -1;
  for (int code = 32; code < 256; ++code)
    if (IsUsed(code)) {
      if (first < 0) first = code;
      last = code;
    }
  // Without any used code these keys are left out, but embedding is still considered, since the
  // Unicode half may need the file.
  if (first >= 0) {
    FFirstChar = first;
    FLastChar = last;
    FData->Put("FirstChar", new TPdfNumber(first));
    FData->Put("LastChar", new TPdfNumber(last));
    std::string widths = "[";
    // Widths must have an entry for each code in the range, so unused ones get 0: with only 65 and
    // 67 used, the middle entry is 0.
    for (int code = first; code <= last; ++code)
      widths += IsUsed(code) ? std::to_string(CodeWidth(code)) + " " : std::string("0 ");
    FData->Put("Widths", new TPdfRawText(widths + "]"));
  }
  const std::string& family = FDoc->FamilyNames()[std::size_t(FFamilyIndexPlus1 - 1)];
  const auto& never = FDoc->NeverEmbedFamilies;
  bool neverEmbed = std::find(never.begin(), never.end(), family) != never.end();
  // PDF/A-1 requires embedded fonts, so it overrides both the EmbeddedTTF switch and the list of
  // exempt families.
  if (FDoc->PdfA1() || (FDoc->EmbeddedTTF && !neverEmbed)) Embed();
}

void TPdfFontTrueType::Embed() {
  if (!FFontFile || FFontFile->Data.empty() || !FFontFile->Tables.HasOutlines()) return;
  std::string_view data = FFontFile->Data;
  // Declared outside the block because data may point into it until the stream is written.
  std::string subset;
  if (!FDoc->EmbeddedWholeTTF) {
    std::vector<char32_t> keep;
    const auto& ansiToWide = WinAnsiConverter()->AnsiToWideTable();
    for (int code = 32; code < 256; ++code)
      if (IsUsed(code)) keep.push_back(ansiToWide[std::size_t(code)]);
    keep.insert(keep.end(), FUsedWide.begin(), FUsedWide.end());
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    std::vector<std::uint16_t> glyphs;
    // Glyphs are passed besides the characters because those in FExtraGlyphs cannot be reached
    // through any character.
    for (const TPdfUsedEntry& e : FUsedEntries) glyphs.push_back(e.Glyph);
    for (const auto& [glyph, extra] : FExtraGlyphs) glyphs.push_back(glyph);
    subset = SubsetFontData(data, keep, glyphs);
    // An empty subset result falls back to embedding the whole file.
    if (!subset.empty()) data = subset;
  }
  auto* stream = new TPdfStream(FDoc);
  stream->Writer().PutBytes(data.data(), data.size());
  // Length1 is the length of the font program before any stream compression.
  stream->Attributes().Put("Length1", new TPdfNumber(std::int32_t(data.size())));
  FFontDescriptor->Put("FontFile2", stream);
}

std::string TPdfFontTrueType::ToUnicodeCMap(
    const std::vector<std::pair<std::uint16_t, std::u16string>>& map) const {
  const std::string& r = FResourceName;
  std::string s =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n"
      "/Registry (" + r + "+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /" + r +
      "+0 def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // The CMap format allows at most 100 entries in a bfchar block, so the map is cut up: 250 pairs
  // give blocks of 99, 99 and 52.
  for (std::size_t start = 0; start < map.size(); start += 99) {
    std::size_t end = std::min(map.size(), start + 99);
    s += std::to_string(end - start) + " beginbfchar\n";
    for (std::size_t i = start; i < end; ++i) {
      s += "<" + Hex4(map[i].first) + "> <";
      // The text is written as UTF-16 units one after another, so a ligature standing for "fi"
      // becomes 00660069.
      for (char16_t unit : map[i].second) s += Hex4(unit);
      s += ">\n";
    }
    s += "endbfchar\n";
  }
  return s + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
}

// Writes the Type0 font's descendant and its text map. The records come from the WinAnsi half,
// because this half's own lists cover the whole font.
void TPdfFontTrueType::FinishUnicode() {
  TPdfFontTrueType* w = FWinAnsi;
  TPdfXref* table = FDoc->Xref();
  auto* cid = new TPdfDictionary(table);
  table->AddObject(cid);
  PutName(cid, "Type", "Font");
  PutName(cid, "Subtype", "CIDFontType2");
  PutName(cid, "BaseFont", FName);
  cid->Put("CIDSystemInfo",
           new TPdfRawText("<<\n/Ordering(Identity)/Registry(Adobe)/Supplement 0\n>>"));
  // The codes are glyph ids; PDF/A-1 wants the map named even where it is the default.
  PutName(cid, "CIDToGIDMap", "Identity");
  if (!w->FUsedEntries.empty()) {
    FFirstChar = w->FUsedEntries.front().Glyph;
    FLastChar = w->FUsedEntries.back().Glyph;
  }
  cid->Put("DW", new TPdfNumber(FDefaultWidth));
  std::vector<std::pair<std::uint16_t, std::u16string>> toUnicode;
  std::string widths = "[";
  for (std::size_t i = 0; i < w->FUsedEntries.size(); ++i) {
    const TPdfUsedEntry& e = w->FUsedEntries[i];
    // Entries with neither glyph nor width stand for characters the font lacks and have nothing to
    // write.
    if (e.Glyph == 0 && e.Width == 0) continue;
    // Each glyph forms its own group in the W array: glyph 36 with width 722 gives 36[722].
    widths += std::to_string(e.Glyph) + "[" + std::to_string(e.Width) + "]";
    if (e.Glyph != 0) toUnicode.push_back({e.Glyph, std::u16string(1, w->FUsedWide[i])});
  }
  for (const auto& [glyph, extra] : w->FExtraGlyphs) {
    widths += std::to_string(glyph) + "[" + std::to_string(extra.first) + "]";
    if (!extra.second.empty()) toUnicode.push_back({glyph, extra.second});
  }
  // In a fixed-pitch font DW already gives the common width, so W is left out except for PDF/A-1.
  if (FDoc->PdfA1() || !FFixedWidth) cid->Put("W", new TPdfRawText(widths + "]"));
  cid->Put("FontDescriptor", w->FFontDescriptor);
  auto* descendants = new TPdfArray(table);
  descendants->Add(cid);
  FData->Put("DescendantFonts", descendants);
  auto* cmap = new TPdfStream(FDoc);
  cmap->Writer().PutText(ToUnicodeCMap(toUnicode));
  FData->Put("ToUnicode", cmap);
}
