// The text routines of the table drop-downs' look-up (the multi-column and the grid drop-down):
// prefix tests, the entry a text names, and completion from the look-up list.
#pragma once

#include "platform/runtime/String.h"

#include <cstddef>
#include <vector>

// At most this many characters of an entry complete a typed text.
constexpr std::size_t kLookupMaxCompletion = 255;

// Whether Text begins with Prefix; compared upper-cased unless CaseSensitive.
bool LookupBeginsWith(const String& Text, const String& Prefix, bool CaseSensitive);
// The first entry of List equal to Text regardless of case; -1 for none.
int LookupIndexOf(const std::vector<String>& List, const String& Text);
// The first entry of List that begins with Typed regardless of case, with Completed set to Typed
// followed by the rest of that entry (at most 255 characters of it); -1, Completed untouched, for
// an empty Typed or no such entry.
int LookupCompletion(const std::vector<String>& List, const String& Typed, String& Completed);
