// The drawing surface and the pens: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusGraphics.h"

namespace {
GpImage* ImageOf(const IGPImage& image) { return static_cast<GpImage*>(NativeHandleOf(image)); }
GpPen* PenOf(const IGPPen& pen) {
  QB_GDIP_ASSERT(pen != nullptr);
  return static_cast<GpPen*>(pen->GetNativeHandle());
}
}  // namespace

IGPPen TGPPen::Create(const TGPColor& color, float width) {
  GpPen* native = nullptr;
  GdipCheck(GdipCreatePen1(color.FArgb, width, UnitWorld, &native));
  return Create(native);
}

IGPPen TGPPen::Create(GpPen* nativeHandle) { return IGPPen(new TGPPen(nativeHandle)); }

TGPPen::~TGPPen() {
  if (FNativeHandle) (void)GdipDeletePen(Native());
}

float TGPPen::GetWidth() {
  float width = 0;
  GdipCheck(GdipGetPenWidth(Native(), &width));
  return width;
}

void TGPPen::SetWidth(float value) { GdipCheck(GdipSetPenWidth(Native(), value)); }

int TGPPen::GetPenType() {
  int type = 0;
  GdipCheck(GdipGetPenFillType(Native(), &type));
  return type;
}

TGPColor TGPPen::GetColor() {
  if (GetPenType() != 0) throw EGdipError(TGPStatus::WrongState);
  ARGB color = 0;
  GdipCheck(GdipGetPenColor(Native(), &color));
  return color;
}

void TGPPen::SetColor(const TGPColor& value) { GdipCheck(GdipSetPenColor(Native(), value.FArgb)); }

IGPPen TGPPen::Clone() {
  GpPen* clone = nullptr;
  GdipCheck(GdipClonePen(Native(), &clone));
  return Create(clone);
}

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
