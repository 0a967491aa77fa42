// Cursors of the program's own artwork: PNG data resources (their alpha is the mask) put in the
// screen's table of custom cursors.
#pragma once

#include "platform/runtime/String.h"
#include "platform/windows/Controls.h"

// Registers the picture of the data resource name as cursor Id with its hot spot; false, with
// the table unchanged, when the resource is missing or no picture.
bool RegisterScreenCursorResource(TCursor Id, const String& Name, int HotX, int HotY);
// As RegisterScreenCursorResource, with the picture read when the cursor is first asked for
// (ScreenCursorRegistered, or shown) or at MakeCursorResourcesNow: start-up need not decode
// cursors that nothing shows yet. Id is then not registered when its picture is missing.
void RegisterScreenCursorResourceLater(TCursor Id, const String& Name, int HotX, int HotY);
// Reads the pictures of the cursors registered for later.
void MakeCursorResourcesNow();
