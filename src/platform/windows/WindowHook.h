// A thread-wide hook on the position messages of the program's windows: after any window of the
// program moves or changes size, every installed hook runs with WM_WINDOWPOSCHANGED. Hooks run on
// the GUI thread; a window moved by a hook does not run the hooks again.
#pragma once

#include <functional>

inline constexpr unsigned WM_WINDOWPOSCHANGING = 0x46;
inline constexpr unsigned WM_WINDOWPOSCHANGED = 0x47;

using TWindowHookProc = std::function<void(unsigned Message)>;
// A hook's handle; 0 is none.
using HHOOK = int;

// Installs Proc until it is removed; hooks run in the order they were installed. Before the
// application object exists the hook waits for it.
HHOOK SetWindowPosHook(TWindowHookProc Proc);
// False when Hook is not installed.
bool UnhookWindowPosHook(HHOOK Hook);
