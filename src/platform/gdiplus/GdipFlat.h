// The GDI+ flat API of the platform: opaque handles and status codes over our own image codecs
// and Qt's painter, one header per family. A call that the stand-in cannot honour for some
// argument returns NotImplemented instead of pretending.
#pragma once

#include "platform/gdiplus/GdipBrush.h"
#include "platform/gdiplus/GdipGraphics.h"
#include "platform/gdiplus/GdipImage.h"
#include "platform/gdiplus/GdipMatrix.h"
#include "platform/gdiplus/GdipMetafile.h"
#include "platform/gdiplus/GdipPath.h"
#include "platform/gdiplus/GdipPen.h"
#include "platform/gdiplus/GdipRegion.h"
#include "platform/gdiplus/GdipText.h"
#include "platform/gdiplus/GdipTypes.h"
