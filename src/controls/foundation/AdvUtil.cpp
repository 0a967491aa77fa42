/*
 * Helpers for the text of grid cells: they classify it, read numbers, dates and cell references
 * from it, and convert its line breaks, quotes, wide characters and links. Two functions at the
 * start work on a form's opacity and visible region instead. The functions keep no state of their
 * own, but the number and date tests ask FormatSettings for the separators at each call, so their
 * answers follow the locale. Character positions handed to callers count from 1, with 0 for no
 * match, while the code inside works with indexes from 0.
 */
#include "controls/foundation/AdvUtil.h"

#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Forms.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr StringView kWideMarker = u"|\\";

bool Contains(StringView text, StringView sub) { return text.find(sub) != StringView::npos; }

String ReplaceAll(StringView text, StringView from, StringView to) {
  return StringReplace(text, from, to, rfReplaceAll);
}

// A whole text of decimal digits, with an optional sign.
bool ReadDecimal(StringView text, int& value) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A sign counts only in front of at least one more character, so "-5" passes and "-" alone
    // does not.
    bool sign = i == 0 && (c == u'-' || c == u'+') && text.size() > 1;
    if (!sign && (c < u'0' || c > u'9')) return false;
  }
  return TryStrToInt(text, value);
}

int CountDigits(StringView text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }));
}

// The separator is the first of slash, dot and hyphen found anywhere in the text, and 0 means no
// date. "3/4/24" is 4 March 2024 with monthFirst and 3 April 2024 without. A third separator lands
// in the year text, where ReadDecimal refuses it.
TDateTime ParseDate(StringView text, bool monthFirst) {
  char16_t sep = 0;
  for (char16_t c : {u'/', u'.', u'-'}) {
    if (Contains(text, StringView(&c, 1))) {
      sep = c;
      break;
    }
  }
  if (sep == 0) return 0;
  std::size_t first = text.find(sep);
  std::size_t second = text.find(sep, first + 1);
  if (second == StringView::npos) return 0;
  int a = 0, b = 0, year = 0;
  StringView yearText = text.substr(second + 1);
  if (!ReadDecimal(text.substr(0, first), a) || !ReadDecimal(text.substr(first + 1, second - first - 1), b) ||
      !ReadDecimal(yearText, year))
    return 0;
  // Years of one or two digits get a century: 25 becomes 2025 and 26 becomes 1926. "0024" has four
  // digits and stays the year 24.
  if (CountDigits(yearText) < 3) year += year <= 25 ? 2000 : 1900;
  int month = monthFirst ? a : b;
  int day = monthFirst ? b : a;
  TDateTime result = 0;
  if (!TryEncodeDate(year, month, day, result)) return 0;
  return result;
}

// Relies on the layout of EncodeWideCellText: index 3 is the low byte of the first character and
// index 4 the high byte of the second. An encoded "=A" therefore matches.
bool AtWideEqualsMarker(StringView text) {
  return text.size() > 4 && text[3] == u'=' && text[4] == 0;
}

}  // namespace

// --- Locale ---------------------------------------------------------------------------------

char16_t GetDateSeparator() { return FormatSettings().DateSeparator; }
char16_t GetTimeSeparator() { return FormatSettings().TimeSeparator; }
char16_t GetThousandSeparator() { return FormatSettings().ThousandSeparator; }
char16_t GetDecimalSeparator() { return FormatSettings().DecimalSeparator; }
String GetShortDateFormat() { return FormatSettings().ShortDateFormat; }

// --- Small functions ------------------------------------------------------------------------

int IntMax(int a, int b) { return a > b ? a : b; }
int IntMin(int a, int b) { return a < b ? a : b; }

// Equal limits switch clamping off, and a limit of 0 or less is ignored. With limits 0 and 3, 5
// becomes 3 but -5 stays -5.
int ClampToLimits(int Value, int Min, int Max) {
  if (Min == Max) return Value;
  if (Value > Max && Max > 0) return Max;
  if (Value < Min && Min > 0) return Min;
  return Value;
}

bool PointInGridRect(const TGridRect& Rect, int Col, int Row) {
  return Rect.Left <= Col && Col <= Rect.Right && Rect.Top <= Row && Row <= Rect.Bottom;
}

int FindPos(StringView Sub, StringView Text, int& Position) {
  Position = Pos(Sub, Text);
  return Position;
}

// Only Text is upper-cased, so Sub must already be in capitals to match letters.
int UpperPos(StringView Sub, StringView Text) { return Pos(Sub, AnsiUpperCase(Text)); }

