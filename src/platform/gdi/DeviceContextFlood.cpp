// Flood fills: the area reachable from a seed pixel, painted with the selected brush.
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <map>
#include <vector>

bool TDeviceContext::ExtFloodFill(int x, int y, TColorRef color, unsigned type) {
  if (!FSurface) return false;
  x += FState.ViewportOrg.X;
  y += FState.ViewportOrg.Y;
  const TRegion drawable = Drawable();
  if (!drawable.Contains(x, y)) return false;
  const TColorRef target = color & 0xFFFFFF;
  auto fillable = [&](int px, int py) {
    if (!drawable.Contains(px, py)) return false;
    const bool same = ArgbToColorRef(FSurface->Pixel(px, py)) == target;
    return type == FLOODFILLSURFACE ? same : !same;
  };
  if (!fillable(x, y)) return false;

  // Scanline fill: each popped seed grows into its whole run, whose rows above and below are
  // searched for further runs. A pixel is visited once.
  const TRect box = drawable.Box();
  const int width = box.Width();
  std::vector<bool> seen(static_cast<std::size_t>(width) * box.Height(), false);
  auto mark = [&](int px, int py) -> std::vector<bool>::reference {
    return seen[static_cast<std::size_t>(py - box.Top) * width + (px - box.Left)];
  };
  std::map<int, std::vector<TSpan>> rows;
  std::vector<TPoint> stack{{x, y}};
  while (!stack.empty()) {
    const TPoint seed = stack.back();
    stack.pop_back();
    if (mark(seed.X, seed.Y) || !fillable(seed.X, seed.Y)) continue;
    int left = seed.X, right = seed.X;
    while (left - 1 >= box.Left && !mark(left - 1, seed.Y) && fillable(left - 1, seed.Y)) --left;
    while (right + 1 < box.Right && !mark(right + 1, seed.Y) && fillable(right + 1, seed.Y)) ++right;
    for (int px = left; px <= right; ++px) mark(px, seed.Y) = true;
    rows[seed.Y].push_back({left, right + 1});
    for (int ny : {seed.Y - 1, seed.Y + 1}) {
      if (ny < box.Top || ny >= box.Bottom) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool open = !mark(px, ny) && fillable(px, ny);
        if (open && !inRun) stack.push_back({px, ny});
        inRun = open;
      }
    }
  }

  TRegion::TBuilder builder;
  for (auto& [row, spans] : rows) {
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.X1 < b.X1; });
    for (const TSpan& span : spans) builder.AddSpan(row, span.X1, span.X2);
  }
  TRegion area = builder.Finish();
  // The region is in pixels; painting takes logical coordinates.
  area.Offset(-FState.ViewportOrg.X, -FState.ViewportOrg.Y);
  PaintBrush(area, FState.Brush, R2_COPYPEN);
  return true;
}
