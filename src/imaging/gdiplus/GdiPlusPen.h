// Pens and custom line caps of the GDI+ wrapper.
#pragma once

#include "imaging/gdiplus/GdiPlusArray.h"
#include "imaging/gdiplus/GdiPlusBase.h"

#include <span>

// A custom line cap; it comes from a pen or a clone (or is adopted from the flat API).
class TGPCustomLineCap : public TGdiplusBase {
public:
  static IGPCustomLineCap Create(GpCustomLineCap* nativeHandle);
  ~TGPCustomLineCap() override;

  int GetStrokeJoin();
  void SetStrokeJoin(int value);
  int GetBaseCap();
  void SetBaseCap(int value);
  float GetBaseInset();
  void SetBaseInset(float value);
  float GetWidthScale();
  void SetWidthScale(float value);
  IGPCustomLineCap Clone();
  // Both ends of the cap's own stroke.
  void SetStrokeCap(int strokeCap);
  void SetStrokeCaps(int startCap, int endCap);
  void GetStrokeCaps(int& startCap, int& endCap);

private:
  using TGdiplusBase::TGdiplusBase;
  GpCustomLineCap* Native() const { return static_cast<GpCustomLineCap*>(FNativeHandle); }
};

class TGPPen : public TGdiplusBase {
public:
  // A solid pen; width in world units (pixels here).
  static IGPPen Create(const TGPColor& color, float width = 1.0f);
  // A pen filled with a copy of the brush (ours; GDI+'s second pen maker).
  static IGPPen Create(const IGPBrush& brush, float width = 1.0f);
  static IGPPen Create(GpPen* nativeHandle);
  ~TGPPen() override;

  float GetWidth();
  void SetWidth(float value);
  // LineCap... values.
  int GetStartCap();
  void SetStartCap(int value);
  int GetEndCap();
  void SetEndCap(int value);
  // DashCap... values.
  int GetDashCap();
  void SetDashCap(int value);
  // LineJoin... values.
  int GetLineJoin();
  void SetLineJoin(int value);
  // A copy of the pen's cap; nil when that end has none.
  IGPCustomLineCap GetCustomStartCap();
  // Value may be nil (the end becomes flat).
  void SetCustomStartCap(const IGPCustomLineCap& value);
  IGPCustomLineCap GetCustomEndCap();
  void SetCustomEndCap(const IGPCustomLineCap& value);
  float GetMiterLimit();
  void SetMiterLimit(float value);
  // PenAlignment... values.
  int GetAlignment();
  void SetAlignment(int value);
  IGPMatrix GetTransform();
  void SetTransform(const IGPMatrix& matrix);
  // 0 a solid colour, 1 hatch, 2 texture, 3 path gradient, 4 linear gradient.
  int GetPenType();
  // Raises WrongState for a pen that is not a solid colour.
  TGPColor GetColor();
  void SetColor(const TGPColor& value);
  // A new brush of the pen's fill, of the class for its type; nil for an unknown type.
  IGPBrush GetBrush();
  void SetBrush(const IGPBrush& value);
  // DashStyle... values.
  int GetDashStyle();
  void SetDashStyle(int value);
  float GetDashOffset();
  void SetDashOffset(float value);
  // Empty for a solid pen.
  IGPArray<float> GetDashPattern();
  // Pattern must not be nil or empty (assertion).
  void SetDashPattern(const IGPArray<float>& pattern);
  void SetDashPattern(std::span<const float> pattern);
  IGPArray<float> GetCompoundArray();
  // Must not be nil (assertion).
  void SetCompoundArray(const IGPArray<float>& compoundArray);
  // A new pen owning its own native pen.
  IGPPen Clone();
  void SetLineCap(int startCap, int endCap, int dashCap);
  void ResetTransform();
  void MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order = MatrixOrderPrepend);
  void TranslateTransform(float dx, float dy, GpMatrixOrder order = MatrixOrderPrepend);
  void ScaleTransform(float sx, float sy, GpMatrixOrder order = MatrixOrderPrepend);
  void RotateTransform(float angle, GpMatrixOrder order = MatrixOrderPrepend);

private:
  using TGdiplusBase::TGdiplusBase;
  GpPen* Native() const { return static_cast<GpPen*>(FNativeHandle); }
};
