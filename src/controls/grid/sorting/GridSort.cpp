// Sorting of the grid's rows: cell comparison by sort style, the quicksorts over three scratch
// rows below the data, the indexed and node sorts, and the restoring of the row order.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/sorting/NaturalCompare.h"
#include "platform/runtime/Collation.h"
#include "platform/runtime/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {
constexpr char16_t kNoIndexes[] = u"No indexes specified for indexed sort";

int Ordinal(const String& A, const String& B) { return A > B ? 1 : A != B ? -1 : 0; }

String UpperAZ(String S) {
  for (char16_t& c : S)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return S;
}

void DeleteFirst(String& S, const String& What) {
  if (What.empty()) return;
  const std::size_t p = S.find(What);
  if (p != String::npos) S.erase(p, What.size());
}

// The platform's text-to-float conversion of a text whose decimal separator the caller made "."
// (no thousand separators); on failure the value read before the offending character (0 when
// none).
bool TextToFloat(const String& S, double& V) {
  if (TryDotTextToFloat(S, V)) return true;
  V = 0;
  std::size_t n = 0;
  while (n < S.size() && (IsFloatChar(S[n]) || (n == 0 && (S[n] == u'-' || S[n] == u'+')))) ++n;
  while (n > 0 && !TryDotTextToFloat(StringView(S).substr(0, n), V)) --n;
  if (n == 0) V = 0;
  return false;
}

double DateValue(const String& S) {
  TDateTime d = 0;
  if (S.empty() || !ParseLocaleDateTime(S, d)) return 0;
  return d;
}

