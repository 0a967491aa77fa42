// Private to the grid: the printf-style number format of cell texts.
#pragma once

#include "platform/runtime/String.h"

// A printf-style number format with one conversion; false for anything else (the text stays).
bool FormatNumber(const String& Format, double Value, String& Result);
