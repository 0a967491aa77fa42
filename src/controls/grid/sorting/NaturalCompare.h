// The natural order of texts: runs of digits compare by their value, other characters without
// case; "file2" before "file10".
#pragma once

#include "platform/runtime/String.h"

// -1, 0 or 1.
int NaturalCompare(StringView A, StringView B);
