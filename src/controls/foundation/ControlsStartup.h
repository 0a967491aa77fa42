// The control library's start-up: starts GDI+ for the library's own GDI+ objects, binds the
// visual-styles library and registers the fill description's clipboard format. Idempotent.
#pragma once

void ControlsStartup();
// Starts GDI+ once for the process's control library; it stays started until exit.
void StartControlsGdiplus();
