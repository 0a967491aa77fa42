// The start-up of the model's tests: the units the model builds on, then the model's.
#include "canvas/base/CanvasStartup.h"
#include "model/ModelStartup.h"
#include "support/TestSupport.h"

void TestStartup() {
  CanvasStartup();
  ModelStartup();
}
