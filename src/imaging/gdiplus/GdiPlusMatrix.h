// Matrices of the GDI+ wrapper: 3 x 2 affine matrices, elements in GDI+'s order.
#pragma once

#include "imaging/gdiplus/GdiPlusBase.h"

#include <array>
#include <span>

// M11, M12, M21, M22, DX, DY.
using TGPMatrixElements = std::array<float, 6>;

class TGPMatrix : public TGdiplusBase {
public:
  // The identity matrix.
  static IGPMatrix Create();
  static IGPMatrix Create(GpMatrix* nativeHandle);
  // A new identity matrix that get (a flat call taking the native matrix) fills.
  template <class Get>
  static IGPMatrix CreateFilled(Get get) {
    IGPMatrix matrix = Create();
    GdipCheck(get(matrix->Native()));
    return matrix;
  }
  ~TGPMatrix() override;

  void GetElements(TGPMatrixElements& elements);
  void SetElements(const TGPMatrixElements& elements);
  float GetOffsetX();
  float GetOffsetY();
  bool IsInvertible();
  bool IsIdentity();
  IGPMatrix Clone();
  void Reset();
  void SetElements(float m11, float m12, float m21, float m22, float dx, float dy);
  // Order: MatrixOrderPrepend (the argument applies first) or MatrixOrderAppend.
  void Multiply(const IGPMatrix& matrix, GpMatrixOrder order = MatrixOrderPrepend);
  void Translate(float offsetX, float offsetY, GpMatrixOrder order = MatrixOrderPrepend);
  void Scale(float scaleX, float scaleY, GpMatrixOrder order = MatrixOrderPrepend);
  // Degrees, clockwise on screen.
  void Rotate(float angle, GpMatrixOrder order = MatrixOrderPrepend);
  // A rotation about center in either order; a failing step leaves the earlier ones applied.
  void RotateAt(float angle, const TGPPointF& center, GpMatrixOrder order = MatrixOrderPrepend);
  void Shear(float shearX, float shearY, GpMatrixOrder order = MatrixOrderPrepend);
  // Raises InvalidParameter for a singular matrix.
  void Invert();
  void TransformPoint(TGPPointF& point);
  void TransformPoint(TGPPoint& point);
  // Points must not be empty (assertion).
  void TransformPoints(std::span<TGPPointF> points);
  void TransformPoints(std::span<TGPPoint> points);
  // Without the translation.
  void TransformVector(TGPPointF& point);
  void TransformVector(TGPPoint& point);
  void TransformVectors(std::span<TGPPointF> points);
  void TransformVectors(std::span<TGPPoint> points);
  bool Equals(const IGPMatrix& matrix);

private:
  using TGdiplusBase::TGdiplusBase;
  GpMatrix* Native() const { return static_cast<GpMatrix*>(FNativeHandle); }
};
