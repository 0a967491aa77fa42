// The RTF subset of the rich edit control.
#include "platform/windows/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace {

constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxFonts = 256;
constexpr std::size_t kMaxFontNameBytes = 128;  // 64 double-byte characters
constexpr std::size_t kMaxFontName = 64;

// Every field but Text is compared. A format field added to TRichRun has to be added here too, or
// Append would join runs that differ only in it.
bool SameFormat(const TRichRun& a, const TRichRun& b) {
  return a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline && a.Color == b.Color &&
         a.FontName == b.FontName && a.FontSize == b.FontSize;
}

// Read copies this at each "{" it enters and restores it at the matching "}", so a setting here
// lasts only to the end of its group. What must outlive a group, such as the fonts, the colours
// and the code page, is kept in the reader's own fields.
struct TState {
  TRichRun format;
  bool skip = false;       // inside a destination whose text is not shown
  bool colorTable = false;
  bool fontTable = false;
  int unicodeSkip = 1;     // \uc: fallback characters after \u
  bool doubleByte = false; // after \dbch: the associated properties (\ab, \ai, \af, \afs) are the text's
};

// Makes one pass over the input. Read splits it into braces, controls and text bytes; the bytes
// wait in FBytes until a brace or a control word has FlushBytes decode them, and Control changes
// the state or adds text. The input is only viewed, so it must outlive the reader, and Read moves
// the result out, so a reader serves one call.
class TRtfReader {
public:
  explicit TRtfReader(std::string_view rtf) : FRtf(rtf) {}

