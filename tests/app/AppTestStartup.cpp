// The start-up of the application's tests: the program's own.
#include "app/AppStartup.h"
#include "support/TestSupport.h"

void TestStartup() { QuiltbookStartup(); }
