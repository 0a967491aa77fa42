// The start-up of the model's tests: the units the model builds on, then the model's.
#include "canvas/base/CanvasStartup.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "model/ModelStartup.h"
#include "support/TestSupport.h"

void TestStartup() {
  GdiPlusStartup();
  CanvasStartup();
  ModelStartup();
}
