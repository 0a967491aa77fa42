// Brushes and blends of the GDI+ wrapper. The brushes' makers are ours (GDI+'s create calls);
// the wrapper otherwise receives brushes from pens and clones.
#pragma once

#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusImage.h"

#include <array>
#include <vector>

// Factors (how much of the end colour) at positions from 0 to 1. Indexes are not validated.
class TGPBlend {
public:
  // count factors and positions, all 0.
  static IGPBlend Create(int count);
  int GetCount() const { return int(FFactors.size()); }
  float GetFactor(int index) const { return FFactors[std::size_t(index)]; }
  void SetFactor(int index, float value) { FFactors[std::size_t(index)] = value; }
  float GetPosition(int index) const { return FPositions[std::size_t(index)]; }
  void SetPosition(int index, float value) { FPositions[std::size_t(index)] = value; }
  float* GetFactorPtr() { return FFactors.data(); }
  float* GetPositionPtr() { return FPositions.data(); }

private:
  explicit TGPBlend(int count);
  std::vector<float> FFactors, FPositions;
};

// Colours at positions from 0 to 1. Indexes are not validated.
class TGPColorBlend {
public:
  static IGPColorBlend Create(int count);
  int GetCount() const { return int(FColors.size()); }
  TGPColor GetColor(int index) const { return FColors[std::size_t(index)]; }
  void SetColor(int index, const TGPColor& value) { FColors[std::size_t(index)] = value; }
  float GetPosition(int index) const { return FPositions[std::size_t(index)]; }
  void SetPosition(int index, float value) { FPositions[std::size_t(index)] = value; }
  TGPColor* GetColorPtr() { return FColors.data(); }
  float* GetPositionPtr() { return FPositions.data(); }

private:
  explicit TGPColorBlend(int count);
  std::vector<TGPColor> FColors;
  std::vector<float> FPositions;
};

// Any brush. A clone answers as a plain brush whatever its kind.
class TGPBrush : public TGdiplusBase {
public:
  static IGPBrush Create(GpBrush* nativeHandle);
  ~TGPBrush() override;
  // BrushType... value.
  int GetType();
  IGPBrush Clone();

protected:
  using TGdiplusBase::TGdiplusBase;
  GpBrush* Native() const { return static_cast<GpBrush*>(FNativeHandle); }

private:
  friend class TGPPen;
  // An empty wrapper of the class for a pen's fill type (nil for an unknown one); its handle
  // is set once the pen has handed out its brush.
  static IGPBrush CreateEmpty(int penType);
};

class TGPSolidBrush : public TGPBrush {
public:
  static IGPSolidBrush Create(const TGPColor& color);
  TGPColor GetColor();
  void SetColor(const TGPColor& value);

private:
  friend class TGPBrush;
  using TGPBrush::TGPBrush;
};

class TGPTextureBrush : public TGPBrush {
public:
  // The brush keeps a copy of the image; the image must not be nil (assertion).
  static IGPTextureBrush Create(const IGPImage& image, GpWrapMode wrapMode = WrapModeTile);
  // A copy of part of the image.
  static IGPTextureBrush Create(const IGPImage& image, GpWrapMode wrapMode, const TGPRectF& rect);
  static IGPTextureBrush Create(const IGPImage& image, GpWrapMode wrapMode, const TGPRect& rect);

  IGPMatrix GetTransform();
  void SetTransform(const IGPMatrix& matrix);
  GpWrapMode GetWrapMode();
  void SetWrapMode(GpWrapMode value);
  // A new image holding a copy of the brush's image.
  IGPImage GetImage();
  void ResetTransform();
  void MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order = MatrixOrderPrepend);
  void TranslateTransform(float dx, float dy, GpMatrixOrder order = MatrixOrderPrepend);
  void ScaleTransform(float sx, float sy, GpMatrixOrder order = MatrixOrderPrepend);
  void RotateTransform(float angle, GpMatrixOrder order = MatrixOrderPrepend);

private:
  friend class TGPBrush;
  using TGPBrush::TGPBrush;
};

using TGPLinearColors = std::array<TGPColor, 2>;

class TGPLinearGradientBrush : public TGPBrush {
public:
  // From point1 (colour 1) to point2 (colour 2).
  static IGPLinearGradientBrush Create(const TGPPointF& point1, const TGPPointF& point2,
                                       const TGPColor& color1, const TGPColor& color2);
  // Over rect in a LinearGradientMode... direction.
  static IGPLinearGradientBrush Create(const TGPRectF& rect, const TGPColor& color1,
                                       const TGPColor& color2, int mode);
  // Over rect at angle degrees; a scalable angle is taken in the rectangle's proportions.
  static IGPLinearGradientBrush Create(const TGPRectF& rect, const TGPColor& color1,
                                       const TGPColor& color2, float angle,
                                       bool isAngleScalable = false);

  void GetLinearColors(TGPLinearColors& colors);
  void SetLinearColors(const TGPLinearColors& colors);
  TGPRectF GetRectangle();
  bool GetGammaCorrection();
  void SetGammaCorrection(bool value);
  // A blend of the brush's count; empty (count 0) without blend factors.
  IGPBlend GetBlend();
  // Blend must not be nil (assertion).
  void SetBlend(const IGPBlend& blend);
  IGPColorBlend GetInterpolationColors();
  void SetInterpolationColors(const IGPColorBlend& blend);
  IGPMatrix GetTransform();
  void SetTransform(const IGPMatrix& matrix);
  GpWrapMode GetWrapMode();
  void SetWrapMode(GpWrapMode value);
  void GetRectangle(TGPRectF& rect);
  void GetRectangle(TGPRect& rect);
  // A bell curve peaking at focus with scale.
  void SetBlendBellShape(float focus, float scale = 1.0f);
  // Straight lines up to scale at focus and down again.
  void SetBlendTriangularShape(float focus, float scale = 1.0f);
  void ResetTransform();
  void MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order = MatrixOrderPrepend);
  void TranslateTransform(float dx, float dy, GpMatrixOrder order = MatrixOrderPrepend);
  void ScaleTransform(float sx, float sy, GpMatrixOrder order = MatrixOrderPrepend);
  void RotateTransform(float angle, GpMatrixOrder order = MatrixOrderPrepend);

private:
  friend class TGPBrush;
  using TGPBrush::TGPBrush;
};

class TGPHatchBrush : public TGPBrush {
public:
  // Hatch styles 0 to 52, GDI+'s order.
  static IGPHatchBrush Create(int hatchStyle, const TGPColor& foreColor,
                              const TGPColor& backColor = TGPColor(0xFF000000u));
  int GetHatchStyle();
  TGPColor GetForegroundColor();
  TGPColor GetBackgroundColor();

private:
  friend class TGPBrush;
  using TGPBrush::TGPBrush;
};