  TRichText Read() {
    std::vector<TState> stack;
    TState state;
    int skippedDepth = 0;  // groups beyond the depth limit, skipped whole
    int pendingSkip = 0;   // fallback characters still to drop after \u
    while (FPos < FRtf.size()) {
      char c = FRtf[FPos++];
      if (skippedDepth > 0) {
        // An escaped brace does not count: in "{\}}" the backslash takes the first "}" with it and
        // only the second closes the group.
        if (c == '\\' && FPos < FRtf.size()) ++FPos;
        else if (c == '{') ++skippedDepth;
        else if (c == '}') --skippedDepth;
        continue;
      }
      if (c == '{') {
        FlushBytes(state);
        if (static_cast<int>(stack.size()) >= kMaxDepth) {
          // The refused group is not pushed, so its closing brace has to be used up by the count
          // above; popping for it would restore the wrong state.
          skippedDepth = 1;
          continue;
        }
        stack.push_back(state);
        // The font table flag is inherited instead, because the entries of a font table are
        // commonly groups of their own, as in "{\fonttbl{\f0 Name;}}".
        state.colorTable = false;
        if (FPos + 1 < FRtf.size() && FRtf[FPos] == '\\' && FRtf[FPos + 1] == '*') state.skip = true;
        continue;
      }
      if (c == '}') {
        // The bytes before the brace belong to the group being closed: in "{\b A}B" the A must be
        // added as bold before the outer state comes back.
        FlushBytes(state);
        if (state.fontTable && !state.skip) EndFont();  // an entry without its ";"
        if (stack.empty()) break;  // the document's closing brace
        state = stack.back();
        stack.pop_back();
        continue;
      }
      // Raw line breaks only lay out the RTF source; paragraphs come from \par. They do not count
      // as fallback characters either.
      if (c == '\r' || c == '\n') continue;
      if (c != '\\') {
        if (pendingSkip > 0) {
          --pendingSkip;
          continue;
        }
        // The channels arrive as control words, so of the plain characters only the ";" that ends
        // an entry matters.
        if (state.colorTable) {
          if (c == ';') EndColor();
          continue;
        }
        if (state.fontTable) {
          if (state.skip) continue;
          if (c == ';') EndFont();
          else if (FFontBytes.size() < kMaxFontNameBytes) FFontBytes.push_back(c);
          continue;
        }
        // Bytes are gathered even inside a skipped destination; AddText drops them once they are
        // decoded.
        FBytes.push_back(c);
        continue;
      }
      // A control: a symbol, \'hh, or a word with an optional number.
      if (FPos >= FRtf.size()) break;
      char s = FRtf[FPos];
      if (!std::isalpha(static_cast<unsigned char>(s))) {
        ++FPos;
        if (s == '\'') {
          int byte = Hex(2);
          if (pendingSkip > 0) {
            --pendingSkip;
          } else if (byte >= 0 && state.fontTable) {
            if (!state.skip && FFontBytes.size() < kMaxFontNameBytes) FFontBytes.push_back(static_cast<char>(byte));
          } else if (byte >= 0 && !state.colorTable) {
            FBytes.push_back(static_cast<char>(byte));
          }
        } else if (s == '*') {
          state.skip = true;
        } else if (s == '\\' || s == '{' || s == '}') {
          if (pendingSkip > 0) --pendingSkip;
          else FBytes.push_back(s);
        } else if (s == '~') {
          AddText(state, u"\u00A0");
        }
        continue;
      }
      std::string word;
      while (FPos < FRtf.size() && std::isalpha(static_cast<unsigned char>(FRtf[FPos])) && word.size() < 32)
        word.push_back(FRtf[FPos++]);
      bool hasNumber = false;
      long long number = 0;
      bool negative = false;
      if (FPos < FRtf.size() && FRtf[FPos] == '-') {
        negative = true;
        ++FPos;
      }
      int digits = 0;
      while (FPos < FRtf.size() && std::isdigit(static_cast<unsigned char>(FRtf[FPos]))) {
        // Only the first ten digits count and the rest are consumed, so the value stays below
        // 10,000,000,000 and cannot overflow.
        if (digits++ < 10) number = number * 10 + (FRtf[FPos] - '0');
        hasNumber = true;
        ++FPos;
      }
      if (negative) number = -number;
      // Only one space is the delimiter; a second one is text.
      if (FPos < FRtf.size() && FRtf[FPos] == ' ') ++FPos;  // the delimiter belongs to the word
      if (word != "u") FlushBytes(state);
      Control(state, word, hasNumber, number, pendingSkip);
    }
    // An unterminated document may end with bytes still waiting.
    FlushBytes(state);
    return std::move(FText);
  }

private:
  // Returns -1 at the first character that is not a hex digit and leaves the position there;
  // digits already read stay consumed. After "\'4g" the "g" is read as text.
  int Hex(int count) {
    int v = 0;
    for (int i = 0; i < count; ++i) {
      if (FPos >= FRtf.size() || !std::isxdigit(static_cast<unsigned char>(FRtf[FPos]))) return -1;
      char h = static_cast<char>(std::tolower(static_cast<unsigned char>(FRtf[FPos++])));
      v = v * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
    }
    return v;
  }

  // Text enters FText only through here, so these two flags are enough to keep skipped
  // destinations and font names out of the result.
  void AddText(const TState& state, const String& text) {
    if (!state.skip && !state.fontTable) FText.Append(text, state.format);
  }

  // Tables are not kept: a cell's end is a tab (none where its text ended a paragraph), a row's
  // end a paragraph's end, so that the texts of cells and rows do not run together.
  char16_t LastChar() const { return FText.Runs.empty() ? u'\n' : FText.Runs.back().Text.back(); }
  // "A\cell B\cell\row" gives "A", a tab, "B" and a tab; EndRow then turns the last tab into the
  // paragraph's end.
  void EndCell(const TState& state) {
    if (LastChar() != u'\n') AddText(state, u"\t");
  }
  void EndRow(const TState& state) {
    // The state is tested here as well as in AddText because the lines below remove a character
    // from FText directly.
    if (state.skip || state.fontTable || LastChar() == u'\n') return;
    // The tab of the row's last cell becomes the row's end.
    if (LastChar() == u'\t') {
      FText.Runs.back().Text.pop_back();
      // A run must not stay behind empty: LastChar takes the last character of the last run
      // without checking that there is one.
      if (FText.Runs.back().Text.empty()) FText.Runs.pop_back();
    }
    AddText(state, u"\n");
  }

