// Reads arbitrary bytes as a whole canvas document (lfNew) into a canvas window, with the
// window's classes (groups, pictures, memos, layer and scheme references), then adds the same
// bytes to a document that already holds controls (lfAdd). A loaded document must write and
// read back unchanged; a failed new load must leave an empty new document. Only exceptions of
// ours may leave the readers. Controls read from the bytes are hit-tested and measured, and
// every shape is converted to a curve.
#include "FuzzApplication.h"
#include "canvas/base/CanvasStartup.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string Save(TFlexPanel& panel) {
  TMemoryStream stream;
  {
    TFlexFiler filer(stream);
    panel.SaveToFiler(filer);
  }
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

bool Load(TFlexPanel& panel, const std::string& text, TFlexLoadFunc func) {
  TMemoryStream stream;
  stream.Write(text.data(), static_cast<std::int64_t>(text.size()));
  stream.SetPosition(0);
  TFlexFiler filer(stream);
  try {
    return panel.LoadFromFiler(filer, func);
  } catch (const Exception&) {
    return false;
  }
}

void ProbeControls(TFlexPanel& panel) {
  TFlexCustomScheme* scheme = panel.ActiveScheme();
  for (int i = 0; scheme && i < scheme->Count(); ++i) {
    TFlexControl* control = scheme->GetControl(i);
    TRect r = control->PaintRect();
    (void)control->IsPointInside(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    (void)control->GetRefreshRect(0, 0);
    for (int k = 0, n = std::min(control->GetDefaultLinkPointCount(), 16); k < n; ++k)
      (void)control->GetDefaultLinkPoint(k);
    if (auto* curve = dynamic_cast<TFlexCurve*>(control)) {
      TNearestPoint nearest;
      curve->FindNearestPoint({0, 0}, nearest);
    } else if (TFlexControl* outline = control->CreateCurveControl()) {
      outline->Free();
    }
  }
  TPixelImage image(48, 32);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  panel.PaintTo(canvas, {0, 0, 48, 32}, {0, 0}, 10);
  canvas.SetHandle(nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    TFlexPanel panel;
    if (!Load(panel, text, lfNew)) {
      if (panel.Schemes()->Count() != 1 || panel.ActiveScheme()->Count() != 0) std::abort();
    } else {
      ProbeControls(panel);
      std::string first = Save(panel);
      TFlexPanel copy;
      if (!Load(copy, first, lfNew)) std::abort();  // our own output must read back
      if (Save(copy) != first) std::abort();
    }
  }
  {
    TFlexPanel panel;
    auto* group = TFlexControl::Create<TFlexGroup>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    (void)group;
    Load(panel, text, lfAdd);
    (void)Save(panel);
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_FlexDocument");
  CanvasStartup();
  return 0;
}
