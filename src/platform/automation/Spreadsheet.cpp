// The spreadsheet server's objects: the application, its workbooks and sheets, and the A1
// addresses it gives and takes.
#include "platform/automation/Spreadsheet_p.h"

#include "platform/automation/CompoundFile.h"

#include "platform/runtime/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

namespace {
constexpr char16_t kProgId[] = u"excel.application";
// Also raised for an index outside a range and for a file that changed between two readings.
constexpr char16_t kUnreadableValue[] = u"セルの値を読み取れませんでした。";
constexpr char16_t kNoSave[] = u"このブックは保存できません。";
constexpr char16_t kBadAddress[] = u"セル範囲「%s」を読み取れませんでした。";
constexpr char16_t kNotFound[] = u"ブック「%s」を開けませんでした。ファイルが見つかりません。";
constexpr char16_t kNotAWorkbook[] =
    u"ブック「%s」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。";
constexpr char16_t kProtected[] = u"ブック「%s」はパスワードで保護されているため開けませんでした。";
constexpr char16_t kTooLarge[] =
    u"ブック「%s」が大きすぎるため開けませんでした（開けるのは 64 MB、4096 シートまでです）。";
constexpr char16_t kSheetTooLarge[] =
    u"ブック「%s」のシート「%t」は大きすぎるため読み込めませんでした（1 シートに読み込めるのは 4194304 セルまでです）。";
constexpr char16_t kSheetDenserThanFile[] =
    u"ブック「%s」のシート「%t」は、ファイルの大きさに見合わないほど多くのセルや文字を含むため読み込めませんでした"
    u"（ファイルが壊れているおそれがあります）。";
constexpr char16_t kPartDenserThanFile[] =
    u"ブック「%s」は、ファイルの大きさに見合わないほど大きく展開される部分を含むため開けませんでした"
    u"（ファイルが壊れているおそれがあります）。";
constexpr char16_t kBookDenserThanFile[] =
    u"ブック「%s」は、ファイルの大きさに見合わないほど多くの文字を含むため開けませんでした（ファイルが壊れているおそれがあります）。";

// The text with the file's name for "%s" and the sheet's for "%t".
String WithName(const char16_t* Text, StringView Name, StringView Sheet = {}) {
  // The sheet goes in first, so that a "%t" within the file's name is not taken for the
  // placeholder. A "%s" within the sheet's name does no harm, because the templates have their own
  // "%s" earlier and only the first is replaced.
  String s(Text);
  std::size_t at = s.find(u"%t");
  if (at != String::npos) s.replace(at, 2, Sheet);
  at = s.find(u"%s");
  if (at != String::npos) s.replace(at, 2, Name);
  return s;
}

bool SameAsciiNoCase(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// One end of an A1 address ("$B$3", "B3"): column and row from 1; false when malformed.
bool ParseCellRef(StringView s, int& Col, int& Row) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == u'$') ++i;
  std::int64_t col = 0;
  const std::size_t letters = i;
  while (i < s.size() && ((s[i] >= u'A' && s[i] <= u'Z') || (s[i] >= u'a' && s[i] <= u'z'))) {
    const int d = (s[i] >= u'a' ? s[i] - u'a' : s[i] - u'A') + 1;
    // Letters are digits from 1 to 26 without a zero: "AB" gives 1 * 26 + 2 = 28.
    col = col * 26 + d;
    // Checked at each letter, so a long run of letters is refused well before the sum could
    // overflow.
    if (col > 0xFFFFFF) return false;
    ++i;
  }
  if (i == letters) return false;
  if (i < s.size() && s[i] == u'$') ++i;
  std::int64_t row = 0;
  const std::size_t digits = i;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    row = row * 10 + (s[i] - u'0');
    if (row > 0xFFFFFFF) return false;
    ++i;
  }
  // Text left over after the digits makes the address malformed, as does row 0. Col and Row are
  // written only on success.
  if (i == digits || i != s.size() || row == 0) return false;
  Col = static_cast<int>(col);
  Row = static_cast<int>(row);
  return true;
}

}  // namespace

String TSheetValue::AsText() const {
  // A value that could not be read raises its error here, when its text is asked for, while an
  // empty cell is just an empty string.
  if (Kind == TKind::Unreadable) throw EOleException(kUnreadableValue);
  return Kind == TKind::Empty ? String() : Text;
}

