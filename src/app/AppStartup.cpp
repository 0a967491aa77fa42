// The program's one start-up.
#include "app/AppStartup.h"

#include "app/FrmQB_Main.h"
#include "app/ProgramCursors.h"
#include "canvas/base/CanvasStartup.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/shapes/FlexPicture.h"
#include "controls/foundation/ControlsStartup.h"
#include "controls/grid/unit/GridUnit.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "model/CanvasOwner.h"
#include "model/ModelStartup.h"

namespace {
// The model owns a page's canvas window and a photo's picture control; the canvas frees them and
// tells picture controls from others.
void InstallCanvasFreeHooks() {
  TCanvasFreeHook<TFlexPanel>::Free = [](TFlexPanel* Panel) { delete Panel; };
  TCanvasFreeHook<TFlexControl>::Free = [](TFlexControl* Control) { Control->Free(); };
  IsPictureControl = [](const TFlexControl* Control) { return dynamic_cast<const TFlexPicture*>(Control) != nullptr; };
}
}  // namespace

void QuiltbookStartup() {
  GdiPlusStartup();
  CanvasStartup();
  InstallCanvasFreeHooks();
  ModelStartup();
  ControlsStartup();
  GridStartup();
  RegisterDragCursor();
  RegisterProgramCursors();
}

void QuiltbookShutdown() {
  DestroyProgramCursors();
  DestroyDragCursor();
  GridShutdown();
}