// Position keeps its old value when the character is missing, whereas FindPos overwrites it every
// time.
int FindCharPos(char16_t Ch, StringView Text, int& Position) {
  int p = CharPos(Ch, Text);
  if (p > 0) Position = p;
  return p;
}

int CharPos(char16_t Ch, StringView Text) {
  std::size_t p = Text.find(Ch);
  return p == StringView::npos ? 0 : static_cast<int>(p) + 1;
}

int WidePos(StringView Sub, StringView Text) { return Pos(Sub, Text); }

int CountCharOccurrences(char16_t Ch, StringView Text) {
  return static_cast<int>(std::count(Text.begin(), Text.end(), Ch));
}

// Adds to List without clearing it. The rest after the last separator is added too, so empty text
// gives one empty entry and "a,b," split at the comma gives "a", "b" and an empty one.
void SplitToList(StringView Separator, StringView Text, TStringList& List) {
  if (!Separator.empty()) {
    std::size_t p;
    while ((p = Text.find(Separator)) != StringView::npos) {
      List.Add(String(Text.substr(0, p)));
      Text.remove_prefix(p + 1);
    }
  }
  List.Add(String(Text));
}

// Cuts "a;b" at the semicolon into Field "a" and Text "b". When the separator does not occur,
// Field is empty and Text is untouched, so the caller has to take the last field from Text itself.
void TakeFirstField(String& Text, StringView Separator, String& Field) {
  Field.clear();
  if (Separator.empty()) return;
  std::size_t p = Text.find(Separator);
  if (p == String::npos) return;
  Field = Text.substr(0, p);
  Text.erase(0, p + 1);
}

bool CallUpdateLayeredWindow(TForm* Window, std::uint8_t Alpha) {
  if (!Window) return false;
  Window->SetWindowOpacity(Alpha);
  return true;
}

bool CallSetLayeredWindowAttributes(TForm* Window, std::uint32_t Key, std::uint8_t Alpha, std::uint32_t Flags) {
  if (!Window) return false;
  if (Flags & LWA_COLORKEY) {
    // The runs of each row that are not of the key colour make the region.
    const TPixelImage image = Window->Grab();
    // The alpha byte is masked off here and in each pixel, so only red, green and blue decide a
    // match.
    const std::uint32_t key = ColorToArgb(static_cast<TColor>(Key & 0xFFFFFF)) & 0xFFFFFF;
    std::vector<TRect> rects;
    for (int y = 0; y < image.Height(); ++y) {
      const std::uint32_t* row = image.ScanLine(y);
      for (int x = 0; x < image.Width();) {
        if ((row[x] & 0xFFFFFF) == key) {
          ++x;
          continue;
        }
        // A run is half-open: in a row of five pixels with the key colour at 0 and 4, it covers 1
        // up to but not including 4.
        const int start = x;
        while (x < image.Width() && (row[x] & 0xFFFFFF) != key) ++x;
        rects.push_back({start, y, x, y + 1});
      }
    }
    // Every pixel of the key: nothing shows.
    if (rects.empty()) rects.push_back({0, 0, 0, 0});
    Window->SetWindowRegion(rects);
  }
  if (Flags & LWA_ALPHA) Window->SetWindowOpacity(Alpha);
  return true;
}

// --- Character tests ------------------------------------------------------------------------

bool CharIsNumber(char16_t Ch) { return IsUnicodeNumber(Ch); }
bool IsNumberChar(char16_t Ch) { return IsUnicodeNumber(Ch); }
bool IsDigitOrMinus(char16_t Ch) { return IsUnicodeNumber(Ch) || Ch == u'-'; }

bool IsNumberTextChar(char16_t Ch) {
  return IsUnicodeNumber(Ch) || Ch == GetThousandSeparator() || Ch == GetDecimalSeparator() || Ch == u'e' ||
         Ch == u'E';
}

bool IsSignedNumberTextChar(char16_t Ch) { return IsNumberTextChar(Ch) || Ch == u'+' || Ch == u'-'; }

// Takes a fixed dot whatever the locale, unlike IsNumberTextChar, which asks for the current
// separators.
bool IsFloatChar(char16_t Ch) {
  return IsUnicodeNumber(Ch) || Ch == u'+' || Ch == u'-' || Ch == u'.' || Ch == u'E' || Ch == u'e';
}

bool IsWordBreakChar(char16_t Ch) {
  return Ch == u' ' || Ch == u'\'' || Ch == u',' || Ch == u'-' || Ch == u'.';
}

// --- Text kinds, numbers and dates ------------------------------------------------------------

