// The clipboard's plain text.
#pragma once

#include "platform/runtime/String.h"

// Empty when the clipboard holds no text.
String ClipboardText();
void SetClipboardText(const String& text);