// "H:mm" or "H:mm:ss" as a fraction of a day; 0 for anything else.
double TimeValue(const String& S) {
  const char16_t sep = FormatSettings().TimeSeparator;
  int parts[3] = {0, 0, 0}, count = 0;
  std::size_t i = 0;
  while (count < 3) {
    const std::size_t start = i;
    int v = 0;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9' && i - start < 4) v = v * 10 + (S[i++] - u'0');
    if (i == start) return 0;
    parts[count++] = v;
    if (i == S.size()) break;
    if (S[i] != sep) return 0;
    ++i;
  }
  if (i != S.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return 0;
  return (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
}

int CompareNumbers(double A, double B) { return A > B ? 1 : A != B ? -1 : 0; }

bool IsNumeric(const String& S) {
  // Every character of a number's text is one of a signed number's: most other texts fail at
  // their first.
  if (!S.empty() && !IsSignedNumberTextChar(S[0])) return false;
  const int k = ClassifyNumberText(S);
  return k == 0 || k == 1 || k == 5;
}

bool IsCheckBoxType(TCellType T) {
  return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox;
}
// The words of a text's head that a sort key keeps: its first 4 * kTextHeads code units.
constexpr std::size_t kTextHeads = 3;
// Head holds Text's 4 * kTextHeads code units from From on, high unit first, zero past its end.
void FillHeads(std::uint64_t (&Head)[kTextHeads], const String& Text, std::size_t From = 0) {
  std::fill(std::begin(Head), std::end(Head), 0);
  for (std::size_t k = 0; k < 4 * kTextHeads && From + k < Text.size(); ++k)
    Head[k / 4] |= static_cast<std::uint64_t>(Text[From + k]) << (16 * (3 - k % 4));
}
}  // namespace

// The comparison of one sort column for rows whose keys are read once: the same answers as
// CompareCells for the styles it takes (texts, numbers, dates, times, check boxes, natural), from
// one small entry per row that the sort moves instead of row numbers.
class TColumnKeys {
public:
  struct Entry {
    const String* Text = nullptr;
    const String* Upper = nullptr;
    // The first twelve code units of the text the alphabetic order compares, high unit first,
    // and its length.
    std::uint64_t Head[kTextHeads] = {};
    std::uint32_t Length = 0;
    double Num = 0, Date = 0;
    int Row = 0;
    std::uint16_t Flags = 0;
    std::uint8_t Auto = 0;
  };

  static bool Takes(TSortStyle S) {
    switch (S) {
      case ssAutomatic: case ssAlphabetic: case ssAlphaCase: case ssAlphaNoCase: case ssNumeric:
      case ssDate: case ssDateTime: case ssTime: case ssNatural: case ssAlphaNumeric:
      case ssAlphaNumericNoCase: case ssCheckBox: return true;
      default: return false;
    }
  }

  // CellsEmpty tells whether a row's display text is empty; the numeric comparison asks it only
  // for a text that reads as no number.
  TColumnKeys(TSortStyle Style, bool IgnoreCase, bool IgnoreBlanks, bool BlanksFirst, TSortDirection Dir,
              std::function<bool(int Row)> CellsEmpty)
      : FCellsEmpty(std::move(CellsEmpty)), FStyle(Style), FIgnoreCase(IgnoreCase), FIgnoreBlanks(IgnoreBlanks),
        FBlankSign((BlanksFirst ? -1 : 1) * (Dir == sdAscending ? 1 : -1)),
        FUpperNeeded(Style == ssAlphaNoCase || Style == ssAlphaNumericNoCase || (Style == ssAutomatic && IgnoreCase)),
        FDateSep(FormatSettings().DateSeparator), FTimeSep(FormatSettings().TimeSeparator),
        FDecimalSep(FormatSettings().DecimalSeparator), FThousandSep(FormatSettings().ThousandSeparator) {}

  void Reserve(std::size_t N) {
    if (FUpperNeeded) FUpper.reserve(N);
    FOwned.reserve(N);
  }
  // A text the keys keep themselves (a display text read for the sort): reserved before.
  const String& Own(String Text) { return FOwned.emplace_back(std::move(Text)); }

  // Every pair of rows compares as numbers when the style is numeric, or automatic and every row
  // a number that is no check box, or alpha-numeric and every row a number (as far as read).
  bool ComparesNumbersOnly(bool AllNumeric, bool AnyCheckBox) const {
    return FStyle == ssNumeric || (FStyle == ssAutomatic && AllNumeric && !AnyCheckBox) ||
           ((FStyle == ssAlphaNumeric || FStyle == ssAlphaNumericNoCase) && AllNumeric);
  }
  std::vector<Entry>& Entries() { return FEntries; }

  // Keys of a column whose rows all compare equal: no entry and no number is made.
  bool Constant() const { return FConstant; }
  void SetConstant() { FConstant = true; }
  // Whether two rows of this text, without cell properties, compare equal (a text that reads as a
  // number as NaN compares unequal with itself). Before the first Add.
  bool TextTiesItself(int ARow, const String& Text) {
    if (FUpperNeeded) FUpper.reserve(2);
    const bool numeric = IsNumeric(Text);
    Add(ARow, Text, ctEmpty, numeric, false);
    Add(ARow, Text, ctEmpty, numeric, false);
    const bool ties = Compare(FEntries[0], FEntries[1]) == 0;
    FEntries.clear();
    FUpper.clear();
    return ties;
  }

  // A row of a column whose every comparison is one of numbers, as that comparison reads it: the
  // number, and whether it counts (read, or the cell shows nothing) and the text is blank.
  struct Number {
    double Value = 0;
    int Row = 0;
    std::uint8_t Flags = 0;
  };
  // Row ARow as a number, for keys whose every comparison is one of numbers (instead of Add).
  void AddNumber(int ARow, const String& Text) {
    Entry e;
    e.Text = &Text;
    e.Row = ARow;
    ReadNumber(e);
    Number n;
    n.Value = !(e.Flags & kNumOk) && (e.Flags & kCellsEmpty) ? 0 : e.Num;
    n.Row = ARow;
    n.Flags = static_cast<std::uint8_t>(((e.Flags & (kNumOk | kCellsEmpty)) ? kCounts : 0) | (Text.empty() ? kBlankNumber : 0));
    FNumbers.push_back(n);
    FAllCount = FAllCount && (n.Flags & kCounts);
    FAnyBlank = FAnyBlank || (n.Flags & kBlankNumber);
  }
  // Row ARow as a number read by ReadPlainDecimal: a text that counts and is no blank.
  void AddPlainNumber(int ARow, double Value) { FNumbers.push_back(Number{Value, ARow, kCounts}); }
  bool NumbersOnly() const { return !FNumbers.empty(); }
  // Every comparison of the numbers is one of their values alone: every row counts, and no blank
  // row is placed apart.
  bool ValuesDecide() const { return FAllCount && !(FIgnoreBlanks && FAnyBlank); }
  // A text of ASCII digits with an optional leading minus and at most one decimal separator
  // between digits: it reads as a number (IsNumeric) and ReadNumber gives this value for it. The
  // other texts return False, and are read the general way.
  bool ReadPlainDecimal(const String& T, double& V) const {
    constexpr std::size_t kLongest = 47;  // characters; a longer text is read the general way
    const std::size_t n = T.size();
    if (n == 0 || n > kLongest) return false;
    const bool negative = T[0] == u'-';
    // One pass: the digits' integer, their count, the decimals among them and where the separator
    // stands (0: none; it never stands first, as a digit must come before it).
    std::uint64_t m = 0;
    int count = 0, decimals = 0;
    std::size_t point = 0;
    for (std::size_t i = negative ? 1 : 0; i < n; ++i) {
      const char16_t c = T[i];
      const unsigned digit = static_cast<unsigned>(c) - u'0';
      if (digit <= 9) {
        m = m * 10 + digit;  // wraps past 19 digits, where it is not used
        ++count;
        decimals += point != 0;
      } else if (c == FDecimalSep && point == 0 && count > 0 && i + 1 < n && c != FThousandSep && c != u'-') {
        point = i;
      } else {
        return false;
      }
    }
    if (count == 0) return false;
    // Up to 15 digits with up to 22 of them decimals: the integer of the digits and the power of
    // ten are exact doubles, so their quotient is the correctly rounded value, as from_chars gives.
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (count <= 15) {
      const double v = static_cast<double>(m) / kTens[decimals];
      V = negative ? -v : v;
      return true;
    }
    char buf[kLongest];
    for (std::size_t k = 0; k < n; ++k) buf[k] = point != 0 && k == point ? '.' : static_cast<char>(T[k]);
    const auto [end, ec] = std::from_chars(buf, buf + n, V);
    return ec == std::errc() && end == buf + n;
  }
  std::vector<Number>& Numbers() { return FNumbers; }
  // The same answer as Compare for the entries the numbers came from.
  int Compare(const Number& A, const Number& B) const {
    int res = !(A.Flags & kCounts) && !(B.Flags & kCounts) ? 0 : CompareNumbers(A.Value, B.Value);
    if (FIgnoreBlanks) {
      const bool e1 = A.Flags & kBlankNumber, e2 = B.Flags & kBlankNumber;
      if (e1 && !e2) res = FBlankSign;
      else if (e2 && !e1) res = -FBlankSign;
    }
    return res;
  }

  // Row ARow's entry: its text as compared (which must outlive the keys), kind, whether the text is
  // a number, the check.
  void Add(int ARow, const String& Text, TCellType Type, bool Numeric, bool Checked) {
    Entry e;
    const String& t = Text;
    e.Row = ARow;
    e.Text = &t;
    if (FUpperNeeded) {
      FUpper.push_back(UpperAZ(t));
      e.Upper = &FUpper.back();
    }
    const String& ordered = FUpperNeeded ? *e.Upper : t;
    FillHeads(e.Head, ordered);
    e.Length = static_cast<std::uint32_t>(std::min<std::size_t>(ordered.size(), 0xFFFFFFFFu));
    std::uint16_t f = 0;
    if (t.find(FDateSep) != String::npos) f |= kHasDs;
    if (t.find(FTimeSep) != String::npos) f |= kHasTs;
    if (t.empty()) f |= kBlank;
    if (Checked) f |= kChecked;
    if (Numeric) f |= kNumeric;
    e.Flags = f;
    // What the automatic style becomes when this row is the first of a comparison.
    std::uint8_t a = aAlpha;
    if (IsCheckBoxType(Type)) {
      a = aCheck;
    } else if (Numeric) {
      a = aNumber;
    } else {
      const std::size_t p = t.find(FDateSep);
      if (p != String::npos && p + 1 > 1 && p + 1 < t.size() && p + 1 < 4) {
        if (IsNumberChar(t[p - 1]) && IsNumberChar(t[p + 1])) a = (f & kHasTs) ? aDateTime : aDate;
      } else {
        const std::size_t q = t.find(FTimeSep);
        if (q != String::npos && q + 1 > 1 && q + 1 < t.size() && q + 1 < 4 && IsNumberChar(t[q - 1]) &&
            IsNumberChar(t[q + 1]))
          a = aTime;
      }
    }
    e.Auto = a;
    FEntries.push_back(e);
  }

  int Compare(Entry& A, Entry& B) {
    const TSortStyle alpha = FIgnoreCase ? ssAlphaNoCase : ssAlphabetic;
    TSortStyle style = FStyle;
    if (style == ssAutomatic) {
      switch (A.Auto) {
        case aCheck: style = ssCheckBox; break;
        case aNumber: style = ssNumeric; break;
        case aDate: style = (B.Flags & kHasDs) ? ssDate : alpha; break;
        case aDateTime: style = (B.Flags & kHasDs) ? ssDateTime : alpha; break;
        case aTime: style = (B.Flags & kHasTs) ? ssTime : alpha; break;
        default: style = alpha; break;
      }
    }
    if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase)
      style = (A.Flags & kNumeric) && (B.Flags & kNumeric) ? ssNumeric
              : style == ssAlphaNumeric                    ? ssAlphabetic
                                                           : ssAlphaNoCase;
    int res;
    switch (style) {
      case ssAlphaNoCase: res = Alphabetic(A, B, *A.Upper, *B.Upper); break;
      case ssNumeric: {
        ReadNumber(A);
        ReadNumber(B);
        const bool ok1 = (A.Flags & (kNumOk | kCellsEmpty)) != 0, ok2 = (B.Flags & (kNumOk | kCellsEmpty)) != 0;
        const double v1 = !(A.Flags & kNumOk) && (A.Flags & kCellsEmpty) ? 0 : A.Num;
        const double v2 = !(B.Flags & kNumOk) && (B.Flags & kCellsEmpty) ? 0 : B.Num;
        res = !ok1 && !ok2 ? 0 : CompareNumbers(v1, v2);
        break;
      }
      case ssDate:
      case ssDateTime: res = CompareNumbers(ReadDate(A), ReadDate(B)); break;
      case ssTime: res = CompareNumbers(TimeValue(*A.Text), TimeValue(*B.Text)); break;
      case ssCheckBox: {
        const bool c1 = A.Flags & kChecked, c2 = B.Flags & kChecked;
        res = c1 == c2 ? 0 : c1 ? 1 : -1;
        break;
      }
      case ssNatural: res = NaturalCompare(*A.Text, *B.Text); break;
      default: res = Alphabetic(A, B, *A.Text, *B.Text); break;
    }
    if (FIgnoreBlanks) {
      const bool e1 = A.Flags & kBlank, e2 = B.Flags & kBlank;
      if (e1 && !e2) res = FBlankSign;
      else if (e2 && !e1) res = -FBlankSign;
    }
    return res;
  }

  // One key per row, in the order the rows were added, whose order is the order Compare gives
  // for every pair: the class places blanks apart, then the text or the number decides. False when
  // the column has no such order: a comparison whose kind each pair chooses differently, a
  // comparison by number of texts that read as none, natural order.
  struct OrderKey {
    std::uint64_t Head[kTextHeads] = {};  // of the text, as an entry's
    double Num = 0;
    const String* Text = nullptr;
    std::uint32_t Length = 0;
    int Class = 0;
    // The order of two keys of one column: -1, 0 or 1.
    static int Compare(const OrderKey& A, const OrderKey& B) {
      if (A.Class != B.Class) return A.Class < B.Class ? -1 : 1;
      if (!A.Text) return CompareNumbers(A.Num, B.Num);
      for (std::size_t k = 0; k < kHeads; ++k)
        if (A.Head[k] != B.Head[k]) return A.Head[k] > B.Head[k] ? 1 : -1;
      return CompareTails(A.Length, B.Length, *A.Text, *B.Text);
    }
  };
  bool OrderKeys(std::vector<OrderKey>& Out) {
    Out.clear();
    if (NumbersOnly()) {
      if (!ValuesDecide()) return false;
      Out.reserve(FNumbers.size());
      for (const Number& n : FNumbers) {
        OrderKey k;
        k.Num = n.Value;
        Out.push_back(k);
      }
      return NoNaN(Out);
    }
    TSortStyle style = ssAutomatic;
    if (!PairStyle(style)) return false;
    if (style != ssAlphabetic && style != ssAlphaNoCase && style != ssDate && style != ssTime && style != ssCheckBox)
      return false;
    // The heads are those of the text the entries order by.
    if ((style == ssAlphabetic && FUpperNeeded) || (style == ssAlphaNoCase && !FUpperNeeded)) return false;
    Out.reserve(FEntries.size());
    for (Entry& e : FEntries) {
      OrderKey k;
      k.Class = FIgnoreBlanks && (e.Flags & kBlank) ? FBlankSign : 0;
      switch (style) {
        case ssAlphabetic:
        case ssAlphaNoCase:
          k.Text = style == ssAlphabetic ? e.Text : e.Upper;
          std::copy(std::begin(e.Head), std::end(e.Head), std::begin(k.Head));
          k.Length = e.Length;
          break;
        case ssDate: k.Num = ReadDate(e); break;
        case ssTime: k.Num = TimeValue(*e.Text); break;
        default: k.Num = (e.Flags & kChecked) ? 1 : 0; break;
      }
      Out.push_back(k);
    }
    return NoNaN(Out);
  }

private:
  static constexpr std::size_t kHeads = kTextHeads;
  enum : std::uint8_t { aCheck, aNumber, aDate, aDateTime, aTime, aAlpha };
  enum : std::uint16_t {
    kHasDs = 1, kHasTs = 2, kBlank = 4, kChecked = 8, kNumeric = 16, kCellsEmpty = 32, kNumRead = 64,
    kNumOk = 128, kDateRead = 256
  };
  enum : std::uint8_t { kCounts = 1, kBlankNumber = 2 };
  // The one comparison every pair of entries makes (dates and dates with times compare alike,
  // alphabetic and case-sensitive alike); False when pairs differ.
  bool PairStyle(TSortStyle& Style) const {
    if (FEntries.empty()) return false;
    const TSortStyle alpha = FIgnoreCase ? ssAlphaNoCase : ssAlphabetic;
    if (FStyle == ssAutomatic) {
      // The first row of a pair chooses; every partner has the separator its choice asks for.
      auto kind = [](std::uint8_t A) { return A == aDateTime ? std::uint8_t{aDate} : A; };
      const std::uint8_t a = kind(FEntries.front().Auto);
      for (const Entry& e : FEntries)
        if (kind(e.Auto) != a) return false;
      switch (a) {
        case aCheck: Style = ssCheckBox; return true;
        case aDate: Style = ssDate; return true;
        case aTime: Style = ssTime; return true;
        case aAlpha: Style = alpha; return true;
        default: return false;
      }
    }
    if (FStyle == ssAlphaNumeric || FStyle == ssAlphaNumericNoCase) {
      for (const Entry& e : FEntries)
        if (e.Flags & kNumeric) return false;
      Style = FStyle == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
      return true;
    }
    Style = FStyle == ssAlphaCase ? ssAlphabetic : FStyle == ssDateTime ? ssDate : FStyle;
    return true;
  }
  static bool NoNaN(const std::vector<OrderKey>& Keys) {
    return std::none_of(Keys.begin(), Keys.end(), [](const OrderKey& K) { return std::isnan(K.Num); });
  }
  // Code-unit order; the heads decide unless they are equal.
  static int Alphabetic(const Entry& A, const Entry& B, const String& TA, const String& TB) {
    for (std::size_t k = 0; k < kHeads; ++k)
      if (A.Head[k] != B.Head[k]) return A.Head[k] > B.Head[k] ? 1 : -1;
    return CompareTails(A.Length, B.Length, TA, TB);
  }
  // Two texts of equal heads, of lengths LA and LB.
  static int CompareTails(std::uint32_t LA, std::uint32_t LB, const String& TA, const String& TB) {
    // Texts held whole in their heads: the shorter one first.
    if (LA <= 4 * kHeads && LB <= 4 * kHeads) return LA > LB ? 1 : LA < LB ? -1 : 0;
    const int c = TA.compare(TB);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
  }
  // Plain number texts read without the copies of the general conversion: the same value, as
  // both read the decimal text correctly rounded; anything else returns False.
  bool ReadPlainNumber(const String& T, double& V) const {
    char buf[64];
    const std::size_t n = T.size();
    if (n == 0 || n >= sizeof buf) return false;
    bool decimalSeen = false;
    for (std::size_t i = 0; i < n; ++i) {
      char16_t c = T[i];
      if (c == FDecimalSep && !decimalSeen) {
        c = u'.';
        decimalSeen = true;
      }
      const bool ok = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E';
      if (!ok) return false;
      buf[i] = static_cast<char>(c);
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, v);
    if (ec != std::errc() || end != buf + n) return false;
    V = v;
    return true;
  }
  void ReadNumber(Entry& E) {
    if (E.Flags & kNumRead) return;
    E.Flags |= kNumRead;
    if (ReadPlainNumber(*E.Text, E.Num)) {
      E.Flags |= kNumOk;
      return;
    }
    bool ok;
    if (FDecimalSep == u'.' || E.Text->find(FDecimalSep) == String::npos) {
      ok = TextToFloat(*E.Text, E.Num);
    } else {
      String n = *E.Text;
      n[n.find(FDecimalSep)] = u'.';
      ok = TextToFloat(n, E.Num);
    }
    if (ok) E.Flags |= kNumOk;
    else if (FCellsEmpty(E.Row)) E.Flags |= kCellsEmpty;
  }
  double ReadDate(Entry& E) {
    if (!(E.Flags & kDateRead)) {
      E.Flags |= kDateRead;
      E.Date = DateValue(*E.Text);
    }
    return E.Date;
  }
  std::function<bool(int Row)> FCellsEmpty;
  TSortStyle FStyle;
  bool FIgnoreCase, FIgnoreBlanks;
  int FBlankSign;
  bool FUpperNeeded;
  char16_t FDateSep, FTimeSep, FDecimalSep, FThousandSep;
  std::vector<Entry> FEntries;
  // Stable addresses for the entries' upper-case texts: reserved before the first Add.
  std::vector<String> FUpper;
  // The texts the keys keep themselves; the others are the cells' own.
  std::vector<String> FOwned;
  std::vector<Number> FNumbers;
  bool FAllCount = true, FAnyBlank = false;
  bool FConstant = false;
};