  // The code page is the one in force at the time of the call. A later \ansicpg does not touch
  // earlier text, since FlushBytes has run before Control stores the new number.
  String DecodeBytes(const std::string& bytes) const {
    return FCodePage == 1252 ? DecodeCodePage(bytes, "CP1252") : AnsiToString(bytes);
  }

  // The name gathered for the font table's current entry.
  void EndFont() {
    String name = FFontName + DecodeBytes(FFontBytes);
    FFontName.clear();
    FFontBytes.clear();
    while (!name.empty() && name.front() == u' ') name.erase(name.begin());
    // Leading spaces go first so that they do not use up the limit, and trailing ones last so that
    // the cut cannot leave a space at the end.
    if (name.size() > kMaxFontName) name.resize(kMaxFontName);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    if (FFontNumber < 0 || name.empty()) return;
    // A full table still takes a new name for a number it already holds.
    if (FFonts.size() < kMaxFonts || FFonts.count(FFontNumber)) FFonts[FFontNumber] = name;
    FFontNumber = -1;
  }

  // The font of \fN: the document's default font is the default (an empty name).
  String FontOf(long long n) const {
    // Names are resolved when \fN is read, so \deff and the font table have to come before the
    // text that uses them. An unknown number gives the default as well.
    if (n == FDefaultFont) return String();
    auto it = FFonts.find(static_cast<int>(n));
    return it == FFonts.end() ? String() : it->second;
  }

  // The bytes gathered since the last control, decoded in the document's code page.
  void FlushBytes(const TState& state) {
    if (FBytes.empty()) return;
    String text = DecodeBytes(FBytes);
    // Cleared even when AddText drops the text, or a skipped group's bytes would show up after it.
    FBytes.clear();
    AddText(state, text);
  }

  void EndColor() {
    // The first entry, empty, is the default colour.
    FColors.push_back(FColorSet ? (FBlue << 16 | FGreen << 8 | FRed) : clNone);
    // An entry that names only some channels must not inherit the others from the entry before it.
    FRed = FGreen = FBlue = 0;
    FColorSet = false;
  }

