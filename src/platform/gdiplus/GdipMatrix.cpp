// The GDI+ flat API: matrices over Qt's transform, whose element order is GDI+'s.
#include "platform/gdiplus/GdipMatrix.h"

#include "platform/gdiplus/GdipFlat_p.h"

#include <cmath>

namespace {

// The elements as GDI+ keeps them, in single precision.
void ElementsOf(const QTransform& t, float* e) {
  // Narrowing matters to the tests below: GdipIsMatrixIdentity and GdipIsMatrixEqual judge what a
  // caller would read back, so differences too small for a float vanish. e must have room for six
  // floats.
  e[0] = float(t.m11()), e[1] = float(t.m12()), e[2] = float(t.m21());
  e[3] = float(t.m22()), e[4] = float(t.dx()), e[5] = float(t.dy());
}

// Tests matrix for null on behalf of the callers, which check only their own arguments. An order
// that GdipApplyOrder refuses comes back as InvalidParameter.
GpStatus Combine(GpMatrix* matrix, const QTransform& m, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(matrix);
  return GdipApplyOrder(matrix->t, m, order) ? GpStatus::Ok : GpStatus::InvalidParameter;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. v must fit an int after rounding, which MapPoints checks first.
int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// Maps the points in place, one after another. When an integer point overflows, those before it
// are already mapped and the rest are untouched.
template <class P>
GpStatus MapPoints(GpMatrix* matrix, P* points, int count, bool translate) {
  QB_GDIP_REQUIRE(matrix && points && count > 0);
  QTransform t = matrix->t;
  // A vector has a direction and a length but no position, so dx and dy are dropped: under a pure
  // translation by (10, 0) the vector (1, 0) stays (1, 0).
  if (!translate) t = GdipTransformOf(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
  for (int i = 0; i < count; ++i) {
    QPointF p = t.map(QPointF(points[i].X, points[i].Y));
    if constexpr (std::is_same_v<P, GpPoint>) {
      // The bound lies below the int limit of 2147483647, so the cast in RoundHalfUp stays in
      // range. NaN compares false with any bound, hence the separate finite test.
      if (!GdipFinite({p.x(), p.y()}) || std::fabs(p.x()) > 2e9 || std::fabs(p.y()) > 2e9)
        return GpStatus::ValueOverflow;
      points[i] = GpPoint{RoundHalfUp(p.x()), RoundHalfUp(p.y())};
    } else {
      points[i] = GpPointF{float(p.x()), float(p.y())};
    }
  }
  return GpStatus::Ok;
}

}  // namespace

GpStatus GdipCreateMatrix(GpMatrix** matrix) {
  QB_GDIP_REQUIRE(matrix);
  return GdipNewObject(matrix);
}

GpStatus GdipCreateMatrix2(float m11, float m12, float m21, float m22, float dx, float dy,
                           GpMatrix** matrix) {
  QB_GDIP_REQUIRE(matrix && GdipFinite({m11, m12, m21, m22, dx, dy}));
  return GdipNewObject(matrix, GdipTransformOf(m11, m12, m21, m22, dx, dy));
}

GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone) {
  return GdipCloneObject(matrix, clone);
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) { return GdipDeleteObject(matrix); }

GpStatus GdipSetMatrixElements(GpMatrix* matrix, float m11, float m12, float m21, float m22,
                               float dx, float dy) {
  QB_GDIP_REQUIRE(matrix && GdipFinite({m11, m12, m21, m22, dx, dy}));
  matrix->t = GdipTransformOf(m11, m12, m21, m22, dx, dy);
  return GpStatus::Ok;
}

GpStatus GdipGetMatrixElements(const GpMatrix* matrix, float* elements) {
  QB_GDIP_REQUIRE(matrix && elements);
  ElementsOf(matrix->t, elements);
  return GpStatus::Ok;
}

GpStatus GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order) {
  // matrix2 is dereferenced in the call below, before Combine can test anything.
  QB_GDIP_REQUIRE(matrix2);
  return Combine(matrix, matrix2->t, order);
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, float offsetX, float offsetY, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({offsetX, offsetY}));
  return Combine(matrix, QTransform::fromTranslate(offsetX, offsetY), order);
}

GpStatus GdipScaleMatrix(GpMatrix* matrix, float scaleX, float scaleY, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({scaleX, scaleY}));
  return Combine(matrix, QTransform::fromScale(scaleX, scaleY), order);
}

GpStatus GdipRotateMatrix(GpMatrix* matrix, float angle, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({angle}));
  // A quarter turn, 90, takes (1, 0) to (0, 1), which is downwards on screen.
  return Combine(matrix, QTransform().rotate(angle), order);
}

GpStatus GdipShearMatrix(GpMatrix* matrix, float shearX, float shearY, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({shearX, shearY}));
  // shearY goes to M12 and shearX to M21, because x' takes y through M21. With shearX 2 and shearY
  // 0, (1, 1) becomes (3, 1).
  return Combine(matrix, GdipTransformOf(1, shearY, shearX, 1, 0, 0), order);
}

GpStatus GdipInvertMatrix(GpMatrix* matrix) {
  QB_GDIP_REQUIRE(matrix);
  bool invertible = false;
  // QTransform returns the identity for a singular matrix, so the result waits in a local until
  // the flag is known.
  QTransform inverse = matrix->t.inverted(&invertible);
  if (!invertible) return GpStatus::InvalidParameter;
  matrix->t = inverse;
  return GpStatus::Ok;
}

GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, int count) {
  return MapPoints(matrix, points, count, true);
}

GpStatus GdipTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, int count) {
  return MapPoints(matrix, points, count, true);
}

GpStatus GdipVectorTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, int count) {
  return MapPoints(matrix, points, count, false);
}

GpStatus GdipVectorTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, int count) {
  return MapPoints(matrix, points, count, false);
}

GpStatus GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result) {
  QB_GDIP_REQUIRE(matrix && result);
  float e[6];
  // The determinant is taken in double, where a product of two floats is exact. Elements 1, 2, 2,
  // 4 give 4 - 4 = 0, not invertible.
  ElementsOf(matrix->t, e);
  *result = double(e[0]) * e[3] - double(e[1]) * e[2] != 0;
  return GpStatus::Ok;
}

GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result) {
  QB_GDIP_REQUIRE(matrix && result);
  float e[6];
  ElementsOf(matrix->t, e);
  *result = e[0] == 1 && e[1] == 0 && e[2] == 0 && e[3] == 1 && e[4] == 0 && e[5] == 0;
  return GpStatus::Ok;
}

GpStatus GdipIsMatrixEqual(const GpMatrix* matrix, const GpMatrix* matrix2, BOOL* result) {
  QB_GDIP_REQUIRE(matrix && matrix2 && result);
  float a[6], b[6];
  ElementsOf(matrix->t, a);
  ElementsOf(matrix2->t, b);
  *result = true;
  // The comparison is exact, without a tolerance. Once one pair differs the result stays false.
  for (int i = 0; i < 6; ++i) *result = *result && a[i] == b[i];
  return GpStatus::Ok;
}
