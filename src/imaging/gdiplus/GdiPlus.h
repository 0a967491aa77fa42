// The GDI+ wrapper: everything callers include.
#pragma once

#include "imaging/gdiplus/GdiPlusArray.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusBrush.h"
#include "imaging/gdiplus/GdiPlusEncoders.h"
#include "imaging/gdiplus/GdiPlusGraphics.h"
#include "imaging/gdiplus/GdiPlusImage.h"
#include "imaging/gdiplus/GdiPlusMatrix.h"
#include "imaging/gdiplus/GdiPlusMetafile.h"
#include "imaging/gdiplus/GdiPlusPen.h"
#include "imaging/gdiplus/GdiPlusRegion.h"