  void Control(TState& state, const std::string& word, bool hasNumber, long long n, int& pendingSkip) {
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !hasNumber || n != 0;
    // Limiting a channel to 0..255 keeps it within its own byte of the colour. FColorSet tells an
    // explicit black, "\red0\green0\blue0;", from an empty entry, which stands for the default
    // colour.
    auto channel = [&](TColor& c) {
      c = static_cast<TColor>(n < 0 ? 0 : (n > 255 ? 255 : n));
      FColorSet = true;
    };
    if (word == "par" || word == "line") AddText(state, u"\n");
    else if (word == "tab") AddText(state, u"\t");
    else if (word == "cell") EndCell(state);
    else if (word == "row") EndRow(state);
    else if (word == "b") state.format.Bold = on;
    else if (word == "i") state.format.Italic = on;
    else if (word == "ul") state.format.Underline = on;
    else if (word == "ulnone") state.format.Underline = false;
    else if (word == "plain") {
      state.format = TRichRun{};
      state.doubleByte = false;
    } else if (word == "dbch") state.doubleByte = true;
    else if (word == "loch" || word == "hich") state.doubleByte = false;
    // Double-byte text takes its bold, italic, font and size from the associated properties.
    else if (word == "ab" || word == "ai" || word == "af" || word == "afs") {
      // Without its "a" the word is handled as the plain one: "afs" becomes "fs" and "ab" becomes
      // "b". None of the results is an associated word again, so this goes one level deep. In the
      // font table "af" would start a new entry, hence the exclusion.
      if (state.doubleByte && !state.fontTable) Control(state, word.substr(1), hasNumber, n, pendingSkip);
    }
    else if (word == "f" && state.fontTable) {
      FFontName.clear();
      FFontBytes.clear();
      // Never negative after the clamp, so -1 is free to mean that no entry is open.
      FFontNumber = static_cast<int>(std::clamp<long long>(n, 0, 0xFFFF));
    } else if (word == "f") state.format.FontName = FontOf(n);
    else if (word == "deff") FDefaultFont = n;
    else if (word == "fs") state.format.FontSize = n <= 0 ? 0 : static_cast<int>(std::clamp<long long>(n, kMinRichFontSize, kMaxRichFontSize));
    else if (word == "cf") state.format.Color = n > 0 && n < static_cast<long long>(FColors.size()) ? FColors[n] : clNone;
    else if (word == "uc") state.unicodeSkip = static_cast<int>(n < 0 ? 0 : (n > 8 ? 8 : n));
    else if (word == "u" && state.fontTable) {
      // A character of a font's name: after the bytes before it.
      if (!state.skip && FFontName.size() < kMaxFontNameBytes) {
        FFontName += DecodeBytes(FFontBytes) + String(1, static_cast<char16_t>(static_cast<std::uint16_t>(n)));
        FFontBytes.clear();
      }
      // Set even when the character was not kept, since its fallback follows in the input all the
      // same.
      pendingSkip = state.unicodeSkip;
    } else if (word == "u") {
      FlushBytes(state);
      AddText(state, String(1, static_cast<char16_t>(static_cast<std::uint16_t>(n))));
      pendingSkip = state.unicodeSkip;
    } else if (word == "ansicpg") FCodePage = static_cast<int>(n);
    else if (word == "colortbl") state.colorTable = true;
    else if (word == "red") channel(FRed);
    else if (word == "green") channel(FGreen);
    else if (word == "blue") channel(FBlue);
    else if (word == "fonttbl") {
      state.fontTable = true;
      FFontNumber = -1;
      FFontName.clear();
      FFontBytes.clear();
    } else if (word == "stylesheet" || word == "info" || word == "pict" ||
             word == "header" || word == "footer" || word == "object" || word == "filetbl")
      state.skip = true;
  }

  std::string_view FRtf;
  size_t FPos = 0;
  std::string FBytes;
  TRichText FText;
  int FCodePage = 932;
  // The index is the number in \cf; entry 0 is normally the empty one for the default colour.
  std::vector<TColor> FColors;
  TColor FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  std::map<int, String> FFonts;
  // The font table's current name: the characters so far, then the bytes not yet decoded.
  String FFontName;
  std::string FFontBytes;
  int FFontNumber = -1;
  long long FDefaultFont = 0;
};

}  // namespace

// Ignoring empty text and joining equal formats keeps two rules for runs built here: none is
// empty, and neighbours differ in format.
void TRichText::Append(const String& Text, const TRichRun& Format) {
  if (Text.empty()) return;
  if (!Runs.empty()) {
    TRichRun& last = Runs.back();
    if (SameFormat(last, Format)) {
      last.Text += Text;
      return;
    }
  }
  TRichRun run = Format;
  // Replaces whatever text the format's run carried.
  run.Text = Text;
  Runs.push_back(std::move(run));
}

String TRichText::PlainText() const {
  String s;
  for (const TRichRun& r : Runs)
    for (char16_t c : r.Text) {
      if (c == u'\n') s += u"\r\n";
      else s += c;
    }
  return s;
}

TRichText ParseRtf(std::string_view Rtf) {
  if (Rtf.substr(0, 5) != "{\\rtf") {
    TRichText plain;
    String text = AnsiToString(Rtf), cleaned;
    for (size_t i = 0; i < text.size(); ++i) {
      // Both "\r\n" and a lone "\r" become one "\n": "a\r\nb\rc" gives "a\nb\nc".
      if (text[i] == u'\r') {
        cleaned += u'\n';
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      } else {
        cleaned += text[i];
      }
    }
    plain.Append(cleaned, TRichRun{});
    return plain;
  }
  return TRtfReader(Rtf).Read();
}

