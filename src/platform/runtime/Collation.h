// Locale-aware text comparison: the user's locale's collation, as the system's string compare
// gives it.
#pragma once

#include "platform/runtime/String.h"

// -1, 0 or 1; IgnoreCase compares letters without case.
int CompareLocaleText(StringView A, StringView B, bool IgnoreCase);