TSheetValue TextValue(String Text) {
  TSheetValue v;
  // Text over the limit is dropped and the value marked unreadable, so one oversized cell does not
  // stop the rest of the workbook from being read.
  v.Kind = Text.size() > kMaxWorkbookTextUnits ? TSheetValue::TKind::Unreadable : TSheetValue::TKind::Value;
  if (v.Kind == TSheetValue::TKind::Value) v.Text = std::move(Text);
  return v;
}

namespace {
// ASCII characters into Out, after what it holds, without a string made on the way.
void AppendAscii(String& Out, const char* From, const char* To) {
  const std::size_t at = Out.size();
  Out.resize(at + static_cast<std::size_t>(To - From));
  std::copy(From, To, Out.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

void NumberTextInto(double Value, String& Out) {
  Out.clear();
  // Negative zero compares equal to zero as well, so it is written without a sign.
  if (Value == 0) {
    Out += u'0';
    return;
  }
  char buf[40];
  std::to_chars_result done{};
  const double magnitude = std::fabs(Value);
  // Below 1e15 a whole number fits std::int64_t and is written exactly, digit for digit.
  if (magnitude < 1e15 && Value == std::trunc(Value)) {
    done = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(Value));
  } else if (magnitude >= 1e-4 && magnitude < 1e15) {
    // A number of a few decimals, as most in sheets, without the general conversion: where
    // Value times 10^k is a whole number n of at most 15 digits, n's digits with the point k
    // places from the right are its text (the product's rounding, a unit in the 16th digit at
    // most, cannot change the 15th).
    double scale = 1;
    // For 0.05, k = 1 gives 0.5, which is not whole, and k = 2 gives 5, so the digits are "5" with
    // two places. For -1.25, k = 2 gives 125.
    for (int k = 1; k <= 9; ++k) {
      scale *= 10;
      const double n = magnitude * scale;
      if (n >= 1e15) break;
      if (n != std::trunc(n)) continue;
      char digits[24];
      char* end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(n)).ptr;
      int places = k;
      while (places > 0 && end[-1] == '0') --end, --places;
      // Digits before the point, zero or negative when the number is below 1. For 0.05 it is 1 - 2
      // = -1, so one zero goes between "0." and the "5"; for 1.25 it is 3 - 2 = 1, which splits
      // "125" after the "1".
      const int whole = static_cast<int>(end - digits) - places;
      char* to = buf;
      if (Value < 0) *to++ = '-';
      if (whole <= 0) {
        *to++ = '0';
        *to++ = '.';
        to = std::fill_n(to, -whole, '0');
        to = std::copy(digits, end, to);
      } else {
        to = std::copy(digits, digits + whole, to);
        if (places > 0) {
          *to++ = '.';
          to = std::copy(digits + whole, end, to);
        }
      }
      AppendAscii(Out, buf, to);
      return;
    }
    // Numbers with more decimals are rounded to 15 significant digits: one third becomes
    // 0.333333333333333.
    done = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
  } else {
    // Left for this branch are magnitudes below 1e-4 or from 1e15 up, and NaN, for which the
    // comparisons above are false.
    done = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
  }
  // The exponent's form ("1E-5") and the values beyond numbers are FloatToStr's own.
  if (done.ec != std::errc() || std::find_if(buf, done.ptr, [](char c) { return c == 'e' || c == 'n' || c == 'i'; }) != done.ptr) {
    Out = FloatToStr(Value);
    return;
  }
  AppendAscii(Out, buf, done.ptr);
}

String NumberText(double Value) {
  String s;
  NumberTextInto(Value, s);
  return s;
}

// Accepts only the plain form that NumberTextInto writes, so that text and number can stand for
// each other. "1.50", "007" and "1E5" are refused although they look like numbers, because writing
// the number back would give other text.
bool IsNumberText(StringView Text) {
  std::size_t i = Text.size() > 0 && Text[0] == u'-' ? 1 : 0;
  const std::size_t whole = i;
  while (i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9') ++i;
  const std::size_t wholeDigits = i - whole;
  // More than 15 digits would not survive the rounding of NumberTextInto, and a leading zero is
  // allowed only as the whole part itself.
  if (wholeDigits == 0 || wholeDigits > 15 || (wholeDigits > 1 && Text[whole] == u'0')) return false;
  const bool zeroWhole = Text[whole] == u'0';
  if (i == Text.size()) return !(zeroWhole && whole == 1);  // not "-0"
  if (Text[i] != u'.' || i + 1 == Text.size() || Text.back() == u'0') return false;
  const std::size_t fraction = ++i;
  while (i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9') ++i;
  if (i != Text.size()) return false;
  // Whole and decimal digits share the limit of 15; a zero before the point is no significant
  // digit and is left out of the count below.
  if (!zeroWhole) return wholeDigits + (i - fraction) <= 15;
  // 0.000ddd: at most three zeros after the point before the first digit of the number.
  std::size_t firstDigit = fraction;
  while (Text[firstDigit] == u'0') ++firstDigit;
  // The loop above ends inside the text because the last character is known not to be "0". 0.00012
  // passes with three zeros; 0.000012 has four and is refused, being below the 1e-4 from which
  // plain decimals are written.
  return firstDigit - fraction <= 3 && i - firstDigit <= 15;
}

String ColumnLetters(int Col) {
  String s;
  // The reverse of ParseCellRef. Taking 1 off before each division makes up for the missing zero
  // digit: 28 gives "B", then 27 / 26 = 1 gives "A", so "AB"; 26 gives "Z" and stops.
  for (int n = Col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
  return s;
}

// The allowances grow with the file, so that a small file cannot unfold into a huge workbook. A
// file of 1000000 bytes may hold 1048576 + 16000000 = 17048576 units of text, unless
// kMaxWorkbookBytes is less. A negative size counts as 0.
TWorkbookBudget::TWorkbookBudget(const String& FileName, std::int64_t FileBytes)
    : FFileName(FileName),
      FTextLeft(std::min<std::int64_t>(kMaxWorkbookBytes, (std::int64_t(1) << 20) + 16 * std::max<std::int64_t>(FileBytes, 0))),
      FCellsLeft(std::min(kMaxWorkbookCells, kWorkbookFreeCells + kWorkbookCellsPerByte * std::max<std::int64_t>(FileBytes, 0))) {}

void TWorkbookBudget::TakeText(const String& SheetName, std::size_t Units) {
  FTextLeft -= static_cast<std::int64_t>(Units);
  // Using the allowance up exactly is allowed; only going below zero raises the error.
  if (FTextLeft < 0) RaiseDenserThanFile(FFileName, SheetName);
}

void TWorkbookBudget::TakeCell(const String& SheetName) {
  if (--FCellsLeft < 0) RaiseDenserThanFile(FFileName, SheetName);
}

void RaiseNotAWorkbook(const String& FileName) { throw EOleException(WithName(kNotAWorkbook, FileName)); }
void RaisePasswordProtected(const String& FileName) { throw EOleException(WithName(kProtected, FileName)); }
void RaiseWorkbookTooLarge(const String& FileName) { throw EOleException(WithName(kTooLarge, FileName)); }
void RaisePartDenserThanFile(const String& FileName) { throw EOleException(WithName(kPartDenserThanFile, FileName)); }
void RaiseSheetTooLarge(const String& FileName, const String& SheetName) {
  throw EOleException(WithName(kSheetTooLarge, FileName, SheetName));
}
void RaiseDenserThanFile(const String& FileName, const String& SheetName) {
  // Without a sheet name the text belongs to the workbook as a whole, so the message names only
  // the file.
  throw EOleException(SheetName.empty() ? WithName(kBookDenserThanFile, FileName)
                                        : WithName(kSheetDenserThanFile, FileName, SheetName));
}

// A sheet works in one of two modes. With FKeeping its values are stored as they are added;
// without it the first reading only measures the used range and counts, and the values are read
// from the source again when wanted. A sheet without a source, or whose source cannot be read
// twice, has to keep them from the start.
TWorksheetData::TWorksheetData(String SheetName, std::shared_ptr<TSheetSource> Source, int Index)
    : Name(std::move(SheetName)), FSource(std::move(Source)), FIndex(Index), FKeeping(!FSource || !FSource->CanReadAgain()) {}

void TWorksheetData::Add(int Row, int Col, TSheetValue::TKind Kind, StringView Text) {
  if (Kind == TSheetValue::TKind::Empty) return;
  if (FKeeping) {
    // The texts of all cells lie end to end in FTexts, and a cell holds only offset and length.
    // The offset is the size before the append, so this line has to come first.
    FCells.push_back({Row, Col, static_cast<std::uint32_t>(FTexts.size()), static_cast<std::uint32_t>(Text.size()), Kind});
    FTexts.append(Text);
    return;
  }
  // Only measured: the used range of values that come row by row, each row left to right.
  if (!FInOrder) return;
  // Rows count from 1, so 0 means that no value has been measured yet.
  if (FLastRowAdded == 0) {
    FirstRow = Row;
    FirstCol = LastCol = Col;
  } else if (Row < FLastRowAdded || (Row == FLastRowAdded && Col <= FLastColAdded)) {
    // From here on the measures are incomplete and further values are ignored; Finish reads the
    // sheet again and keeps it.
    FInOrder = false;
    return;
  }
  FLastRowAdded = LastRow = Row;
  FLastColAdded = Col;
  // Values reach the visitor during measuring, so it may have seen some of them before the order
  // turns out wrong; LoadVisiting reports that.
  if (FVisit) (*FVisit)(Row, Col, Kind, Text);
  // These counts also serve ForEachValue later as a check that a second reading brings the same
  // values.
  ++FCounts.Values;
  FCounts.TextUnits += Text.size();
  FCounts.Unreadable += Kind == TSheetValue::TKind::Unreadable;
  FirstCol = std::min(FirstCol, Col);
  LastCol = std::max(LastCol, Col);
}

void TWorksheetData::Finish(const String& FileName) {
  // Values out of order are kept, to be sorted.
  if (!FKeeping && !FInOrder) {
    // Keep switches FKeeping on and has Add store the values, so the block below then sorts and
    // measures them.
    FirstRow = FirstCol = LastRow = LastCol = 0;
    Keep();
  }
  if (FKeeping) {
    // Readers add row by row as a rule; only a file out of order costs a sort.
    const auto before = [](const TStoredCell& a, const TStoredCell& b) { return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col; };
    // The sort has to be stable: values for one place must stay in the order they came for the
    // last one to win.
    if (!std::is_sorted(FCells.begin(), FCells.end(), before)) std::stable_sort(FCells.begin(), FCells.end(), before);
    // The last of equal places wins.
    std::size_t kept = 0;
    // Two values for row 1, column 1, "a" then "b", leave one cell with "b". The text of the
    // dropped cell stays in FTexts, unused.
    for (std::size_t i = 0; i < FCells.size(); ++i) {
      if (kept > 0 && FCells[kept - 1].Row == FCells[i].Row && FCells[kept - 1].Col == FCells[i].Col)
        FCells[kept - 1] = FCells[i];
      else
        FCells[kept++] = FCells[i];
    }
    // No shrinking to fit: a copy of the values at their largest would raise the peak.
    FCells.resize(kept);
    // A sheet without values keeps zeros here, and LastRow == 0 is how the other methods recognise
    // it.
    FirstRow = FirstCol = LastRow = LastCol = 0;
    if (FCells.empty()) return;
    FirstRow = FCells.front().Row;
    LastRow = FCells.back().Row;
    FirstCol = FCells.front().Col;
    LastCol = FCells.front().Col;
    // The order by row gives the first and last row directly, but the outermost columns can be in
    // any row.
    for (const TStoredCell& c : FCells) {
      FirstCol = std::min(FirstCol, c.Col);
      LastCol = std::max(LastCol, c.Col);
    }
  }
  if (LastRow == 0) return;
  const std::int64_t area =
      (std::int64_t(LastRow) - FirstRow + 1) * (std::int64_t(LastCol) - FirstCol + 1);
  // The limit is on the rectangle around the values, not on their number, so two cells far apart
  // can exceed it.
  if (area > kMaxWorkbookCells) RaiseSheetTooLarge(FileName, Name);
}

void TWorksheetData::Keep() const {
  if (FKeeping) return;
  auto& self = const_cast<TWorksheetData&>(*this);
  // Set before reading, because Add looks at it to decide between storing and measuring.
  FKeeping = true;
  try {
    FSource->ReadAgain(FIndex, [&self](int Row, int Col, TSheetValue::TKind Kind, StringView Text) { self.Add(Row, Col, Kind, Text); });
  } catch (...) {
    // Back to the measured state, without a partial set of values, so that a later call can try
    // again.
    FCells.clear();
    FTexts.clear();
    FKeeping = false;
    throw;
  }
}

void TWorksheetData::Load() const {
  if (FLoaded) {
    // The sheet is read once. A failure is remembered by its message and raised again at each
    // later use, without another reading.
    if (!FFailure.empty()) throw EOleException(FFailure);
    return;
  }
  FLoaded = true;
  auto& self = const_cast<TWorksheetData&>(*this);
  try {
    FSource->ReadSheet(FIndex, self);
  } catch (const Exception& e) {
    // Values read before the failure are released together with their memory, and the sheet is
    // left measured as empty.
    self.FCells.clear();
    self.FCells.shrink_to_fit();
    self.FTexts.clear();
    self.FTexts.shrink_to_fit();
    self.FirstRow = self.FirstCol = self.LastRow = self.LastCol = 0;
    FFailure = e.Message();
    throw EOleException(FFailure);
  }
}

bool TWorksheetData::LoadVisiting(const TSheetValueVisit& Visit) const {
  // Nothing is visited in this case; the caller gets false and has to fetch the values through
  // ForEachValue.
  if (FLoaded || FKeeping) {
    Load();
    return false;
  }
  // Clears FVisit on every way out, also when Load throws, since the visitor belongs to the caller
  // and may be gone after this call.
  struct TDone {
    const TSheetValueVisit*& visit;
    ~TDone() { visit = nullptr; }
  } done{FVisit};
  FVisit = &Visit;
  Load();
  // True only when the visitor got the values complete and in order. After false, whatever it
  // gathered has to be discarded.
  return !FKeeping && FInOrder;
}

TSheetValue TWorksheetData::At(int Row, int Col) const {
  // The first request for a single cell of a measured sheet reads the whole sheet again and keeps
  // it; later requests are binary searches.
  Keep();
  auto it = std::lower_bound(FCells.begin(), FCells.end(), std::pair<int, int>(Row, Col),
                             [](const TStoredCell& c, const std::pair<int, int>& p) {
                               return c.Row != p.first ? c.Row < p.first : c.Col < p.second;
                             });
  // A place without a stored value returns this as it is.
  TSheetValue v;
  if (it != FCells.end() && it->Row == Row && it->Col == Col) {
    v.Kind = it->Kind;
    v.Text = String(TextOf(*it));
  }
  return v;
}

void TWorksheetData::ForEachValue(int FirstRow, int FirstCol, int LastRow, int LastCol, const TSheetValueVisit& Visit) const {
  if (!FKeeping) {
    // The values must come as they were measured, in order, as many and no longer: a file
    // changed since cannot be read.
    std::size_t seen = 0, units = 0;
    int lastRow = 0, lastCol = 0;
    // The values go straight to the visitor and are not stored, so each such call costs one
    // reading of the sheet.
    FSource->ReadAgain(FIndex, [&](int Row, int Col, TSheetValue::TKind Kind, StringView Text) {
      if (Kind == TSheetValue::TKind::Empty) return;
      units += Text.size();
      // Every value of the sheet is checked, also those outside the range asked for. The visitor
      // may already have received values when this throws.
      if (++seen > FCounts.Values || units > FCounts.TextUnits || Row < lastRow || (Row == lastRow && Col <= lastCol))
        throw EOleException(kUnreadableValue);
      lastRow = Row;
      lastCol = Col;
      if (Row >= FirstRow && Row <= LastRow && Col >= FirstCol && Col <= LastCol) Visit(Row, Col, Kind, Text);
    });
    // Fewer values than were measured show a changed file just as more do, but only at the end.
    if (seen != FCounts.Values) throw EOleException(kUnreadableValue);
    return;
  }
  // Cells are sorted by row first, so the search can skip to the first row, while columns have to
  // be tested cell by cell.
  auto it = std::lower_bound(FCells.begin(), FCells.end(), FirstRow, [](const TStoredCell& c, int r) { return c.Row < r; });
  for (; it != FCells.end() && it->Row <= LastRow; ++it)
    if (it->Col >= FirstCol && it->Col <= LastCol) Visit(it->Row, it->Col, it->Kind, TextOf(*it));
}

TRangeValue::TRangeValue(const TWorksheetData& Sheet, int FirstRow, int FirstCol, int Rows, int Cols)
    : FSheet(Sheet), FFirstRow(FirstRow), FFirstCol(FirstCol), FRows(Rows), FCols(Cols) {}

TSheetValue TRangeValue::Item(int Row, int Col) const {
  // Indexes count from 1 within the range: in a range starting at B3, Item(2, 1) is B4.
  if (Row < 1 || Row > FRows || Col < 1 || Col > FCols) throw EOleException(kUnreadableValue);
  return FSheet.At(FFirstRow + Row - 1, FFirstCol + Col - 1);
}

TWorksheet::TWorksheet(std::shared_ptr<const TWorksheetData> Data) : FData(std::move(Data)) {}

const TWorksheetData& TWorksheet::Data() const {
  // The sheet is read at the first use of its contents, so a damaged sheet raises its error here
  // and not when the workbook is opened.
  FData->Load();
  return *FData;
}

// Does not load the sheet, so names can be listed without reading any values.
String TWorksheet::Name() const { return FData->Name; }

bool TWorksheet::ReadOnceVisiting(const TSheetValueVisit& Visit) const { return FData->LoadVisiting(Visit); }

String TWorksheet::UsedRangeAddress() const {
  const TWorksheetData& d = Data();
  auto cell = [](int col, int row) { return u"$" + ColumnLetters(col) + u"$" + Utf8ToString(std::to_string(row)); };
  // An empty sheet gives $A$1, the same address as a sheet with a value in A1 alone.
  if (d.LastRow == 0) return cell(1, 1);
  if (d.FirstRow == d.LastRow && d.FirstCol == d.LastCol) return cell(d.FirstCol, d.FirstRow);
  return cell(d.FirstCol, d.FirstRow) + u":" + cell(d.LastCol, d.LastRow);
}

TSheetValue TWorksheet::Cell(int Row, int Col) const { return Data().At(Row, Col); }

TSheetValueCounts TWorksheetData::CountValues(int FirstRow, int FirstCol, int LastRow, int LastCol) const {
  // A request that covers the whole used range is answered from the counts taken while measuring,
  // without another reading. The parameters hide the members of the same names, hence this->.
  if (!FKeeping && FirstRow <= this->FirstRow && FirstCol <= this->FirstCol && LastRow >= this->LastRow && LastCol >= this->LastCol)
    return FCounts;
  TSheetValueCounts counts;
  ForEachValue(FirstRow, FirstCol, LastRow, LastCol, [&counts](int, int, TSheetValue::TKind Kind, StringView Text) {
    ++counts.Values;
    counts.TextUnits += Text.size();
    counts.Unreadable += Kind == TSheetValue::TKind::Unreadable;
  });
  return counts;
}

TSheetValueCounts TWorksheet::CountValues(int FirstRow, int FirstCol, int LastRow, int LastCol) const {
  return Data().CountValues(FirstRow, FirstCol, LastRow, LastCol);
}

void TWorksheet::ForEachValue(int FirstRow, int FirstCol, int LastRow, int LastCol, const TSheetValueVisit& Visit) const {
  Data().ForEachValue(FirstRow, FirstCol, LastRow, LastCol, Visit);
}

TRangeValue TWorksheet::Range(StringView Address) const {
  // Without a colon this is npos, and the first part is then the whole address.
  const std::size_t colon = Address.find(u':');
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  bool ok = ParseCellRef(Address.substr(0, colon), c1, r1);
  if (ok && colon != StringView::npos)
    ok = ParseCellRef(Address.substr(colon + 1), c2, r2);
  else {
    c2 = c1;
    r2 = r1;
  }
  if (!ok) throw EOleException(WithName(kBadAddress, Address));
  // The sheet is loaded only after the address proved readable, so a malformed one costs no
  // reading.
  const TWorksheetData& data = Data();
  // The corners may come in any order: "C5:A2" becomes columns 1 to 3 and rows 2 to 5, that is 4
  // rows by 3 columns.
  if (c2 < c1) std::swap(c1, c2);
  if (r2 < r1) std::swap(r1, r2);
  // A range no larger than a used range may be, so that a caller's loop over it stays bounded.
  if ((std::int64_t(r2) - r1 + 1) * (std::int64_t(c2) - c1 + 1) > kMaxWorkbookCells)
    throw EOleException(WithName(kBadAddress, Address));
  return TRangeValue(data, r1, c1, r2 - r1 + 1, c2 - c1 + 1);
}

TWorksheet TLoadedWorkbook::Sheet(int Index) const {
  // Sheets are numbered from 1 for callers and from 0 in the vector.
  if (Index < 1 || Index > SheetCount()) throw EOleException(WithName(kBadAddress, Utf8ToString(std::to_string(Index))));
  return TWorksheet(Sheets[static_cast<std::size_t>(Index - 1)]);
}

TWorksheet TLoadedWorkbook::ActiveSheet() const {
  // Active counts from 0 and may not match a sheet; the first one is taken then.
  return Sheet(Active >= 0 && Active < SheetCount() ? Active + 1 : 1);
}

void TLoadedWorkbook::Close(bool SaveChanges) {
  // Closing without saving does nothing: the workbook stays with the application until Quit.
  if (SaveChanges) throw EOleException(kNoSave);
}

TSpreadsheetApplication::TSpreadsheetApplication() = default;
TSpreadsheetApplication::~TSpreadsheetApplication() = default;

TWorkbook& TSpreadsheetApplication::OpenWorkbook(const String& FileName) {
  // Only a regular file is opened: a pipe or device would block or never end.
  if (!FileExists(FileName)) throw EOleException(WithName(kNotFound, FileName));
  std::unique_ptr<TFileBytes> file = TFileBytes::Open(FileName);
  if (!file) throw EOleException(WithName(kNotFound, FileName));
  if (file->Size() > static_cast<std::uint64_t>(kMaxWorkbookBytes)) RaiseWorkbookTooLarge(FileName);
  std::string head;
  // The first bytes decide the format, whatever the file's extension says.
  file->Read(0, 8, head);
  std::unique_ptr<TLoadedWorkbook> book;
  if (head.size() == 8 && head.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
    // A binary workbook is read from the file where its sheets are asked for.
    book = ReadXlsWorkbook(FileName, std::move(file));
  } else if (head.size() >= 4 && head.compare(0, 4, "PK\x03\x04", 4) == 0) {
    // A zipped one whole: its size, then on to the end in case it grew.
    std::string bytes;
    file->Read(0, static_cast<std::size_t>(file->Size()), bytes);
    std::ifstream in(StringToUtf8(FileName), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(bytes.size()));
    char buffer[65536];
    // The last piece usually fills only part of the buffer, which makes the read fail; gcount
    // still tells how many bytes came and have to be added.
    while (in && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
      bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
      // Checked after each piece, so a file that keeps growing is given up at most one buffer past
      // the limit.
      if (static_cast<std::int64_t>(bytes.size()) > kMaxWorkbookBytes) RaiseWorkbookTooLarge(FileName);
    }
    book = ReadXlsxWorkbook(FileName, std::move(bytes));
  } else {
    // This throws, so book is set whenever the next line is reached.
    RaiseNotAWorkbook(FileName);
  }
  // ActiveSheet falls back on the first sheet and therefore needs at least one.
  if (book->Sheets.empty()) RaiseNotAWorkbook(FileName);
  FWorkbooks.push_back(std::move(book));
  // The application owns the workbook; the reference is valid until Quit or the application's end.
  return *FWorkbooks.back();
}

// Ends every reference that OpenWorkbook returned. A TWorksheet taken earlier shares its sheet's
// data and keeps that alive.
void TSpreadsheetApplication::Quit() { FWorkbooks.clear(); }

std::unique_ptr<TSpreadsheetApplication> CreateSpreadsheetObject(StringView ProgId) {
  // An unknown name gives null, not an exception, so callers have to check the result.
  if (!SameAsciiNoCase(ProgId, kProgId)) return nullptr;
  return std::make_unique<TSpreadsheetApplication>();
}
