// For fuzz targets whose code needs the toolkit: the one application object of the process.
#pragma once

#include "platform/windows/Application.h"

// Makes the application object, with Name as its program name, unless one exists already. Call it
// from LLVMFuzzerInitialize.
inline void StartFuzzApplication(const char* Name) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(Name), nullptr};
  static TApplication* app = Application() ? nullptr : new TApplication(argc, argv);
  (void)app;
}