// The tables stand before the text in RTF, so the runs are gone through first to gather colours
// and fonts, and then again to write the text with numbers that point into those tables.
std::string WriteRtf(const TRichText& Text) {
  std::vector<TColor> colors;
  for (const TRichRun& r : Text.Runs)
    if (r.Color != clNone && std::find(colors.begin(), colors.end(), r.Color) == colors.end()) colors.push_back(r.Color);
  // Font 0, the default, is the reader's empty name; the runs' fonts follow it.
  std::vector<String> fonts;
  for (const TRichRun& r : Text.Runs)
    if (!r.FontName.empty() && std::find(fonts.begin(), fonts.end(), r.FontName) == fonts.end()) fonts.push_back(r.FontName);
  std::string out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil IPAexGothic;}";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i + 1) + "\\fnil\\fcharset128 ";
    // A character of the code page as its bytes, any other as \\u with a "?" fallback.
    for (char16_t c : fonts[i]) {
      const String one(1, c);
      const std::string bytes = c < 0x80 ? std::string(1, static_cast<char>(c)) : StringToAnsi(one);
      if (c >= 0x80 && AnsiToString(bytes) != one) {
        out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
        continue;
      }
      for (unsigned char b : bytes) {
        // A ";" would end the entry, and a backslash or brace would be read as a control. The
        // second byte of a double-byte character can be a backslash too: 83 5C is written as
        // "\'83\'5c".
        if (b >= 0x20 && b < 0x80 && b != ';' && b != '\\' && b != '{' && b != '}') {
          out += static_cast<char>(b);
        } else {
          static const char* hex = "0123456789abcdef";
          out += "\\'";
          out += hex[b >> 4];
          out += hex[b & 15];
        }
      }
    }
    out += ";}";
  }
  out += "}";
  if (!colors.empty()) {
    out += "{\\colortbl ;";
    for (TColor c : colors) {
      TColorRef rgb = ColorToRGB(c);
      out += "\\red" + std::to_string(GetRValue(rgb)) + "\\green" + std::to_string(GetGValue(rgb)) + "\\blue" +
             std::to_string(GetBValue(rgb)) + ";";
    }
    out += "}";
  }
  out += "\\uc1\\pard\\plain ";
  TRichRun current;
  for (const TRichRun& r : Text.Runs) {
    // Only \plain takes a font or a size back to the default: then every setting is written anew.
    if ((r.FontName.empty() && !current.FontName.empty()) || (r.FontSize == 0 && current.FontSize != 0)) {
      out += "\\plain ";
      current = TRichRun{};
    }
    if (r.FontName != current.FontName) {
      auto it = std::find(fonts.begin(), fonts.end(), r.FontName);
      // A space closes each control word here; without it, text starting with a digit would be
      // read as part of the number.
      out += "\\f" + std::to_string((it - fonts.begin()) + 1) + " ";
    }
    if (r.FontSize != current.FontSize) out += "\\fs" + std::to_string(r.FontSize) + " ";
    if (r.Bold != current.Bold) out += r.Bold ? "\\b " : "\\b0 ";
    if (r.Italic != current.Italic) out += r.Italic ? "\\i " : "\\i0 ";
    if (r.Underline != current.Underline) out += r.Underline ? "\\ul " : "\\ulnone ";
    if (r.Color != current.Color) {
      auto it = std::find(colors.begin(), colors.end(), r.Color);
      // Number 0 is the empty first entry, so the default colour needs no \plain to return to.
      out += "\\cf" + std::to_string(r.Color == clNone ? 0 : (it - colors.begin()) + 1) + " ";
    }
    current = r;
    for (char16_t c : r.Text) {
      if (c == u'\n') out += "\\par\n";
      else if (c == u'\t') out += "\\tab ";
      else if (c == u'\\' || c == u'{' || c == u'}') out += std::string("\\") + static_cast<char>(c);
      else if (c >= 0x20 && c < 0x80) out += static_cast<char>(c);
      else out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
    }
  }
  out += "}";
  return out;
}
