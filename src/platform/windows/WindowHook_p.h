// Private to the platform layer: the window-position hook's entry points.
#pragma once

// Installs the event filter of waiting hooks once the application object exists.
void ActivateWindowHooks();
// Runs every installed hook once (not re-entered).
void RunWindowPosHooks();
