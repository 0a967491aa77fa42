// Banded regions: each band is a range of rows sharing the same sorted runs.
#include "platform/gdi/Regions.h"

#include <algorithm>

namespace {

// Combines two sorted lists of disjoint runs.
std::vector<TSpan> CombineSpans(const std::vector<TSpan>* a, const std::vector<TSpan>* b,
                                TRegionOp op) {
  static const std::vector<TSpan> kNone;
  const std::vector<TSpan>& sa = a ? *a : kNone;
  const std::vector<TSpan>& sb = b ? *b : kNone;
  std::vector<int> xs;
  for (const TSpan& s : sa) xs.insert(xs.end(), {s.X1, s.X2});
  for (const TSpan& s : sb) xs.insert(xs.end(), {s.X1, s.X2});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<TSpan> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    int x = xs[i];
    while (ia < sa.size() && sa[ia].X2 <= x) ++ia;
    while (ib < sb.size() && sb[ib].X2 <= x) ++ib;
    bool inA = ia < sa.size() && sa[ia].X1 <= x;
    bool inB = ib < sb.size() && sb[ib].X1 <= x;
    bool in = false;
    switch (op) {
      case TRegionOp::Copy: in = inA; break;
      case TRegionOp::And: in = inA && inB; break;
      case TRegionOp::Or: in = inA || inB; break;
      case TRegionOp::Xor: in = inA != inB; break;
      case TRegionOp::Diff: in = inA && !inB; break;
    }
    if (!in) continue;
    if (!out.empty() && out.back().X2 == x)
      out.back().X2 = xs[i + 1];
    else
      out.push_back({x, xs[i + 1]});
  }
  return out;
}

}  // namespace

TRegion::TRegion(const TRect& rect) {
  if (!rect.IsEmpty()) FBands.push_back({rect.Top, rect.Bottom, {{rect.Left, rect.Right}}});
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
  // Pairwise merging keeps the work near n log n for many small rectangles.
  std::vector<TRegion> parts;
  for (const TRect& rect : rects)
    if (!rect.IsEmpty()) parts.emplace_back(rect);
  if (parts.empty()) return {};
  while (parts.size() > 1) {
    std::vector<TRegion> next;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(parts[i].United(parts[i + 1]));
    if (parts.size() % 2) next.push_back(std::move(parts.back()));
    parts = std::move(next);
  }
  return std::move(parts.front());
}

TRect TRegion::Box() const {
  if (FBands.empty()) return {};
  TRect box{FBands.front().Spans.front().X1, FBands.front().Top, FBands.front().Spans.back().X2,
            FBands.back().Bottom};
  for (const Band& b : FBands) {
    box.Left = std::min(box.Left, b.Spans.front().X1);
    box.Right = std::max(box.Right, b.Spans.back().X2);
  }
  return box;
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const Band& b : FBands)
    for (const TSpan& s : b.Spans) out.push_back({s.X1, b.Top, s.X2, b.Bottom});
  return out;
}

const std::vector<TSpan>* TRegion::RowSpans(int y) const {
  auto it = std::upper_bound(FBands.begin(), FBands.end(), y,
                             [](int v, const Band& b) { return v < b.Bottom; });
  if (it == FBands.end() || it->Top > y) return nullptr;
  return &it->Spans;
}

bool TRegion::Contains(int x, int y) const {
  const std::vector<TSpan>* spans = RowSpans(y);
  if (!spans) return false;
  for (const TSpan& s : *spans)
    if (x >= s.X1 && x < s.X2) return true;
  return false;
}

void TRegion::Offset(int dx, int dy) {
  for (Band& b : FBands) {
    b.Top += dy;
    b.Bottom += dy;
    for (TSpan& s : b.Spans) {
      s.X1 += dx;
      s.X2 += dx;
    }
  }
}

void TRegion::Append(int top, int bottom, std::vector<TSpan>&& spans) {
  if (spans.empty() || bottom <= top) return;
  if (!FBands.empty() && FBands.back().Bottom == top && FBands.back().Spans == spans) {
    FBands.back().Bottom = bottom;
    return;
  }
  FBands.push_back({top, bottom, std::move(spans)});
}

bool TRegion::IsRect() const { return FBands.size() == 1 && FBands.front().Spans.size() == 1; }

void TRegion::ClipTo(const TRect& r) {
  if (FBands.empty()) return;
  TRect box = Box();
  if (box.Left >= r.Left && box.Top >= r.Top && box.Right <= r.Right && box.Bottom <= r.Bottom)
    return;
  std::vector<Band> bands = std::move(FBands);
  FBands.clear();
  for (Band& b : bands) {
    if (b.Bottom <= r.Top) continue;
    if (b.Top >= r.Bottom) break;
    std::vector<TSpan> spans;
    for (const TSpan& s : b.Spans) {
      TSpan c{std::max(s.X1, r.Left), std::min(s.X2, r.Right)};
      if (c.X1 < c.X2) spans.push_back(c);
    }
    Append(std::max(b.Top, r.Top), std::min(b.Bottom, r.Bottom), std::move(spans));
  }
}

TRegion TRegion::Combined(const TRegion& other, TRegionOp op) const {
  // Clipping to a rectangle, the common case, goes band by band.
  if (op == TRegionOp::And && (other.IsRect() || IsRect())) {
    TRegion out = other.IsRect() ? *this : other;
    out.ClipTo(other.IsRect() ? other.Box() : Box());
    return out;
  }
  std::vector<int> ys;
  for (const Band& b : FBands) ys.insert(ys.end(), {b.Top, b.Bottom});
  if (op != TRegionOp::Copy)
    for (const Band& b : other.FBands) ys.insert(ys.end(), {b.Top, b.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TRegion out;
  for (size_t i = 0; i + 1 < ys.size(); ++i)
    out.Append(ys[i], ys[i + 1], CombineSpans(RowSpans(ys[i]), other.RowSpans(ys[i]), op));
  return out;
}

void TRegion::TBuilder::AddSpan(int y, int x1, int x2) { AddBandSpan(y, y + 1, x1, x2); }

void TRegion::TBuilder::AddBandSpan(int top, int bottom, int x1, int x2) {
  if (x2 <= x1 || bottom <= top) return;
  if (FHaveRow && (top != FTop || bottom != FBottom)) FlushRow();
  FHaveRow = true;
  FTop = top;
  FBottom = bottom;
  if (!FSpans.empty() && FSpans.back().X2 >= x1)
    FSpans.back().X2 = std::max(FSpans.back().X2, x2);
  else
    FSpans.push_back({x1, x2});
}

void TRegion::TBuilder::FlushRow() {
  if (!FSpans.empty()) FRows.push_back({FTop, FBottom, std::move(FSpans)});
  FSpans.clear();
  FHaveRow = false;
}

TRegion TRegion::TBuilder::Finish() {
  FlushRow();
  TRegion out;
  for (auto& [top, bottom, spans] : FRows) out.Append(top, bottom, std::move(spans));
  FRows.clear();
  return out;
}
