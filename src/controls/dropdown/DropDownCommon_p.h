// Small helpers several drop-down units share; not part of the library's interface.
#pragma once

#include "platform/runtime/String.h"

#include <cmath>

// The width of a vertical scroll bar, which a pop-up adds when its list does not fit.
constexpr int kScrollBarWidth = 17;

// Raises a flag for the length of a scope and restores its previous value afterwards.
struct FlagScope {
  bool& flag;
  bool old;
  explicit FlagScope(bool& f) : flag(f), old(f) { flag = true; }
  ~FlagScope() { flag = old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
};

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

inline bool Contains(const String& text, char16_t c) { return text.find(c) != String::npos; }

// Halves to even, as the default rounding mode does.
inline int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
