// The control library's own GDI+ objects over the flat API. Each owns one native object, forwards
// each method to one flat call and answers its status; a failing status is also kept in the
// object's last-result field. Nothing raises. A failed creation leaves a null native handle.
#pragma once

#include <cstddef>

#include "controls/foundation/AdvGdipTypes.h"
#include "platform/runtime/String.h"

namespace RidIZER {

class TGPImage;

// The root of the wrappers: instances live in GDI+'s allocator, started again when it fails.
class TGdiplusBase {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;
  TGdiplusBase() = default;
  TGdiplusBase(const TGdiplusBase&) = delete;
  TGdiplusBase& operator=(const TGdiplusBase&) = delete;

 protected:
  // Answers status, keeping it in last when it fails.
  static Status Keep(Status& last, Status status) {
    if (status != Status::Ok) last = status;
    return status;
  }
};

class TGPPen : public TGdiplusBase {
 public:
  explicit TGPPen(ARGB color, float width = 1.0f);
  ~TGPPen();
  Status SetDashStyle(DashStyle dashStyle);
  Status GetLastStatus() const { return lastResult; }

  GpPen* nativePen = nullptr;
  Status lastResult = Status::Ok;
};

class TGPBrush : public TGdiplusBase {
 public:
  ~TGPBrush();
  Status GetLastStatus() const { return lastResult; }

  GpBrush* nativeBrush = nullptr;
  Status lastResult = Status::Ok;

 protected:
  TGPBrush() = default;
  // Runs the creating call, keeping its status and the brush it made.
  template <class F>
  void Created(F&& create) {
    GpBrush* brush = nullptr;
    lastResult = create(&brush);
    nativeBrush = lastResult == Status::Ok ? brush : nullptr;
  }
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(ARGB color);
};

class TGPHatchBrush : public TGPBrush {
 public:
  TGPHatchBrush(HatchStyle hatchStyle, ARGB foreColor, ARGB backColor = 0xFF000000u);
};

class TGPTextureBrush : public TGPBrush {
 public:
  TGPTextureBrush(TGPImage* image, WrapMode wrapMode = WrapModeTile);
};

class TGPLinearGradientBrush : public TGPBrush {
 public:
  TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
  TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, float angle,
                         bool isAngleScalable = false);
  Status SetGammaCorrection(bool useGammaCorrection);
};

class TGPGraphicsPath;

class TGPPathGradientBrush : public TGPBrush {
 public:
  explicit TGPPathGradientBrush(TGPGraphicsPath* path);
  Status SetCenterColor(ARGB color);
  Status SetCenterPoint(const TGPPointF& point);
  Status SetCenterPoint(const TGPPoint& point);
  Status SetWrapMode(WrapMode wrapMode);
  // 0 when the call fails.
  int GetPointCount();
  // Needs colours and a count in [1, point count]; else InvalidParameter without a call.
  Status SetSurroundColors(const ARGB* colors, int& count);
  Status SetInterpolationColors(const ARGB* presetColors, const float* blendPositions, int count);
};

class TGPStringFormat : public TGdiplusBase {
 public:
  explicit TGPStringFormat(int formatFlags = 0, int language = 0);
  ~TGPStringFormat();
  Status SetAlignment(StringAlignment align);
  Status SetLineAlignment(StringAlignment align);
  Status SetTrimming(StringTrimming trimming);
  Status SetHotkeyPrefix(HotkeyPrefix hotkeyPrefix);

  GpStringFormat* nativeFormat = nullptr;
  Status lastError = Status::Ok;
};

class TGPGraphicsPath : public TGdiplusBase {
 public:
  explicit TGPGraphicsPath(FillMode fillMode = FillModeAlternate);
  ~TGPGraphicsPath();
  Status Reset();
  Status CloseFigure();
  Status AddLine(float x1, float y1, float x2, float y2);
  Status AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  Status AddEllipse(const TGPRectF& rect);
  Status AddEllipse(float x, float y, float width, float height);
  Status AddPolygon(const TGPPointF* points, int count);

  GpPath* nativePath = nullptr;
  Status lastResult = Status::Ok;
};

class TGPRegion : public TGdiplusBase {
 public:
  explicit TGPRegion(const TGPRectF& rect);
  explicit TGPRegion(TGPGraphicsPath* path);
  ~TGPRegion();

  GpRegion* nativeRegion = nullptr;
  Status lastResult = Status::Ok;
};

// Only the installed fonts; a collection deletes nothing.
class TGPFontCollection : public TGdiplusBase {
 public:
  ~TGPFontCollection() = default;
  void* nativeFontCollection = nullptr;
  Status lastResult = Status::Ok;
};

class TGPFontFamily : public TGdiplusBase {
 public:
  explicit TGPFontFamily(const String& name, TGPFontCollection* fontCollection = nullptr);
  ~TGPFontFamily();

  GpFontFamily* nativeFamily = nullptr;
  Status lastResult = Status::Ok;
};

class TGPFont : public TGdiplusBase {
 public:
  TGPFont(const TGPFontFamily* family, float emSize, int style = FontStyleRegular,
          Unit_ unit = UnitPoint);
  ~TGPFont();

  GpFont* nativeFont = nullptr;
  Status lastResult = Status::Ok;
};

class TGPMatrix : public TGdiplusBase {
 public:
  ~TGPMatrix();
  GpMatrix* nativeMatrix = nullptr;
  Status lastResult = Status::Ok;
};

}  // namespace RidIZER
