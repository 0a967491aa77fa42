// Rich text as the rich edit control holds it: runs of text with bold, italic, underline, a
// colour, a font and a size; "\n" ends a paragraph, "\t" is a tab. Read from and written as RTF:
// plain text, \par, \line, \tab, \'hh (in the document's code page, CP932 unless \ansicpg1252),
// \u with \uc, \b, \i, \ul, \cf with the colour table, \f with the font table, \fs, \plain;
// after \dbch the associated \ab, \ai, \af and \afs stand for \b, \i, \f and \fs; \cell is a
// tab and \row a paragraph's end; other destinations are skipped.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/runtime/String.h"

#include <string>
#include <string_view>
#include <vector>

struct TRichRun {
  String Text;
  bool Bold = false, Italic = false, Underline = false;
  TColor Color = clNone;  // clNone: the default text colour
  String FontName;        // empty: the default font (the document's \deff one)
  int FontSize = 0;       // in half points, as \fs counts; 0: the default size
  bool operator==(const TRichRun&) const = default;
};

inline constexpr int kMinRichFontSize = 2;     // 1 point
inline constexpr int kMaxRichFontSize = 1638;  // 819 points

struct TRichText {
  std::vector<TRichRun> Runs;
  // Appends text in a format, joining it to the last run when the format is the same.
  void Append(const String& Text, const TRichRun& Format);
  // The text with "\r\n" between paragraphs.
  String PlainText() const;
  bool operator==(const TRichText&) const = default;
};

// Reads RTF. Untrusted input: never fails; groups nest at most 64 deep (deeper ones are
// skipped), numbers are bounded (a size within kMinRichFontSize .. kMaxRichFontSize), the font
// table holds at most 256 fonts of at most 64 characters, an unterminated document ends at its
// last byte. Text that does
// not start with "{\rtf" is taken as plain text.
TRichText ParseRtf(std::string_view Rtf);
// Writes RTF that ParseRtf reads back to the same runs: characters beyond ASCII as \u with a "?"
// fallback, a colour table of the runs' colours.
std::string WriteRtf(const TRichText& Text);
