// Font selection, text showing in WinAnsi and glyph-id runs, shaping and measuring.
#include "pdf/document/PdfCanvas.h"

#include "pdf/document/PdfDocument.h"
#include "pdf/fonts/PdfFonts.h"
#include "pdf/support/AnsiConvert.h"
#include "pdf/support/TextRoutines.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/TextShaping.h"

#include <algorithm>

namespace {

// Chooses fonts by name and writes text in the current one. UseFontByName resolves a name to a
// family and finds or creates its font, and UseFont makes it current on the page. EmitText sends
// text through EmitShaped for scripts that need shaping and otherwise through EmitRuns, which
// alternates between literal strings in the WinAnsi half of a font and hexadecimal glyph strings
// in its Unicode half. FRunMode and FNextLine carry the open string and a pending line move
// between the showing methods, so a glyph run must be closed before the font changes.
struct TStandardTwin {
  const char* standard;
  const char* prefix;
  const char* trueType;
};
constexpr TStandardTwin kTwins[] = {{"Helvetica", "HELVETICA", "Arial"},
                                    {"Courier", "COURIER", "Courier New"},
                                    {"Times", "TIMES", "Times New Roman"}};

constexpr char kPdfA1FallbackMessage[] =
    "PDFA/1 expects font fallback to be enabled, and the required font is not available on this "
    "system";

bool SameNoCase(const std::string& a, const char* b) { return CompareAnsi7NoCase(a.c_str(), b) == 0; }

// The three outcomes steer EmitRuns: 0 ends the text, a positive code goes into a literal string,
// and a negative one marks a character outside WinAnsi.
int WinAnsiCode(char16_t c) { return c == 0 ? 0 : WinAnsiConverter()->WideCharToAnsiByte(c); }

}  // namespace

// --- font selection -----------------------------------------------------------------------------

void TPdfCanvas::UseFont(TPdfFont* font, double size) {
  if (!font || !FPage) return;
  if (font == FPage->CurrentFont() && size == FPage->FontSize()) return;
  // The font must be in the page's resources under the name that "Tf" refers to; it is entered on
  // first use.
  if (FFontResources && !FFontResources->Find(font->ResourceName()))
    FFontResources->Put(font->ResourceName(), font->Data());
  FPage->SetFontSize(size);
  SelectFont(font->ResourceName(), size);
  FPage->SetCurrentFont(font);
}

int TPdfCanvas::FamilyIndexOf(const std::string& name) {
  int index = FDocument->GetFamilyIndex(name);
  // Desktop names (Arial, MS Gothic) reach installed families through the font mapping.
  if (index < 0 && !name.empty() && FontInstalled(Utf8ToString(name)))
    index = FDocument->GetFamilyIndex(StringToUtf8(ResolveFontFamily(Utf8ToString(name))));
  return index;
}

