// The drawing surface and the pens of the GDI+ wrapper.
#pragma once

#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusImage.h"

#include <memory>

class TGPPen;
using IGPPen = std::shared_ptr<TGPPen>;
class TGPGraphics;
using IGPGraphics = std::shared_ptr<TGPGraphics>;
// Image attributes have no class here; only null can be passed.
using IGPImageAttributes = IGdiplusBase;

class TGPPen : public TGdiplusBase {
public:
  // A solid pen; width in world units (pixels here).
  static IGPPen Create(const TGPColor& color, float width = 1.0f);
  static IGPPen Create(GpPen* nativeHandle);
  ~TGPPen() override;

  float GetWidth();
  void SetWidth(float value);
  // 0: a solid colour.
  int GetPenType();
  // Raises WrongState for a pen that is not a solid colour.
  TGPColor GetColor();
  void SetColor(const TGPColor& value);
  // A new pen owning its own native pen.
  IGPPen Clone();

private:
  using TGdiplusBase::TGdiplusBase;
  GpPen* Native() const { return static_cast<GpPen*>(FNativeHandle); }
};

// A drawing surface. It does not keep the image or pixel image it draws on alive: the caller
// keeps that and releases the graphics object first.
class TGPGraphics : public TGdiplusBase {
public:
  // image must not be null (assertion).
  static IGPGraphics Create(const IGPImage& image);
  // In place of a device context: draws on the pixel image directly.
  static IGPGraphics Create(TPixelImage& target);
  ~TGPGraphics() override;

  // Drawing reaches the surface at once; the status is ignored.
  void Flush(int intention = 0);
  void Clear(const TGPColor& color);

  void DrawImage(const IGPImage& image, int x, int y);
  void DrawImage(const IGPImage& image, const TGPPoint& point);
  void DrawImage(const IGPImage& image, int x, int y, int width, int height);
  void DrawImage(const IGPImage& image, const TGPRect& rect);
  void DrawImage(const IGPImage& image, const TGPRectF& destRect, float srcX, float srcY,
                 float srcWidth, float srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  void DrawImage(const IGPImage& image, float dstX, float dstY, float dstWidth, float dstHeight,
                 float srcX, float srcY, float srcWidth, float srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  void DrawImage(const IGPImage& image, const TGPRect& destRect, int srcX, int srcY,
                 int srcWidth, int srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  void DrawImage(const IGPImage& image, int dstX, int dstY, int dstWidth, int dstHeight, int srcX,
                 int srcY, int srcWidth, int srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);

  // The pen must not be null.
  void DrawRectangle(const IGPPen& pen, const TGPRectF& rect);
  void DrawRectangle(const IGPPen& pen, const TGPRect& rect);
  void DrawRectangle(const IGPPen& pen, float x, float y, float width, float height);
  void DrawRectangle(const IGPPen& pen, int x, int y, int width, int height);

private:
  using TGdiplusBase::TGdiplusBase;
  GpGraphics* Native() const { return static_cast<GpGraphics*>(FNativeHandle); }
};
