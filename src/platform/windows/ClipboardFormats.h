// Registered clipboard format names: each name gets one number for the run of the program.
#pragma once

#include "platform/runtime/String.h"

// The number of a format name (registered on first use, from 0xC000 up; names compare
// without case). Thread-safe.
unsigned RegisterClipboardFormat(const String& name);
// The name of a registered number; empty for any other.
String ClipboardFormatName(unsigned format);
// The private MIME type that carries a registered format on the clipboard:
// "application/x-quiltbook-" and its name; empty for an unregistered number.
String ClipboardFormatMimeType(unsigned format);
