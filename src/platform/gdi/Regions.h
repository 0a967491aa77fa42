// Regions: sets of pixels made of rectangles, with the combine operations of the desktop's
// region calls. Used for clipping, inverting and hit areas.
#pragma once

#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <utility>
#include <vector>

enum class TRegionOp { Copy, And, Or, Xor, Diff };

// One run of pixels [X1, X2) in a row.
struct TSpan {
  int X1 = 0, X2 = 0;
  bool operator==(const TSpan&) const = default;
};

class TRegion {
public:
  TRegion() = default;
  // The rectangle's pixels; an empty rectangle gives an empty region.
  explicit TRegion(const TRect& rect);
  // The union of the rectangles.
  static TRegion FromRects(const std::vector<TRect>& rects);
  // The work of FromRects on the rectangles: the pieces they make when each is cut at every
  // rectangle's top and bottom (a bound on the runs of the union, which may hold as many as the
  // square of their number), and the rows between those edges.
  static std::int64_t UnionWork(const std::vector<TRect>& rects);

  bool Empty() const { return FBands.empty(); }
  // One rectangle.
  bool IsRect() const;
  // The bounding box; all zero for an empty region.
  TRect Box() const;
  // The bounding box of the part inside r; all zero when none is.
  TRect BoxWithin(const TRect& r) const;
  // The runs of all rows together (a row band's runs once).
  std::int64_t Runs() const;
  // Non-overlapping rectangles, top to bottom and left to right within a band.
  std::vector<TRect> Rects() const;
  // Calls f with each of those rectangles in turn, without gathering them.
  template <typename F>
  void ForEachRect(F&& f) const {
    for (const Band& b : FBands)
      for (const TSpan& s : b.Spans) f(TRect{s.X1, b.Top, s.X2, b.Bottom});
  }
  bool Contains(int x, int y) const;
  // The runs of row y, left to right; null when the row holds none.
  const std::vector<TSpan>* RowSpans(int y) const;

  void Offset(int dx, int dy);
  // Keeps the part inside r.
  void ClipTo(const TRect& r);
  TRegion Combined(const TRegion& other, TRegionOp op) const;
  TRegion United(const TRegion& o) const { return Combined(o, TRegionOp::Or); }
  TRegion Intersected(const TRegion& o) const { return Combined(o, TRegionOp::And); }
  TRegion Xored(const TRegion& o) const { return Combined(o, TRegionOp::Xor); }
  TRegion Subtracted(const TRegion& o) const { return Combined(o, TRegionOp::Diff); }
  bool operator==(const TRegion&) const = default;

  // Builds a region row by row: rows (or bands of rows [top, bottom)) must come in increasing
  // order without overlapping, runs left to right.
  class TBuilder {
  public:
    void AddSpan(int y, int x1, int x2);
    void AddBandSpan(int top, int bottom, int x1, int x2);
    TRegion Finish();

  private:
    struct Row {
      int Top, Bottom;
      std::vector<TSpan> Spans;
    };
    void FlushRow();
    std::vector<TSpan> FSpans;
    int FTop = 0, FBottom = 0;
    bool FHaveRow = false;
    std::vector<Row> FRows;
  };

private:
  struct Band {
    int Top = 0, Bottom = 0;
    std::vector<TSpan> Spans;
    bool operator==(const Band&) const = default;
  };
  // Bands are sorted, do not overlap, and hold at least one span each; neighbouring bands with
  // equal spans that touch are merged.
  std::vector<Band> FBands;
  // The part inside r, made of the bands that reach it alone.
  TRegion Cut(const TRect& r) const;
  void Append(int top, int bottom, std::vector<TSpan>&& spans);
  friend class TBuilder;
};
