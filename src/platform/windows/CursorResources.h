// Cursors of the program's own artwork: PNG data resources (their alpha is the mask) put in the
// screen's table of custom cursors.
#pragma once

#include "platform/runtime/String.h"
#include "platform/windows/Controls.h"

// Registers the picture of the data resource name as cursor Id with its hot spot; false, with
// the table unchanged, when the resource is missing or no picture.
bool RegisterScreenCursorResource(TCursor Id, const String& Name, int HotX, int HotY);
