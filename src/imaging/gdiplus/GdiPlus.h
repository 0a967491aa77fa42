// The GDI+ wrapper: everything callers include.
#pragma once

#include "imaging/gdiplus/GdiPlusArray.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusEncoders.h"
#include "imaging/gdiplus/GdiPlusGraphics.h"
#include "imaging/gdiplus/GdiPlusImage.h"
