// The page title's width at every zoom, and its measuring ahead.
#include "app/PageTitleWidth.h"

#include "canvas/memo/FlexMemo.h"
#include "canvas/props/FlexUtils.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

int PageTitleDocWidth(const TFont& Font, int Height, const String& text, int FromZoom, int ToZoom) {
  TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(Font);
  const int sign = Height < 0 ? -1 : 1;
  std::int64_t width = 0, pixels = 0;
  int height = 0, measuredSize = 0, measuredWidth = 0;
  for (int zoom = std::max(FromZoom, 1); zoom <= ToZoom; ++zoom) {
    const int h = std::abs(ScaleValue(Height, zoom));
    if (h < 1) continue;
    // Zooms rise, so the first zoom of each pixel size gives it the narrowest box.
    if (h != height) {
      height = h;
      // A font from a file may be huge: beyond the largest size measured the width grows in
      // step with the size, rounded up.
      const int size = std::min(h, kTitleMaxMeasuredPixels);
      if (size != measuredSize) {
        measure.Canvas().Font().SetHeight(sign * size);
        measuredWidth = measure.Canvas().TextWidth(text);
        measuredSize = size;
      }
      pixels = (std::int64_t{measuredWidth} * h + size - 1) / size + 2 * kMemoTextInset;
    }
    width = std::max(width, (pixels * 100000 + zoom - 1) / zoom);
  }
  return ClampToInt(width);
}

TTitleWidthAhead::TTitleWidthAhead(TWorkerPool& Measurer, const TFont& Font, int Height, String Text)
    : FHeight(Height), FText(std::move(Text)), FMeasurer(&Measurer) {
  FFont.Assign(Font);
  ++FStarted;
  FJob = Measurer.Submit([this] {
    FWidth = PageTitleDocWidth(FFont, FHeight, FText);
    FReady = true;
  });
}

TTitleWidthAhead::~TTitleWidthAhead() {
  if (!FMeasurer) return;
  try {
    FMeasurer->Wait(FJob);
  } catch (...) {
    // Nobody takes the width now.
  }
}

std::optional<int> TTitleWidthAhead::Take(const TFont& Font, int Height, const String& Text) {
  TWorkerPool* measurer = std::exchange(FMeasurer, nullptr);
  if (!measurer) return std::nullopt;
  measurer->Wait(FJob);
  if (!(Font == FFont) || Height != FHeight || Text != FText) return std::nullopt;
  return FWidth;
}
