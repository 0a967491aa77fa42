// The drawing surface of the GDI+ wrapper.
#pragma once

#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusImage.h"
#include "imaging/gdiplus/GdiPlusPen.h"

#include <memory>
#include <span>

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

  // Shapes are not antialiased unless the smoothing mode asks for it (SmoothingMode... values).
  int GetSmoothingMode();
  void SetSmoothingMode(int smoothingMode);

  // Pens, brushes, paths and regions must not be null (assertion).
  void DrawLine(const IGPPen& pen, float x1, float y1, float x2, float y2);
  void DrawLine(const IGPPen& pen, const TGPPointF& pt1, const TGPPointF& pt2);
  void DrawLine(const IGPPen& pen, int x1, int y1, int x2, int y2);
  void DrawLine(const IGPPen& pen, const TGPPoint& pt1, const TGPPoint& pt2);
  // Points must not be empty (assertion).
  void DrawLines(const IGPPen& pen, std::span<const TGPPointF> points);
  void DrawLines(const IGPPen& pen, std::span<const TGPPoint> points);
  void DrawPath(const IGPPen& pen, const IGPGraphicsPath& path);
  void FillRectangle(const IGPBrush& brush, const TGPRectF& rect);
  void FillRectangle(const IGPBrush& brush, float x, float y, float width, float height);
  void FillRectangle(const IGPBrush& brush, const TGPRect& rect);
  void FillRectangle(const IGPBrush& brush, int x, int y, int width, int height);
  void FillPath(const IGPBrush& brush, const IGPGraphicsPath& path);
  void FillRegion(const IGPBrush& brush, const IGPRegion& region);

  void DrawRectangle(const IGPPen& pen, const TGPRectF& rect);
  void DrawRectangle(const IGPPen& pen, const TGPRect& rect);
  void DrawRectangle(const IGPPen& pen, float x, float y, float width, float height);
  void DrawRectangle(const IGPPen& pen, int x, int y, int width, int height);

private:
  using TGdiplusBase::TGdiplusBase;
  GpGraphics* Native() const { return static_cast<GpGraphics*>(FNativeHandle); }
};
