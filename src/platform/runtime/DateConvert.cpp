// Reading and writing dates and times by the format settings.
#include "platform/runtime/DateConvert.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"

#include <cmath>
#include <vector>

namespace {

// Runs of digits in text; false when anything but digits, blanks and seps stands between them
// or a run is longer than maxDigits.
bool SplitNumbers(StringView text, StringView seps, std::vector<int>& out, size_t maxDigits) {
  // Separators are skipped wherever they stand, also doubled, leading or trailing, so callers must
  // check how many numbers came out. After a false result, out may already hold the earlier runs.
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      size_t k = i;
      int v = 0;
      while (k < text.size() && text[k] >= u'0' && text[k] <= u'9') v = v * 10 + (text[k++] - u'0');
      if (k - i > maxDigits) return false;
      out.push_back(v);
      i = k;
    } else if (c == u' ' || seps.find(c) != StringView::npos) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// 'y', 'm', 'd' in the order the short date format names them.
String DateOrder() {
  // Takes the first appearance of each letter, so "dd/mm/yyyy" gives "dmy". A format that lacks
  // one of the three falls back to year, month, day.
  String order;
  for (char16_t c : FormatSettings().ShortDateFormat) {
    const char16_t l = AsciiLower(c);
    if ((l == u'y' || l == u'm' || l == u'd') && order.find(l) == String::npos) order.push_back(l);
  }
  return order.size() == 3 ? order : String(u"ymd");
}

// Places the year from 50 years back to 49 years ahead of the current one. In 2024 the base
// century is 1900: 74 gives 1974, while 73 gives 1973, which is before 1974 and so becomes 2073.
// The current year comes from Date(), so a fixed test clock moves the window as well.
int WindowedYear(int twoDigits) {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  const int century = (y - 50) / 100 * 100;
  int result = century + twoDigits;
  if (result < y - 50) result += 100;
  return result;
}

}  // namespace

bool TryStrToDate(StringView text, TDateTime& value) {
  const String t = Trim(text);
  std::vector<int> n;
  const String seps{FormatSettings().DateSeparator, u'/', u'-', u'.'};
  if (t.empty() || !SplitNumbers(t, seps, n, 4) || n.size() != 3) return false;
  const String order = DateOrder();
  int y = 0, m = 0, d = 0;
  for (size_t i = 0; i < 3; ++i) (order[i] == u'y' ? y : order[i] == u'm' ? m : d) = n[i];
  const size_t yearAt = order.find(u'y');
  // A year written with one or two digits is read in the century window.
  size_t runs = 0, start = 0;
  // SplitNumbers keeps values but not digit counts, so the text is scanned again: "24" goes
  // through the window, "0024" stays the year 24. The loop runs one step past the end to close a
  // run that finishes the text.
  for (size_t i = 0; i <= t.size(); ++i) {
    const bool digit = i < t.size() && t[i] >= u'0' && t[i] <= u'9';
    if (digit && (i == 0 || !(t[i - 1] >= u'0' && t[i - 1] <= u'9'))) start = i;
    if (!digit && i > 0 && t[i - 1] >= u'0' && t[i - 1] <= u'9') {
      if (runs == yearAt && i - start <= 2) y = WindowedYear(y);
      ++runs;
    }
  }
  return TryEncodeDate(y, m, d, value);
}

bool TryStrToTime(StringView text, TDateTime& value) {
  String t = Trim(text);
  bool pm = false, am = false;
  const String upper = UpperCase(t);
  if (upper.ends_with(u"PM") || upper.ends_with(u"AM")) {
    pm = upper.ends_with(u"PM");
    am = !pm;
    t = Trim(StringView(t).substr(0, t.size() - 2));
  }
  std::vector<int> n;
  const String seps{FormatSettings().TimeSeparator, u':', u'.'};
  // A lone number is not a time; at least hours and minutes are needed.
  if (t.empty() || !SplitNumbers(t, seps, n, 3) || n.size() < 2 || n.size() > 4) return false;
  int h = n[0];
  // The fourth number counts whole milliseconds, so "10:20:30.5" means 5 ms.
  const int mi = n[1], s = n.size() > 2 ? n[2] : 0, ms = n.size() > 3 ? n[3] : 0;
  if (am || pm) {
    if (h < 1 || h > 12) return false;
    // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 1 PM
    // is 13.
    h = h % 12 + (pm ? 12 : 0);
  }
  if (h > 23 || mi > 59 || s > 59 || ms > 999) return false;
  value = EncodeTime(h, mi, s, ms);
  return true;
}

bool TryStrToDateTime(StringView text, TDateTime& value) {
  const String t = Trim(text);
  const size_t blank = t.find(u' ');
  // Without a blank the date is tried first. "1.2.3" would fit both readings and is taken as a
  // date.
  if (blank == String::npos) {
    if (TryStrToDate(t, value)) return true;
    return TryStrToTime(t, value);
  }
  TDateTime d = 0, tm = 0;
  if (TryStrToDate(StringView(t).substr(0, blank), d) &&
      TryStrToTime(StringView(t).substr(blank + 1), tm)) {
    // The time is subtracted from a negative day number because DecodeTime reads the size of the
    // fraction: day -2 with 06:00 gives -2.25.
    value = d + (d < 0 ? -tm : tm);
    return true;
  }
  // A time followed by its AM/PM suffix.
  return TryStrToTime(t, value);
}

namespace {
// The parser is a template argument, so the three functions below share one failure path. The
// message quotes the text as it was passed in, before trimming.
template <bool (*Try)(StringView, TDateTime&)>
TDateTime ConvertOrRaise(StringView text, const char* kind) {
  TDateTime v = 0;
  if (!Try(text, v)) throw EConvertError(u"'" + String(text) + U(std::string("' is not a valid ") + kind));
  return v;
}
}  // namespace

TDateTime StrToDate(StringView text) { return ConvertOrRaise<TryStrToDate>(text, "date"); }
TDateTime StrToTime(StringView text) { return ConvertOrRaise<TryStrToTime>(text, "time"); }
TDateTime StrToDateTime(StringView text) {
  return ConvertOrRaise<TryStrToDateTime>(text, "date and time");
}

String DateToStr(TDateTime value) { return FormatDateTime(FormatSettings().ShortDateFormat, value); }
String TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings().LongTimeFormat, value); }
String DateTimeToStr(TDateTime value) {
  const double frac = std::fabs(value - std::trunc(value));
  // Just an exact whole number drops the time; a fraction too small to show still prints it.
  if (frac == 0) return DateToStr(value);
  return DateToStr(value) + u" " + TimeToStr(value);
}