int GetTextType(StringView Text, bool AllowHtml) {
  String s = String(Text) + u' ';
  if (s.size() < 2) return 0;
  if (s[0] == u'=') return 3;
  if (s.starts_with(kWideMarker)) return AtWideEqualsMarker(s) ? 3 : 5;
  if (s.starts_with(u"{\\")) return 2;
  if (AllowHtml && (Contains(s, u"</") || Contains(s, u"<B") || Contains(s, u"<I") || Contains(s, u"<C")))
    return 1;
  return 0;
}

// Answers 0 for an integer, 1 for a decimal, 5 for scientific notation and 2 for other text. One
// pass clears a validity flag for each kind. With comma and dot as separators, "-12" gives 0,
// "1,234.5" gives 1, "1.5e-3" gives 5 and "12a" gives 2.
int ClassifyNumberText(StringView Text) {
  if (Text.empty()) return 2;
  const char16_t thousand = GetThousandSeparator();
  const char16_t decimal = GetDecimalSeparator();
  bool intValid = true, decValid = true, expSeen = false, sciValid = true;
  int minusCount = 0, decimalCount = 0;
  std::size_t lastThousand = StringView::npos;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    const bool number = IsUnicodeNumber(c);
    const bool minus = c == u'-';
    if (minus) {
      ++minusCount;
      if (i != 0) intValid = decValid = false;
    }
    if (!number && !minus) intValid = false;
    if (!number && !minus && c != thousand && c != decimal) decValid = false;
    if (c == thousand) {
      // Separators less than 4 apart have fewer than three characters between them, so "1,23,456"
      // is no decimal while "1,234,567" is.
      if (lastThousand != StringView::npos && i - lastThousand < 4) decValid = false;
      lastThousand = i;
      sciValid = false;
    }
    if (c == decimal) ++decimalCount;
    if (c == u'e' || c == u'E') {
      if (expSeen || i == 0) sciValid = false;
      expSeen = true;
    }
    if (!IsSignedNumberTextChar(c)) sciValid = false;
  }
  const char16_t last = Text.back();
  if (last == u'+' || last == u'-' || last == u'e' || last == u'E') sciValid = false;

  if (intValid) return 0;
  int result = (!decValid || expSeen) ? 2 : 1;
  if (sciValid && expSeen) {
    result = 5;
    // Scientific text may have a minus on the mantissa and another on the exponent, as in "-1e-5";
    // without this the test below would reject it.
    if (minusCount == 2) minusCount = 1;
  }
  if (minusCount > 1 || decimalCount > 1) result = 2;
  return result;
}

// Skips leading characters that cannot belong to a number, then copies up to the first one that
// does not fit. Brackets around the text or a skipped minus make it negative: with comma and dot
// as separators, "(1,234.50)" gives "-1234.50". The decimal separator is written as a dot in every
// locale.
String ExtractNumberText(StringView Text) {
  String s = Trim(Text);
  if (s.empty()) return s;
  bool negative = s.front() == u'(' && s.back() == u')';
  std::size_t start = 0;
  while (s.size() - start >= 2 && !IsNumberTextChar(s[start])) {
    if (s[start] == u'-') negative = true;
    ++start;
  }
  const char16_t thousand = GetThousandSeparator();
  const char16_t decimal = GetDecimalSeparator();
  String out;
  for (std::size_t i = start; i < s.size(); ++i) {
    const char16_t c = s[i];
    // Must come before the IsFloatChar test, which would let a dot through where the dot is the
    // thousand separator.
    if (c == thousand) continue;
    if (c == decimal) {
      out += u'.';
    } else if (IsFloatChar(c)) {
      out += c;
    } else {
      break;
    }
  }
  return negative ? u"-" + out : out;
}

bool LooksLikeDate(StringView Text) {
  const char16_t sep = GetDateSeparator();
  std::size_t first = Text.find(sep);
  if (first == StringView::npos || first < 1) return false;
  // Starting two past the first separator demands a character between them, so "1//2" fails. Only
  // the separators are looked at, not the digits.
  return Text.find(sep, first + 2) != StringView::npos;
}

TDateTime ParseDateUS(StringView Text) { return ParseDate(Text, true); }
TDateTime ParseDateEU(StringView Text) { return ParseDate(Text, false); }

