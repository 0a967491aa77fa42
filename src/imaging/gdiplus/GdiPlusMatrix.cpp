// Matrices: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusMatrix.h"

#include "imaging/gdiplus/GdiPlusNative_p.h"

#include <vector>

namespace {

// Wraps a native GDI+ matrix in a shared object that owns it and deletes it at the end. Operations
// change the native matrix in place and raise an error when its status check fails. Point and
// vector transforms share one path: a single item becomes a span of one, the span is copied to
// native points, mapped by one flat call and written back over the caller's values.
void FromNative(const GpPointF& n, TGPPointF& p) { p.X = n.X, p.Y = n.Y; }
void FromNative(const GpPoint& n, TGPPoint& p) { p.X = n.X, p.Y = n.Y; }

// Maps points in place through call (a flat point transform).
template <class T, class Call>
void MapPoints(std::span<T> points, Call call) {
  // An empty span is a caller's error, not a call that does nothing.
  QB_GDIP_ASSERT(!points.empty());
  using N = decltype(ToNative(points[0]));
  std::vector<N> native;
  for (const T& p : points) native.push_back(ToNative(p));
  GdipCheck(call(native.data(), int(native.size())));
  // Runs only after the status check, so a failed transform leaves the caller's points untouched.
  for (std::size_t i = 0; i < points.size(); ++i) FromNative(native[i], points[i]);
}

}  // namespace

IGPMatrix TGPMatrix::Create() {
  GpMatrix* native = nullptr;
  GdipCheck(GdipCreateMatrix(&native));
  return Create(native);
}

IGPMatrix TGPMatrix::Create(GpMatrix* nativeHandle) { return IGPMatrix(new TGPMatrix(nativeHandle)); }

TGPMatrix::~TGPMatrix() {
  // The status is ignored because a destructor must not throw.
  if (FNativeHandle) (void)GdipDeleteMatrix(Native());
}

void TGPMatrix::GetElements(TGPMatrixElements& elements) {
  GdipCheck(GdipGetMatrixElements(Native(), elements.data()));
}

void TGPMatrix::SetElements(const TGPMatrixElements& e) {
  GdipCheck(GdipSetMatrixElements(Native(), e[0], e[1], e[2], e[3], e[4], e[5]));
}

float TGPMatrix::GetOffsetX() {
  TGPMatrixElements e;
  GetElements(e);
  // The six elements are m11, m12, m21, m22, dx, dy, so the offsets sit at 4 and 5.
  return e[4];
}

float TGPMatrix::GetOffsetY() {
  TGPMatrixElements e;
  GetElements(e);
  return e[5];
}

bool TGPMatrix::IsInvertible() {
  BOOL result = 0;
  GdipCheck(GdipIsMatrixInvertible(Native(), &result));
  return result != 0;
}

bool TGPMatrix::IsIdentity() {
  BOOL result = 0;
  GdipCheck(GdipIsMatrixIdentity(Native(), &result));
  return result != 0;
}

IGPMatrix TGPMatrix::Clone() {
  GpMatrix* clone = nullptr;
  GdipCheck(GdipCloneMatrix(Native(), &clone));
  return Create(clone);
}

// Writes the identity: scale 1, no shear, no offset.
void TGPMatrix::Reset() { GdipCheck(GdipSetMatrixElements(Native(), 1, 0, 0, 1, 0, 0)); }

void TGPMatrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy) {
  GdipCheck(GdipSetMatrixElements(Native(), m11, m12, m21, m22, dx, dy));
}

void TGPMatrix::Multiply(const IGPMatrix& matrix, GpMatrixOrder order) {
  GdipCheck(GdipMultiplyMatrix(Native(), RequiredHandle<GpMatrix>(matrix), order));
}

// Prepend applies the new step before the existing matrix, append after it. On a matrix that
// scales by 2, moving by (10, 0) takes point (1, 0) to (22, 0) with prepend and to (12, 0) with
// append.
void TGPMatrix::Translate(float offsetX, float offsetY, GpMatrixOrder order) {
  GdipCheck(GdipTranslateMatrix(Native(), offsetX, offsetY, order));
}

void TGPMatrix::Scale(float scaleX, float scaleY, GpMatrixOrder order) {
  GdipCheck(GdipScaleMatrix(Native(), scaleX, scaleY, order));
}

void TGPMatrix::Rotate(float angle, GpMatrixOrder order) {
  GdipCheck(GdipRotateMatrix(Native(), angle, order));
}

void TGPMatrix::RotateAt(float angle, const TGPPointF& center, GpMatrixOrder order) {
  // Points must be moved to the origin, turned and moved back. Prepended steps act in reverse
  // order of the calls, so this branch starts with the move back. Either way, 90 degrees about
  // (10, 0) on an identity matrix takes (12, 0) through (2, 0) and (0, 2) to (10, 2).
  if (order == MatrixOrderPrepend) {
    Translate(center.X, center.Y, order);
    Rotate(angle, order);
    Translate(-center.X, -center.Y, order);
  } else {
    Translate(-center.X, -center.Y, order);
    Rotate(angle, order);
    Translate(center.X, center.Y, order);
  }
}

void TGPMatrix::Shear(float shearX, float shearY, GpMatrixOrder order) {
  GdipCheck(GdipShearMatrix(Native(), shearX, shearY, order));
}

// Fails for a matrix that has no inverse; ask IsInvertible first.
void TGPMatrix::Invert() { GdipCheck(GdipInvertMatrix(Native())); }

void TGPMatrix::TransformPoint(TGPPointF& point) { TransformPoints(std::span(&point, 1)); }

void TGPMatrix::TransformPoint(TGPPoint& point) { TransformPoints(std::span(&point, 1)); }

void TGPMatrix::TransformPoints(std::span<TGPPointF> points) {
  MapPoints(points, [&](GpPointF* p, int n) { return GdipTransformMatrixPoints(Native(), p, n); });
}

void TGPMatrix::TransformPoints(std::span<TGPPoint> points) {
  MapPoints(points, [&](GpPoint* p, int n) { return GdipTransformMatrixPointsI(Native(), p, n); });
}

void TGPMatrix::TransformVector(TGPPointF& point) { TransformVectors(std::span(&point, 1)); }

void TGPMatrix::TransformVector(TGPPoint& point) { TransformVectors(std::span(&point, 1)); }

// Vectors ignore the offset: with dx 5 and no other change, (1, 0) stays (1, 0), while
// TransformPoints gives (6, 0).
void TGPMatrix::TransformVectors(std::span<TGPPointF> points) {
  MapPoints(points,
            [&](GpPointF* p, int n) { return GdipVectorTransformMatrixPoints(Native(), p, n); });
}

void TGPMatrix::TransformVectors(std::span<TGPPoint> points) {
  MapPoints(points,
            [&](GpPoint* p, int n) { return GdipVectorTransformMatrixPointsI(Native(), p, n); });
}

bool TGPMatrix::Equals(const IGPMatrix& matrix) {
  BOOL result = 0;
  GdipCheck(GdipIsMatrixEqual(Native(), RequiredHandle<GpMatrix>(matrix), &result));
  return result != 0;
}
