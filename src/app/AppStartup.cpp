// The program's one start-up.
#include "app/AppStartup.h"

#include "canvas/base/CanvasStartup.h"
#include "controls/foundation/ControlsStartup.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "model/ModelStartup.h"

void QuiltbookStartup() {
  GdiPlusStartup();
  CanvasStartup();
  ModelStartup();
  ControlsStartup();
}
