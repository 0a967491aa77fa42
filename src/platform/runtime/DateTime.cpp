// Date and time arithmetic on day numbers.
#include "platform/runtime/DateTime.h"

#include "platform/runtime/Exceptions.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 in the Gregorian calendar. Years are counted from March, which puts the
// leap day last, and grouped in eras of 400 years or 146097 days. 1970-01-01 becomes year 1969,
// day 306: era 4 gives 584388, the day of the era is 135080, and their sum less 719468 is 0.
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 to round down and keep
  // yoe within 0 to 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years; January and February are handed
// to the next civil year at the end.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day of the era before dividing by 365, so the last day of a
  // leap year does not spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Days from 1970-01-01 to 1899-12-30 is -25569.
constexpr double kUnixDelta = 25569.0;

String Pad(int v, int width) {
  String s = IntToStr(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0) && (y % 100 != 0 || y % 400 == 0); }

// The month must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& result) {
  // The month is tested before DaysInMonth is called, which relies on that.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  // Day 0 is 1899-12-30, so 1970-01-01 gives 25569.
  result = static_cast<double>(DaysFromCivil(y, m, d) - DaysFromCivil(1899, 12, 30));
  return true;
}

TDateTime EncodeDate(int y, int m, int d) {
  TDateTime r;
  if (!TryEncodeDate(y, m, d, r)) throw EConvertError(u"Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    throw EConvertError(u"Invalid argument to time encode");
  // The result is a fraction of a day: 06:00 is 21600000 / 86400000 = 0.25.
  return (h * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

void DecodeDate(TDateTime value, int& y, int& m, int& d) {
  // The small addition, under 0.1 ms, keeps a value that rounding left just below a whole day from
  // falling to the day before.
  std::int64_t days = static_cast<std::int64_t>(std::floor(value + 1e-9));
  CivilFromDays(days + DaysFromCivil(1899, 12, 30), y, m, d);
}

void DecodeTime(TDateTime value, int& h, int& n, int& s, int& ms) {
  double frac = std::fabs(value - std::trunc(value));
  std::int64_t total = static_cast<std::int64_t>(std::llround(frac * 86400000.0));
  // A fraction within half a millisecond of midnight rounds up to a full day. It is held at
  // 23:59:59.999, since the hour would otherwise be 24.
  if (total >= 86400000) total = 86399999;
  h = static_cast<int>(total / 3600000);
  n = static_cast<int>(total / 60000 % 60);
  s = static_cast<int>(total / 1000 % 60);
  ms = static_cast<int>(total % 1000);
}

TDateTime UnixToDateTime(double seconds, bool local) {
  if (local) {
    // Rounds down, so moments before 1970 with a fraction do not move forward to the next second.
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    seconds += static_cast<double>(tm.tm_gmtoff);
  }
  return seconds / 86400.0 + kUnixDelta;
}

double DateTimeToUnix(TDateTime value, bool local) {
  double seconds = (value - kUnixDelta) * 86400.0;
  if (local) {
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    seconds -= static_cast<double>(tm.tm_gmtoff);
  }
  return seconds;
}

namespace {
// NaN means the real clock is used. It equals nothing, itself included, so Now() must test it with
// isnan.
TDateTime gFixedNow = std::nan("");
}

void SetNowForTesting(TDateTime value) { gFixedNow = value; }

TDateTime Now() {
  if (!std::isnan(gFixedNow)) return gFixedNow;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  double seconds = std::chrono::duration<double>(now).count();
  return UnixToDateTime(seconds, true);
}

TDateTime Date() { return std::floor(Now()); }

// Walks the format one token at a time, a token being a run of one letter in either case whose
// length sets the padding. Characters that are no token are copied as they are.
String FormatDateTime(StringView f, TDateTime value) {
  int y, m, d, h, n, s, ms;
  DecodeDate(value, y, m, d);
  DecodeTime(value, h, n, s, ms);
  String out;
  size_t i = 0;
  bool afterHour = false;
  // Measures the run of c at i and moves i past it; setting bit 0x20 folds upper-case letters to
  // lower case.
  auto run = [&](char16_t c) {
    size_t k = i;
    while (k < f.size() && (f[k] | 0x20) == c) ++k;
    size_t len = k - i;
    i = k;
    return static_cast<int>(len);
  };
  while (i < f.size()) {
    char16_t c = f[i];
    char16_t lc = AsciiLower(c);
    if (c == u'"' || c == u'\'') {
      size_t end = f.find(c, i + 1);
      // An unclosed quote takes the rest of the format as literal text.
      if (end == StringView::npos) end = f.size();
      out.append(f.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    switch (lc) {
      case u'y': { int len = run(u'y'); out += len <= 2 ? Pad(y % 100, 2) : Pad(y, 4); afterHour = false; break; }
      case u'm': {
        // "m" right after an hour token is the minute, as in "H:mm:ss".
        int len = run(u'm');
        out += Pad(afterHour ? n : m, len >= 2 ? 2 : 1);
        afterHour = false;
        break;
      }
      case u'd': { int len = run(u'd'); out += Pad(d, len >= 2 ? 2 : 1); afterHour = false; break; }
      case u'h': { int len = run(u'h'); out += Pad(h, len >= 2 ? 2 : 1); afterHour = true; break; }
      case u'n': { int len = run(u'n'); out += Pad(n, len >= 2 ? 2 : 1); afterHour = false; break; }
      case u's': { int len = run(u's'); out += Pad(s, len >= 2 ? 2 : 1); afterHour = false; break; }
      case u'z': { int len = run(u'z'); out += Pad(ms, len >= 3 ? 3 : 1); afterHour = false; break; }
      // Leaves afterHour alone, as quoted text does, so the ":" in "h:mm" does not turn the
      // minutes into a month.
      default: out.push_back(c); ++i; break;
    }
  }
  return out;
}
