// Help pages: local HTML files shipped with the program, opened in the desktop's browser.
#pragma once

#include "platform/runtime/String.h"

// Opens the help page of a context (a number) with the desktop's browser:
// <share>/help/<context>.html, falling back to <share>/help/index.html when that page is
// missing. Context 0 opens index.html.
void ShowHelpContext(int context);
// The file that ShowHelpContext opens for a context (tests).
String HelpFileOfContext(int context);
