// Integer arithmetic with the platform's rounding rules.
#pragma once

#include <cstdint>

// a * b / c with a 64-bit intermediate, halves rounded away from zero; -1 when c is 0 or the
// result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
// Halves to even (the default rounding mode), saturated to the 64-bit range.
std::int64_t Round(double value);
// Toward zero.
std::int64_t Trunc(double value);
// The value saturated to the 32-bit range.
constexpr int ClampToInt(std::int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}
// Round's result saturated to the 32-bit range.
inline int RoundToInt(double value) { return ClampToInt(Round(value)); }
