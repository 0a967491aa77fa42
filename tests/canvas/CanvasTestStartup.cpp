// The start-up of the canvas tests.
#include "canvas/base/CanvasStartup.h"
#include "support/TestSupport.h"

void TestStartup() { CanvasStartup(); }
