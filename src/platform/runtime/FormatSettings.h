// The process's format settings: the separators and date and time formats that the locale
// supplies.
#pragma once

#include "platform/runtime/String.h"

struct TFormatSettings {
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  char16_t ThousandSeparator = u',';
  char16_t DecimalSeparator = u'.';
  // Day, month and year tokens as the locale writes them ("d", "M", "y").
  String ShortDateFormat = u"yyyy/MM/dd";
  // Hour, minute and second tokens ("h", "n" or "m", "s").
  String ShortTimeFormat = u"H:mm";
  String LongTimeFormat = u"H:mm:ss";
};

// The process-wide settings, read at every call by the routines that follow the locale. They
// start as the Japanese locale's values, the program's own, whatever the desktop's locale is, so
// that stored texts read the same everywhere; tests and callers may change them.
TFormatSettings& FormatSettings();