TCellType TAdvStringGrid::CellTypeOf(int ACol, int ARow) const {
  TObject* g = GraphicObjects(ACol, ARow);
  if (!g || g->ClassName() != u"TCellGraphic") return ctEmpty;
  return static_cast<TCellGraphic*>(g)->CellType;
}

bool TAdvStringGrid::CellChecked(int ACol, int ARow) const {
  TObject* g = GraphicObjects(ACol, ARow);
  if (!g || g->ClassName() != u"TCellGraphic") return false;
  return static_cast<TCellGraphic*>(g)->CellBoolean;
}

TSortKey* TAdvStringGrid::SortKeyOf(int ACol, int ARow) {
  if (ACol != FSortKeys.Col || ARow < 0) return nullptr;
  // Made on the first use within a sort, for the rows the sort has.
  if (FSortKeys.Keys.empty()) FSortKeys.Keys.resize(static_cast<std::size_t>(RowCount()));
  if (ARow >= static_cast<int>(FSortKeys.Keys.size())) return nullptr;
  TSortKey& k = FSortKeys.Keys[static_cast<std::size_t>(ARow)];
  if (!k.Valid) {
    k.Valid = true;
    k.Text = SortSettings.SortOnVirtualCells ? Cells(ACol, ARow) : GridCells(ACol, ARow);
    k.CellsEmpty = SortSettings.SortOnVirtualCells ? k.Text.empty() : Cells(ACol, ARow).empty();
    k.Type = CellTypeOf(ACol, ARow);
    k.Numeric = IsNumeric(k.Text);
  }
  return &k;
}

int TAdvStringGrid::CompareCells(int ACol, int ARow1, int ARow2, TSortDirection Dir) {
  TSortStyle style = SortSettings.AutoFormat ? ssAutomatic
                     : SortSettings.IgnoreCase ? ssAlphaNoCase
                                               : SortSettings.DefaultFormat;
  String prefix, suffix;
  GetCellFormat(ACol, style, prefix, suffix);
  int res = 1;
  TSortKey* k1 = SortKeyOf(ACol, ARow1);
  TSortKey* k2 = k1 ? SortKeyOf(ACol, ARow2) : nullptr;
  if (!k2) k1 = nullptr;
  // The texts are copied only where a style changes them.
  String own1, own2;
  if (!k1) {
    own1 = SortSettings.SortOnVirtualCells ? Cells(ACol, ARow1) : GridCells(ACol, ARow1);
    own2 = SortSettings.SortOnVirtualCells ? Cells(ACol, ARow2) : GridCells(ACol, ARow2);
  }
  const String* p1 = k1 ? &k1->Text : &own1;
  const String* p2 = k2 ? &k2->Text : &own2;
  const String& t1 = *p1;
  const String& t2 = *p2;

  if (style == ssAutomatic) {
    const TCellType type = k1 ? k1->Type : CellTypeOf(ACol, ARow1);
    if (type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox) {
      style = ssCheckBox;
    } else if (k1 ? k1->Numeric : IsNumeric(t1)) {
      style = ssNumeric;
    } else {
      style = SortSettings.IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
      const char16_t ds = FormatSettings().DateSeparator, ts = FormatSettings().TimeSeparator;
      const std::size_t p = t1.find(ds);  // 0-based: the 1-based position is p + 1
      const bool dateShape = p != String::npos && p + 1 > 1 && p + 1 < t1.size() && p + 1 < 4;
      if (dateShape) {
        if (IsNumberChar(t1[p - 1]) && IsNumberChar(t1[p + 1]) && t2.find(ds) != String::npos)
          style = t1.find(ts) != String::npos ? ssDateTime : ssDate;
      } else {
        const std::size_t q = t1.find(ts);
        if (q != String::npos && q + 1 > 1 && q + 1 < t1.size() && q + 1 < 4 && IsNumberChar(t1[q - 1]) &&
            IsNumberChar(t1[q + 1]) && t2.find(ts) != String::npos)
          style = ssTime;
      }
    }
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase)
    style = (k1 ? k1->Numeric && k2->Numeric : IsNumeric(t1) && IsNumeric(t2)) ? ssNumeric
            : style == ssAlphaNumeric                                          ? ssAlphabetic
                                                                               : ssAlphaNoCase;

  // Blank placement looks at the texts as compared.
  bool blank1 = t1.empty(), blank2 = t2.empty();
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase: res = Ordinal(t1, t2); break;
    case ssAlphaNoCase: res = Ordinal(UpperAZ(t1), UpperAZ(t2)); break;
    case ssNumeric:
    case ssFinancial: {
      if (k1 && style == ssNumeric && prefix.empty() && suffix.empty()) {
        for (TSortKey* k : {k1, k2})
          if (!k->NumberRead) {
            k->NumberRead = true;
            String n = k->Text;
            const char16_t dec = FormatSettings().DecimalSeparator;
            if (dec != u'.')
              if (std::size_t p = n.find(dec); p != String::npos) n[p] = u'.';
            k->NumberOk = TextToFloat(n, k->Number);
          }
        bool ok1 = k1->NumberOk || k1->CellsEmpty, ok2 = k2->NumberOk || k2->CellsEmpty;
        const double v1 = k1->NumberOk ? k1->Number : k1->CellsEmpty ? 0 : k1->Number;
        const double v2 = k2->NumberOk ? k2->Number : k2->CellsEmpty ? 0 : k2->Number;
        res = !ok1 && !ok2 ? 0 : CompareNumbers(v1, v2);
        break;
      }
      String n1 = t1, n2 = t2;
      DeleteFirst(n1, prefix);
      DeleteFirst(n2, prefix);
      DeleteFirst(n1, suffix);
      DeleteFirst(n2, suffix);
      const TFormatSettings& fs = FormatSettings();
      if (style == ssFinancial) {
        std::erase(n1, fs.ThousandSeparator);
        std::erase(n2, fs.ThousandSeparator);
      }
      if (fs.DecimalSeparator != u'.') {
        if (std::size_t p = n1.find(fs.DecimalSeparator); p != String::npos) n1[p] = u'.';
        if (std::size_t p = n2.find(fs.DecimalSeparator); p != String::npos) n2[p] = u'.';
      }
      double v1 = 0, v2 = 0;
      bool ok1 = TextToFloat(n1, v1), ok2 = TextToFloat(n2, v2);
      if (!ok1 && Cells(ACol, ARow1).empty()) {
        v1 = 0;
        ok1 = true;
      }
      if (!ok2 && Cells(ACol, ARow2).empty()) {
        v2 = 0;
        ok2 = true;
      }
      res = !ok1 && !ok2 ? 0 : CompareNumbers(v1, v2);
      blank1 = n1.empty();
      blank2 = n2.empty();
      break;
    }
    case ssDate:
    case ssDateTime:
      if (k1) {
        for (TSortKey* k : {k1, k2})
          if (!k->DateRead) {
            k->DateRead = true;
            k->Date = DateValue(k->Text);
          }
        res = CompareNumbers(k1->Date, k2->Date);
      } else {
        res = CompareNumbers(DateValue(t1), DateValue(t2));
      }
      break;
    case ssShortDateEU: res = CompareNumbers(ParseDateEU(t1), ParseDateEU(t2)); break;
    case ssShortDateUS: res = CompareNumbers(ParseDateUS(t1), ParseDateUS(t2)); break;
    case ssTime: res = CompareNumbers(TimeValue(t1), TimeValue(t2)); break;
    case ssCustom:
      res = 0;
      if (OnCustomCompare) OnCustomCompare(this, t1, t2, res);
      break;
    case ssRaw:
      res = 0;
      if (OnRawCompare) OnRawCompare(this, ACol, ARow1, ARow2, res);
      break;
    case ssAnsiAlphaCase: res = CompareLocaleText(t1, t2, false); break;
    case ssAnsiAlphaNoCase: res = CompareLocaleText(t1, t2, true); break;
    case ssHTML: {
      const String s1 = StrippedCells(ACol, ARow1), s2 = StrippedCells(ACol, ARow2);
      blank1 = s1.empty();
      blank2 = s2.empty();
      res = Ordinal(s1, s2);
      break;
    }
    case ssImages: {
      auto index = [&](int r) -> long long {
        TObject* o = GraphicObjects(ACol, r);
        if (!o || o->ClassName() != u"TCellGraphic") return -1;
        auto* g = static_cast<TCellGraphic*>(o);
        if (g->CellType == ctImageList || g->CellType == ctDataImage) return g->CellIndex;
        if (g->CellType == ctBitmap || g->CellType == ctIcon) return reinterpret_cast<std::intptr_t>(g);
        return -1;
      };
      const long long i1 = index(ARow1), i2 = index(ARow2);
      res = i2 < i1 ? 1 : i1 == i2 ? 0 : -1;
      break;
    }
    case ssCheckBox: {
      const bool c1 = CellChecked(ACol, ARow1), c2 = CellChecked(ACol, ARow2);
      res = c1 == c2 ? 0 : c1 ? 1 : -1;
      break;
    }
    case ssNatural: res = NaturalCompare(t1, t2); break;
    default: res = Ordinal(t1, t2); break;
  }

  if (SortSettings.IgnoreBlanks) {
    const bool e1 = blank1, e2 = blank2;
    const int sign = Dir == sdAscending ? 1 : -1;
    const int first = SortSettings.BlankPos == blFirst ? -1 : 1;
    if (e1 && !e2) res = first * sign;
    else if (e2 && !e1) res = -first * sign;
  }
  return res;
}

