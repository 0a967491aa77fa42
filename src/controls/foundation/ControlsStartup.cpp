/*
 * Prepares what the controls need before they draw. The once flag lets GDI+ be requested
 * repeatedly, and its shutdown is registered only after a successful start.
 */
#include "controls/foundation/ControlsStartup.h"

#include "controls/foundation/ThemeBinding.h"
#include "platform/gdiplus/GdipFlat.h"
#include "platform/windows/ClipboardFormats.h"

#include <cstdlib>
#include <mutex>

namespace {

// Set by GdiplusStartup and needed again by StopControlsGdiplus at exit.
std::uintptr_t gToken = 0;

void StopControlsGdiplus() { GdiplusShutdown(gToken); }

}  // namespace

void StartControlsGdiplus() {
  static std::once_flag once;
  std::call_once(once, [] {
    GdiplusStartupInput input;
    input.SuppressBackgroundThread = 1;
    if (GdiplusStartup(&gToken, &input, nullptr) == GpStatus::Ok) std::atexit(StopControlsGdiplus);
  });
}

void ControlsStartup() {
  StartControlsGdiplus();
  LoadUxThemeApi();
  // The fill description's format; nothing reads or writes it.
  RegisterClipboardFormat(u"GDI+ Fill");
}
