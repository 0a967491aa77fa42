#include "controls/foundation/ControlsStartup.h"

#include "controls/foundation/ThemeBinding.h"

void ControlsStartup() { LoadUxThemeApi(); }