// Exactly one non-zero part is applied; with none or several of them, Increment days are added
// instead.
TDateTime IncDateByParts(int Years, int Months, int Days, int Increment, TDateTime Date) {
  const int given = (Years != 0) + (Months != 0) + (Days != 0);
  if (given != 1) return Date + Increment;
  if (Days != 0) return Date + Days;
  int year = 0, month = 0, day = 0;
  DecodeDate(Date, year, month, day);
  // The fraction of a TDateTime is the time of day, put back after the date is rebuilt.
  const TDateTime time = Date - static_cast<double>(static_cast<long long>(Date));
  if (Years != 0) {
    year += Years;
  } else {
    // Months carry into years in both directions.
    long long total = static_cast<long long>(year) * 12 + (month - 1) + Months;
    // Division rounds towards zero, so a negative total needs the 11 to round down. One month back
    // from January 2024 gives 24287, which is year 2023 and month 12.
    year = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    month = static_cast<int>(total - static_cast<long long>(year) * 12) + 1;
  }
  if (year < 1 || year > 9999) return Date;
  // Keeps the day inside the new month: 31 January 2023 plus one month is 28 February.
  day = std::min(day, DaysInMonth(year, month));
  return EncodeDate(year, month, day) + time;
}

// Reads "R2C5", in either case, as X 5 and Y 2. Point is written only when both numbers are valid.
bool ParseRowColRef(StringView Text, TPoint& Point) {
  String s = AnsiUpperCase(Text);
  if (s.size() <= 3 || s[0] != u'R') return false;
  std::size_t c = s.find(u'C');
  if (c == String::npos) return false;
  int row = 0, col = 0;
  if (!ReadDecimal(StringView(s).substr(1, c - 1), row) || !ReadDecimal(StringView(s).substr(c + 1), col))
    return false;
  Point.X = col;
  Point.Y = row;
  return true;
}

String ToMixedCase(StringView Text) {
  String out(Text);
  bool wordStart = true;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (IsWordBreakChar(c)) {
      wordStart = true;
    } else {
      StringView one(&out[i], 1);
      out[i] = (wordStart ? AnsiUpperCase(one) : AnsiLowerCase(one))[0];
      wordStart = false;
    }
    const StringView done = StringView(out).substr(0, i + 1);
    const std::size_t mc = done.find(u" Mc");
    // Text ending in "Mc" at the current character makes the next letter a capital, so "mcdonald"
    // becomes "McDonald".
    if (done == u"Mc" || (mc != StringView::npos && mc + 2 == i && i >= 2)) wordStart = true;
    // Keeps a closing Roman numeral in capitals, as in "Louis III"; the length test limits this to
    // the last characters of the text.
    if (i + 3 >= out.size() && (done.ends_with(u" I") || done.ends_with(u" II"))) wordStart = true;
  }
  return out;
}

// --- Cell text encodings ----------------------------------------------------------------------

String EncodeCellLineBreaks(StringView Text) {
  String s(Text);
  if (s.find(kCR) == String::npos) return s;
  for (char16_t& c : s) {
    if (c == kCR) c = 9;
    else if (c == kLF) c = 8;
    else if (c == 0) c = 1;
  }
  return s;
}

String DecodeCellLineBreaks(StringView Text, bool MultiLine) {
  String s(Text);
  // An 8, the encoded LF, marks encoded text; without one, a 9 is left alone as an ordinary tab.
  if (s.find(char16_t(8)) == String::npos) return s;
  for (char16_t& c : s) {
    if (c == 9) c = kCR;
    else if (c == 8) c = kLF;
    else if (c == 1) c = 0;
  }
  if (MultiLine) return s;
  String first;
  CutFirstLine(s, false, first);
  return first;
}

// Cuts at the first CR and drops an LF right after it: "a", CR, LF, "b" gives First "a" and leaves
// "b" if KeepRest is set. Without a CR all the text moves to First. The two arguments must be
// different strings.
void CutFirstLine(String& Text, bool KeepRest, String& First) {
  std::size_t p = Text.find(kCR);
  if (p == String::npos) {
    First = std::move(Text);
    Text.clear();
    return;
  }
  First = Text.substr(0, p);
  std::size_t cut = p + 1;
  if (cut < Text.size() && Text[cut] == kLF) ++cut;
  Text.erase(0, cut);
  if (!KeepRest) Text.clear();
}

int CountTextLines(StringView Text, bool MultiLine) {
  if (!MultiLine) return 1;
  int lines = 1;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != kCR) continue;
    ++i;  // the character after the CR is skipped
    // A break at the very end starts no new line, so "a" followed by CR LF counts as one line.
    if (i + 1 < Text.size()) ++lines;
  }
  return lines;
}

String ExpandNewlineEscapes(StringView Text) { return ReplaceAll(Text, u"\\n", u"\r"); }

String ConvertCRToLF(StringView Text) {
  String s(Text);
  std::replace(s.begin(), s.end(), kCR, kLF);
  return s;
}

