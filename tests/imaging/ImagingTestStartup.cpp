// The start-up of the imaging tests: GDI+.
#include "imaging/gdiplus/GdiPlusBase.h"
#include "support/TestSupport.h"

void TestStartup() { GdiPlusStartup(); }
