/*
 * Walks outward from the shown page, charging each neighbour it keeps to one budget that both
 * directions share.
 */
#include "app/PageCanvasBudget.h"

std::vector<bool> PagesKeptNear(const std::vector<std::int64_t>& Bytes, int Shown, std::int64_t Budget) {
  const int count = static_cast<int>(Bytes.size());
  std::vector<bool> kept(Bytes.size(), false);
  if (Shown < 0 || Shown >= count) return kept;
  kept[std::size_t(Shown)] = true;
  std::int64_t used = 0;
  bool forward = true, backward = true;
  for (int distance = 1; forward || backward; ++distance) {
    for (const int step : {distance, -distance}) {
      bool& open = step > 0 ? forward : backward;
      const int page = Shown + step;
      if (!open) continue;
      // With budget 10, bytes {4, 9, 7, 3} and page 1 shown, page 2 fits, page 0 does not, page 3
      // just fits.
      if (page < 0 || page >= count || used + Bytes[std::size_t(page)] > Budget) {
        open = false;
        continue;
      }
      used += Bytes[std::size_t(page)];
      kept[std::size_t(page)] = true;
    }
  }
  return kept;
}
