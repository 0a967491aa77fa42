// Pictures of the program's data resources (PNG files of the share folder's rcdata/), decoded at
// their first use and shared after.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

// The picture of the resource file FileName ("NAME.png"); false when it is missing, unreadable or
// empty. Thread-safe.
bool LoadResourcePicture(const String& FileName, TPixelImage& Picture);
// The picture of the resource Name (without ".png"); raises EResNotFound "Resource … not found"
// when there is none.
TPixelImage ResourcePicture(const String& Name);
