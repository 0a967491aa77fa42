/*
 * Starts the shared controls, then the grid, for the tests.
 */
#include "controls/foundation/ControlsStartup.h"
#include "controls/grid/unit/GridUnit.h"
#include "support/TestSupport.h"

void TestStartup() {
  ControlsStartup();
  GridStartup();
}
