// Typed views on cell texts: integers, floating-point numbers and dates.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/painting/NumberFormat_p.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"

#include <cmath>
#include <string>

namespace {

constexpr char16_t kNoIntegerValue[] = u"Cell does not contain integer value";
constexpr char16_t kNoFloatValue[] = u"Cell does not contain a float value";

// A period as the only decimal point, no grouping, optional sign; the whole text.
bool ReadPlainNumber(const String& S, double& Value) {
  // std::stod needs narrow text, so a character above 127 is refused before the cast could turn it
  // into a different one.
  std::string s;
  for (char16_t c : S) {
    if (c > 127 || c == u',') return false;
    s.push_back(static_cast<char>(c));
  }
  if (s.empty()) return false;
  std::size_t used = 0;
  try {
    Value = std::stod(s, &used);
  } catch (...) {
    return false;
  }
  // stod stops at the first character it cannot use: "12abc" leaves Value at 12 and used at 3, and
  // the length test turns that into false. Value may therefore be changed on failure. isfinite
  // refuses "inf" and "nan", which stod accepts.
  return used == s.size() && std::isfinite(Value);
}

double FloatOf(const String& Text) {
  String s = ExtractNumberText(HtmlToPlainTextEx(Text));
  // A lone minus sign counts as 0, like an empty text, instead of raising.
  if (s.empty() || s == u"-") return 0;
  double v = 0;
  if (!ReadPlainNumber(s, v)) throw EAdvGridError(kNoFloatValue);
  return v;
}

}  // namespace

int TAdvStringGrid::Ints(int ACol, int ARow) {
  String s = Trim(StrippedCells(ACol, ARow));
  if (s.empty() || s == u"-") s = u"0";
  const TFormatSettings& fs = FormatSettings();
  double v = 0;
  if (s.find(fs.DecimalSeparator) != String::npos || s.find(fs.ThousandSeparator) != String::npos) {
    // The limit is tested before rounding, so the cast below cannot overflow: 2147483647.4 raises.
    if (!ReadPlainNumber(s, v) || std::fabs(v) > 2147483647.0) throw EAdvGridError(kNoIntegerValue);
    // In the default rounding mode "2.5" gives 2 and "3.5" gives 4.
    return static_cast<int>(std::nearbyint(v));
  }
  int i = 0;
  if (!TryStrToInt(s, i)) throw EAdvGridError(kNoIntegerValue);
  return i;
}

void TAdvStringGrid::SetInts(int ACol, int ARow, int Value) {
  SetCells(ACol, ARow, IntToStr(Value));
  if (NumHiddenColumns() > 0) RepaintCell(DisplColIndex(ACol), ARow);
}

double TAdvStringGrid::Floats(int ACol, int ARow) { return FloatOf(Cells(ACol, ARow)); }

double TAdvStringGrid::AllFloats(int ACol, int ARow) { return FloatOf(AllCells(ACol, ARow)); }

void TAdvStringGrid::GetFloatFormat(int, int, String& Format) { Format = FloatFormat; }

// The cell keeps only text, so digits the format drops are lost to a later Floats.
void TAdvStringGrid::SetFloats(int ACol, int ARow, double Value) {
  String format;
  GetFloatFormat(ACol, ARow, format);
  String text;
  // A format that is no single number conversion writes the general form.
  if (!FormatNumber(format, Value, text)) text = FloatToStr(Value);
  SetCells(ACol, ARow, text);
}

// The text follows the short date format at the time of the call; changing the setting later does
// not rewrite it.
void TAdvStringGrid::SetDates(int ACol, int ARow, TDateTime Value) {
  SetCells(ACol, ARow, FormatDateTime(FormatSettings().ShortDateFormat, Value));
}
