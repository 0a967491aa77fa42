// Locale-aware text comparison: the user's locale's collation, as the system's string compare
// gives it.
#pragma once

#include "platform/runtime/String.h"

// -1, 0 or 1; IgnoreCase compares letters without case.
int CompareLocaleText(StringView A, StringView B, bool IgnoreCase);
// -1, 0 or 1: file names in the order the desktop's file managers list them: the locale's
// collation without case, runs of digits by their value ("IMG_9" before "IMG_10"); names that
// collate alike in the order of their characters.
int CompareFileNames(StringView A, StringView B);
