// Banded regions: each band is a range of rows sharing the same sorted runs.
#include "platform/gdi/Regions.h"

#include <algorithm>

namespace {

// Combines two sorted lists of disjoint runs, in time linear in their lengths.
std::vector<TSpan> CombineSpans(const std::vector<TSpan>* a, const std::vector<TSpan>* b,
                                TRegionOp op) {
  static const std::vector<TSpan> kNone;
  const bool hasA = a && !a->empty(), hasB = b && !b->empty();
  switch (op) {
    case TRegionOp::Copy: return hasA ? *a : kNone;
    case TRegionOp::And: if (!hasA || !hasB) return {}; break;
    case TRegionOp::Diff: if (!hasA || !hasB) return hasA ? *a : kNone; break;
    case TRegionOp::Or: case TRegionOp::Xor: if (!hasA || !hasB) return hasA ? *a : hasB ? *b : kNone; break;
  }
  const std::vector<TSpan>& sa = *a;
  const std::vector<TSpan>& sb = *b;
  if (op == TRegionOp::And && std::min(sa.size(), sb.size()) * 8 < std::max(sa.size(), sb.size())) {
    // A few runs against many (a shape's edge against a clipping of strips): each of the few
    // finds the many it meets.
    const std::vector<TSpan>& few = sa.size() < sb.size() ? sa : sb;
    const std::vector<TSpan>& many = sa.size() < sb.size() ? sb : sa;
    std::vector<TSpan> out;
    for (const TSpan& f : few) {
      auto it = std::upper_bound(many.begin(), many.end(), f.X1, [](int v, const TSpan& m) { return v < m.X2; });
      for (; it != many.end() && it->X1 < f.X2; ++it) {
        const TSpan part{std::max(it->X1, f.X1), std::min(it->X2, f.X2)};
        if (!out.empty() && out.back().X2 == part.X1) out.back().X2 = part.X2;
        else out.push_back(part);
      }
    }
    return out;
  }
  // One walk along both lists' run ends in order (the k-th end of a list is a start when k is
  // even): inside a list between an odd and the next even end.
  auto edge = [](const std::vector<TSpan>& spans, std::size_t k) { return k % 2 ? spans[k / 2].X2 : spans[k / 2].X1; };
  const std::size_t na = 2 * sa.size(), nb = 2 * sb.size();
  std::vector<TSpan> out;
  // A union or difference holds about as many runs as its parts; an intersection often far fewer.
  if (op != TRegionOp::And) out.reserve(sa.size() + sb.size());
  std::size_t ka = 0, kb = 0;
  bool open = false;
  int start = 0;
  while (ka < na || kb < nb) {
    const int x = ka < na && (kb >= nb || edge(sa, ka) <= edge(sb, kb)) ? edge(sa, ka) : edge(sb, kb);
    while (ka < na && edge(sa, ka) == x) ++ka;
    while (kb < nb && edge(sb, kb) == x) ++kb;
    const bool inA = ka % 2, inB = kb % 2;
    bool in = false;
    switch (op) {
      case TRegionOp::Copy: in = inA; break;
      case TRegionOp::And: in = inA && inB; break;
      case TRegionOp::Or: in = inA || inB; break;
      case TRegionOp::Xor: in = inA != inB; break;
      case TRegionOp::Diff: in = inA && !inB; break;
    }
    if (in && !open) start = x;
    else if (!in && open) out.push_back({start, x});
    open = in;
  }
  return out;
}

// The first band of a sorted list that reaches below row y, or the list's end.
template <class Bands>
auto BandReaching(const Bands& bands, int y) {
  return std::upper_bound(bands.begin(), bands.end(), y, [](int v, const auto& b) { return v < b.Bottom; });
}

// The runs of a sorted list that reach into [left, right), uncut.
std::pair<std::vector<TSpan>::const_iterator, std::vector<TSpan>::const_iterator> SpansReaching(
    const std::vector<TSpan>& spans, int left, int right) {
  auto first = std::upper_bound(spans.begin(), spans.end(), left, [](int v, const TSpan& s) { return v < s.X2; });
  return {first, std::lower_bound(first, spans.end(), right, [](const TSpan& s, int v) { return s.X1 < v; })};
}

// The runs of spans that reach into [left, right), cut to it.
std::vector<TSpan> SpansWithin(const std::vector<TSpan>& spans, int left, int right) {
  const auto [first, last] = SpansReaching(spans, left, right);
  std::vector<TSpan> out(first, last);
  if (!out.empty()) {
    out.front().X1 = std::max(out.front().X1, left);
    out.back().X2 = std::min(out.back().X2, right);
  }
  return out;
}

// The rows of a sorted list of rectangles' edges between which each rectangle lies.
std::vector<int> RowEdges(const std::vector<TRect>& rects) {
  std::vector<int> ys;
  for (const TRect& r : rects)
    if (!r.IsEmpty()) ys.insert(ys.end(), {r.Top, r.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

}  // namespace

TRegion::TRegion(const TRect& rect) {
  if (!rect.IsEmpty()) FBands.push_back({rect.Top, rect.Bottom, {{rect.Left, rect.Right}}});
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
  // One sweep down the rows: between two neighbouring edges the rectangles that cover the rows
  // (kept in order of their left edges) give the band's runs.
  const std::vector<int> ys = RowEdges(rects);
  std::vector<TRect> byTop;
  for (const TRect& r : rects)
    if (!r.IsEmpty()) byTop.push_back(r);
  std::sort(byTop.begin(), byTop.end(), [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
  auto byLeft = [](const TRect& a, const TRect& b) { return a.Left < b.Left; };
  TRegion out;
  std::vector<TRect> active, merged;
  std::size_t next = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y = ys[k];
    std::erase_if(active, [y](const TRect& r) { return r.Bottom <= y; });
    const std::size_t first = next;
    while (next < byTop.size() && byTop[next].Top == y) ++next;
    if (next > first) {
      std::sort(byTop.begin() + std::ptrdiff_t(first), byTop.begin() + std::ptrdiff_t(next), byLeft);
      merged.resize(active.size() + (next - first));
      std::merge(active.begin(), active.end(), byTop.begin() + std::ptrdiff_t(first),
                 byTop.begin() + std::ptrdiff_t(next), merged.begin(), byLeft);
      std::swap(active, merged);
    }
    std::vector<TSpan> spans;
    spans.reserve(active.size());
    for (const TRect& r : active) {
      if (!spans.empty() && spans.back().X2 >= r.Left) spans.back().X2 = std::max(spans.back().X2, r.Right);
      else spans.push_back({r.Left, r.Right});
    }
    out.Append(y, ys[k + 1], std::move(spans));
  }
  return out;
}

std::int64_t TRegion::UnionWork(const std::vector<TRect>& rects) {
  const std::vector<int> ys = RowEdges(rects);
  std::int64_t work = std::int64_t(ys.size());
  for (const TRect& r : rects) {
    if (r.IsEmpty()) continue;
    const auto top = std::lower_bound(ys.begin(), ys.end(), r.Top);
    const auto bottom = std::lower_bound(top, ys.end(), r.Bottom);
    work += std::int64_t(bottom - top) + 1;
  }
  return work;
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
  ForEachRect([&](const TRect& r) { out.push_back(r); });
  return out;
}

const std::vector<TSpan>* TRegion::RowSpans(int y) const {
  auto it = BandReaching(FBands, y);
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

TRegion TRegion::Cut(const TRect& r) const {
  TRegion out;
  if (r.IsEmpty()) return out;
  auto it = BandReaching(FBands, r.Top);
  for (; it != FBands.end() && it->Top < r.Bottom; ++it)
    out.Append(std::max(it->Top, r.Top), std::min(it->Bottom, r.Bottom), SpansWithin(it->Spans, r.Left, r.Right));
  return out;
}

void TRegion::ClipTo(const TRect& r) {
  if (FBands.empty()) return;
  TRect box = Box();
  if (box.Left >= r.Left && box.Top >= r.Top && box.Right <= r.Right && box.Bottom <= r.Bottom)
    return;
  *this = Cut(r);
}

TRect TRegion::BoxWithin(const TRect& r) const {
  TRect box{};
  bool any = false;
  if (r.IsEmpty()) return box;
  auto it = BandReaching(FBands, r.Top);
  for (; it != FBands.end() && it->Top < r.Bottom; ++it) {
    const auto [first, last] = SpansReaching(it->Spans, r.Left, r.Right);
    if (first == last) continue;
    const TRect part{std::max(first->X1, r.Left), std::max(it->Top, r.Top), std::min(std::prev(last)->X2, r.Right),
                     std::min(it->Bottom, r.Bottom)};
    box = any ? UnionRect(box, part) : part;
    any = true;
  }
  return box;
}

std::int64_t TRegion::Runs() const {
  std::int64_t runs = 0;
  for (const Band& b : FBands) runs += std::int64_t(b.Spans.size());
  return runs;
}

TRegion TRegion::Combined(const TRegion& other, TRegionOp op) const {
  if (op == TRegionOp::Copy) return *this;
  // Clipping to a rectangle, the common case, takes the bands the rectangle reaches.
  if (op == TRegionOp::And && (other.IsRect() || IsRect()))
    return other.IsRect() ? Cut(other.Box()) : other.Cut(Box());
  if (Empty() || other.Empty()) {
    if (op == TRegionOp::And || (op == TRegionOp::Diff && Empty())) return {};
    return Empty() ? other : *this;
  }
  // Only rows where the result can hold pixels are visited: those of both for an intersection,
  // of this region for a difference.
  int top = std::min(FBands.front().Top, other.FBands.front().Top);
  int bottom = std::max(FBands.back().Bottom, other.FBands.back().Bottom);
  if (op == TRegionOp::And) {
    top = std::max(FBands.front().Top, other.FBands.front().Top);
    bottom = std::min(FBands.back().Bottom, other.FBands.back().Bottom);
  } else if (op == TRegionOp::Diff) {
    top = FBands.front().Top;
    bottom = FBands.back().Bottom;
  }
  auto ia = BandReaching(FBands, top), ib = BandReaching(other.FBands, top);
  const auto enda = FBands.end(), endb = other.FBands.end();
  TRegion out;
  for (int y = top; y < bottom;) {
    const bool inA = ia != enda && ia->Top <= y, inB = ib != endb && ib->Top <= y;
    const int nextA = ia == enda ? bottom : inA ? ia->Bottom : ia->Top;
    const int nextB = ib == endb ? bottom : inB ? ib->Bottom : ib->Top;
    const int next = std::min({nextA, nextB, bottom});
    if (inA || inB) out.Append(y, next, CombineSpans(inA ? &ia->Spans : nullptr, inB ? &ib->Spans : nullptr, op));
    y = next;
    while (ia != enda && ia->Bottom <= y) ++ia;
    while (ib != endb && ib->Bottom <= y) ++ib;
  }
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
