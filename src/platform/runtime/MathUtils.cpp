// MulDiv, Round and Trunc.
#include "platform/runtime/MathUtils.h"

#include <cmath>
#include <limits>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // Widened before multiplying; even the largest product, 2^62 from two minimum ints, fits.
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t q = product / c;
  std::int64_t r = product % c;
  // Round half away from zero: compare twice the remainder with the divisor.
  std::uint64_t r2 = static_cast<std::uint64_t>(r < 0 ? -r : r) * 2;
  std::uint64_t absC = static_cast<std::uint64_t>(c < 0 ? -static_cast<std::int64_t>(c) : c);
  // For 5 * 1 / 2, q is 2 and r2 is 2, which reaches the divisor and gives 3. The sign comes from
  // the operands because q may be 0, as in -1 * 1 / 2, which gives -1.
  if (r2 >= absC) q += ((product < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}

std::int64_t Round(double value) {
  double r = std::nearbyint(value);
  // The bound is 2^63, itself out of range. The negated test also catches NaN, which then yields
  // the maximum.
  if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18))
    return r < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(r);
}

std::int64_t Trunc(double value) {
  double t = std::trunc(value);
  // Same limits as in Round, since casting a double outside them is undefined.
  if (!(t >= -9.2233720368547758e18 && t < 9.2233720368547758e18))
    return t < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(t);
}
