// The GDI+ flat API: 3 x 2 affine matrices. Elements in GDI+'s order M11, M12, M21, M22, DX, DY;
// a point maps to (x*M11 + y*M21 + DX, x*M12 + y*M22 + DY). Prepend applies the argument first,
// Append last. Non-finite arguments and orders other than Prepend and Append are
// InvalidParameter.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

GpStatus GdipCreateMatrix(GpMatrix** matrix);
GpStatus GdipCreateMatrix2(float m11, float m12, float m21, float m22, float dx, float dy,
                           GpMatrix** matrix);
GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone);
GpStatus GdipDeleteMatrix(GpMatrix* matrix);
GpStatus GdipSetMatrixElements(GpMatrix* matrix, float m11, float m12, float m21, float m22,
                               float dx, float dy);
// elements: six floats.
GpStatus GdipGetMatrixElements(const GpMatrix* matrix, float* elements);
GpStatus GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order);
GpStatus GdipTranslateMatrix(GpMatrix* matrix, float offsetX, float offsetY, GpMatrixOrder order);
GpStatus GdipScaleMatrix(GpMatrix* matrix, float scaleX, float scaleY, GpMatrixOrder order);
// Degrees, clockwise on screen (y down).
GpStatus GdipRotateMatrix(GpMatrix* matrix, float angle, GpMatrixOrder order);
// x' = x + shearX*y, y' = shearY*x + y.
GpStatus GdipShearMatrix(GpMatrix* matrix, float shearX, float shearY, GpMatrixOrder order);
// A singular matrix is InvalidParameter and stays as it was.
GpStatus GdipInvertMatrix(GpMatrix* matrix);
// count must be positive. The integer forms round to the nearest integer, halves up.
GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, int count);
GpStatus GdipTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, int count);
// As the above without the translation.
GpStatus GdipVectorTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, int count);
GpStatus GdipVectorTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, int count);
GpStatus GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result);
GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result);
GpStatus GdipIsMatrixEqual(const GpMatrix* matrix, const GpMatrix* matrix2, BOOL* result);