TPdfFont* TPdfCanvas::UseFontByName(const std::string& name, std::uint8_t style, double size,
                                    int charset, int familyIndex, bool fixedPitch) {
  if (familyIndex < 0) {
    // With charset 0 and replacement switched on, both names of a pair lead to the standard PDF
    // font: "Arial" in bold becomes "Helvetica-Bold". This path returns before any installed
    // family is looked up.
    if (FDocument->CharSet() == 0 && FDocument->StandardFontsReplace) {
      for (const TStandardTwin& twin : kTwins) {
        if (!SameNoCase(name, twin.standard) && !SameNoCase(name, twin.trueType)) continue;
        std::string standard = twin.standard;
        bool bold = style & kPdfBold, italic = style & kPdfItalic;
        if (bold && italic) standard += "-BoldOblique";
        else if (bold) standard += "-Bold";
        else if (italic) standard += "-Oblique";
        TPdfFont* font = FDocument->LookupStandardFont(standard);
        if (!font) font = FDocument->MakeStandardFont(standard);
        UseFont(font, size);
        return font;
      }
    }
    // Remembers only the family of the last name, since style and charset are resolved anew below.
    // A name that ended in a substitute family is remembered with that substitute.
    if (!FLastFontName.empty() && SameNoCase(name, FLastFontName.c_str())) {
      familyIndex = FLastFontIndex;
    } else {
      familyIndex = FamilyIndexOf(name);
      // The substitutes are tried in order, each only while no family is found: Courier New for
      // fixed pitch, the twin whose prefix the name starts with, the document's fallback family,
      // and finally Arial. "Helvetica Neue", if not found itself, leads to Arial through its
      // prefix.
      if (familyIndex < 0 && fixedPitch) familyIndex = FamilyIndexOf("Courier New");
      for (const TStandardTwin& twin : kTwins)
        if (familyIndex < 0 && StartsWithUpperText(name.c_str(), twin.prefix))
          familyIndex = FamilyIndexOf(twin.trueType);
      if (familyIndex < 0) familyIndex = FDocument->FontFallBackIndex();
      if (familyIndex < 0) familyIndex = FamilyIndexOf("Arial");
      if (familyIndex < 0) return nullptr;
      FLastFontName = name;
      FLastFontIndex = familyIndex;
    }
    // Calls itself with the family now known; that branch finds or creates the font without
    // selecting it, so UseFont follows here.
    TPdfFont* font = UseFontByName(name, style, size, charset, familyIndex, fixedPitch);
    UseFont(font, size);
    return font;
  }
  if (charset < 0) charset = FDocument->CharSet();
  if (std::size_t(familyIndex) >= FDocument->FamilyNames().size()) return nullptr;
  // The lookup takes the family index plus one, whereas the constructor below takes it unchanged.
  if (TPdfFontTrueType* font = FDocument->LookupTrueTypeFont(familyIndex + 1, style, charset))
    return font;
  TLogFont description;
  // A negative height asks GDI for the em height, here 1000 units, which matches the thousandths
  // of an em that MeasureText divides by.
  description.Height = -1000;
  description.Weight = (style & kPdfBold) ? 700 : 400;
  description.Italic = style & kPdfItalic;
  description.Underline = style & kPdfUnderline;
  description.StrikeOut = style & kPdfStrikeOut;
  description.CharSet = std::uint8_t(charset);
  description.FaceName = Utf8ToString(FDocument->FamilyNames()[std::size_t(familyIndex)]);
  // The document takes over ownership; the canvas keeps only a plain pointer.
  return FDocument->EnlistFont(
      std::make_unique<TPdfFontTrueType>(FDocument, nullptr, description, style, familyIndex));
}

// Prefers a font the document already has for this description. Otherwise the description is
// reduced to style bits, with weights from 600 up counting as bold, and resolved by name.
TPdfFont* TPdfCanvas::UseFontFromDescription(const TLogFont& description, double size) {
  if (TPdfFontTrueType* font = FDocument->LookupTrueTypeFontByDescription(description)) {
    UseFont(font, size);
    return font;
  }
  std::uint8_t style = (description.Weight >= 600 ? kPdfBold : 0) |
                       (description.Italic ? kPdfItalic : 0) |
                       (description.Underline ? kPdfUnderline : 0) |
                       (description.StrikeOut ? kPdfStrikeOut : 0);
  return UseFontByName(StringToUtf8(description.FaceName), style, size, description.CharSet, -1,
                       (description.PitchAndFamily & 1) == 0);
}

TPdfFontTrueType* TPdfCanvas::CurrentTrueTypeFont() const {
  auto* font = FPage ? dynamic_cast<TPdfFontTrueType*>(FPage->CurrentFont()) : nullptr;
  // After a glyph run the Unicode half is the page's current font, so callers are given its
  // WinAnsi partner. A standard font gives null, and the callers then treat the text as
  // single-byte.
  return font ? font->WinAnsiHalf() : nullptr;
}

TPdfFontTrueType* TPdfCanvas::FallbackFont(TPdfFontTrueType* font) {
  int index = FDocument->FontFallBackIndex();
  if (!FDocument->UseFontFallBack || index < 0) return nullptr;
  double size = FPage ? FPage->FontSize() : 0;
  // Passing the family index makes UseFontByName return the font without selecting it, so it can
  // be asked for widths or glyphs while another font is current.
  return dynamic_cast<TPdfFontTrueType*>(UseFontByName(
      FDocument->FamilyNames()[std::size_t(index)], font->Style(), size, -1, index));
}

// --- measuring ----------------------------------------------------------------------------------

