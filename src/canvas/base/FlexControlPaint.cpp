// TFlexControl: painting a control and its subtree, through an alpha buffer when translucent.
#include "canvas/base/FlexControl.h"

#include "canvas/base/FlexContainers.h"
#include "canvas/props/FlexAlpha.h"
#include "platform/runtime/MathUtils.h"

#include <cstdint>
#include <memory>

namespace {
// Layer transparency L widens the control's own T: T * (100 - L) div 100 + L.
int EffectiveTransparency(int T, const TFlexLayer* Layer) {
  int L = Layer ? Layer->Transparency() : 0;
  if (L > 0) T = static_cast<int>(static_cast<long long>(T) * (100 - L) / 100 + L);
  return T;
}

bool OutsidePaintRect(const TRect& R, const TRect& Paint) {
  return R.Left > Paint.Right || R.Top > Paint.Bottom || R.Right < Paint.Left || R.Bottom < Paint.Top;
}
}  // namespace

void TFlexControl::PaintAll(TCanvas& Canvas, int PaintX, int PaintY) {
  if (!Visible() || (FLayer && !FLayer->Visible())) return;
  if (!FNoPaintRectCheck && FOwner) {
    TRect r = GetRefreshRect(PaintX, PaintY);
    FOwner->TransformRect(r);
    if (OutsidePaintRect(r, FOwner->PaintRect())) return;
  }
  int transparency = EffectiveTransparency(Transparency(), FLayer);
  bool wantBuffer = FPaintAlphaBufferMode == amRequired ||
                    (FPaintAlphaBufferMode == amAuto && transparency > 0 && !(FOwner && FOwner->PaintForExport()));
  TAlphaBuffer* buffer = nullptr;
  std::unique_ptr<TAlphaBuffer> own;
  if (wantBuffer && FOwner) {
    TAlphaBuffer* shared = FOwner->AlphaBuffer();
    if (shared && !shared->SourceDC()) {
      buffer = shared;
    } else {
      own = std::make_unique<TAlphaBuffer>(shared);
      buffer = own.get();
    }
    // Only the part of the paint that the control can reach is composed.
    TRect area = GetRefreshRect(PaintX, PaintY);
    FOwner->TransformRect(area);
    area = IntersectRect({area.Left - 2, area.Top - 2, area.Right + 2, area.Bottom + 2}, FOwner->PaintRect());
    if (!buffer->BeginPaint(Canvas.Handle(), area)) buffer = nullptr;
  }
  if (!buffer) {
    PaintSubtree(Canvas, PaintX, PaintY);
    return;
  }
  TAlphaBuffer* outer = FPaintAlphaBuffer;
  FPaintAlphaBuffer = buffer;
  try {
    PaintSubtree(buffer->Canvas(), PaintX, PaintY);
  } catch (...) {
    FPaintAlphaBuffer = outer;
    buffer->EndPaint(100);  // ends the paint without drawing
    throw;
  }
  FPaintAlphaBuffer = outer;
  buffer->EndPaint(transparency);
}

void TFlexControl::PaintSubtree(TCanvas& Canvas, int PaintX, int PaintY) {
  if (!FNonVisual) {
    // Sizes reach the integers' range: the far corner saturates instead of overflowing.
    TRect r{PaintX, PaintY, ClampToInt(std::int64_t(PaintX) + Width()), ClampToInt(std::int64_t(PaintY) + Height())};
    if (FOwner) FOwner->TransformRect(r);
    Paint(Canvas, r);
  }
  for (size_t i = 0; i < FControls.size(); ++i) {
    TFlexControl* c = FControls[i];
    c->PaintAll(Canvas, ClampToInt(std::int64_t(PaintX) + c->Left()), ClampToInt(std::int64_t(PaintY) + c->Top()));
  }
}
