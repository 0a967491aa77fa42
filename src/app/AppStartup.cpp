// The program's one start-up.
#include "app/AppStartup.h"

#include "canvas/base/CanvasStartup.h"
#include "canvas/panel/FlexPanel.h"
#include "controls/foundation/ControlsStartup.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "model/CanvasOwner.h"
#include "model/ModelStartup.h"

namespace {
// The model owns a page's canvas window and a photo's picture control; the canvas frees them.
void InstallCanvasFreeHooks() {
  TCanvasFreeHook<TFlexPanel>::Free = [](TFlexPanel* Panel) { delete Panel; };
  TCanvasFreeHook<TFlexControl>::Free = [](TFlexControl* Control) { Control->Free(); };
}
}  // namespace

void QuiltbookStartup() {
  GdiPlusStartup();
  CanvasStartup();
  InstallCanvasFreeHooks();
  ModelStartup();
  ControlsStartup();
}
