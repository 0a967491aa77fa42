// Natural-order comparison.
#include "controls/grid/sorting/NaturalCompare.h"

namespace {
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
}  // namespace

int NaturalCompare(StringView A, StringView B) {
  std::size_t i = 0, j = 0;
  while (i < A.size() && j < B.size()) {
    if (Digit(A[i]) && Digit(B[j])) {
      // Compare the runs by value: skip leading zeros, then the longer run is larger, then digit
      // by digit. Runs of any length, no overflow.
      std::size_t si = i, sj = j;
      while (si < A.size() && A[si] == u'0') ++si;
      while (sj < B.size() && B[sj] == u'0') ++sj;
      std::size_t ei = si, ej = sj;
      while (ei < A.size() && Digit(A[ei])) ++ei;
      while (ej < B.size() && Digit(B[ej])) ++ej;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (std::size_t k = 0; k < ei - si; ++k)
        if (A[si + k] != B[sj + k]) return A[si + k] < B[sj + k] ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const char16_t a = Fold(A[i]), b = Fold(B[j]);
    if (a != b) return a < b ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < A.size()) return 1;
  if (j < B.size()) return -1;
  return 0;
}
