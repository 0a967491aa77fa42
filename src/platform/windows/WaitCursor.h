// The hourglass for the length of a scope: the screen cursor it found comes back on every way
// out.
#pragma once

#include "platform/windows/Controls.h"

class TWaitCursor {
public:
  TWaitCursor() : FSaved(ScreenCursor()) { SetScreenCursor(crHourGlass); }
  ~TWaitCursor() { SetScreenCursor(FSaved); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  TCursor FSaved;
};
