// Fixed format settings and today's date for the date picker tests.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"

#include <cmath>

struct FixedDateSettings {
  TFormatSettings saved = FormatSettings();
  FixedDateSettings() {
    FormatSettings().ShortDateFormat = u"yyyy/MM/dd";
    FormatSettings().LongTimeFormat = u"hh:nn:ss";
    FormatSettings().ShortTimeFormat = u"hh:nn";
    SetNowForTesting(EncodeDate(2024, 3, 15) + EncodeTime(9, 30, 0, 0));
  }
  ~FixedDateSettings() {
    FormatSettings() = saved;
    SetNowForTesting(std::nan(""));
  }
};
