// Turning and mirroring of points and rectangles about a centre (TTranslateInfo): the point is
// mirrored about the vertical line through the centre first, then turned by Rotate degrees.
#pragma once

#include "canvas/props/FlexUtils.h"

#include <vector>

using TPointArray = std::vector<TPoint>;

TPoint TranslatePoint(const TPoint& Point, const TTranslateInfo& TranslateInfo);
void TranslatePoints(TPointArray& Points, const TTranslateInfo& TranslateInfo);
// Turns the two corners and orders the result (exact for multiples of 90 degrees).
TRect TranslateRect(const TRect& Rect, const TTranslateInfo& TranslateInfo);
// The nearest multiple of 90 degrees to Rotate mod 360, halves to even, keeping the sign of the
// remainder: 315 gives 360, 225 gives 180, -100 gives -90.
int RoundRotateToQuarter(int Rotate);
