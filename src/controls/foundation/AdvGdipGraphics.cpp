// The control library's GDI+ drawing surface.
#include "controls/foundation/AdvGdipGraphics.h"

#include "platform/gdi/DeviceContext.h"

namespace RidIZER {

namespace {

// Wraps the flat GDI+ drawing calls in an object that owns one native graphics handle. The small
// helpers turn a wrapper pointer into its native handle, or null for a null wrapper, so the
// drawing methods can pass optional objects on without checks of their own. Nearly all methods
// make one GDI+ call, pass its status through Keep together with lastResult and return a status.
// Shorter overloads forward to a fuller one, so a change in the fuller one reaches them too.
GpPen* PenOf(TGPPen* pen) { return pen ? pen->nativePen : nullptr; }
GpBrush* BrushOf(TGPBrush* brush) { return brush ? brush->nativeBrush : nullptr; }
GpPath* PathOf(TGPGraphicsPath* path) { return path ? path->nativePath : nullptr; }
GpImage* ImageOf(TGPImage* image) { return image ? image->nativeImage : nullptr; }

}  // namespace

TGPGraphics::TGPGraphics(TDeviceContext* dc) {
  lastResult = GdipCreateFromHDC(dc, &nativeGraphics);
  // A failed creation must leave the handle null, because the destructor takes a handle that is
  // not null as one to delete.
  if (lastResult != Status::Ok) nativeGraphics = nullptr;
}

TGPGraphics::TGPGraphics(TGPImage* image) {
  // Without an image no call is made: the handle stays null and lastResult keeps its initial Ok,
  // so Ok alone does not prove that there is a surface.
  if (!image) return;
  lastResult = GdipGetImageGraphicsContext(image->nativeImage, &nativeGraphics);
  if (lastResult != Status::Ok) nativeGraphics = nullptr;
}

TGPGraphics::~TGPGraphics() {
  // Deletes only the GDI+ object; the device context or image it was made on stays with its owner.
  if (nativeGraphics) GdipDeleteGraphics(nativeGraphics);
}

// GDI+ refuses other calls on this object while the device context is out, so each successful call
// needs a ReleaseHDC with the same context before drawing goes on. The result is null if GDI+
// hands out none.
TDeviceContext* TGPGraphics::GetHDC() {
  TDeviceContext* dc = nullptr;
  Keep(lastResult, GdipGetDC(nativeGraphics, &dc));
  return dc;
}

Status TGPGraphics::ReleaseHDC(TDeviceContext* dc) {
  return Keep(lastResult, GdipReleaseDC(nativeGraphics, dc));
}

Status TGPGraphics::SetTextRenderingHint(TextRenderingHint hint) {
  return Keep(lastResult, GdipSetTextRenderingHint(nativeGraphics, hint));
}

int TGPGraphics::GetSmoothingMode() {
  int mode = 0;
  // 0 is a valid smoothing mode, so failure needs a value outside the modes. Callers that save and
  // restore the mode should not pass -1 back.
  if (Keep(lastResult, GdipGetSmoothingMode(nativeGraphics, &mode)) != Status::Ok) return -1;
  return mode;
}

Status TGPGraphics::SetSmoothingMode(int smoothingMode) {
  return Keep(lastResult, GdipSetSmoothingMode(nativeGraphics, smoothingMode));
}

Status TGPGraphics::DrawPath(TGPPen* pen, TGPGraphicsPath* path) {
  return Keep(lastResult, GdipDrawPath(nativeGraphics, PenOf(pen), PathOf(path)));
}

Status TGPGraphics::FillPath(TGPBrush* brush, TGPGraphicsPath* path) {
  return Keep(lastResult, GdipFillPath(nativeGraphics, BrushOf(brush), PathOf(path)));
}

Status TGPGraphics::FillRectangle(TGPBrush* brush, const TGPRectF& rect) {
  return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status TGPGraphics::FillRectangle(TGPBrush* brush, float x, float y, float width, float height) {
  return Keep(lastResult, GdipFillRectangle(nativeGraphics, BrushOf(brush), x, y, width, height));
}

Status TGPGraphics::DrawRectangle(TGPPen* pen, const TGPRectF& rect) {
  return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

Status TGPGraphics::DrawRectangle(TGPPen* pen, float x, float y, float width, float height) {
  return Keep(lastResult, GdipDrawRectangle(nativeGraphics, PenOf(pen), x, y, width, height));
}

Status TGPGraphics::DrawEllipse(TGPPen* pen, float x, float y, float width, float height) {
  return Keep(lastResult, GdipDrawEllipse(nativeGraphics, PenOf(pen), x, y, width, height));
}

Status TGPGraphics::FillEllipse(TGPBrush* brush, float x, float y, float width, float height) {
  return Keep(lastResult, GdipFillEllipse(nativeGraphics, BrushOf(brush), x, y, width, height));
}

// Integer arguments select this overload and the integer GDI+ call; one with four floats goes to
// the overload above.
Status TGPGraphics::FillEllipse(TGPBrush* brush, int x, int y, int width, int height) {
  return Keep(lastResult, GdipFillEllipseI(nativeGraphics, BrushOf(brush), x, y, width, height));
}

Status TGPGraphics::DrawLine(TGPPen* pen, float x1, float y1, float x2, float y2) {
  return Keep(lastResult, GdipDrawLine(nativeGraphics, PenOf(pen), x1, y1, x2, y2));
}

Status TGPGraphics::DrawImage(TGPImage* image, float x, float y, float width, float height) {
  return Keep(lastResult, GdipDrawImageRect(nativeGraphics, ImageOf(image), x, y, width, height));
}

Status TGPGraphics::DrawImage(TGPImage* image, int x, int y) {
  return Keep(lastResult, GdipDrawImageI(nativeGraphics, ImageOf(image), x, y));
}

Status TGPGraphics::DrawImageRect(TGPImage* image, int x, int y, int width, int height) {
  // The casts pick the float overload that takes a size, so the image is scaled to width x height
  // and not drawn at its own size.
  return DrawImage(image, float(x), float(y), float(width), float(height));
}

Status TGPGraphics::DrawImage(TGPImage* image, const TGPRectF& destRect, float srcX, float srcY,
                              float srcWidth, float srcHeight, Unit_ srcUnit,
                              TGPImageAttributes* imageAttributes, void* callback,
                              void* callbackData) {
  // destRect is where the image lands and the src values, in srcUnit, choose the part that is
  // shown; the two sizes may differ, which scales that part.
  return Keep(lastResult, GdipDrawImageRectRect(
                              nativeGraphics, ImageOf(image), destRect.X, destRect.Y,
                              destRect.Width, destRect.Height, srcX, srcY, srcWidth, srcHeight,
                              srcUnit, imageAttributes ? imageAttributes->nativeImageAttr : nullptr,
                              callback, callbackData));
}

// With the default mode the region replaces the current clip; other modes combine the two.
Status TGPGraphics::SetClip(TGPRegion* region, CombineMode combineMode) {
  return Keep(lastResult, GdipSetClipRegion(nativeGraphics, region ? region->nativeRegion : nullptr,
                                            combineMode));
}

// Removes the whole clip, including one that was set before the last SetClip, so it is no way to
// restore an earlier clip.
Status TGPGraphics::ResetClip() { return Keep(lastResult, GdipResetClip(nativeGraphics)); }

// A negative length stands for the whole text, and one that is too long is cut: for "abc" both -1
// and 10 become 3.
Status TGPGraphics::MeasureString(const String& text, int length, TGPFont* font,
                                  const TGPRectF& layoutRect, TGPStringFormat* stringFormat,
                                  TGPRectF& boundingBox, int* codepointsFitted, int* linesFilled) {
  // A separate result box lets a caller pass the same rectangle as layoutRect and boundingBox
  // without the input changing during the call.
  TGPRectF box;
  // Never past the text's end.
  if (length < 0 || length > int(text.size())) length = int(text.size());
  Status status =
      Keep(lastResult, GdipMeasureString(nativeGraphics, text.c_str(), length,
                                         font ? font->nativeFont : nullptr, &layoutRect,
                                         stringFormat ? stringFormat->nativeFormat : nullptr, &box,
                                         codepointsFitted, linesFilled));
  // Copied whatever the status is, so callers should look at the status before they use the box.
  boundingBox = box;
  return status;
}

Status TGPGraphics::MeasureString(const String& text, int length, TGPFont* font,
                                  const TGPRectF& layoutRect, TGPRectF& boundingBox) {
  return MeasureString(text, length, font, layoutRect, nullptr, boundingBox);
}

// The other DrawString overloads all end here. The int has no name because the size is taken from
// the text itself.
Status TGPGraphics::DrawString(const String& text, int, TGPFont* font, const TGPRectF& layoutRect,
                               TGPStringFormat* stringFormat, TGPBrush* brush) {
  return Keep(lastResult,
              GdipDrawString(nativeGraphics, text.c_str(), int(text.size()),
                             font ? font->nativeFont : nullptr, &layoutRect,
                             stringFormat ? stringFormat->nativeFormat : nullptr, BrushOf(brush)));
}

Status TGPGraphics::DrawString(const String& text, int length, TGPFont* font,
                               const TGPRectF& layoutRect, TGPBrush* brush) {
  return DrawString(text, length, font, layoutRect, nullptr, brush);
}

Status TGPGraphics::DrawString(const String& text, int length, TGPFont* font,
                               const TGPPointF& origin, TGPStringFormat* stringFormat,
                               TGPBrush* brush) {
  // A layout rectangle of zero width and height sets no bounds in GDI+, so the text starts at
  // origin and is neither wrapped nor cut to a box.
  return DrawString(text, length, font, TGPRectF{origin.X, origin.Y, 0, 0}, stringFormat, brush);
}

Status TGPGraphics::DrawString(const String& text, int length, TGPFont* font,
                               const TGPPointF& origin, TGPBrush* brush) {
  return DrawString(text, length, font, origin, nullptr, brush);
}

}  // namespace RidIZER
