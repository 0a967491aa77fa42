// Dates in workbooks: a number shows as a date when its cell's number format shows dates or
// times, and its value counts days of the workbook's date system.
#include "platform/automation/Spreadsheet_p.h"

#include <cmath>
#include <cstdio>

String SerialDateText(double Serial, bool Date1904) {
  if (!std::isfinite(Serial) || Serial < 0 || Serial >= 2958466) return FloatToStr(Serial);
  std::int64_t days = static_cast<std::int64_t>(std::floor(Serial));
  std::int64_t seconds = std::llround((Serial - static_cast<double>(days)) * 86400.0);
  if (seconds >= 86400) ++days, seconds -= 86400;
  // The 1904 system's day 0 is the 1st of January 1904.
  if (Date1904) days += 1462;
  char buf[40];
  String date;
  if (days > 0) {
    // Day 60 is the 29th of February 1900 of the 1900 system, which had none; days before it
    // count from the 31st of December 1899.
    int y, m, d;
    if (days == 60) {
      y = 1900, m = 2, d = 29;
    } else {
      std::int64_t z = days + (days < 60 ? 1 : 0) - 25569 + 719468;  // days from 0000-03-01
      const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
      const std::int64_t doe = z - era * 146097;
      const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
      const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
      const std::int64_t mp = (5 * doy + 2) / 153;
      d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
      m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
      y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    }
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
    date = Utf8ToString(buf);
  }
  if (seconds == 0 && !date.empty()) return date;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  return date.empty() ? Utf8ToString(buf) : date + u" " + Utf8ToString(buf);
}

bool BuiltInDateFormat(std::uint32_t Index) {
  return (Index >= 14 && Index <= 22) || (Index >= 27 && Index <= 36) || (Index >= 45 && Index <= 47) ||
         (Index >= 50 && Index <= 58);
}

bool FormatShowsDate(StringView Format) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  bool quoted = false;
  for (std::size_t i = 0; i < Format.size(); ++i) {
    const char16_t c = lower(Format[i]);
    if (quoted) {
      quoted = c != u'"';
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;  // the character after it is shown or spaced for, not read
    } else if (c == u'[') {
      const std::size_t end = Format.find(u']', i);
      if (end == StringView::npos) return false;
      // "[h]", "[mm]", "[ss]": elapsed time, one letter only; colours ("[Magenta]"), conditions
      // and locales say nothing.
      const char16_t first = i + 1 < end ? lower(Format[i + 1]) : u'\0';
      bool elapsed = first == u'h' || first == u'm' || first == u's';
      for (std::size_t k = i + 2; elapsed && k < end; ++k) elapsed = lower(Format[k]) == first;
      if (elapsed) return true;
      i = end;
    } else if (c == u';') {
      return false;
    } else if (c == u'g' && Format.size() - i >= 7) {
      StringView word = Format.substr(i, 7);
      bool general = true;
      for (std::size_t k = 0; k < 7; ++k) general = general && lower(word[k]) == u"general"[k];
      if (general) {
        i += 6;
        continue;
      }
      return true;  // an era name
    } else if (c == u'e' && i + 1 < Format.size() && (Format[i + 1] == u'+' || Format[i + 1] == u'-')) {
      ++i;  // an exponent
    } else if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's' || c == u'e' || c == u'g') {
      return true;
    }
  }
  return false;
}

namespace {
// Days from the 1st of March of the year 0 in the proleptic Gregorian calendar.
std::int64_t CivilDays(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

// Reads Count digits at At into V.
bool Digits(StringView s, std::size_t& At, std::size_t Count, int& V) {
  if (s.size() - At < Count) return false;
  V = 0;
  for (std::size_t i = 0; i < Count; ++i, ++At) {
    if (s[At] < u'0' || s[At] > u'9') return false;
    V = V * 10 + (s[At] - u'0');
  }
  return true;
}
}  // namespace

bool IsoDateText(StringView Iso, String& Out) {
  std::size_t at = 0;
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0;
  double fraction = 0;
  const bool hasDate = Iso.size() >= 10 && Iso[4] == u'-';
  if (hasDate) {
    if (!Digits(Iso, at, 4, y) || Iso[at++] != u'-' || !Digits(Iso, at, 2, mo) || Iso[at++] != u'-' || !Digits(Iso, at, 2, d))
      return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return false;
    if (at < Iso.size() && (Iso[at] == u'T' || Iso[at] == u' ')) ++at;
  }
  if (at < Iso.size() && Iso[at] >= u'0' && Iso[at] <= u'9') {
    if (!Digits(Iso, at, 2, h) || at >= Iso.size() || Iso[at++] != u':' || !Digits(Iso, at, 2, mi)) return false;
    if (at < Iso.size() && Iso[at] == u':') {
      ++at;
      if (!Digits(Iso, at, 2, sec)) return false;
      if (at < Iso.size() && Iso[at] == u'.') {
        double scale = 0.1;
        for (++at; at < Iso.size() && Iso[at] >= u'0' && Iso[at] <= u'9'; ++at, scale /= 10) fraction += (Iso[at] - u'0') * scale;
      }
    }
    if (h > 24 || mi > 59 || sec > 60) return false;
  } else if (!hasDate) {
    return false;
  }
  // A zone after the time says where the time was taken; the text shows it as written.
  if (at < Iso.size() && (Iso[at] == u'Z' || Iso[at] == u'+' || Iso[at] == u'-')) at = Iso.size();
  if (at != Iso.size()) return false;
  std::int64_t days = CivilDays(y, mo, d) - CivilDays(1899, 12, 30);
  if (days < 0) {
    Out = String(Iso);
    return true;
  }
  // The 1900 system counts a 29th of February 1900 that never was: days before it are one less.
  if (days >= 1 && days <= 60) --days;
  Out = SerialDateText(static_cast<double>(days) + (h * 3600.0 + mi * 60.0 + sec + fraction) / 86400.0, false);
  return true;
}
