// Paints a canvas window's document into a new white image, seen from Origin at Scale.
#pragma once

#include "canvas/panel/FlexPanel.h"
#include "platform/gdi/DeviceContext.h"

inline TPixelImage PaintPanelInto(TFlexPanel& panel, int w, int h, TPoint origin = {0, 0}, int scale = 100,
                                  bool forExport = false) {
  TPixelImage image(w, h);
  image.Fill(0xFFFFFFFF);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  panel.PaintTo(canvas, {0, 0, w, h}, origin, scale, nullptr, false, false, false, forExport);
  canvas.SetHandle(nullptr);
  return image;
}
