// Integer points, sizes and rectangles of the drawing layer (right and bottom edges exclusive).
#pragma once

#include "platform/runtime/MathUtils.h"

#include <algorithm>

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0, cy = 0;
  bool operator==(const TSize&) const = default;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  // In 64 bits, saturated: extents of extreme rectangles stay defined.
  int Width() const { return ClampToInt(std::int64_t{Right} - Left); }
  int Height() const { return ClampToInt(std::int64_t{Bottom} - Top); }
  // True when the rectangle holds no pixel (also when its corners are reversed).
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  TPoint TopLeft() const { return {Left, Top}; }
  // Saturated as the extents are: a rectangle a stream placed at the end of the range stays defined.
  TRect Offset(int dx, int dy) const {
    return {ClampToInt(std::int64_t{Left} + dx), ClampToInt(std::int64_t{Top} + dy),
            ClampToInt(std::int64_t{Right} + dx), ClampToInt(std::int64_t{Bottom} + dy)};
  }
  bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, ClampToInt(std::int64_t{left} + width), ClampToInt(std::int64_t{top} + height)};
}

// The common part; an all-zero rectangle when they do not meet.
inline TRect IntersectRect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

// The smallest rectangle holding both; an empty one counts for nothing.
inline TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b.IsEmpty() ? TRect{} : b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}
