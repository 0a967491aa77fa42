// The drawing surface: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusGraphics.h"

#include "imaging/gdiplus/GdiPlusBrush.h"
#include "imaging/gdiplus/GdiPlusRegion.h"

#include <vector>

namespace {
GpImage* ImageOf(const IGPImage& image) { return static_cast<GpImage*>(NativeHandleOf(image)); }
GpPen* PenOf(const IGPPen& pen) { return RequiredHandle<GpPen>(pen); }
GpBrush* BrushOf(const IGPBrush& brush) { return RequiredHandle<GpBrush>(brush); }

template <class N, class P>
std::vector<N> NativePoints(std::span<const P> points) {
  QB_GDIP_ASSERT(!points.empty());
  std::vector<N> native;
  for (const P& p : points) native.push_back(N{p.X, p.Y});
  return native;
}
}  // namespace

IGPGraphics TGPGraphics::Create(const IGPImage& image) {
  QB_GDIP_ASSERT(image != nullptr);
  GpGraphics* native = nullptr;
  GdipCheck(GdipGetImageGraphicsContext(ImageOf(image), &native));
  return IGPGraphics(new TGPGraphics(native));
}

IGPGraphics TGPGraphics::Create(TPixelImage& target) {
  GpGraphics* native = nullptr;
  GdipCheck(GdipCreateFromPixelImage(&target, &native));
  return IGPGraphics(new TGPGraphics(native));
}

TGPGraphics::~TGPGraphics() {
  if (FNativeHandle) (void)GdipDeleteGraphics(Native());
}

void TGPGraphics::Flush(int) {}

void TGPGraphics::Clear(const TGPColor& color) {
  GdipCheck(GdipGraphicsClear(Native(), color.FArgb));
}

void TGPGraphics::DrawImage(const IGPImage& image, int x, int y) {
  GdipCheck(GdipDrawImageI(Native(), ImageOf(image), x, y));
}

void TGPGraphics::DrawImage(const IGPImage& image, const TGPPoint& point) {
  DrawImage(image, point.X, point.Y);
}

void TGPGraphics::DrawImage(const IGPImage& image, int x, int y, int width, int height) {
  GdipCheck(GdipDrawImageRectI(Native(), ImageOf(image), x, y, width, height));
}

void TGPGraphics::DrawImage(const IGPImage& image, const TGPRect& rect) {
  DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}

void TGPGraphics::DrawImage(const IGPImage& image, const TGPRectF& destRect, float srcX,
                            float srcY, float srcWidth, float srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  DrawImage(image, destRect.X, destRect.Y, destRect.Width, destRect.Height, srcX, srcY, srcWidth,
            srcHeight, srcUnit, imageAttributes, callback, callbackData);
}

void TGPGraphics::DrawImage(const IGPImage& image, float dstX, float dstY, float dstWidth,
                            float dstHeight, float srcX, float srcY, float srcWidth,
                            float srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  GdipCheck(GdipDrawImageRectRect(Native(), ImageOf(image), dstX, dstY, dstWidth, dstHeight, srcX,
                                  srcY, srcWidth, srcHeight, srcUnit,
                                  NativeHandleOf(imageAttributes), callback, callbackData));
}

void TGPGraphics::DrawImage(const IGPImage& image, const TGPRect& destRect, int srcX, int srcY,
                            int srcWidth, int srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  DrawImage(image, destRect.X, destRect.Y, destRect.Width, destRect.Height, srcX, srcY, srcWidth,
            srcHeight, srcUnit, imageAttributes, callback, callbackData);
}

void TGPGraphics::DrawImage(const IGPImage& image, int dstX, int dstY, int dstWidth,
                            int dstHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                            GpUnit srcUnit, const IGPImageAttributes& imageAttributes,
                            void* callback, void* callbackData) {
  GdipCheck(GdipDrawImageRectRectI(Native(), ImageOf(image), dstX, dstY, dstWidth, dstHeight,
                                   srcX, srcY, srcWidth, srcHeight, srcUnit,
                                   NativeHandleOf(imageAttributes), callback, callbackData));
}

void TGPGraphics::DrawRectangle(const IGPPen& pen, const TGPRectF& rect) {
  DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

void TGPGraphics::DrawRectangle(const IGPPen& pen, const TGPRect& rect) {
  DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

void TGPGraphics::DrawRectangle(const IGPPen& pen, float x, float y, float width, float height) {
  GdipCheck(GdipDrawRectangle(Native(), PenOf(pen), x, y, width, height));
}

void TGPGraphics::DrawRectangle(const IGPPen& pen, int x, int y, int width, int height) {
  GdipCheck(GdipDrawRectangleI(Native(), PenOf(pen), x, y, width, height));
}

int TGPGraphics::GetSmoothingMode() {
  int mode = 0;
  GdipCheck(GdipGetSmoothingMode(Native(), &mode));
  return mode;
}

void TGPGraphics::SetSmoothingMode(int smoothingMode) {
  GdipCheck(GdipSetSmoothingMode(Native(), smoothingMode));
}

void TGPGraphics::DrawLine(const IGPPen& pen, float x1, float y1, float x2, float y2) {
  GdipCheck(GdipDrawLine(Native(), PenOf(pen), x1, y1, x2, y2));
}

void TGPGraphics::DrawLine(const IGPPen& pen, const TGPPointF& pt1, const TGPPointF& pt2) {
  DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y);
}

void TGPGraphics::DrawLine(const IGPPen& pen, int x1, int y1, int x2, int y2) {
  GdipCheck(GdipDrawLineI(Native(), PenOf(pen), x1, y1, x2, y2));
}

void TGPGraphics::DrawLine(const IGPPen& pen, const TGPPoint& pt1, const TGPPoint& pt2) {
  DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y);
}

void TGPGraphics::DrawLines(const IGPPen& pen, std::span<const TGPPointF> points) {
  std::vector<GpPointF> native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawLines(Native(), PenOf(pen), native.data(), int(native.size())));
}

void TGPGraphics::DrawLines(const IGPPen& pen, std::span<const TGPPoint> points) {
  std::vector<GpPoint> native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawLinesI(Native(), PenOf(pen), native.data(), int(native.size())));
}

void TGPGraphics::DrawPath(const IGPPen& pen, const IGPGraphicsPath& path) {
  GdipCheck(GdipDrawPath(Native(), static_cast<GpPen*>(NativeHandleOf(pen)),
                         static_cast<GpPath*>(NativeHandleOf(path))));
}

void TGPGraphics::FillRectangle(const IGPBrush& brush, const TGPRectF& rect) {
  FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

void TGPGraphics::FillRectangle(const IGPBrush& brush, float x, float y, float width,
                                float height) {
  GdipCheck(GdipFillRectangle(Native(), BrushOf(brush), x, y, width, height));
}

void TGPGraphics::FillRectangle(const IGPBrush& brush, const TGPRect& rect) {
  FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

void TGPGraphics::FillRectangle(const IGPBrush& brush, int x, int y, int width, int height) {
  GdipCheck(GdipFillRectangleI(Native(), BrushOf(brush), x, y, width, height));
}

void TGPGraphics::FillPath(const IGPBrush& brush, const IGPGraphicsPath& path) {
  GdipCheck(GdipFillPath(Native(), BrushOf(brush), RequiredHandle<GpPath>(path)));
}

void TGPGraphics::FillRegion(const IGPBrush& brush, const IGPRegion& region) {
  GdipCheck(GdipFillRegion(Native(), BrushOf(brush), RequiredHandle<GpRegion>(region)));
}
