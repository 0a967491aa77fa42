// The wrappers' points and rectangles as the flat API's; private to the wrapper's files.
#pragma once

#include "imaging/gdiplus/GdiPlusBase.h"

inline GpPointF ToNative(const TGPPointF& p) { return {p.X, p.Y}; }
inline GpPoint ToNative(const TGPPoint& p) { return {p.X, p.Y}; }
inline GpRectF ToNative(const TGPRectF& r) { return {r.X, r.Y, r.Width, r.Height}; }
