/*
 * Defines the tests' start-up function, which only calls the controls' start-up.
 */
#include "controls/foundation/ControlsStartup.h"
#include "support/TestSupport.h"

void TestStartup() { ControlsStartup(); }
