// The spreadsheet server's objects: the application, its workbooks and sheets, and the A1
// addresses it gives and takes.
#include "platform/automation/Spreadsheet_p.h"

#include "platform/runtime/Files.h"

#include <algorithm>
#include <fstream>

namespace {
constexpr char16_t kProgId[] = u"excel.application";
constexpr char16_t kUnreadableValue[] = u"セルの値を読み取れませんでした。";
constexpr char16_t kNoSave[] = u"このブックは保存できません。";
constexpr char16_t kBadAddress[] = u"セル範囲「%s」を読み取れませんでした。";
constexpr char16_t kNotFound[] = u"ブック「%s」を開けませんでした。ファイルが見つかりません。";
constexpr char16_t kNotAWorkbook[] =
    u"ブック「%s」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。";
constexpr char16_t kTooLarge[] =
    u"ブック「%s」が大きすぎるため開けませんでした（開けるのは 64 MB、1 シートに 4194304 セル、"
    u"4096 シートまでです）。";

String WithName(const char16_t* Text, StringView Name) {
  String s(Text);
  const std::size_t at = s.find(u"%s");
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
    col = col * 26 + d;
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
  if (i == digits || i != s.size() || row == 0) return false;
  Col = static_cast<int>(col);
  Row = static_cast<int>(row);
  return true;
}

const TSheetValue& EmptyValue() {
  static const TSheetValue empty;
  return empty;
}
}  // namespace

String TSheetValue::AsText() const {
  if (Kind == TKind::Unreadable) throw EOleException(kUnreadableValue);
  return Kind == TKind::Empty ? String() : Text;
}

TSheetValue TextValue(String Text) {
  TSheetValue v;
  v.Kind = Text.size() > kMaxWorkbookTextUnits ? TSheetValue::TKind::Unreadable : TSheetValue::TKind::Value;
  if (v.Kind == TSheetValue::TKind::Value) v.Text = std::move(Text);
  return v;
}

