// The control library's start-up: binds the visual-styles library. Idempotent.
#pragma once

void ControlsStartup();