double TPdfCanvas::MeasureText(StringView text) {
  TPdfFont* current = FPage ? FPage->CurrentFont() : nullptr;
  double sum = 0;
  if (TPdfFontTrueType* font = CurrentTrueTypeFont()) {
    for (char16_t c : text) {
      int w = font->CharWidth(c);
      // A width of 0 is taken as a missing character: the fallback family is asked next, and 600
      // thousandths of an em stand in when that has none either.
      if (w == 0)
        if (TPdfFontTrueType* fallback = FallbackFont(font)) w = fallback->CharWidth(c);
      sum += w != 0 ? w : 600;
    }
  } else if (current) {
    std::string ansi = SystemAnsiConverter()->WideToAnsiString(text);
    for (std::size_t i = 0; i < ansi.size(); ++i) {
      sum += current->AnsiCodeWidth(ansi, i);
      // A double-byte character is measured once, at its lead byte; the trail byte is skipped.
      if (IsCp932LeadByte(std::uint8_t(ansi[i]))) ++i;
    }
  }
  // The sum is in thousandths of an em: three characters of 500 at 12 points give 1500 * 12 / 1000
  // = 18 points.
  return float(sum * (FPage ? FPage->FontSize() : 0) / 1000);
}

// --- showing ------------------------------------------------------------------------------------

void TPdfCanvas::ShowOperator() {
  // The operator "'" moves to the next line and shows the string in one step. The flag is cleared
  // afterwards, so only the first string of a text moves down.
  if (TPdfWrite* w = Out()) w->PutText(FNextLine ? " '\n" : " Tj\n");
  FNextLine = false;
}

void TPdfCanvas::CloseRun() {
  if (FRunMode == 0) return;
  if (TPdfWrite* w = Out()) w->PutChar('>');
  ShowOperator();
  FRunMode = 0;
}

void TPdfCanvas::EmitText(StringView text, bool nextLine) {
  if (text.empty()) return;
  TPdfFontTrueType* font = CurrentTrueTypeFont();
  FRunMode = 0;
  // A false result means that nothing has been written, so the text can still go through EmitRuns
  // with the same nextLine.
  if (FDocument->UseUniscribe && font && EmitShaped(text, font, nextLine)) return;
  EmitRuns(text.data(), int(text.size()), font, nextLine);
}

void TPdfCanvas::EmitRuns(const char16_t* text, int length, TPdfFontTrueType* font, bool nextLine) {
  FNextLine = nextLine;
  if (font) font = font->WinAnsiHalf();
  TPdfWrite* w = Out();
  int i = 0;
  auto code = [&](int at) {
    if (at >= length) return 0;
    int c = WinAnsiCode(text[at]);
    // Without a TrueType font an unmapped character becomes "?", so the negative branch below,
    // which hands font to EmitGlyphOf, is entered only with a font present.
    return c < 0 && !font ? int('?') : c;
  };
  // Each turn writes one string of one kind. A zero code ends the loop, so a NUL character cuts
  // the text there just as its end does.
  for (int c = code(i); c != 0; c = code(i)) {
    if (c > 0) {
      // A preceding glyph run left the Unicode half or a fallback font selected. The switch back
      // has to come before the opening parenthesis.
      if (font && font != FPage->CurrentFont()) UseFont(font, FPage->FontSize());
      if (w) w->PutChar('(');
      for (; c > 0; c = code(++i)) {
        // A no-break space is written as code 32, the only code that PDF word spacing applies to.
        // The change comes before MarkUsed so that the code really written is the one marked.
        if (c == 160) c = 32;
        if (font) font->MarkUsed(c);
        if (!w) continue;
        // Parentheses delimit a literal string and the backslash starts an escape, so these three
        // need a backslash before them.
        if (c == '(' || c == ')' || c == '\\') w->PutChar('\\');
        w->PutChar(char(c));
      }
      if (w) w->PutChar(')');
      ShowOperator();
    } else {
      for (; c < 0; c = code(++i)) EmitGlyphOf(text[i], font);
      CloseRun();
    }
  }
  CloseRun();
}

void TPdfCanvas::EmitGlyphOf(char16_t c, TPdfFontTrueType* font) {
  std::uint16_t glyph = font->GlyphOf(c);
  // PDF/A-1 output stops with an exception when a glyph is missing and there is no fallback family
  // to supply it.
  if (FDocument->PdfA1() && glyph == 0 && FDocument->FontFallBackIndex() < 0)
    throw Exception(Utf8ToString(kPdfA1FallbackMessage));
  bool opening = FRunMode == 0;
  TPdfFontTrueType* fallback = glyph == 0 ? FallbackFont(font) : nullptr;
  if (!fallback) {
    // Changing between the font and the fallback closes the open string first, because "Tf" cannot
    // stand inside it. Without a fallback, glyph 0 of the font itself is written for a missing
    // character.
    if (FRunMode == 2) {
      CloseRun();
      opening = true;
    }
    FRunMode = 1;
  } else {
    if (FRunMode == 1) {
      CloseRun();
      opening = true;
    }
    FRunMode = 2;
    font = fallback;
    glyph = font->GlyphOf(c);
  }
  // Writes "Tf" only when a run has just begun: within a run the font and size are unchanged, and
  // UseFont returns at once.
  UseFont(font->CreateUnicodeHalf(), FPage->FontSize());
  if (TPdfWrite* w = Out()) {
    if (opening) w->PutChar('<');
    w->PutHex4(glyph);
  }
}

