// Small helpers several units of the grid share; not part of the grid's interface.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/Exceptions.h"

// The width of a vertical scroll bar, which a drop-down adds when its rows do not fit.
constexpr int kScrollBarWidth = 17;
// The widest column a stored layout may set: larger widths would overflow the grid's pixel extents.
constexpr int kMaxColWidth = 0xFFFF;

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// R grown by D on every side (shrunk for a negative D).
inline TRect Inflated(const TRect& R, int D) { return {R.Left - D, R.Top - D, R.Right + D, R.Bottom + D}; }

// A stream that does not hold what its reader expects.
[[noreturn]] inline void Malformed() { throw EReadError(kSReadError); }
