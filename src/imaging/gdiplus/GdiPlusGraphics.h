// The drawing surface of the GDI+ wrapper.
#pragma once

#include "imaging/gdiplus/GdiPlusArray.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusImage.h"
#include "imaging/gdiplus/GdiPlusPen.h"

#include <memory>
#include <span>

// Just a pointer to TRegion is used below, so this forward declaration is enough; code that looks
// inside a region needs its full definition.
class TRegion;

// A drawing surface. It does not keep the image, device context or pixel image it draws on
// alive: the caller keeps that and releases the graphics object first. Pens, brushes, regions,
// matrices and paths must not be null (assertion), nor may point and rectangle arrays be empty;
// images, image attributes, fonts, string formats and metafiles may be null and reach GDI+ so.
class TGPGraphics : public TGdiplusBase {
public:
  // image must not be null (assertion).
  static IGPGraphics Create(const IGPImage& image);
  // Draws on the surface selected into the device context.
  static IGPGraphics Create(HDC dc);
  // In place of a device context: draws on the pixel image directly.
  static IGPGraphics Create(TPixelImage& target);
  // An override, so deleting through a TGdiplusBase pointer also ends here. The surface must still
  // exist at that moment, since nothing in this class holds on to it.
  ~TGPGraphics() override;

  // --- settings ---
  TGPPoint GetRenderingOrigin();
  // Moves the origin of hatch patterns and dithering, not of the coordinates; to shift the drawing
  // itself use TranslateTransform.
  void SetRenderingOrigin(const TGPPoint& value);
  int GetCompositingMode();
  // Source-over blends by alpha, source-copy overwrites the pixel, alpha included. Red with alpha
  // 128 over opaque white gives about (255, 127, 127) in the first mode; in the second the pixel
  // becomes the half-transparent red itself.
  void SetCompositingMode(int value);
  int GetCompositingQuality();
  void SetCompositingQuality(int value);
  int GetTextRenderingHint();
  // Governs text alone; the smoothing mode has no say in it. GDI+ does not combine the ClearType
  // hint with source-copy compositing, so set the compositing mode back before drawing such text.
  void SetTextRenderingHint(int value);
  std::uint32_t GetTextContrast();
  void SetTextContrast(std::uint32_t value);
  int GetInterpolationMode();
  // Matters where an image is resampled, that is scaled, rotated or skewed by DrawImage or the
  // transform.
  void SetInterpolationMode(int value);
  // Shapes are not antialiased unless the smoothing mode asks for it (SmoothingMode... values).
  int GetSmoothingMode();
  // Affects lines, curves and the edges of filled shapes; text follows the text rendering hint
  // instead.
  void SetSmoothingMode(int smoothingMode);
  int GetPixelOffsetMode();
  // Decides where a pixel lies in the coordinates. Without an offset pixel 0 spans -0.5 to 0.5,
  // with the half offset 0 to 1, so an antialiased fill starting at 0 has a blended edge in the
  // first case and a sharp one in the second.
  void SetPixelOffsetMode(int value);
  // A new matrix each time; changing it changes nothing here until SetTransform.
  IGPMatrix GetTransform();
  // Replaces the whole world transform instead of adding to it. GDI+ refuses a matrix that cannot
  // be inverted, such as one with a scale of 0.
  void SetTransform(const IGPMatrix& matrix);
  GpUnit GetPageUnit();
  // Applied after the world transform, on the way from page to device. With UnitInch at 96 dpi a
  // length of 1 becomes 96 pixels. UnitWorld is not accepted as a page unit.
  void SetPageUnit(GpUnit value);
  float GetPageScale();
  // Multiplies the page unit and must be positive: a scale of 2 with UnitInch at 96 dpi turns a
  // length of 1 into 192 pixels.
  void SetPageScale(float value);
  // The resolution used to convert physical page units. For an image it is the image's own, so an
  // inch on a 300 dpi bitmap is 300 pixels, whatever the screen has.
  float GetDpiX();
  float GetDpiY();
  // GDI+ copies the clip into the region, so editing the result leaves the clip here as it was
  // until SetClip.
  IGPRegion GetClip();
  // Replaces the clip.
  void SetClip(const IGPRegion& region);
  // In world coordinates, so the same clip reads differently once the transform changes. With no
  // clip set, this is the huge rectangle GDI+ uses for an infinite region, not the size of the
  // surface.
  void GetClipBounds(TGPRectF& rect);
  void GetClipBounds(TGPRect& rect);
  // True when the clip shuts out everything. No clip at all is infinite, not empty, and gives
  // false.
  bool IsClipEmpty();
  // The clip cut down to the surface. On a 100 x 100 image with an untouched transform, a clip of
  // (80, 80, 50, 50) gives (80, 80, 20, 20) here, while GetClipBounds still gives the full 50 x
  // 50.
  void GetVisibleClipBounds(TGPRectF& rect);
  void GetVisibleClipBounds(TGPRect& rect);
  bool IsVisibleClipEmpty();