void TPdfCanvas::EmitGlyphIds(const std::uint16_t* glyphs, int count,
                              const std::vector<std::u16string>* texts) {
  TPdfFontTrueType* font = CurrentTrueTypeFont();
  if (!glyphs || count <= 0 || !font) return;
  UseFont(font->CreateUnicodeHalf(), FPage->FontSize());
  TPdfWrite* w = Out();
  if (w) w->PutChar('<');
  for (int i = 0; i < count; ++i) {
    std::u16string_view text;
    if (texts && std::size_t(i) < texts->size()) text = (*texts)[std::size_t(i)];
    // The registered id is written, not the one passed in. Glyphs beyond the end of texts are
    // registered with an empty text.
    std::uint16_t glyph = font->RegisterGlyphId(glyphs[i], text);
    if (w) w->PutHex4(glyph);
  }
  if (w) w->PutText("> Tj\n");
}

bool TPdfCanvas::EmitShaped(StringView text, TPdfFontTrueType* font, bool nextLine) {
  std::vector<TScriptItem> items;
  if (!ItemizeScript(text.data(), int(text.size()), RightToLeft, items)) return false;
  bool complex = false, rightToLeft = false;
  for (const TScriptItem& item : items) {
    if (item.Complex) complex = true;
    else if (item.Level % 2) rightToLeft = true;
  }
  if (complex) {
    // The line move is written on its own because the items that follow are shown without one:
    // EmitGlyphIds knows only "Tj", and EmitRuns is called with nextLine false.
    if (nextLine) NextLine();
    const TPdfFontFile* file = font->FontFile();
    std::vector<TShapedGlyph> shaped;
    // PDF shows strings from left to right, so the items are written in the order seen on the
    // page, not the order of the text.
    for (const TScriptItem& item : VisualOrder(items)) {
      if (item.Length == 0) continue;
      const char16_t* start = text.data() + item.Start;
      if (item.Complex && file &&
          ShapeItem(file->Data, start, item.Length, item.Level % 2, shaped) == TShapeResult::Shaped) {
        // The text of a cluster goes with the first glyph of it that is written.
        std::vector<int> clusters;
        for (const TShapedGlyph& g : shaped) clusters.push_back(g.Cluster);
        // Sorted starts without duplicates let each cluster end where the next begins, whatever
        // the glyph order. For 5 characters and starts 0, 2, 2, 4 the ranges are 0 to 2, 2 to 4
        // and 4 to 5; the second glyph of start 2 gets an empty text, so no character is counted
        // twice.
        std::sort(clusters.begin(), clusters.end());
        clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());
        std::vector<std::uint16_t> ids;
        std::vector<std::u16string> texts;
        std::vector<bool> given(clusters.size(), false);
        for (const TShapedGlyph& g : shaped) {
          ids.push_back(g.Glyph);
          std::size_t k = std::size_t(std::lower_bound(clusters.begin(), clusters.end(), g.Cluster) -
                                      clusters.begin());
          int end = k + 1 < clusters.size() ? clusters[k + 1] : item.Length;
          int from = std::clamp(g.Cluster, 0, item.Length);
          texts.emplace_back(given[k] ? std::u16string()
                                      : std::u16string(start + from, start + std::max(from, end)));
          given[k] = true;
        }
        EmitGlyphIds(ids.data(), int(ids.size()), &texts);
        continue;
      }
      std::u16string part(start, start + item.Length);
      // Reached by simple items and by those that could not be shaped. An odd level means right to
      // left, so the characters are reversed for output from left to right.
      if (item.Level % 2) std::reverse(part.begin(), part.end());
      EmitRuns(part.data(), int(part.size()), font, false);
    }
    return true;
  }
  if (rightToLeft) {
    std::u16string reversed(text);
    std::reverse(reversed.begin(), reversed.end());
    EmitRuns(reversed.data(), int(reversed.size()), font, nextLine);
    return true;
  }
  return false;
}