String ColumnLetters(int Col) {
  String s;
  for (int n = Col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
  return s;
}

std::int64_t WorkbookCellAllowance(std::int64_t FileBytes) {
  const std::int64_t byBytes = kWorkbookFreeCells + kWorkbookCellsPerByte * std::max<std::int64_t>(FileBytes, 0);
  return std::min(kMaxWorkbookCells, byBytes);
}

TTextBudget::TTextBudget(std::int64_t FileBytes)
    : FLeft(std::min<std::int64_t>(kMaxWorkbookBytes, (std::int64_t(1) << 20) + 16 * std::max<std::int64_t>(FileBytes, 0))) {}

void TTextBudget::Take(const String& FileName, std::size_t Units) {
  FLeft -= static_cast<std::int64_t>(Units);
  if (FLeft < 0) RaiseWorkbookTooLarge(FileName);
}

void RaiseNotAWorkbook(const String& FileName) { throw EOleException(WithName(kNotAWorkbook, FileName)); }
void RaiseWorkbookTooLarge(const String& FileName) { throw EOleException(WithName(kTooLarge, FileName)); }

void TWorksheetData::Add(int Row, int Col, TSheetValue Value) {
  if (Value.Kind == TSheetValue::TKind::Empty) return;
  FCells.push_back({Row, Col, std::move(Value)});
}

void TWorksheetData::Finish(const String& FileName, std::int64_t FileBytes) {
  std::stable_sort(FCells.begin(), FCells.end(), [](const TSheetCell& a, const TSheetCell& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
  });
  // The last of equal places wins.
  std::vector<TSheetCell> kept;
  kept.reserve(FCells.size());
  for (TSheetCell& c : FCells) {
    if (!kept.empty() && kept.back().Row == c.Row && kept.back().Col == c.Col)
      kept.back() = std::move(c);
    else
      kept.push_back(std::move(c));
  }
  FCells = std::move(kept);
  FirstRow = FirstCol = LastRow = LastCol = 0;
  if (FCells.empty()) return;
  FirstRow = FCells.front().Row;
  LastRow = FCells.back().Row;
  FirstCol = FCells.front().Col;
  LastCol = FCells.front().Col;
  for (const TSheetCell& c : FCells) {
    FirstCol = std::min(FirstCol, c.Col);
    LastCol = std::max(LastCol, c.Col);
  }
  const std::int64_t area =
      (std::int64_t(LastRow) - FirstRow + 1) * (std::int64_t(LastCol) - FirstCol + 1);
  if (area > WorkbookCellAllowance(FileBytes)) RaiseWorkbookTooLarge(FileName);
}

const TSheetValue& TWorksheetData::At(int Row, int Col) const {
  auto it = std::lower_bound(FCells.begin(), FCells.end(), std::pair<int, int>(Row, Col),
                             [](const TSheetCell& c, const std::pair<int, int>& p) {
                               return c.Row != p.first ? c.Row < p.first : c.Col < p.second;
                             });
  if (it != FCells.end() && it->Row == Row && it->Col == Col) return it->Value;
  return EmptyValue();
}

TRangeValue::TRangeValue(const TWorksheetData& Sheet, int FirstRow, int FirstCol, int Rows, int Cols)
    : FSheet(Sheet), FFirstRow(FirstRow), FFirstCol(FirstCol), FRows(Rows), FCols(Cols) {}

const TSheetValue& TRangeValue::Item(int Row, int Col) const {
  if (Row < 1 || Row > FRows || Col < 1 || Col > FCols) throw EOleException(kUnreadableValue);
  return FSheet.At(FFirstRow + Row - 1, FFirstCol + Col - 1);
}

TWorksheet::TWorksheet(std::shared_ptr<const TWorksheetData> Data) : FData(std::move(Data)) {}

String TWorksheet::Name() const { return FData->Name; }

String TWorksheet::UsedRangeAddress() const {
  const TWorksheetData& d = *FData;
  auto cell = [](int col, int row) { return u"$" + ColumnLetters(col) + u"$" + Utf8ToString(std::to_string(row)); };
  if (d.LastRow == 0) return cell(1, 1);
  if (d.FirstRow == d.LastRow && d.FirstCol == d.LastCol) return cell(d.FirstCol, d.FirstRow);
  return cell(d.FirstCol, d.FirstRow) + u":" + cell(d.LastCol, d.LastRow);
}

const TSheetValue& TWorksheet::Cell(int Row, int Col) const { return FData->At(Row, Col); }

TRangeValue TWorksheet::Range(StringView Address) const {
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
  if (c2 < c1) std::swap(c1, c2);
  if (r2 < r1) std::swap(r1, r2);
  // A range no larger than a used range may be, so that a caller's loop over it stays bounded.
  if ((std::int64_t(r2) - r1 + 1) * (std::int64_t(c2) - c1 + 1) > kMaxWorkbookCells)
    throw EOleException(WithName(kBadAddress, Address));
  return TRangeValue(*FData, r1, c1, r2 - r1 + 1, c2 - c1 + 1);
}

TWorksheet TLoadedWorkbook::Sheet(int Index) const {
  if (Index < 1 || Index > SheetCount()) throw EOleException(WithName(kBadAddress, Utf8ToString(std::to_string(Index))));
  return TWorksheet(Sheets[static_cast<std::size_t>(Index - 1)]);
}

TWorksheet TLoadedWorkbook::ActiveSheet() const {
  return Sheet(Active >= 0 && Active < SheetCount() ? Active + 1 : 1);
}

void TLoadedWorkbook::Close(bool SaveChanges) {
  if (SaveChanges) throw EOleException(kNoSave);
}

TSpreadsheetApplication::TSpreadsheetApplication() = default;
TSpreadsheetApplication::~TSpreadsheetApplication() = default;

TWorkbook& TSpreadsheetApplication::OpenWorkbook(const String& FileName) {
  // Only a regular file is opened: a pipe or device would block or never end.
  if (!FileExists(FileName)) throw EOleException(WithName(kNotFound, FileName));
  std::ifstream in(StringToUtf8(FileName), std::ios::binary);
  if (!in) throw EOleException(WithName(kNotFound, FileName));
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (static_cast<std::int64_t>(bytes.size()) > kMaxWorkbookBytes) RaiseWorkbookTooLarge(FileName);
  }
  std::unique_ptr<TLoadedWorkbook> book;
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
    book = ReadXlsWorkbook(FileName, bytes);
  else if (bytes.size() >= 4 && bytes.compare(0, 4, "PK\x03\x04", 4) == 0)
    book = ReadXlsxWorkbook(FileName, bytes);
  else
    RaiseNotAWorkbook(FileName);
  if (book->Sheets.empty()) RaiseNotAWorkbook(FileName);
  FWorkbooks.push_back(std::move(book));
  return *FWorkbooks.back();
}

void TSpreadsheetApplication::Quit() { FWorkbooks.clear(); }

std::unique_ptr<TSpreadsheetApplication> CreateSpreadsheetObject(StringView ProgId) {
  if (!SameAsciiNoCase(ProgId, kProgId)) return nullptr;
  return std::make_unique<TSpreadsheetApplication>();
}
