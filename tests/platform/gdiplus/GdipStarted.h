// Starts the GDI+ flat API for one test.
#pragma once

#include "platform/gdiplus/GdipFlat.h"

struct TStarted {
  std::uintptr_t token = 0;
  TStarted() {
    GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
  }
  ~TStarted() { GdiplusShutdown(token); }
};