// Character 11 takes the place of CR LF so that the field stays on one line of the file;
// RestoreCsvLineBreaks puts the breaks back.
void QuoteCsvField(String& Text) { Text = u"\"" + ReplaceAll(Text, u"\r\n", String(1, char16_t(11))) + u"\""; }

void RestoreCsvLineBreaks(String& Text) {
  if (Text.find(char16_t(11)) != String::npos) Text = ReplaceAll(Text, String(1, char16_t(11)), u"\r\n");
}

void DecodeTildeLineBreaks(String& Text) {
  Text = ReplaceAll(Text, u"~", u"\r\n");
  // A text that is just "^" stands for an empty one.
  if (Text == u"^") Text.clear();
}

String UndoubleChar(char16_t Ch, StringView Text) {
  const char16_t pair[2] = {Ch, Ch};
  if (Text.find(Ch) == StringView::npos) return String(Text);
  return ReplaceAll(Text, StringView(pair, 2), StringView(pair, 1));
}

// Quotes in a run of even length are doubled ones and belong to the text; a run of odd length ends
// with the closing quote. In ab""c",d the pair is passed over and Position becomes 6.
bool FindClosingQuote(char16_t Quote, StringView Text, int& Position) {
  Position = 0;
  int run = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == Quote) {
      // A quote that ends the text is taken as closing whatever the length of its run.
      if (i + 1 == Text.size()) {
        Position = static_cast<int>(i) + 1;
        return true;
      }
      ++run;
      continue;
    }
    if (run % 2 == 1) {
      Position = static_cast<int>(i);  // the run's last quote, 1-based
      return true;
    }
    run = 0;
  }
  return false;
}

int CountClosingQuotes(char16_t Quote, StringView Text) {
  int count = 0, position = 0;
  while (!Text.empty() && FindClosingQuote(Quote, Text, position)) {
    ++count;
    // Position is at least 1 after a match, so the text shrinks each round and the loop ends.
    Text.remove_prefix(static_cast<std::size_t>(position));
  }
  return count;
}

// Writes each 16-bit unit as two characters, high byte first, after the marker: U+20AC becomes
// 0x20 and 0xAC.
String EncodeWideCellText(StringView WideText) {
  String s(kWideMarker);
  s.reserve(2 + WideText.size() * 2);
  for (char16_t c : WideText) {
    s += static_cast<char16_t>(c >> 8);
    s += static_cast<char16_t>(c & 0xFF);
  }
  return s;
}

String DecodeWideCellText(StringView Text) {
  if (!Text.starts_with(kWideMarker)) return String(Text);
  String s;
  // Stops before a last character without a partner, so an incomplete pair is dropped.
  for (std::size_t i = kWideMarker.size(); i + 1 < Text.size(); i += 2)
    s += static_cast<char16_t>(((Text[i] & 0xFF) << 8) | (Text[i + 1] & 0xFF));
  return s;
}

void MaskPasswordText(String& Text, char16_t Ch) { std::fill(Text.begin(), Text.end(), Ch); }

void ConvertOemText(String& Text) { Text = AnsiToString(StringToAnsi(Text)); }

// --- URLs -------------------------------------------------------------------------------------

bool ContainsUrl(StringView Text) { return Contains(Text, u"://") || Contains(Text, u"mailto:"); }

void StripUrlScheme(String& Text) {
  std::size_t p = Text.find(u"://");
  if (p != String::npos) {
    Text.erase(0, p + 3);
    return;
  }
  p = Text.find(u"mailto:");
  if (p != String::npos) Text.erase(0, p + 7);
}

// Links the first match only and escapes angle brackets in the text around it. Prefix must be in
// capitals, as UpperPos requires; Result is untouched when the answer is false.
bool InsertUrlAnchor(StringView Text, StringView Prefix, String& Result) {
  if (Prefix.empty() || UpperPos(Prefix, Text) == 0) return false;
  String s = ReplaceAll(ReplaceAll(Text, u"<", u"&lt;"), u">", u"&gt;");
  // Searched again because each escaped bracket lengthens the text and moves the match.
  const std::size_t start = static_cast<std::size_t>(UpperPos(Prefix, s)) - 1;
  auto isUrlChar = [](char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    // The ampersand is not in this list, so an escaped bracket right after the address ends the
    // link.
    return StringView(u"%()-./:@\\_{}").find(c) != StringView::npos;
  };
  std::size_t end = start;
  while (end < s.size() && isUrlChar(s[end])) ++end;
  const String url = s.substr(start, end - start);
  Result = s.substr(0, start) + u"<a href=\"" + url + u"\">" + url + u"</a>" + s.substr(end);
  return true;
}
