// Whether the checksums of the PDF writer may take their 256-bit steps: on x86-64, where the
// compiler can build code for such processors beside the baseline, and the processor running it
// has them.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QB_WIDE_SUMS 1
#include <immintrin.h>

// 256-bit integer vectors.
inline bool HasWideSums() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// 256-bit integer vectors with carry-less multiplies on them.
inline bool HasWideFolds() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
  return has;
}
#endif