  // --- device context and state ---
  // Drawing reaches the surface at once; the status is ignored.
  void Flush(int intention = FlushIntentionFlush);
  // Pair each call with ReleaseHDC. Until then GDI+ answers other calls on this object with
  // ObjectBusy, so draw through the device context alone in between. The world transform does not
  // carry over to it.
  HDC GetHDC();
  // Takes the handle that GetHDC returned and makes the graphics object usable again.
  void ReleaseHDC(HDC dc);
  void GetRenderingOrigin(int& x, int& y);
  void SetRenderingOrigin(int x, int y);

  // --- world transform ---
  void ResetTransform();
  // Prepend makes the new matrix act on points before the existing transform, append after it.
  // With the default, the call written last is thus the first to touch a point.
  void MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order = MatrixOrderPrepend);
  void TranslateTransform(float dx, float dy, GpMatrixOrder order = MatrixOrderPrepend);
  // After TranslateTransform(10, 0), a prepended scale by 2 sends (1, 1) to (2, 2) and then to
  // (12, 2); an appended one sends it to (11, 1) and then to (22, 2).
  void ScaleTransform(float sx, float sy, GpMatrixOrder order = MatrixOrderPrepend);
  // In degrees, clockwise on screen because y grows downwards: 90 takes (1, 0) to (0, 1).
  void RotateTransform(float angle, GpMatrixOrder order = MatrixOrderPrepend);
  // Overwrites the points in place. The destination space comes before the source space, and as
  // both are plain ints the compiler does not notice a swap.
  void TransformPoints(int destSpace, int srcSpace, std::span<TGPPointF> points);
  // Results are whole numbers, so converting there and back may not return the starting point.
  void TransformPoints(int destSpace, int srcSpace, std::span<TGPPoint> points);
  // Differs from the given colour when the surface has a palette or too few bits to hold it
  // exactly.
  TGPColor GetNearestColor(const TGPColor& color);

  // --- lines and curves ---
  void DrawLine(const IGPPen& pen, const TGPPointF& pt1, const TGPPointF& pt2);
  void DrawLine(const IGPPen& pen, float x1, float y1, float x2, float y2);
  void DrawLine(const IGPPen& pen, const TGPPoint& pt1, const TGPPoint& pt2);
  // Arguments must be all int or all float. A call mixing them, or passing double literals such as
  // 1.5, is ambiguous between this overload and the float one and does not compile. The same goes
  // for the other int and float pairs below.
  void DrawLine(const IGPPen& pen, int x1, int y1, int x2, int y2);
  // The segments form one figure, so corners get the pen's line join, whereas separate DrawLine
  // calls would put end caps there. At least two points are needed; the figure stays open.
  void DrawLines(const IGPPen& pen, std::span<const TGPPointF> points);
  void DrawLines(const IGPPen& pen, std::span<const TGPPoint> points);
  // Follows the ellipse inscribed in the rectangle, with angles in degrees clockwise from the
  // positive x axis. For (0, 0, 100, 100), start 0 and sweep 90, it runs from (100, 50) to (50,
  // 100).
  void DrawArc(const IGPPen& pen, const TGPRectF& rect, float startAngle, float sweepAngle);
  void DrawArc(const IGPPen& pen, float x, float y, float width, float height, float startAngle,
               float sweepAngle);
  void DrawArc(const IGPPen& pen, const TGPRect& rect, float startAngle, float sweepAngle);
  void DrawArc(const IGPPen& pen, int x, int y, int width, int height, float startAngle,
               float sweepAngle);
  // The curve starts at pt1 and ends at pt4; pt2 and pt3 pull on it and are generally not touched.
  void DrawBezier(const IGPPen& pen, const TGPPointF& pt1, const TGPPointF& pt2,
                  const TGPPointF& pt3, const TGPPointF& pt4);
  void DrawBezier(const IGPPen& pen, float x1, float y1, float x2, float y2, float x3, float y3,
                  float x4, float y4);
  void DrawBezier(const IGPPen& pen, const TGPPoint& pt1, const TGPPoint& pt2, const TGPPoint& pt3,
                  const TGPPoint& pt4);
  void DrawBezier(const IGPPen& pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                  int y4);
  // Each curve starts where the last one ended, so the count must be 3n + 1: 4 points for one
  // curve, 7 for two. GDI+ rejects other counts.
  void DrawBeziers(const IGPPen& pen, std::span<const TGPPointF> points);
  void DrawBeziers(const IGPPen& pen, std::span<const TGPPoint> points);

  // --- shapes outlined ---
  void DrawRectangle(const IGPPen& pen, const TGPRectF& rect);
  // The pen is centred on the edge: with a 1 pixel pen, (0, 0, 10, 10) marks columns 0 to 10, one
  // more than the 0 to 9 that FillRectangle covers.
  void DrawRectangle(const IGPPen& pen, const TGPRect& rect);
  void DrawRectangle(const IGPPen& pen, float x, float y, float width, float height);
  void DrawRectangle(const IGPPen& pen, int x, int y, int width, int height);
  void DrawRectangles(const IGPPen& pen, std::span<const TGPRectF> rects);
  void DrawRectangles(const IGPPen& pen, std::span<const TGPRect> rects);
  void DrawEllipse(const IGPPen& pen, const TGPRectF& rect);
  void DrawEllipse(const IGPPen& pen, float x, float y, float width, float height);
  void DrawEllipse(const IGPPen& pen, const TGPRect& rect);
  void DrawEllipse(const IGPPen& pen, int x, int y, int width, int height);
  // The arc of DrawArc plus the two lines joining its ends to the centre of the ellipse.
  void DrawPie(const IGPPen& pen, const TGPRectF& rect, float startAngle, float sweepAngle);
  void DrawPie(const IGPPen& pen, float x, float y, float width, float height, float startAngle,
               float sweepAngle);
  void DrawPie(const IGPPen& pen, const TGPRect& rect, float startAngle, float sweepAngle);
  void DrawPie(const IGPPen& pen, int x, int y, int width, int height, float startAngle,
               float sweepAngle);
  // Closes itself by joining the last point to the first, so the first need not be repeated.
  void DrawPolygon(const IGPPen& pen, std::span<const TGPPointF> points);
  void DrawPolygon(const IGPPen& pen, std::span<const TGPPoint> points);
  // Pen and path may be null.
  void DrawPath(const IGPPen& pen, const IGPGraphicsPath& path);
  // A cardinal spline passing through every point. Tension 0 gives straight lines; this form uses
  // the GDI+ default of 0.5.
  void DrawCurve(const IGPPen& pen, std::span<const TGPPointF> points);
  void DrawCurve(const IGPPen& pen, std::span<const TGPPointF> points, float tension);
  // Draws part of the spline: with 5 points, offset 1 and 2 segments it runs from point 1 to point
  // 3, while points 0 and 4 still shape its ends. Offset plus segments must stay below the number
  // of points. A lone number after the points is taken as the tension instead.
  void DrawCurve(const IGPPen& pen, std::span<const TGPPointF> points, int offset,
                 int numberOfSegments, float tension = 0.5f);
  void DrawCurve(const IGPPen& pen, std::span<const TGPPoint> points);
  void DrawCurve(const IGPPen& pen, std::span<const TGPPoint> points, float tension);
  void DrawCurve(const IGPPen& pen, std::span<const TGPPoint> points, int offset,
                 int numberOfSegments, float tension = 0.5f);
  // Also curves smoothly from the last point back to the first; GDI+ needs at least three points.
  void DrawClosedCurve(const IGPPen& pen, std::span<const TGPPointF> points);
  void DrawClosedCurve(const IGPPen& pen, std::span<const TGPPointF> points, float tension);
  void DrawClosedCurve(const IGPPen& pen, std::span<const TGPPoint> points);
  void DrawClosedCurve(const IGPPen& pen, std::span<const TGPPoint> points, float tension);

  // --- filling ---
  void Clear(const TGPColor& color);
  void FillRectangle(const IGPBrush& brush, const TGPRectF& rect);
  void FillRectangle(const IGPBrush& brush, const TGPRect& rect);
  void FillRectangle(const IGPBrush& brush, float x, float y, float width, float height);
  void FillRectangle(const IGPBrush& brush, int x, int y, int width, int height);
  void FillRectangles(const IGPBrush& brush, std::span<const TGPRectF> rects);
  void FillRectangles(const IGPBrush& brush, std::span<const TGPRect> rects);
  // The alternate (odd-even) rule unless a fill mode is given.
  void FillPolygon(const IGPBrush& brush, std::span<const TGPPointF> points);
  void FillPolygon(const IGPBrush& brush, std::span<const TGPPoint> points);
  // Matters when the outline crosses itself: in a five-pointed star drawn in one stroke the middle
  // stays empty with the alternate rule and is filled with winding.
  void FillPolygon(const IGPBrush& brush, std::span<const TGPPointF> points, GpFillMode fillMode);
  void FillPolygon(const IGPBrush& brush, std::span<const TGPPoint> points, GpFillMode fillMode);
  void FillEllipse(const IGPBrush& brush, const TGPRectF& rect);
  void FillEllipse(const IGPBrush& brush, float x, float y, float width, float height);
  void FillEllipse(const IGPBrush& brush, const TGPRect& rect);
  void FillEllipse(const IGPBrush& brush, int x, int y, int width, int height);
  void FillPie(const IGPBrush& brush, const TGPRectF& rect, float startAngle, float sweepAngle);
  void FillPie(const IGPBrush& brush, float x, float y, float width, float height,
               float startAngle, float sweepAngle);
  void FillPie(const IGPBrush& brush, const TGPRect& rect, float startAngle, float sweepAngle);
  void FillPie(const IGPBrush& brush, int x, int y, int width, int height, float startAngle,
               float sweepAngle);
  // The path's own fill mode decides what is inside, and open figures are filled as if closed.
  void FillPath(const IGPBrush& brush, const IGPGraphicsPath& path);
  void FillClosedCurve(const IGPBrush& brush, std::span<const TGPPointF> points);
  // A fill mode must be given in order to set the tension; 0 fills the plain polygon of the
  // points.
  void FillClosedCurve(const IGPBrush& brush, std::span<const TGPPointF> points,
                       GpFillMode fillMode, float tension = 0.5f);
  void FillClosedCurve(const IGPBrush& brush, std::span<const TGPPoint> points);
  void FillClosedCurve(const IGPBrush& brush, std::span<const TGPPoint> points,
                       GpFillMode fillMode, float tension = 0.5f);
  // The region is taken in world coordinates, and the clip still limits what is painted.
  void FillRegion(const IGPBrush& brush, const IGPRegion& region);

  // --- text (font, string format and brush may be null) ---
  void DrawString(const String& str, const IGPFont& font, const TGPPointF& origin,
                  const IGPBrush& brush);
  // Text wraps at the rectangle's width. GDI+ reads a width or height of 0 as no limit in that
  // direction, not as an empty area.
  void DrawString(const String& str, const IGPFont& font, const TGPRectF& layoutRect,
                  const IGPStringFormat& format, const IGPBrush& brush);
  // The format's alignment works around the point: centred text extends equally to both sides of
  // origin instead of starting there.
  void DrawString(const String& str, const IGPFont& font, const TGPPointF& origin,
                  const IGPStringFormat& format, const IGPBrush& brush);
  // GDI+ adds some room at the sides, so the box is usually wider than the glyphs and adding up
  // measured pieces overshoots; a typographic string format avoids the padding.
  void MeasureString(const String& str, const IGPFont& font, const TGPRectF& layoutRect,
                     const IGPStringFormat& format, TGPRectF& boundingBox);
  // The two counts tell how much fits into layoutRect; fewer characters fitted than the text holds
  // means it is cut off.
  void MeasureString(const String& str, const IGPFont& font, const TGPRectF& layoutRect,
                     const IGPStringFormat& format, TGPRectF& boundingBox,
                     int& codepointsFitted, int& linesFilled);
  void MeasureString(const String& str, const IGPFont& font, const TGPSizeF& layoutRectSize,
                     const IGPStringFormat& format, TGPSizeF& size);
  void MeasureString(const String& str, const IGPFont& font, const TGPSizeF& layoutRectSize,
                     const IGPStringFormat& format, TGPSizeF& size, int& codepointsFitted,
                     int& linesFilled);
  // With centred or far alignment the box starts to the left of origin, so take its position from
  // the result and not from the argument.
  void MeasureString(const String& str, const IGPFont& font, const TGPPointF& origin,
                     const IGPStringFormat& format, TGPRectF& boundingBox);
  void MeasureString(const String& str, const IGPFont& font, const TGPRectF& layoutRect,
                     TGPRectF& boundingBox);
  void MeasureString(const String& str, const IGPFont& font, const TGPPointF& origin,
                     TGPRectF& boundingBox);
  // Raises InvalidParameter itself when format is null.
  IGPArray<IGPRegion> MeasureCharacterRanges(const String& str, const IGPFont& font,
                                             const TGPRectF& layoutRect,
                                             const IGPStringFormat& format);
  // Bypasses layout: no wrapping, no alignment and no string format. The flags decide whether text
  // holds characters or glyph indices, and whether positions has one entry per glyph or just the
  // first. Positions lie on the baseline, unlike DrawString's upper-left origin.
  void DrawDriverString(const std::uint16_t* text, int length, const IGPFont& font,
                        const IGPBrush& brush, const TGPPointF* positions, int flags,
                        const IGPMatrix& matrix);
  // Give it the same flags, positions and matrix as DrawDriverString, or the box will not match
  // what gets drawn.
  void MeasureDriverString(const std::uint16_t* text, int length, const IGPFont& font,
                           const TGPPointF* positions, int flags, const IGPMatrix& matrix,
                           TGPRectF& boundingBox);

  // --- images ---
  // A cached bitmap is required.
  void DrawCachedBitmap(const IGPCachedBitmap& cachedBitmap, int x, int y);
  // Without a size the image keeps its physical size: 300 x 300 pixels at 300 dpi cover 96 x 96
  // pixels on a 96 dpi surface. Pass width and height to map pixels one to one.
  void DrawImage(const IGPImage& image, const TGPPointF& point);
  void DrawImage(const IGPImage& image, float x, float y);
  void DrawImage(const IGPImage& image, const TGPRectF& rect);
  void DrawImage(const IGPImage& image, float x, float y, float width, float height);
  void DrawImage(const IGPImage& image, const TGPPoint& point);
  void DrawImage(const IGPImage& image, int x, int y);
  void DrawImage(const IGPImage& image, const TGPRect& rect);
  void DrawImage(const IGPImage& image, int x, int y, int width, int height);
  // GDI+ takes the points as upper-left, upper-right and lower-left and derives the fourth: (0,
  // 0), (10, 0), (5, 10) give (15, 10). The image is skewed to fit.
  void DrawImage(const IGPImage& image, const TGPPlgPointsF& destPoints);
  void DrawImage(const IGPImage& image, const TGPPlgPoints& destPoints);
  void DrawImage(const IGPImage& image, float x, float y, float srcX, float srcY, float srcWidth,
                 float srcHeight, GpUnit srcUnit);
  // Null attributes mean no colour adjustment. The callback lets the caller abort a long draw by
  // returning true; as a void pointer its signature is not checked by the compiler.
  void DrawImage(const IGPImage& image, const TGPRectF& destRect, float srcX, float srcY,
                 float srcWidth, float srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  void DrawImage(const IGPImage& image, float dstX, float dstY, float dstWidth, float dstHeight,
                 float srcX, float srcY, float srcWidth, float srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  void DrawImage(const IGPImage& image, const TGPPlgPointsF& destPoints, float srcX, float srcY,
                 float srcWidth, float srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  void DrawImage(const IGPImage& image, int x, int y, int srcX, int srcY, int srcWidth,
                 int srcHeight, GpUnit srcUnit);
  void DrawImage(const IGPImage& image, const TGPRect& destRect, int srcX, int srcY,
                 int srcWidth, int srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  // Destination first, then source: (0, 0, 32, 32, 32, 0, 16, 16) with UnitPixel takes the 16 x 16
  // pixels starting at x = 32 and doubles their size.
  void DrawImage(const IGPImage& image, int dstX, int dstY, int dstWidth, int dstHeight, int srcX,
                 int srcY, int srcWidth, int srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);
  void DrawImage(const IGPImage& image, const TGPPlgPoints& destPoints, int srcX, int srcY,
                 int srcWidth, int srcHeight, GpUnit srcUnit,
                 const IGPImageAttributes& imageAttributes = nullptr, void* callback = nullptr,
                 void* callbackData = nullptr);

  // --- metafiles: each record goes to callback (an EnumerateMetafileProc), which may play it
  // with the metafile's PlayRecord; the metafile is drawn at the point (its own size), into the
  // rectangle or onto the parallelogram of three points, whole or its part srcRect ---
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPPointF& destPoint, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  // The callback runs before this call returns, so callbackData may point to local variables.
  // Returning false from it ends the enumeration. Its type is not checked here.
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPPoint& destPoint, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  // The callback comes before the image attributes, the reverse of the order in DrawImage.
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPRectF& destRect, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPRect& destRect, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  // Give three points, in the same corner order as for DrawImage.
  void EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPointF> destPoints,
                         void* callback, void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  void EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPoint> destPoints,
                         void* callback, void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  // srcRect selects the part of the metafile, measured in srcUnit; the destination keeps its own
  // world coordinates.
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPPointF& destPoint,
                         const TGPRectF& srcRect, GpUnit srcUnit, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPPoint& destPoint,
                         const TGPRect& srcRect, GpUnit srcUnit, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPRectF& destRect,
                         const TGPRectF& srcRect, GpUnit srcUnit, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  void EnumerateMetafile(const IGPMetafile& metafile, const TGPRect& destRect,
                         const TGPRect& srcRect, GpUnit srcUnit, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  void EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPointF> destPoints,
                         const TGPRectF& srcRect, GpUnit srcUnit, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);
  void EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPoint> destPoints,
                         const TGPRect& srcRect, GpUnit srcUnit, void* callback,
                         void* callbackData = nullptr,
                         const IGPImageAttributes& imageAttributes = nullptr);

  // --- clipping ---
  void SetClip(const IGPGraphics& g, int combineMode);
  // Combines the current clip with the new area. For a clip spanning x 0 to 10 and a rectangle
  // spanning 5 to 15, intersect leaves 5 to 10, exclude 0 to 5 and complement 10 to 15.
  void SetClip(const TGPRectF& rect, int combineMode);
  void SetClip(const TGPRect& rect, int combineMode);
  void SetClip(const IGPGraphicsPath& path, int combineMode);
  void SetClip(const IGPRegion& region, int combineMode);
  // A region of the device-context stand-in, in device pixels; it stays the caller's.
  void SetClip(TRegion* hRgn, int combineMode);
  // Can shrink the clip but never widen it; to get the earlier clip back, Save before and Restore
  // after.
  void IntersectClip(const TGPRectF& rect);
  void IntersectClip(const TGPRect& rect);
  void IntersectClip(const IGPRegion& region);
  void ExcludeClip(const TGPRectF& rect);
  void ExcludeClip(const TGPRect& rect);
  void ExcludeClip(const IGPRegion& region);
  // Makes the clip infinite again, dropping limits set by earlier callers too; Restore suits code
  // that wants just its own change undone.
  void ResetClip();
  // Moves the clip, not the drawing. Conversely, a later change of the world transform does not
  // move a clip already set.
  void TranslateClip(float dx, float dy);
  void TranslateClip(int dx, int dy);

  // --- visibility ---
  bool IsVisible(int x, int y);
  bool IsVisible(const TGPPoint& point);
  // True as soon as some part of the rectangle falls inside the visible clip; it need not fit in
  // whole.
  bool IsVisible(int x, int y, int width, int height);
  bool IsVisible(const TGPRect& rect);
  bool IsVisible(float x, float y);
  bool IsVisible(const TGPPointF& point);
  bool IsVisible(float x, float y, float width, float height);
  bool IsVisible(const TGPRectF& rect);

  // --- states and containers ---
  GraphicsState Save();
  // Brings back the transform, clip and quality settings of the matching Save. States nest: after
  // a = Save() and b = Save(), Restore(a) also discards b.
  void Restore(GraphicsState state);
  // Maps srcRect, measured in unit, onto dstRect on top of the outer transform: from (0, 0, 100,
  // 100) to (0, 0, 200, 200), the point (50, 50) lands on (100, 100).
  GraphicsContainer BeginContainer(const TGPRectF& dstRect, const TGPRectF& srcRect, GpUnit unit);
  GraphicsContainer BeginContainer(const TGPRect& dstRect, const TGPRect& srcRect, GpUnit unit);
  // Adds no mapping of its own. Inside, settings start afresh while the outer transform and clip
  // stay in force.
  GraphicsContainer BeginContainer();
  // Returns to the state before the matching BeginContainer and drops containers and saved states
  // opened since, so close inner ones first.
  void EndContainer(GraphicsContainer state);
  // data must not be empty (assertion); metafiles are not recorded here: NotImplemented.
  void AddMetafileComment(std::span<const std::uint8_t> data);

private:
  using TGdiplusBase::TGdiplusBase;
  // The cast is unchecked: it holds as long as the handle stored in the base is a GpGraphics.
  // Being const, it lets const methods reach the native object, which they can still change.
  GpGraphics* Native() const { return static_cast<GpGraphics*>(FNativeHandle); }
};
