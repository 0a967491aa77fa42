// Dates and times to and from text by the process's format settings (FormatSettings.h).
#pragma once

#include "platform/runtime/DateTime.h"

// The short date format's order of year, month and day decides how the three numbers of a
// date text are read; the separator is the date separator. A two-digit year is taken in the
// century window round the current year. False (value untouched) for a text that is no date.
bool TryStrToDate(StringView text, TDateTime& value);
// Hours, minutes, optional seconds and milliseconds ("10:20", "10:20:30", "10:20:30.5"), with
// an optional AM/PM suffix. False for out-of-range parts ("25:00").
bool TryStrToTime(StringView text, TDateTime& value);
// A date, a time, or a date and a time separated by blanks.
bool TryStrToDateTime(StringView text, TDateTime& value);
// As above; raise EConvertError "'<text>' is not a valid date" (time, date and time).
TDateTime StrToDate(StringView text);
TDateTime StrToTime(StringView text);
TDateTime StrToDateTime(StringView text);
// Short date format; long time format; both, the time left out at midnight.
String DateToStr(TDateTime value);
String TimeToStr(TDateTime value);
String DateTimeToStr(TDateTime value);