int TAdvStringGrid::CompareRowsByColumn(int ACol, int ARow1, int ARow2) {
  // Ties move right column by column, without recursion.
  for (int c = ACol;; ++c) {
    const int r = FExcludedSortColumns.HasValue(c) ? 0 : CompareCells(c, ARow1, ARow2, SortSettings.Direction);
    if (r != 0 || !SortSettings.Full || c > ColCount() - 2) return r;
  }
}

int TAdvStringGrid::CompareRowsByIndex(int Index, int ARow1, int ARow2) {
  for (int i = Index;; ++i) {
    const int col = FSortIndexList.SortColumns(i);
    const bool desc = FSortIndexList.Descending(i);
    const int r = FExcludedSortColumns.HasValue(col) ? 0 : CompareCells(col, ARow1, ARow2, desc ? sdDescending : sdAscending);
    if (r == 0 && SortSettings.Full) {
      if (i < FSortIndexList.Count() - 1) continue;
      return 0;
    }
    return desc ? -r : r;
  }
}

namespace {
// The partition loop of the quicksorts; recursion goes into the smaller part only.
template <class Less, class Exchange, class Pivot>
void QuickSort(int From, int To, Pivot SetPivot, Less Before, Exchange Swap) {
  while (From < To) {
    SetPivot((From + To) >> 1);
    int i = From, j = To;
    do {
      while (Before(-1, i) && i < To) ++i;   // pivot after row i
      while (Before(j, -1) && j > From) --j;  // row j after pivot
      if (i <= j) {
        Swap(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - From < To - i) {
      if (From < j) QuickSort(From, j, SetPivot, Before, Swap);
      From = i;
    } else {
      if (i < To) QuickSort(i, To, SetPivot, Before, Swap);
      To = j;
    }
  }
}

// The quicksort of numbers whose values alone decide (TColumnKeys::ValuesDecide), rows From..To
// held in Records from index 0: the partitions and exchanges of the records' sort, with every
// comparison one of two values for the sort's sign.
template <int Sign>
void QuickSortValues(std::vector<TColumnKeys::Number>& Records, int From) {
  TColumnKeys::Number* const at = Records.data();
  double pivot = 0;
  auto setPivot = [&](int p) { pivot = at[p - From].Value; };
  auto before = [&](int a, int b) {
    return (a < 0 ? CompareNumbers(pivot, at[b - From].Value) : CompareNumbers(at[a - From].Value, pivot)) == Sign;
  };
  auto swap = [&](int i, int j) {
    if (i != j && CompareNumbers(at[i - From].Value, at[j - From].Value) != 0) std::swap(at[i - From], at[j - From]);
  };
  QuickSort(From, From + static_cast<int>(Records.size()) - 1, setPivot, before, swap);
}
}  // namespace

namespace {
// How columns FirstCol, FirstCol + 1, ... order rows FromRow..ToRow, found once for all rows
// instead of cell by cell at each comparison: each column in turn orders the rows still tied
// among themselves, until no two rows tie or a column has no order of its own
// (TColumnKeys::OrderKeys); comparisons go on from that column row by row.
class TRowRanks {
public:
  // Excluded(c): column c compares equal for every pair. Read(c, Rows): the keys of column c for
  // those rows (Constant when they all compare equal), or nullptr when its comparison needs more
  // than its keys.
  using TRead = std::function<std::unique_ptr<TColumnKeys>(int ACol, const std::vector<int>& Rows)>;
  TRowRanks(int FirstCol, int LastCol, int FromRow, int ToRow, std::function<bool(int)> Excluded, TRead Read)
      : FFirst(FirstCol), FLast(LastCol), FFrom(FromRow), FCount(ToRow - FromRow + 1), FExcluded(std::move(Excluded)),
        FRead(std::move(Read)) {}

  // Reads the columns; First, when given, holds the first column's keys of every row in order
  // (Build then reads from the next column). False when the first column has no order of its own.
  bool Build(TColumnKeys* First = nullptr) {
    const auto n = static_cast<std::size_t>(FCount);
    if (First && First->NumbersOnly() && First->ValuesDecide()) {
      // Numbers alone order the first column: sorted once, they rank every row, and only rows of
      // equal numbers go on to the next columns.
      std::vector<TColumnKeys::Number> sorted = First->Numbers();
      auto isNaN = [](const TColumnKeys::Number& N) { return std::isnan(N.Value); };
      if (sorted.size() == n && std::none_of(sorted.begin(), sorted.end(), isNaN)) {
        std::sort(sorted.begin(), sorted.end(),
                  [](const TColumnKeys::Number& A, const TColumnKeys::Number& B) { return A.Value < B.Value; });
        BuildSorted(sorted);
        return true;
      }
    }
    FRank.assign(n, 0);
    FOrder.resize(n);
    for (std::size_t k = 0; k < n; ++k) FOrder[k] = static_cast<int>(k);
    FTied = n > 1;
    int c = FFirst;
    if (First) {
      std::vector<TKey> keys;
      if (!First->OrderKeys(keys)) return false;
      FWhere = FOrder;
      FKeyed.assign(n, 1);
      FTied = Refine(keys);
      ++c;
    }
    ReadColumns(c);
    return true;
  }
  bool Built() const { return !FRank.empty(); }
  // -1, 0 or 1 as the columns from the first to the one Rest() names order the two rows.
  int Compare(int ARow1, int ARow2) const {
    const int a = Rank(ARow1), b = Rank(ARow2);
    return a > b ? 1 : a < b ? -1 : 0;
  }
  // A row's place in that order; rows that tie share it.
  int Rank(int ARow) const { return FRank[static_cast<std::size_t>(ARow - FFrom)]; }
  // The column the comparison of two rows that Compare finds equal goes on from; -1 when none.
  int Rest() const { return FRest; }
  // Whether two different rows may tie.
  bool Tied() const { return FTied; }
  // The rows in the order found, or the other way round.
  std::vector<int> RowsInOrder(bool Reversed) const {
    std::vector<int> rows(FOrder.size());
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = FFrom + FOrder[Reversed ? rows.size() - 1 - k : k];
    return rows;
  }

private:
  using TKey = TColumnKeys::OrderKey;
  // The first column's order given: Sorted holds its numbers of every row in ascending order, no
  // NaN among them; the columns are read from the next one.
  void BuildSorted(const std::vector<TColumnKeys::Number>& Sorted) {
    const auto n = static_cast<std::size_t>(FCount);
    FRank.assign(n, 0);
    FOrder.resize(n);
    bool tied = false;
    for (std::size_t k = 0; k < n; ++k) {
      const int row = Sorted[k].Row - FFrom;
      FOrder[k] = row;
      const bool equal = k > 0 && Sorted[k].Value == Sorted[k - 1].Value;
      FRank[static_cast<std::size_t>(row)] =
          equal ? FRank[static_cast<std::size_t>(FOrder[k - 1])] : static_cast<int>(k);
      tied = tied || equal;
    }
    FTied = tied;
    ReadColumns(FFirst + 1);
  }
  // The columns from C on, each ordering the rows still tied, while some are; Rest() is the column
  // they stop at.
  void ReadColumns(int C) {
    std::vector<TKey> keys;
    std::vector<int> rows;
    int c = C;
    for (; c <= FLast && FTied; ++c) {
      if (FExcluded(c)) continue;
      TiedRows(rows);
      const std::unique_ptr<TColumnKeys> column = FRead(c, rows);
      if (column && column->Constant()) continue;  // every tie stays whole
      if (!column || !column->OrderKeys(keys)) break;
      FTied = Refine(keys);
    }
    FRest = c <= FLast ? c : -1;
  }
  // Calls Visit(first, end) for each range of positions in the order whose rows tie.
  template <typename F>
  void ForEachTie(F Visit) {
    for (int s = 0; s < FCount;) {
      int e = s + 1;
      while (e < FCount && RankAt(e) == RankAt(s)) ++e;
      if (e - s > 1) Visit(s, e);
      s = e;
    }
  }
  int& RankAt(int Position) { return FRank[static_cast<std::size_t>(FOrder[static_cast<std::size_t>(Position)])]; }
  // The rows still tied, in the order of the rows (which the cells are read fastest in); where
  // each row's key will be among their keys.
  void TiedRows(std::vector<int>& Rows) {
    FKeyed.assign(static_cast<std::size_t>(FCount), 0);
    ForEachTie([&](int S, int E) {
      for (int k = S; k < E; ++k) FKeyed[static_cast<std::size_t>(FOrder[static_cast<std::size_t>(k)])] = 1;
    });
    Rows.clear();
    FWhere.resize(static_cast<std::size_t>(FCount));
    for (int i = 0; i < FCount; ++i)
      if (FKeyed[static_cast<std::size_t>(i)]) {
        FWhere[static_cast<std::size_t>(i)] = static_cast<int>(Rows.size());
        Rows.push_back(FFrom + i);
      }
  }
  // Orders the rows of each tie by their Keys (placed as FWhere says, for the rows FKeyed marks)
  // and splits it where they differ: a row's rank is the position of its tie's first row in the
  // order. True while some rows still tie.
  bool Refine(const std::vector<TKey>& Keys) {
    auto keyOf = [&](int Row) -> const TKey& {
      return Keys[static_cast<std::size_t>(FWhere[static_cast<std::size_t>(Row)])];
    };
    const auto n = static_cast<std::size_t>(FCount);
    // Each row's record goes to the row's place in the order, the keys read in their own order
    // (that of the rows); a tie's records are then sorted where they stand. The room is kept
    // from column to column.
    FPlace.resize(n);
    for (std::size_t k = 0; k < n; ++k) FPlace[static_cast<std::size_t>(FOrder[k])] = static_cast<int>(k);
    FTie.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      if (FKeyed[i])
        FTie[static_cast<std::size_t>(FPlace[i])] =
            TTieItem::Of(Keys[static_cast<std::size_t>(FWhere[i])], static_cast<int>(i));
    FEqual.resize(n);
    bool tied = false;
    ForEachTie([&](int S, int E) {
      TTieItem* tie = FTie.data() + S;
      const auto count = static_cast<std::size_t>(E - S);
      std::size_t k = 1;
      while (k < count && TTieItem::SameHeads(tie[0], tie[k])) ++k;
      if (k == count) {
        // The heads alone show every key equal unless the texts go on beyond them.
        bool whole = true;
        if (tie[0].Length > kTieUnits)
          for (k = 1; k < count && whole; ++k) whole = TKey::Compare(keyOf(tie[0].Row), keyOf(tie[k].Row)) == 0;
        if (whole) {  // the tie stays whole
          tied = true;
          return;
        }
      }
      char* equal = FEqual.data() + S;
      SortTie(tie, count, equal, [&](int Row) { return keyOf(Row).Text; });
      for (int p = S; p < E; ++p) {
        FOrder[static_cast<std::size_t>(p)] = tie[p - S].Row;
        const bool same = p > S && equal[p - S];
        RankAt(p) = p == S ? S : same ? RankAt(p - 1) : p;
        tied = tied || same;
      }
    });
    return tied;
  }
  static constexpr std::size_t kTieUnits = 4 * kTextHeads;
  struct TTieItem;
  // Sorts Count records of a tie in the order of their keys: by class, then by the heads (a
  // text's code units from an offset on, kTieUnits of them, or a number's bits in their order)
  // and, where a text ends among them, by length. Records whose heads leave two texts longer than
  // that apart are sorted again by the next code units of their texts (TextOf(row)), range by
  // range, without recursion, until their texts end. Equal[i]: record i's key equals record
  // i - 1's.
  struct TTieRange {
    std::size_t First, Last, Offset;
  };
  template <typename TTextOf>
  void SortTie(TTieItem* Items, std::size_t Count, char* Equal, TTextOf TextOf) {
    using TRange = TTieRange;
    std::vector<TRange>& ranges = FRanges;
    ranges.assign(1, TRange{0, Count, 0});
    Equal[0] = 0;
    while (!ranges.empty()) {
      const TRange range = ranges.back();
      ranges.pop_back();
      const std::size_t end = range.Offset + kTieUnits;
      auto less = [end](const TTieItem& A, const TTieItem& B) {
        if (A.Class != B.Class) return A.Class < B.Class;
        for (std::size_t h = 0; h < kTextHeads; ++h)
          if (A.Head[h] != B.Head[h]) return A.Head[h] < B.Head[h];
        // A text that ends here comes before every longer one of the same units.
        if (A.Length <= end || B.Length <= end) return A.Length < B.Length;
        return false;
      };
      TTieItem* const first = Items + range.First;
      TTieItem* const last = Items + range.Last;
      if (last - first == 2) {
        if (less(first[1], first[0])) std::swap(first[0], first[1]);
      } else {
        std::sort(first, last, less);
      }
      // Runs the heads leave apart go on from the next code units.
      for (TTieItem* run = first; run != last;) {
        TTieItem* next = run + 1;
        while (next != last && !less(*run, *next)) {
          Equal[next - Items] = 1;
          ++next;
        }
        if (next != last) Equal[next - Items] = 0;
        if (next - run > 1 && run->Length > end) {
          for (TTieItem* it = run; it != next; ++it) FillHeads(it->Head, *TextOf(it->Row), end);
          ranges.push_back({static_cast<std::size_t>(run - Items), static_cast<std::size_t>(next - Items), end});
        }
        run = next;
      }
    }
  }
  struct TTieItem {
    std::uint64_t Head[kTextHeads];
    std::uint32_t Length;
    int Class, Row;
    // Whether the heads leave the keys of A and B equal: the same class and heads, and the same
    // length unless both texts go on beyond the heads.
    static bool SameHeads(const TTieItem& A, const TTieItem& B) {
      return A.Class == B.Class && std::equal(std::begin(A.Head), std::end(A.Head), std::begin(B.Head)) &&
             (A.Length == B.Length || (A.Length > kTieUnits && B.Length > kTieUnits));
    }
    static TTieItem Of(const TKey& K, int Row) {
      TTieItem t{{}, K.Length, K.Class, Row};
      std::copy(std::begin(K.Head), std::end(K.Head), t.Head);
      if (!K.Text) {
        // A number's bits made to order as the numbers do (-0 as 0); no NaN comes here.
        std::uint64_t bits;
        const double v = K.Num == 0 ? 0.0 : K.Num;
        std::memcpy(&bits, &v, sizeof bits);
        t.Head[0] = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
        std::fill(t.Head + 1, std::end(t.Head), 0);
        t.Length = 0;
      }
      return t;
    }
  };

  int FFirst, FLast, FFrom, FCount;
  std::function<bool(int)> FExcluded;
  TRead FRead;
  std::vector<int> FRank, FOrder;
  std::vector<int> FWhere;  // row (less the first) -> its key's place among the keys read
  std::vector<TTieItem> FTie;  // the records, at their rows' places in the order
  std::vector<int> FPlace;     // row (less the first) -> its place in the order
  std::vector<char> FKeyed;    // row (less the first) -> whether the keys read hold its key
  std::vector<char> FEqual;    // place -> whether its key equals the one before
  std::vector<TTieRange> FRanges;
  int FRest = -1;
  bool FTied = false;
};
}  // namespace

void TAdvStringGrid::CopyPivotRow(int ARow, int Pivot) {
  for (int c = 0; c < ColCount(); ++c) {
    SetGridCells(c, Pivot, SortSettings.SortOnVirtualCells && OnGetDisplText ? Cells(c, ARow) : GridCells(c, ARow));
    SetGridObjects(c, Pivot, GridObjects(c, ARow));
  }
  const auto n = static_cast<int>(FSortKeys.Keys.size());
  if (FSortKeys.Col >= 0 && ARow < n && Pivot < n)
    FSortKeys.Keys[static_cast<std::size_t>(Pivot)] = FSortKeys.Keys[static_cast<std::size_t>(ARow)];
}

std::unique_ptr<TColumnKeys> TAdvStringGrid::ColumnKeys(int ACol, int FromRow, int ToRow) {
  // The key cache covers the rows of the sort (made on its first use).
  const int keyRows = FSortKeys.Keys.empty() ? RowCount() : static_cast<int>(FSortKeys.Keys.size());
  if (FSortKeys.Col != ACol || ToRow >= keyRows) return nullptr;
  std::vector<int> rows(static_cast<std::size_t>(ToRow - FromRow + 1));
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = FromRow + static_cast<int>(k);
  return ReadColumnKeys(ACol, rows);
}

std::unique_ptr<TColumnKeys> TAdvStringGrid::ReadColumnKeys(int ACol, const std::vector<int>& Rows) {
  if (FExcludedSortColumns.HasValue(ACol)) return nullptr;
  TSortStyle style = SortSettings.AutoFormat ? ssAutomatic
                     : SortSettings.IgnoreCase ? ssAlphaNoCase
                                               : SortSettings.DefaultFormat;
  String prefix, suffix;
  GetCellFormat(ACol, style, prefix, suffix);
  if (!prefix.empty() || !suffix.empty() || !TColumnKeys::Takes(style)) return nullptr;
  auto keys = std::make_unique<TColumnKeys>(style, SortSettings.IgnoreCase, SortSettings.IgnoreBlanks,
                                            SortSettings.BlankPos == blFirst, SortSettings.Direction,
                                            [this, ACol](int ARow) { return Cells(ACol, ARow).empty(); });
  // The texts as compared: the cells' own where the display text is the stored one (no event or
  // descendant changes it, no merged cell redirects it); copies that the keys keep otherwise.
  // With display events set, copies always: an event could change the cells while they are read.
  const bool events = OnGetDisplText || OnGetDisplWideText;
  const bool displayIsStored = typeid(*this) == typeid(TAdvStringGrid) && !events && !URLShowInText &&
                               !(Grouping.ShowGroupCount && ACol == 1);
  const std::size_t n = Rows.size();
  const bool anyProperties = AnyCellProperties();
  // One stored text in every row, none with properties (a type or a check of its own): every
  // pair compares as that text with itself.
  if (displayIsStored && n > 1) {
    const String& first = GridCells(ACol, Rows[0]);
    bool same = true;
    for (const int r : Rows)
      if ((anyProperties && HasCellProperties(ACol, r)) || GridCells(ACol, r) != first) {
        same = false;
        break;
      }
    if (same && keys->TextTiesItself(Rows[0], first)) {
      keys->SetConstant();
      return keys;
    }
  }
  keys->Reserve(n);
  std::vector<const String*> texts;
  texts.reserve(n);
  // A column that may compare as numbers only is read as numbers on the way.
  bool numbers = keys->ComparesNumbersOnly(true, false), allNumeric = true, anyCheckBox = false;
  if (numbers) keys->Numbers().reserve(n);
  // Entries are made as the texts are read, once the column is known to need them (then also for
  // the rows read before): each text is still at hand.
  std::size_t entries = 0;
  auto addEntries = [&](std::size_t Upto) {
    if (entries == 0) keys->Entries().reserve(n);
    for (; entries < Upto; ++entries) {
      const int r = Rows[entries];
      const String& text = *texts[entries];
      const bool properties = anyProperties && HasCellProperties(ACol, r);
      keys->Add(r, text, properties ? CellTypeOf(ACol, r) : ctEmpty, IsNumeric(text), properties && CellChecked(ACol, r));
    }
  };
  for (const int r : Rows) {
    // A cell without a record of properties holds no graphic either: no check box.
    const bool properties = anyProperties && HasCellProperties(ACol, r);
    const bool stored = !events && (!SortSettings.SortOnVirtualCells || (displayIsStored && !properties));
    const String& text = stored ? GridCells(ACol, r) : keys->Own(SortSettings.SortOnVirtualCells ? Cells(ACol, r) : GridCells(ACol, r));
    texts.push_back(&text);
    if (numbers) {
      double value = 0;
      const bool plain = keys->ReadPlainDecimal(text, value);
      allNumeric = allNumeric && (plain || IsNumeric(text));
      anyCheckBox = anyCheckBox || (properties && IsCheckBoxType(CellTypeOf(ACol, r)));
      numbers = keys->ComparesNumbersOnly(allNumeric, anyCheckBox);
      if (numbers) {
        if (plain) keys->AddPlainNumber(r, value);
        else keys->AddNumber(r, text);
        continue;
      }
      keys->Numbers().clear();
    }
    addEntries(texts.size());
  }
  return keys;
}

bool TAdvStringGrid::CanSortByOrder() const {
  // Whole rows move, and a pivot compares as its row does (no display text of its own).
  return !SortSettings.SingleColumn && !OnGetDisplText;
}

// Every row's state at once, as the exchanges would leave it (the grid's own ExchangeRows only).
bool TAdvStringGrid::MoveRowsInOrder(int FromRow, const std::vector<int>& Order) {
  const auto n = static_cast<int>(Order.size());
  if (typeid(*this) != typeid(TAdvStringGrid) || n == 0 || FromRow < 0) return false;
  const int last = FromRow + n - 1;
  const bool keys = FSortKeys.Col >= 0 && !FSortKeys.Keys.empty();
  if (keys && last >= static_cast<int>(FSortKeys.Keys.size())) return false;
  if (last >= FSortRowOrder.Count() && FromRow < FSortRowOrder.Count()) return false;
  auto from = [&](int k) { return Order[static_cast<std::size_t>(k)]; };
  auto permute = [&](auto Get, auto Set) {
    std::vector<decltype(Get(0))> values;
    values.reserve(Order.size());
    for (int k = 0; k < n; ++k) values.push_back(Get(FromRow + k));
    for (int k = 0; k < n; ++k) {
      const auto v = values[static_cast<std::size_t>(from(k) - FromRow)];
      if (!(v == Get(FromRow + k))) Set(FromRow + k, v);
    }
  };
  if (keys) {
    std::vector<TSortKey> moved(Order.size());
    for (int k = 0; k < n; ++k)
      moved[static_cast<std::size_t>(k)] = std::move(FSortKeys.Keys[static_cast<std::size_t>(from(k))]);
    for (int k = 0; k < n; ++k)
      FSortKeys.Keys[static_cast<std::size_t>(FromRow + k)] = std::move(moved[static_cast<std::size_t>(k)]);
  }
  if (last < FSortRowOrder.Count())
    permute([&](int r) { return FSortRowOrder.Items(r); }, [&](int r, int v) { FSortRowOrder.SetInteger(r, v); });
  if (FHasDisabledRows)
    permute([&](int r) { return RowEnabled(r); }, [&](int r, bool v) { FDisabledRows.Set(r, !v); });
  CellStore().PermuteRows(FromRow, Order);
  permute([&](int r) { return RowHeights(r); }, [&](int r, int v) { SetRowHeights(r, v); });
  if (MouseActions.DisjunctRowSelect() && Navigation.MoveRowOnSort)
    permute([&](int r) { return FRowSelectFlags.Get(r); }, [&](int r, bool v) { FRowSelectFlags.Set(r, v); });
  if (ShowModified.Enabled)
    permute([&](int r) { return RowModified(r); }, [&](int r, bool v) { SetRowModified(r, v); });
  if (FTrackedRow >= FromRow && FTrackedRow <= last)
    for (int k = 0; k < n; ++k)
      if (from(k) == FTrackedRow) {
        FTrackedRow = FromRow + k;
        break;
      }
  return true;
}

void TAdvStringGrid::ApplyRowOrder(int FromRow, const std::vector<int>& Order) {
  if (MoveRowsInOrder(FromRow, Order)) return;
  const auto n = Order.size();
  // At[k]: the row now at FromRow + k; Pos[k]: where row FromRow + k now is.
  std::vector<int> at(n), pos(n);
  for (std::size_t k = 0; k < n; ++k) at[k] = pos[k] = FromRow + static_cast<int>(k);
  for (std::size_t k = 0; k < n; ++k) {
    const int want = Order[k];
    const int cur = at[k];
    if (cur == want) continue;
    const int from = pos[static_cast<std::size_t>(want - FromRow)];
    ExchangeRows(FromRow + static_cast<int>(k), from);
    at[k] = want;
    at[static_cast<std::size_t>(from - FromRow)] = cur;
    pos[static_cast<std::size_t>(want - FromRow)] = FromRow + static_cast<int>(k);
    pos[static_cast<std::size_t>(cur - FromRow)] = from;
  }
}

void TAdvStringGrid::QuickSortRows(int ACol, int FromRow, int ToRow) {
  FSortSign = SortSettings.Direction == sdDescending ? -1 : 1;
  // A row compared with itself (the partition meets the pivot's own row) ties on every column:
  // the texts are the same and every style answers 0 for them, unless the user's comparison
  // events decide. The tie-break then need not read the columns to the right.
  const bool selfTies = !OnCustomCompare && !OnRawCompare;
  if (FromRow < ToRow && CanSortByOrder()) {
    // The same partitions and exchanges run over a list of row numbers, every comparison made
    // on the rows where they still stand; the rows then move once into the order found.
    // Ties go on to the columns to the right, read where the rows still stand.
    const bool full = SortSettings.Full && ACol <= ColCount() - 2;
    if (std::unique_ptr<TColumnKeys> keys = ColumnKeys(ACol, FromRow, ToRow)) {
      auto excluded = [this](int c) { return FExcludedSortColumns.HasValue(c); };
      auto read = [this](int c, const std::vector<int>& Rows) { return ReadColumnKeys(c, Rows); };
      // The records themselves move: each comparison reads two neighbouring ones. Compare(A, B)
      // decides, and Then(row A, row B) where it finds them equal.
      auto sortRecords = [&](auto& Records, auto Compare, auto Then) {
        using TRecord = std::decay_t<decltype(Records[0])>;
        auto at = [&](int i) -> TRecord& { return Records[static_cast<std::size_t>(i - FromRow)]; };
        auto compare = [&](TRecord& A, TRecord& B) {
          const int r = Compare(A, B);
          if (r != 0 || !full || (A.Row == B.Row && selfTies)) return r;
          return Then(A.Row, B.Row);
        };
        TRecord pivot;
        auto setPivot = [&](int p) { pivot = at(p); };
        auto before = [&](int a, int b) { return (a < 0 ? compare(pivot, at(b)) : compare(at(a), pivot)) == FSortSign; };
        auto swap = [&](int i, int j) {
          if (i != j && compare(at(i), at(j)) != 0) std::swap(at(i), at(j));
        };
        QuickSort(FromRow, ToRow, setPivot, before, swap);
        std::vector<int> order(Records.size());
        for (std::size_t k = 0; k < Records.size(); ++k) order[k] = Records[k].Row;
        ApplyRowOrder(FromRow, order);
      };
      // Records whose values alone decide every comparison: the same partitions on the values.
      auto sortValues = [&](std::vector<TColumnKeys::Number>& Numbers) {
        if (FSortSign > 0) QuickSortValues<1>(Numbers, FromRow);
        else QuickSortValues<-1>(Numbers, FromRow);
        std::vector<int> order(Numbers.size());
        for (std::size_t k = 0; k < Numbers.size(); ++k) order[k] = Numbers[k].Row;
        ApplyRowOrder(FromRow, order);
      };
      // Rows of one value keep their order unless the columns to the right decide.
      if (keys->Constant() && !full) return;
      if (keys->NumbersOnly() && !full && keys->ValuesDecide()) {
        sortValues(keys->Numbers());
        return;
      }
      if (full) {
        // A column of one value leaves every row tied: the ranks begin at the next column.
        const bool constant = keys->Constant();
        TRowRanks ranks(constant ? ACol + 1 : ACol, ColCount() - 1, FromRow, ToRow, excluded, read);
        if (constant ? ranks.Build() : ranks.Build(keys.get())) {
          keys.reset();
          // The rows in the order of ranks that compare as the sort column and the columns to its
          // right would, up to the first column that has no order of its own.
          const int rest = ranks.Rest();
          if (!ranks.Tied() && (selfTies || rest < 0)) {
            // No two rows tie: the sort can end in no other order than theirs.
            ApplyRowOrder(FromRow, ranks.RowsInOrder(FSortSign < 0));
            return;
          }
          std::vector<TColumnKeys::Number> byRank;
          byRank.reserve(static_cast<std::size_t>(ToRow - FromRow + 1));
          for (int r = FromRow; r <= ToRow; ++r) byRank.push_back(TColumnKeys::Number{double(ranks.Rank(r)), r, 0});
          if (rest < 0) {
            sortValues(byRank);
          } else {
            using TNumber = TColumnKeys::Number;
            sortRecords(
                byRank, [](const TNumber& A, const TNumber& B) { return CompareNumbers(A.Value, B.Value); },
                [&](int A, int B) { return CompareRowsByColumn(rest, A, B); });
          }
          return;
        }
      }
      TRowRanks ties(ACol + 1, ColCount() - 1, FromRow, ToRow, excluded, read);
      auto then = [&](int A, int B) {
        if (!ties.Built()) ties.Build();
        const int t = ties.Compare(A, B);
        return t != 0 || ties.Rest() < 0 ? t : CompareRowsByColumn(ties.Rest(), A, B);
      };
      auto byKeys = [&](auto& A, auto& B) { return keys->Compare(A, B); };
      if (keys->NumbersOnly()) sortRecords(keys->Numbers(), byKeys, then);
      else sortRecords(keys->Entries(), byKeys, then);
      return;
    }
    std::vector<int> order(static_cast<std::size_t>(ToRow - FromRow + 1));
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = FromRow + static_cast<int>(k);
    auto row = [&](int i) { return order[static_cast<std::size_t>(i - FromRow)]; };
    int pivotRow = -1;
    auto setPivot = [&](int p) { pivotRow = row(p); };
    auto after = [&](int a, int b) { return !(a == b && selfTies) && CompareRowsByColumn(ACol, a, b) == FSortSign; };
    auto before = [&](int a, int b) { return a < 0 ? after(pivotRow, row(b)) : after(row(a), pivotRow); };
    auto swap = [&](int i, int j) {
      if (i != j && CompareRowsByColumn(ACol, row(i), row(j)) != 0)
        std::swap(order[static_cast<std::size_t>(i - FromRow)], order[static_cast<std::size_t>(j - FromRow)]);
    };
    QuickSort(FromRow, ToRow, setPivot, before, swap);
    ApplyRowOrder(FromRow, order);
    return;
  }
  const int pivot = RowCount() - 2;
  auto setPivot = [&](int p) { CopyPivotRow(p, pivot); };
  // Before(a, b): "a after b" against the sort sign; -1 stands for the pivot row.
  auto after = [&](int a, int b) {
    return CompareRowsByColumn(ACol, a < 0 ? pivot : a, b < 0 ? pivot : b) == FSortSign;
  };
  auto before = [&](int a, int b) { return a < 0 ? after(-1, b) : after(a, -1); };
  auto swap = [&](int i, int j) {
    if (i != j && CompareRowsByColumn(ACol, i, j) != 0) ExchangeRows(i, j);
  };
  QuickSort(FromRow, ToRow, setPivot, before, swap);
}

void TAdvStringGrid::QuickSortRowsIndexed(int Index, int FromRow, int ToRow) {
  if (FromRow < ToRow && CanSortByOrder()) {
    std::vector<int> order(static_cast<std::size_t>(ToRow - FromRow + 1));
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = FromRow + static_cast<int>(k);
    auto row = [&](int i) { return order[static_cast<std::size_t>(i - FromRow)]; };
    int pivotRow = -1;
    auto setPivot = [&](int p) { pivotRow = row(p); };
    auto after = [&](int a, int b) { return CompareRowsByIndex(Index, a, b) == 1; };
    auto before = [&](int a, int b) { return a < 0 ? after(pivotRow, row(b)) : after(row(a), pivotRow); };
    auto swap = [&](int i, int j) {
      if (i != j) std::swap(order[static_cast<std::size_t>(i - FromRow)], order[static_cast<std::size_t>(j - FromRow)]);
    };
    QuickSort(FromRow, ToRow, setPivot, before, swap);
    ApplyRowOrder(FromRow, order);
    return;
  }
  const int pivot = RowCount() - 2;
  auto setPivot = [&](int p) { CopyPivotRow(p, pivot); };
  auto before = [&](int a, int b) {
    return CompareRowsByIndex(Index, a < 0 ? pivot : a, b < 0 ? pivot : b) == 1;
  };
  auto swap = [&](int i, int j) {
    if (i != j) ExchangeRows(i, j);
  };
  QuickSort(FromRow, ToRow, setPivot, before, swap);
}

void TAdvStringGrid::QuickSortByRowOrder(int FromRow, int ToRow) {
  int p = 0;
  auto setPivot = [&](int m) { p = FRestoreOrder.Items(m); };
  auto before = [&](int a, int b) {
    return a < 0 ? p > FRestoreOrder.Items(b) : FRestoreOrder.Items(a) > p;
  };
  auto swap = [&](int i, int j) {
    if (i == j || FRestoreOrder.Items(i) == FRestoreOrder.Items(j)) return;
    ExchangeRows(i, j);
    const int t = FRestoreOrder.Items(i);
    FRestoreOrder.SetInteger(i, FRestoreOrder.Items(j));
    FRestoreOrder.SetInteger(j, t);
  };
  QuickSort(FromRow, ToRow, setPivot, before, swap);
}

void TAdvStringGrid::ExchangeRows(int ARow1, int ARow2) {
  const auto keys = static_cast<int>(FSortKeys.Keys.size());
  if (FSortKeys.Col >= 0 && ARow1 >= 0 && ARow2 >= 0 && ARow1 < keys && ARow2 < keys)
    std::swap(FSortKeys.Keys[static_cast<std::size_t>(ARow1)], FSortKeys.Keys[static_cast<std::size_t>(ARow2)]);
  if (ARow1 >= 0 && ARow2 >= 0 && ARow1 < FSortRowOrder.Count() && ARow2 < FSortRowOrder.Count()) {
    const int t = FSortRowOrder.Items(ARow1);
    FSortRowOrder.SetInteger(ARow1, FSortRowOrder.Items(ARow2));
    FSortRowOrder.SetInteger(ARow2, t);
  }
  if (FHasDisabledRows) {
    const bool e1 = RowEnabled(ARow1), e2 = RowEnabled(ARow2);
    if (e1 != e2) {
      FDisabledRows.Set(ARow1, !e2);
      FDisabledRows.Set(ARow2, !e1);
    }
  }
  if (SortSettings.SingleColumn) {
    const int c = SortSettings.Column;
    const String t = Cells(c, ARow1);
    SetGridCells(c, ARow1, Cells(c, ARow2));
    SetGridCells(c, ARow2, t);
    TObject* o = GridObjects(c, ARow1);
    SetGridObjects(c, ARow1, GridObjects(c, ARow2));
    SetGridObjects(c, ARow2, o);
    return;
  }
  // Whole rows: texts and cell records of every column, hidden ones included.
  CellStore().SwapRows(ARow1, ARow2);
  const int h1 = RowHeights(ARow1), h2 = RowHeights(ARow2);
  if (h1 != h2) {
    SetRowHeights(ARow1, h2);
    SetRowHeights(ARow2, h1);
  }
  if (MouseActions.DisjunctRowSelect() && Navigation.MoveRowOnSort) {
    const bool s1 = FRowSelectFlags.Get(ARow1), s2 = FRowSelectFlags.Get(ARow2);
    FRowSelectFlags.Set(ARow1, s2);
    FRowSelectFlags.Set(ARow2, s1);
  }
  if (ShowModified.Enabled) {
    const bool m1 = RowModified(ARow1), m2 = RowModified(ARow2);
    SetRowModified(ARow1, m2);
    SetRowModified(ARow2, m1);
  }
  if (FTrackedRow == ARow1) FTrackedRow = ARow2;
  else if (FTrackedRow == ARow2) FTrackedRow = ARow1;
}

void TAdvStringGrid::InitRowOrderList() {
  FSortRowOrder.Clear();
  for (int i = 0; i < RowCount(); ++i) FSortRowOrder.Insert(i, i);
}

// The frame of every sort: row-order list, column 0 kept (NormalCellsOnly), update count,
// scratch rows, hidden columns, the current row; all restored also when the sort raises.
// ColumnSort (SortRows): clears the index list, keeps a disjunct row selection's current row and
// reports OnRowUpdate.
void TAdvStringGrid::SortBracket(bool Indexed, bool ColumnSort, const std::function<void()>& Body) {
  if (FSortRowOrder.Count() != RowCount()) InitRowOrderList();
  if (ColumnSort) FSortIndexList.Clear();
  if (Indexed && FSortIndexList.Count() == 0) throw EAdvGridError(kNoIndexes);
  std::vector<std::pair<String, TObject*>> col0;
  const bool keepCol0 = SortSettings.NormalCellsOnly && FixedCols() > 0;
  if (keepCol0)
    for (int r = 0; r < RowCount(); ++r) col0.emplace_back(GridCells(0, r), GridObjects(0, r));
  const int top = TopRow();
  const int oldRow = Row();
  // The scratch rows come and go behind the floating footer's row, which stays where it is.
  const TFooterRowHold hold(*this);
  BeginUpdate();
  const int oldRows = RowCount(), oldNormal = NormalRowCount();
  const int hidden = HiddenColumnCount();
  SetRowCount(oldRows + 3);
  // Rows left from an earlier, larger grid: their records are freed, the rows emptied.
  FreeCellPropertiesRange(0, oldRows, oldRows + 2, ColCount() - 1);
  for (int r = oldRows; r < oldRows + 3; ++r) CellStore().ClearRow(r);
  SetNormalRowCount(oldRows);
  const int lastWidth = ColWidths(ColCount() - 1);
  if (hidden) SetColCount(ColCount() + hidden);
  FTrackedRow = oldRow;
  const int keyCol = Indexed ? FSortIndexList.SortColumns(0) : SortSettings.Column;
  if (!SortSettings.SingleColumn || keyCol == SortSettings.Column) {
    FSortKeys.Col = keyCol;
    FSortKeys.Keys.clear();
  }
  auto restore = [&] {
    FSortKeys.Col = -1;
    FSortKeys.Keys.clear();
    // Drop mode: the pivot shares its records with a real row.
    for (int r = oldRows; r < oldRows + 3; ++r) CellStore().ClearRow(r);
    if (hidden) SetColCount(ColCount() - hidden);
    SetColWidths(ColCount() - 1, lastWidth);
    SetRowCount(oldRows);
    SetNormalRowCount(oldNormal);
    if (keepCol0)
      for (int r = 0; r < static_cast<int>(col0.size()) && r < RowCount(); ++r) {
        SetGridCells(0, r, col0[static_cast<std::size_t>(r)].first);
        SetGridObjects(0, r, col0[static_cast<std::size_t>(r)].second);
      }
    if (Navigation.KeepScrollOnSort) SetTopRow(std::min(top, std::max(FixedRows(), RowCount() - 1)));
    EndUpdate();
  };
  try {
    Body();
  } catch (...) {
    restore();
    throw;
  }
  const int target = Navigation.MoveRowOnSort ? FTrackedRow : oldRow;
  restore();
  if (!(MouseActions.DisjunctRowSelect() && ColumnSort) && target >= FixedRows() && target < RowCount()) {
    if (Navigation.MoveRowOnSort) FLastReportedRow = -1;
    SetRow(target);
  }
  if (ColumnSort && OnRowUpdate && !Navigation.MoveRowOnSort) OnRowUpdate(this, oldRow, Row());
}

void TAdvStringGrid::SortRows() {
  if (SortSettings.Column < 0) return;
  SortBracket(false, true, [&] { QuickSortRows(SortSettings.Column, FixedRows(), RowCount() - FixedFooters() - 4); });
}

void TAdvStringGrid::SortRowsIndexed() {
  SortBracket(true, false, [&] { QuickSortRowsIndexed(0, FixedRows(), RowCount() - FixedFooters() - 4); });
}

void TAdvStringGrid::SortRangeIndexed(int FromRow, int ToRow) { QuickSortRowsIndexed(0, FromRow, ToRow); }

void TAdvStringGrid::SortNodeRows(bool Indexed) {
  if (Indexed && FSortIndexList.Count() == 0) throw EAdvGridError(kNoIndexes);
  if (!Indexed && SortSettings.Column < 0) return;
  SortBracket(Indexed, false, [&] {
    const int last = RowCount() - FixedFooters() - 4;
    int deepest = -1;
    for (int r = FixedRows(); r <= last; ++r)
      if (IsNodeRow(r)) deepest = std::max(deepest, NodeLevelOf(r));
    for (int r = FixedRows(); r <= last; ++r) {
      if (!IsNodeRow(r) || !NodeExpanded(r) || NodeLevelOf(r) != deepest) continue;
      // The node's rows as contracting it takes them: a span made before rows of it were hidden
      // does not reach into the next group.
      const int to = std::min(last, NodeEnd(r) - 1);
      if (to - r <= 1) continue;
      if (Indexed) SortRangeIndexed(r + 1, to);
      else QuickSortRows(SortSettings.Column, r + 1, to);
    }
  });
}

void TAdvStringGrid::RestoreRowOrder() {
  if (FSortRowOrder.Count() != RowCount()) return;
  FRestoreOrder.Clear();
  for (int i = 0; i < FSortRowOrder.Count(); ++i) FRestoreOrder.Insert(i, FSortRowOrder.Items(i));
  std::vector<std::pair<String, TObject*>> col0;
  const bool keepCol0 = SortSettings.NormalCellsOnly && FixedCols() > 0;
  if (keepCol0)
    for (int r = 0; r < RowCount(); ++r) col0.emplace_back(GridCells(0, r), GridObjects(0, r));
  BeginUpdate();
  const bool single = SortSettings.SingleColumn;
  SortSettings.SingleColumn = false;
  const int hidden = HiddenColumnCount();
  const int lastWidth = ColWidths(ColCount() - 1);
  if (hidden) SetColCount(ColCount() + hidden);
  auto restore = [&] {
    if (hidden) SetColCount(ColCount() - hidden);
    SetColWidths(ColCount() - 1, lastWidth);
    SortSettings.SingleColumn = single;
    if (keepCol0)
      for (int r = 0; r < static_cast<int>(col0.size()); ++r) {
        SetGridCells(0, r, col0[static_cast<std::size_t>(r)].first);
        SetGridObjects(0, r, col0[static_cast<std::size_t>(r)].second);
      }
    EndUpdate();
  };
  try {
    QuickSortByRowOrder(0, RowCount() - 1);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TAdvStringGrid::SplitColumnCells(int ACol) {
  int r = 0;
  while (r < RowCount() - FixedFooters() - 1) {
    const TGridSpan span = GetCellSpan(ACol, r);
    if (IsBaseCell(ACol, r) && span.Y > 0) {
      SplitCells(ACol, r);
      r += span.Y + 1;
    } else {
      ++r;
    }
  }
}

void TAdvStringGrid::MergeColumnCells(int ACol, bool FirstColumn) {
  int a = FixedRows(), n = 1;
  const int last = RowCount() - FixedFooters() - 1;
  for (int b = FixedRows() + 1; b <= last; ++b) {
    if (Cells(ACol, b) == Cells(ACol, b - 1) && (FirstColumn || RowsInSameMergedBlock(b, b - 1))) {
      ++n;
    } else {
      if (n > 1) MergeCells(ACol, a, 1, n);
      a = b;
      n = 1;
    }
  }
  if (n > 1) MergeCells(ACol, a, 1, n);
}
