// The drawing surface: one flat-API call and one status check per operation; the record forms
// forward to the forms with separate numbers.
#include "imaging/gdiplus/GdiPlusGraphics.h"

#include "imaging/gdiplus/GdiPlusBrush.h"
#include "imaging/gdiplus/GdiPlusMatrix.h"
#include "imaging/gdiplus/GdiPlusMetafile.h"
#include "imaging/gdiplus/GdiPlusRegion.h"

#include <vector>

namespace {
// Hands the flat API a borrowed pointer: ownership stays with the shared wrapper, which the
// caller's reference keeps alive for the length of the call.
GpImage* ImageOf(const IGPImage& image) { return static_cast<GpImage*>(NativeHandleOf(image)); }
// Pens go through RequiredHandle, unlike images, fonts and formats, which go through
// NativeHandleOf. Keep that split when adding a helper, since it marks which arguments a drawing
// call cannot do without.
GpPen* PenOf(const IGPPen& pen) { return RequiredHandle<GpPen>(pen); }
GpBrush* BrushOf(const IGPBrush& brush) { return RequiredHandle<GpBrush>(brush); }
const GpFont* FontOf(const IGPFont& font) { return static_cast<GpFont*>(NativeHandleOf(font)); }
// Must cope with an absent format: the DrawString form that takes just an origin and a brush
// passes nullptr, and it arrives here.
const GpStringFormat* FormatOf(const IGPStringFormat& format) {
  return static_cast<GpStringFormat*>(NativeHandleOf(format));
}

// Copies the points into a vector of the flat API's own type, in the same order and number. N has
// to be named by the caller, while P is deduced from the span. The vector must stay in a local
// variable until the flat call returns, because the call gets its data() pointer.
template <class N, class P>
std::vector<N> NativePoints(std::span<const P> points) {
  // An empty list is stopped here, before data() of an empty vector, which may be null, could
  // reach the flat API. Minimum counts above one, such as those a curve needs, are not tested
  // here.
  QB_GDIP_ASSERT(!points.empty());
  std::vector<N> native;
  // Brace initialisation rejects narrowing, so pairing an int record with a float native type (or
  // the reverse) fails to compile instead of silently converting.
  for (const P& p : points) native.push_back(N{p.X, p.Y});
  return native;
}

// Rectangle counterpart of NativePoints, with the same assertion against an empty list and the
// same lifetime rule for the result.
template <class N, class R>
std::vector<N> NativeRects(std::span<const R> rects) {
  QB_GDIP_ASSERT(!rects.empty());
  std::vector<N> native;
  // The third and fourth fields are width and height, not right and bottom: a rectangle from (10,
  // 20) to (40, 60) travels as 10, 20, 30, 40.
  for (const R& r : rects) native.push_back(N{r.X, r.Y, r.Width, r.Height});
  return native;
}

// The parameter is a reference to an array of exactly three, so another length does not compile
// and callers can pass the literal count 3. Three corners fix a parallelogram: for (0,0), (10,0),
// (0,5) GDI+ derives the fourth as (10,5).
template <class N, class P>
std::vector<N> PlgPoints(const P (&points)[3]) {
  return {N{points[0].X, points[0].Y}, N{points[1].X, points[1].Y}, N{points[2].X, points[2].Y}};
}

// Float rectangles only; integer ones are converted by NativeRectI or built in place, so
// coordinates are not rounded or widened on the way.
GpRectF NativeRect(const TGPRectF& r) { return GpRectF{r.X, r.Y, r.Width, r.Height}; }
// Way back from native to public records. The overload is picked by the native type, so a result
// read by an integer flat function lands in TGPRect and a float one in TGPRectF.
TGPRectF RectOf(const GpRectF& r) { return TGPRectF{r.X, r.Y, r.Width, r.Height}; }
TGPRect RectOf(const GpRect& r) { return TGPRect{r.X, r.Y, r.Width, r.Height}; }

}  // namespace

// Makes a surface that draws into the image. The flat call fills a raw handle, the status is
// checked, and then a wrapper takes the handle over; the wrapper's destructor deletes it.
IGPGraphics TGPGraphics::Create(const IGPImage& image) {
  // Asserted here because ImageOf does not use RequiredHandle, so the demand for an image has to
  // be stated separately.
  QB_GDIP_ASSERT(image != nullptr);
  GpGraphics* native = nullptr;
  GdipCheck(GdipGetImageGraphicsContext(ImageOf(image), &native));
  // The handle is wrapped after the check, so a wrapper is not built around a handle from a call
  // whose status was not yet looked at.
  return IGPGraphics(new TGPGraphics(native));
}

// Draws on an existing device context. The destructor deletes the graphics object and not dc, so
// dc remains the caller's to release and has to outlive the surface.
IGPGraphics TGPGraphics::Create(HDC dc) {
  GpGraphics* native = nullptr;
  GdipCheck(GdipCreateFromHDC(dc, &native));
  return IGPGraphics(new TGPGraphics(native));
}

// The target is passed by address and the wrapper takes no share in its ownership here, so the
// caller has to keep the pixel image alive for as long as it draws.
IGPGraphics TGPGraphics::Create(TPixelImage& target) {
  GpGraphics* native = nullptr;
  GdipCheck(GdipCreateFromPixelImage(&target, &native));
  return IGPGraphics(new TGPGraphics(native));
}

// Gives the native object back once, when the last shared reference goes.
TGPGraphics::~TGPGraphics() {
  // The status is dropped on purpose: a destructor is implicitly noexcept, so an exception leaving
  // it would end the program. The test skips the call when there is no handle to delete.
  if (FNativeHandle) (void)GdipDeleteGraphics(Native());
}

// --- settings -------------------------------------------------------------------------------

TGPPoint TGPGraphics::GetRenderingOrigin() {
  // The record form reads through the overload with two int references, so the flat call and its
  // check exist in one place.
  TGPPoint p;
  GetRenderingOrigin(p.X, p.Y);
  return p;
}
// Splits the record into numbers; the two-number overload makes the call.
void TGPGraphics::SetRenderingOrigin(const TGPPoint& value) { SetRenderingOrigin(value.X, value.Y); }

// Generates a getter and a setter from one name, so that name must match the class's methods and
// the flat functions alike. QB_GP_SETTING(PageScale, float) yields GetPageScale calling
// GdipGetPageScale and SetPageScale calling GdipSetPageScale. The getter passes &value, so Type
// must be exactly the type the flat getter writes through its pointer; a merely convertible type
// does not compile. The value starts at zero before the call.
#define QB_GP_SETTING(Name, Type)                             \
  Type TGPGraphics::Get##Name() {                             \
    Type value{};                                             \
    GdipCheck(GdipGet##Name(Native(), &value));               \
    return value;                                             \
  }                                                           \
  void TGPGraphics::Set##Name(Type value) { GdipCheck(GdipSet##Name(Native(), value)); }
// Most modes travel as plain int, but the contrast is unsigned, the page unit is GpUnit and the
// scale is float, following the pointer types of the flat getters. A further setting needs one
// line here plus its two declarations in the class.
QB_GP_SETTING(CompositingMode, int)
QB_GP_SETTING(CompositingQuality, int)
QB_GP_SETTING(TextRenderingHint, int)
QB_GP_SETTING(TextContrast, std::uint32_t)
QB_GP_SETTING(InterpolationMode, int)
QB_GP_SETTING(SmoothingMode, int)
QB_GP_SETTING(PixelOffsetMode, int)
QB_GP_SETTING(PageUnit, GpUnit)
QB_GP_SETTING(PageScale, float)
#undef QB_GP_SETTING

IGPMatrix TGPGraphics::GetTransform() {
  // The lambda fills the new matrix and returns the status to CreateFilled instead of checking it
  // itself. The result is a copy of the world transform: changing it has no effect on the surface
  // until it is passed to SetTransform.
  return TGPMatrix::CreateFilled([&](GpMatrix* m) { return GdipGetWorldTransform(Native(), m); });
}

// Replaces the whole world transform, whereas MultiplyTransform and its relatives combine with the
// present one.
void TGPGraphics::SetTransform(const IGPMatrix& matrix) {
  GdipCheck(GdipSetWorldTransform(Native(), RequiredHandle<GpMatrix>(matrix)));
}

// Horizontal resolution in dots per inch, read separately from the vertical one because the two
// can differ.
float TGPGraphics::GetDpiX() {
  float dpi = 0;
  GdipCheck(GdipGetDpiX(Native(), &dpi));
  return dpi;
}

// Vertical counterpart of GetDpiX.
float TGPGraphics::GetDpiY() {
  float dpi = 0;
  GdipCheck(GdipGetDpiY(Native(), &dpi));
  return dpi;
}

// The region has to exist before the call, because GdipGetClip fills a given region and does not
// create one. The caller gets its own copy, so editing it leaves the surface's clip alone until
// SetClip is called.
IGPRegion TGPGraphics::GetClip() {
  IGPRegion region = TGPRegion::Create();
  GdipCheck(GdipGetClip(Native(), static_cast<GpRegion*>(region->GetNativeHandle())));
  return region;
}

// Setting a region without a mode discards the old clip; the two-argument overload does the work.
void TGPGraphics::SetClip(const IGPRegion& region) { SetClip(region, CombineModeReplace); }

// Reads into a native rectangle and converts it after the check, so rect is assigned only once the
// status has been looked at.
void TGPGraphics::GetClipBounds(TGPRectF& rect) {
  GpRectF r;
  GdipCheck(GdipGetClipBounds(Native(), &r));
  rect = RectOf(r);
}

// Integer form: it asks the flat API for whole numbers instead of rounding the float result here,
// so the rounding rule is the library's.
void TGPGraphics::GetClipBounds(TGPRect& rect) {
  GpRect r;
  GdipCheck(GdipGetClipBoundsI(Native(), &r));
  rect = RectOf(r);
}

// BOOL is an int, so the answer is compared with zero rather than with 1; any nonzero value counts
// as true.
bool TGPGraphics::IsClipEmpty() {
  BOOL result = 0;
  GdipCheck(GdipIsClipEmpty(Native(), &result));
  return result != 0;
}

// Differs from GetClipBounds in that the clip is first cut down to the visible area of the
// surface. With a clip of 0 to 500 on a surface 200 wide, the visible bounds end at 200.
void TGPGraphics::GetVisibleClipBounds(TGPRectF& rect) {
  GpRectF r;
  GdipCheck(GdipGetVisibleClipBounds(Native(), &r));
  rect = RectOf(r);
}

// Integer form of the visible bounds, again with the rounding done by the flat function.
void TGPGraphics::GetVisibleClipBounds(TGPRect& rect) {
  GpRect r;
  GdipCheck(GdipGetVisibleClipBoundsI(Native(), &r));
  rect = RectOf(r);
}

// Can be true where IsClipEmpty is false: a clip lying wholly outside the surface is not empty in
// itself, yet nothing of it is visible.
bool TGPGraphics::IsVisibleClipEmpty() {
  BOOL result = 0;
  GdipCheck(GdipIsVisibleClipEmpty(Native(), &result));
  return result != 0;
}

// --- device context and state ---------------------------------------------------------------

void TGPGraphics::Flush(int intention) { (void)GdipFlush(Native(), intention); }

// Lends the surface's device context for plain GDI drawing. Pair it with ReleaseHDC before drawing
// through this object again; in GDI+ the graphics object counts as busy in between and its calls
// report an error.
HDC TGPGraphics::GetHDC() {
  HDC dc = nullptr;
  GdipCheck(GdipGetDC(Native(), &dc));
  return dc;
}

// Pass the same handle that GetHDC returned; it is this call that makes the surface usable again.
void TGPGraphics::ReleaseHDC(HDC dc) { GdipCheck(GdipReleaseDC(Native(), dc)); }

// Both references are written by the flat call itself, so they may already have changed when the
// status is checked.
void TGPGraphics::GetRenderingOrigin(int& x, int& y) {
  GdipCheck(GdipGetRenderingOrigin(Native(), &x, &y));
}

// The origin that dithering and hatch patterns start from. Both the record form and direct callers
// end here.
void TGPGraphics::SetRenderingOrigin(int x, int y) {
  GdipCheck(GdipSetRenderingOrigin(Native(), x, y));
}

// --- world transform ------------------------------------------------------------------------

void TGPGraphics::ResetTransform() { GdipCheck(GdipResetWorldTransform(Native())); }

// The order matters because matrix products do not commute: prepending applies the given matrix to
// points before the existing transform, appending applies it after.
void TGPGraphics::MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order) {
  GdipCheck(GdipMultiplyWorldTransform(Native(), RequiredHandle<GpMatrix>(matrix), order));
}

// Example with a present scale of 2 and dx 10: prepended, x = 1 becomes (1 + 10) * 2 = 22;
// appended, it becomes 1 * 2 + 10 = 12.
void TGPGraphics::TranslateTransform(float dx, float dy, GpMatrixOrder order) {
  GdipCheck(GdipTranslateWorldTransform(Native(), dx, dy, order));
}

// The mirror case of translation: with a present shift of 10 and a scale of 2, prepending maps x =
// 1 to 1 * 2 + 10 = 12, while appending also scales the shift, giving (1 + 10) * 2 = 22.
void TGPGraphics::ScaleTransform(float sx, float sy, GpMatrixOrder order) {
  GdipCheck(GdipScaleWorldTransform(Native(), sx, sy, order));
}

// The angle is in degrees, and positive values turn clockwise on a surface whose y axis points
// down. The turn is about the origin, so rotating around another point takes translations before
// and after it.
void TGPGraphics::RotateTransform(float angle, GpMatrixOrder order) {
  GdipCheck(GdipRotateWorldTransform(Native(), angle, order));
}

// Converts points between coordinate spaces in place. Destination comes before source in the
// argument list, and since both are plain ints a swap would compile unnoticed.
void TGPGraphics::TransformPoints(int destSpace, int srcSpace, std::span<TGPPointF> points) {
  // The cast to a span of const is needed for the template: P cannot be deduced from a span of
  // mutable points. The copy serves as both input and output of the flat call.
  std::vector<GpPointF> native = NativePoints<GpPointF>(std::span<const TGPPointF>(points));
  GdipCheck(GdipTransformPoints(Native(), destSpace, srcSpace, native.data(), int(native.size())));
  // Copies the results back after the check. The index is valid in both sequences because
  // NativePoints keeps count and order.
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {native[i].X, native[i].Y};
}

// Integer form, where the transformed coordinates come back as whole numbers. For a chain of
// conversions the float form avoids adding up rounding errors.
void TGPGraphics::TransformPoints(int destSpace, int srcSpace, std::span<TGPPoint> points) {
  std::vector<GpPoint> native = NativePoints<GpPoint>(std::span<const TGPPoint>(points));
  GdipCheck(GdipTransformPointsI(Native(), destSpace, srcSpace, native.data(), int(native.size())));
  // Written back by position, so the caller's span keeps its length and order.
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {native[i].X, native[i].Y};
}

// The variable is input and output at once: it goes in as the wanted colour and is overwritten
// with the nearest one the surface can show. The caller's colour stays unchanged.
TGPColor TGPGraphics::GetNearestColor(const TGPColor& color) {
  ARGB value = color.FArgb;
  GdipCheck(GdipGetNearestColor(Native(), &value));
  return TGPColor(value);
}

// --- lines and curves -----------------------------------------------------------------------

void TGPGraphics::DrawLine(const IGPPen& pen, const TGPPointF& pt1, const TGPPointF& pt2) {
  // The record's field type picks the overload: float fields reach the float form, integer fields
  // the form ending in GdipDrawLineI. The other record forms below rely on the same rule.
  DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y);
}
// Direct callers should keep the four numbers to one type. Two ints and two floats fit this
// overload and the int one equally well, and the compiler rejects the call as ambiguous.
void TGPGraphics::DrawLine(const IGPPen& pen, float x1, float y1, float x2, float y2) {
  GdipCheck(GdipDrawLine(Native(), PenOf(pen), x1, y1, x2, y2));
}
void TGPGraphics::DrawLine(const IGPPen& pen, const TGPPoint& pt1, const TGPPoint& pt2) {
  DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y);
}
// Separate from the float form so that whole coordinates go to the flat API as int, without
// passing through float, which cannot hold every int above 16,777,216 exactly.
void TGPGraphics::DrawLine(const IGPPen& pen, int x1, int y1, int x2, int y2) {
  GdipCheck(GdipDrawLineI(Native(), PenOf(pen), x1, y1, x2, y2));
}

// Draws one connected line through the points: 4 points give 3 segments. The last point is not
// joined to the first; DrawPolygon does that.
void TGPGraphics::DrawLines(const IGPPen& pen, std::span<const TGPPointF> points) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawLines(Native(), PenOf(pen), native.data(), int(native.size())));
}
// Same chain of segments with integer points; the vector's size supplies the count.
void TGPGraphics::DrawLines(const IGPPen& pen, std::span<const TGPPoint> points) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawLinesI(Native(), PenOf(pen), native.data(), int(native.size())));
}

// The rectangle bounds the full ellipse of which the arc is a part. Angles are in degrees,
// clockwise from the positive x axis, and the second one is a sweep, not an end angle: start 90
// with sweep 45 ends at 135.
void TGPGraphics::DrawArc(const IGPPen& pen, const TGPRectF& rect, float startAngle,
                          float sweepAngle) {
  DrawArc(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
// The call the float rectangle form ends in. A negative sweep runs anticlockwise from the start
// angle.
void TGPGraphics::DrawArc(const IGPPen& pen, float x, float y, float width, float height,
                          float startAngle, float sweepAngle) {
  GdipCheck(GdipDrawArc(Native(), PenOf(pen), x, y, width, height, startAngle, sweepAngle));
}
void TGPGraphics::DrawArc(const IGPPen& pen, const TGPRect& rect, float startAngle,
                          float sweepAngle) {
  DrawArc(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
// Just the bounds are integers here; the angles remain float, so fractions of a degree survive.
void TGPGraphics::DrawArc(const IGPPen& pen, int x, int y, int width, int height,
                          float startAngle, float sweepAngle) {
  GdipCheck(GdipDrawArcI(Native(), PenOf(pen), x, y, width, height, startAngle, sweepAngle));
}

// The curve runs from pt1 to pt4. The two middle points pull it and are in general not on it.
void TGPGraphics::DrawBezier(const IGPPen& pen, const TGPPointF& pt1, const TGPPointF& pt2,
                             const TGPPointF& pt3, const TGPPointF& pt4) {
  DrawBezier(pen, pt1.X, pt1.Y, pt2.X, pt2.Y, pt3.X, pt3.Y, pt4.X, pt4.Y);
}
// Eight numbers in four x, y pairs: start, first control, second control, end. As they share one
// type, a wrong order compiles.
void TGPGraphics::DrawBezier(const IGPPen& pen, float x1, float y1, float x2, float y2, float x3,
                             float y3, float x4, float y4) {
  GdipCheck(GdipDrawBezier(Native(), PenOf(pen), x1, y1, x2, y2, x3, y3, x4, y4));
}
void TGPGraphics::DrawBezier(const IGPPen& pen, const TGPPoint& pt1, const TGPPoint& pt2,
                             const TGPPoint& pt3, const TGPPoint& pt4) {
  DrawBezier(pen, pt1.X, pt1.Y, pt2.X, pt2.Y, pt3.X, pt3.Y, pt4.X, pt4.Y);
}
// Integer counterpart; its record form hands over the same eight values in the same order.
void TGPGraphics::DrawBezier(const IGPPen& pen, int x1, int y1, int x2, int y2, int x3, int y3,
                             int x4, int y4) {
  GdipCheck(GdipDrawBezierI(Native(), PenOf(pen), x1, y1, x2, y2, x3, y3, x4, y4));
}

// Chained curves share end points, so the count has to be one more than a multiple of three: 7
// points give two curves, with the fourth point ending the first and starting the second. Only
// emptiness is asserted here; the remaining rule is left to the flat call and its status.
void TGPGraphics::DrawBeziers(const IGPPen& pen, std::span<const TGPPointF> points) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawBeziers(Native(), PenOf(pen), native.data(), int(native.size())));
}
// Integer points, under the same count rule.
void TGPGraphics::DrawBeziers(const IGPPen& pen, std::span<const TGPPoint> points) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawBeziersI(Native(), PenOf(pen), native.data(), int(native.size())));
}

// --- shapes outlined ------------------------------------------------------------------------

void TGPGraphics::DrawRectangle(const IGPPen& pen, const TGPRectF& rect) {
  // Unpacks the record into position and size, which is the form the flat API takes.
  DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}
void TGPGraphics::DrawRectangle(const IGPPen& pen, const TGPRect& rect) {
  DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}
// The pen's line is centred on these edges, so by default a wide pen also paints outside the given
// bounds: a width of 4 reaches 2 units beyond them.
void TGPGraphics::DrawRectangle(const IGPPen& pen, float x, float y, float width, float height) {
  GdipCheck(GdipDrawRectangle(Native(), PenOf(pen), x, y, width, height));
}
void TGPGraphics::DrawRectangle(const IGPPen& pen, int x, int y, int width, int height) {
  GdipCheck(GdipDrawRectangleI(Native(), PenOf(pen), x, y, width, height));
}

// Sends the whole list in a single flat call, so one status covers it and a failure does not say
// which rectangle was at fault.
void TGPGraphics::DrawRectangles(const IGPPen& pen, std::span<const TGPRectF> rects) {
  auto native = NativeRects<GpRectF>(rects);
  GdipCheck(GdipDrawRectangles(Native(), PenOf(pen), native.data(), int(native.size())));
}
// Integer list, likewise with one check for the batch.
void TGPGraphics::DrawRectangles(const IGPPen& pen, std::span<const TGPRect> rects) {
  auto native = NativeRects<GpRect>(rects);
  GdipCheck(GdipDrawRectanglesI(Native(), PenOf(pen), native.data(), int(native.size())));
}

void TGPGraphics::DrawEllipse(const IGPPen& pen, const TGPRectF& rect) {
  DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height);
}
// The four numbers describe the bounding rectangle, not a centre and radii. A circle of radius 5
// around (20, 20) is passed as 15, 15, 10, 10.
void TGPGraphics::DrawEllipse(const IGPPen& pen, float x, float y, float width, float height) {
  GdipCheck(GdipDrawEllipse(Native(), PenOf(pen), x, y, width, height));
}
void TGPGraphics::DrawEllipse(const IGPPen& pen, const TGPRect& rect) {
  DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height);
}
void TGPGraphics::DrawEllipse(const IGPPen& pen, int x, int y, int width, int height) {
  GdipCheck(GdipDrawEllipseI(Native(), PenOf(pen), x, y, width, height));
}

void TGPGraphics::DrawPie(const IGPPen& pen, const TGPRectF& rect, float startAngle,
                          float sweepAngle) {
  DrawPie(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
// Takes the same arguments as DrawArc but also draws the two lines from the arc's ends to the
// centre of the ellipse, closing the outline.
void TGPGraphics::DrawPie(const IGPPen& pen, float x, float y, float width, float height,
                          float startAngle, float sweepAngle) {
  GdipCheck(GdipDrawPie(Native(), PenOf(pen), x, y, width, height, startAngle, sweepAngle));
}
void TGPGraphics::DrawPie(const IGPPen& pen, const TGPRect& rect, float startAngle,
                          float sweepAngle) {
  DrawPie(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
// Integer bounds with float angles, as in DrawArc.
void TGPGraphics::DrawPie(const IGPPen& pen, int x, int y, int width, int height,
                          float startAngle, float sweepAngle) {
  GdipCheck(GdipDrawPieI(Native(), PenOf(pen), x, y, width, height, startAngle, sweepAngle));
}

// The last point is joined to the first by the library, so a square needs 4 points; the starting
// point need not be repeated.
void TGPGraphics::DrawPolygon(const IGPPen& pen, std::span<const TGPPointF> points) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawPolygon(Native(), PenOf(pen), native.data(), int(native.size())));
}
// Integer version of the closed outline.
void TGPGraphics::DrawPolygon(const IGPPen& pen, std::span<const TGPPoint> points) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawPolygonI(Native(), PenOf(pen), native.data(), int(native.size())));
}

// Both handles are taken with NativeHandleOf, while the other outline methods get their pen from
// PenOf. A change to PenOf therefore does not reach this method.
void TGPGraphics::DrawPath(const IGPPen& pen, const IGPGraphicsPath& path) {
  GdipCheck(GdipDrawPath(Native(), static_cast<GpPen*>(NativeHandleOf(pen)),
                         static_cast<GpPath*>(NativeHandleOf(path))));
}

// Draws a cardinal spline that passes through the given points. No tension is sent, so GDI+
// applies its default of 0.5.
void TGPGraphics::DrawCurve(const IGPPen& pen, std::span<const TGPPointF> points) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawCurve(Native(), PenOf(pen), native.data(), int(native.size())));
}
// Tension sets how tightly the curve bends between points: 0 gives straight segments, larger
// values give rounder bows.
void TGPGraphics::DrawCurve(const IGPPen& pen, std::span<const TGPPointF> points, float tension) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawCurve2(Native(), PenOf(pen), native.data(), int(native.size()), tension));
}
// Draws part of the spline. With 5 points, offset 1 and 2 segments, the curve runs from points[1]
// through points[2] to points[3].
void TGPGraphics::DrawCurve(const IGPPen& pen, std::span<const TGPPointF> points, int offset,
                            int numberOfSegments, float tension) {
  // The full list is copied although only some segments are drawn, because points next to the
  // drawn part influence its shape. Cutting the span down first would change the curve's ends.
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawCurve3(Native(), PenOf(pen), native.data(), int(native.size()), offset,
                           numberOfSegments, tension));
}
// Integer points with the default tension. The tension parameter of the next overload has no
// default supplied here, so the two forms stay distinct calls.
void TGPGraphics::DrawCurve(const IGPPen& pen, std::span<const TGPPoint> points) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawCurveI(Native(), PenOf(pen), native.data(), int(native.size())));
}
// The tension stays a float although the points are whole numbers.
void TGPGraphics::DrawCurve(const IGPPen& pen, std::span<const TGPPoint> points, float tension) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawCurve2I(Native(), PenOf(pen), native.data(), int(native.size()), tension));
}
// Offset and number of segments are both ints and adjacent; offset comes first, and it counts
// points from zero.
void TGPGraphics::DrawCurve(const IGPPen& pen, std::span<const TGPPoint> points, int offset,
                            int numberOfSegments, float tension) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawCurve3I(Native(), PenOf(pen), native.data(), int(native.size()), offset,
                            numberOfSegments, tension));
}

// Adds a curved segment from the last point back to the first, which shapes both ends; an open
// DrawCurve over the same points looks different there.
void TGPGraphics::DrawClosedCurve(const IGPPen& pen, std::span<const TGPPointF> points) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawClosedCurve(Native(), PenOf(pen), native.data(), int(native.size())));
}
// Closed spline with the caller's tension in place of the default.
void TGPGraphics::DrawClosedCurve(const IGPPen& pen, std::span<const TGPPointF> points,
                                  float tension) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipDrawClosedCurve2(Native(), PenOf(pen), native.data(), int(native.size()), tension));
}
// Integer points, default tension.
void TGPGraphics::DrawClosedCurve(const IGPPen& pen, std::span<const TGPPoint> points) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipDrawClosedCurveI(Native(), PenOf(pen), native.data(), int(native.size())));
}
// Integer points with a chosen tension, which is still passed as float.
void TGPGraphics::DrawClosedCurve(const IGPPen& pen, std::span<const TGPPoint> points,
                                  float tension) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(
      GdipDrawClosedCurve2I(Native(), PenOf(pen), native.data(), int(native.size()), tension));
}

// --- filling --------------------------------------------------------------------------------

void TGPGraphics::Clear(const TGPColor& color) {
  // Hands over the packed colour, alpha included; no brush is involved.
  GdipCheck(GdipGraphicsClear(Native(), color.FArgb));
}

// Takes its numbers from the record and ends in the float overload, where the brush handle is
// obtained.
void TGPGraphics::FillRectangle(const IGPBrush& brush, const TGPRectF& rect) {
  FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
void TGPGraphics::FillRectangle(const IGPBrush& brush, const TGPRect& rect) {
  FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
// The brush goes through BrushOf, so it is required as a pen is for outlines. The arguments
// otherwise match DrawRectangle.
void TGPGraphics::FillRectangle(const IGPBrush& brush, float x, float y, float width,
                                float height) {
  GdipCheck(GdipFillRectangle(Native(), BrushOf(brush), x, y, width, height));
}
void TGPGraphics::FillRectangle(const IGPBrush& brush, int x, int y, int width, int height) {
  GdipCheck(GdipFillRectangleI(Native(), BrushOf(brush), x, y, width, height));
}

// One flat call for the batch; an empty list is stopped by the assertion in NativeRects.
void TGPGraphics::FillRectangles(const IGPBrush& brush, std::span<const TGPRectF> rects) {
  auto native = NativeRects<GpRectF>(rects);
  GdipCheck(GdipFillRectangles(Native(), BrushOf(brush), native.data(), int(native.size())));
}
void TGPGraphics::FillRectangles(const IGPBrush& brush, std::span<const TGPRect> rects) {
  auto native = NativeRects<GpRect>(rects);
  GdipCheck(GdipFillRectanglesI(Native(), BrushOf(brush), native.data(), int(native.size())));
}

// Without a mode the polygon is filled by the alternate rule. Callers wanting the winding rule
// have to use the three-argument overload.
void TGPGraphics::FillPolygon(const IGPBrush& brush, std::span<const TGPPointF> points) {
  FillPolygon(brush, points, FillModeAlternate);
}
void TGPGraphics::FillPolygon(const IGPBrush& brush, std::span<const TGPPoint> points) {
  FillPolygon(brush, points, FillModeAlternate);
}
// The mode matters where the outline crosses itself. In a five-pointed star drawn in one stroke
// the middle is enclosed twice: the alternate rule leaves it empty, the winding rule fills it.
void TGPGraphics::FillPolygon(const IGPBrush& brush, std::span<const TGPPointF> points,
                              GpFillMode fillMode) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipFillPolygon(Native(), BrushOf(brush), native.data(), int(native.size()), fillMode));
}
// Integer points; the conversion differs, the fill rule works the same way.
void TGPGraphics::FillPolygon(const IGPBrush& brush, std::span<const TGPPoint> points,
                              GpFillMode fillMode) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(
      GdipFillPolygonI(Native(), BrushOf(brush), native.data(), int(native.size()), fillMode));
}

void TGPGraphics::FillEllipse(const IGPBrush& brush, const TGPRectF& rect) {
  FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
// As with DrawEllipse, the numbers are the bounding rectangle.
void TGPGraphics::FillEllipse(const IGPBrush& brush, float x, float y, float width, float height) {
  GdipCheck(GdipFillEllipse(Native(), BrushOf(brush), x, y, width, height));
}
void TGPGraphics::FillEllipse(const IGPBrush& brush, const TGPRect& rect) {
  FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
void TGPGraphics::FillEllipse(const IGPBrush& brush, int x, int y, int width, int height) {
  GdipCheck(GdipFillEllipseI(Native(), BrushOf(brush), x, y, width, height));
}

void TGPGraphics::FillPie(const IGPBrush& brush, const TGPRectF& rect, float startAngle,
                          float sweepAngle) {
  FillPie(brush, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
// Fills the wedge between the arc and the centre. The angles are a start and a sweep in degrees,
// so 0 with 90 covers the lower right quarter on a surface with y pointing down.
void TGPGraphics::FillPie(const IGPBrush& brush, float x, float y, float width, float height,
                          float startAngle, float sweepAngle) {
  GdipCheck(GdipFillPie(Native(), BrushOf(brush), x, y, width, height, startAngle, sweepAngle));
}
void TGPGraphics::FillPie(const IGPBrush& brush, const TGPRect& rect, float startAngle,
                          float sweepAngle) {
  FillPie(brush, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
void TGPGraphics::FillPie(const IGPBrush& brush, int x, int y, int width, int height,
                          float startAngle, float sweepAngle) {
  GdipCheck(GdipFillPieI(Native(), BrushOf(brush), x, y, width, height, startAngle, sweepAngle));
}

// There is no fill mode argument because the path carries its own. Brush and path are both fetched
// as required handles.
void TGPGraphics::FillPath(const IGPBrush& brush, const IGPGraphicsPath& path) {
  GdipCheck(GdipFillPath(Native(), BrushOf(brush), RequiredHandle<GpPath>(path)));
}

// Closed spline with the library's defaults for both tension and fill rule.
void TGPGraphics::FillClosedCurve(const IGPBrush& brush, std::span<const TGPPointF> points) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipFillClosedCurve(Native(), BrushOf(brush), native.data(), int(native.size())));
}
// This method takes the fill mode before the tension, but the flat function wants the tension
// first, so the two change places in the call. Keep that in mind when editing either list.
void TGPGraphics::FillClosedCurve(const IGPBrush& brush, std::span<const TGPPointF> points,
                                  GpFillMode fillMode, float tension) {
  auto native = NativePoints<GpPointF>(points);
  GdipCheck(GdipFillClosedCurve2(Native(), BrushOf(brush), native.data(), int(native.size()),
                                 tension, fillMode));
}
void TGPGraphics::FillClosedCurve(const IGPBrush& brush, std::span<const TGPPoint> points) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipFillClosedCurveI(Native(), BrushOf(brush), native.data(), int(native.size())));
}
// Integer points, with the same exchange of fill mode and tension.
void TGPGraphics::FillClosedCurve(const IGPBrush& brush, std::span<const TGPPoint> points,
                                  GpFillMode fillMode, float tension) {
  auto native = NativePoints<GpPoint>(points);
  GdipCheck(GdipFillClosedCurve2I(Native(), BrushOf(brush), native.data(), int(native.size()),
                                  tension, fillMode));
}

// A region is an area without an outline of its own, so it can be filled but has no matching Draw
// method in this class's shape section.
void TGPGraphics::FillRegion(const IGPBrush& brush, const IGPRegion& region) {
  GdipCheck(GdipFillRegion(Native(), BrushOf(brush), RequiredHandle<GpRegion>(region)));
}

// --- text -----------------------------------------------------------------------------------

void TGPGraphics::DrawString(const String& str, const IGPFont& font, const TGPPointF& origin,
                             const IGPBrush& brush) {
  // A layout rectangle of zero width and height means no wrapping and no clipping to a box, so the
  // text simply starts at the origin. The null format selects the library's default formatting.
  DrawString(str, font, TGPRectF{origin.X, origin.Y, 0, 0}, nullptr, brush);
}

// The full form that the two origin forms end in. The length is passed explicitly, so the text is
// not read up to a terminating zero. The brush is taken with NativeHandleOf here and not with
// BrushOf.
void TGPGraphics::DrawString(const String& str, const IGPFont& font, const TGPRectF& layoutRect,
                             const IGPStringFormat& format, const IGPBrush& brush) {
  GpRectF rect = NativeRect(layoutRect);
  GdipCheck(GdipDrawString(Native(), str.c_str(), int(str.size()), FontOf(font), &rect,
                           FormatOf(format), static_cast<GpBrush*>(NativeHandleOf(brush))));
}

// Same zero-sized layout box, but the caller's format is kept. Alignment then works relative to
// the origin point: centred text extends to both sides of it.
void TGPGraphics::DrawString(const String& str, const IGPFont& font, const TGPPointF& origin,
                             const IGPStringFormat& format, const IGPBrush& brush) {
  DrawString(str, font, TGPRectF{origin.X, origin.Y, 0, 0}, format, brush);
}

// For callers who need only the box: the two counts go into locals and are dropped.
void TGPGraphics::MeasureString(const String& str, const IGPFont& font,
                                const TGPRectF& layoutRect, const IGPStringFormat& format,
                                TGPRectF& boundingBox) {
  int fitted = 0, lines = 0;
  MeasureString(str, font, layoutRect, format, boundingBox, fitted, lines);
}

// Measures without drawing. The counts tell how much of the text fits the layout box: if fewer
// characters fitted than the text has, the rest would be cut off. They are written directly by the
// flat call, while boundingBox is assigned after the check.
void TGPGraphics::MeasureString(const String& str, const IGPFont& font,
                                const TGPRectF& layoutRect, const IGPStringFormat& format,
                                TGPRectF& boundingBox, int& codepointsFitted, int& linesFilled) {
  // Declares two rectangles: rect is the input box, and box receives the result.
  GpRectF rect = NativeRect(layoutRect), box;
  GdipCheck(GdipMeasureString(Native(), str.c_str(), int(str.size()), FontOf(font), &rect,
                              FormatOf(format), &box, &codepointsFitted, &linesFilled));
  boundingBox = RectOf(box);
}

void TGPGraphics::MeasureString(const String& str, const IGPFont& font,
                                const TGPSizeF& layoutRectSize, const IGPStringFormat& format,
                                TGPSizeF& size) {
  int fitted = 0, lines = 0;
  MeasureString(str, font, layoutRectSize, format, size, fitted, lines);
}

// Works from a size alone by placing the layout box at (0, 0): 200 by 50 becomes the rectangle 0,
// 0, 200, 50.
void TGPGraphics::MeasureString(const String& str, const IGPFont& font,
                                const TGPSizeF& layoutRectSize, const IGPStringFormat& format,
                                TGPSizeF& size, int& codepointsFitted, int& linesFilled) {
  GpRectF rect{0, 0, layoutRectSize.Width, layoutRectSize.Height}, box;
  GdipCheck(GdipMeasureString(Native(), str.c_str(), int(str.size()), FontOf(font), &rect,
                              FormatOf(format), &box, &codepointsFitted, &linesFilled));
  // Drops the position of the measured box. With a format that centres or right-aligns, the text
  // may not start at 0, so use a rectangle form when its place matters.
  size = TGPSizeF{box.Width, box.Height};
}

// Measures from a point with no limit on width or height, matching the origin forms of DrawString.
// The two null pointers tell the flat call that the counts are not wanted.
void TGPGraphics::MeasureString(const String& str, const IGPFont& font, const TGPPointF& origin,
                                const IGPStringFormat& format, TGPRectF& boundingBox) {
  GpRectF rect{origin.X, origin.Y, 0, 0}, box;
  GdipCheck(GdipMeasureString(Native(), str.c_str(), int(str.size()), FontOf(font), &rect,
                              FormatOf(format), &box, nullptr, nullptr));
  boundingBox = RectOf(box);
}

// Measures with default formatting. To agree with what is drawn, the text should also be drawn
// without a format.
void TGPGraphics::MeasureString(const String& str, const IGPFont& font,
                                const TGPRectF& layoutRect, TGPRectF& boundingBox) {
  GpRectF rect = NativeRect(layoutRect), box;
  GdipCheck(GdipMeasureString(Native(), str.c_str(), int(str.size()), FontOf(font), &rect,
                              nullptr, &box, nullptr, nullptr));
  boundingBox = RectOf(box);
}

// Adds the zero-sized box to the origin and uses the overload without a format.
void TGPGraphics::MeasureString(const String& str, const IGPFont& font, const TGPPointF& origin,
                                TGPRectF& boundingBox) {
  MeasureString(str, font, TGPRectF{origin.X, origin.Y, 0, 0}, boundingBox);
}

// Returns one region per character range that was set on the format, in the same order. The flat
// call fills regions but does not create them, so they are prepared first and their handles are
// collected in a parallel list.
IGPArray<IGPRegion> TGPGraphics::MeasureCharacterRanges(const String& str, const IGPFont& font,
                                                        const TGPRectF& layoutRect,
                                                        const IGPStringFormat& format) {
  // Tested explicitly because the next statement calls a method through the pointer. The error
  // carries the status GDI+ uses for a bad argument, so callers can handle it like a failed call.
  if (!format) throw EGdipError(TGPStatus::InvalidParameter);
  auto* nativeFormat = static_cast<GpStringFormat*>(format->GetNativeHandle());
  int count = 0;
  // The count comes from the format, which is where the ranges are stored, and it sizes both the
  // result array and the handle list.
  GdipCheck(GdipGetStringFormatMeasurableCharacterRangeCount(nativeFormat, &count));
  IGPArray<IGPRegion> result = TGPArray<IGPRegion>::Create(count);
  // Borrowed pointers: the regions belong to result, which lives beyond the flat call, so nothing
  // is released here.
  std::vector<GpRegion*> handles;
  // Keeps handles[i] and item i of the result on the same region, which is what ties each measured
  // area to its range. With a count of 0 the loop does not run and an empty array goes back if the
  // call succeeds.
  for (int i = 0; i < count; ++i) {
    result->SetItem(i, TGPRegion::Create());
    handles.push_back(static_cast<GpRegion*>(result->GetItem(i)->GetNativeHandle()));
  }
  GpRectF rect = NativeRect(layoutRect);
  // Count and handle list must agree, as the library writes through that many handles.
  GdipCheck(GdipMeasureCharacterRanges(Native(), str.c_str(), int(str.size()), FontOf(font), &rect,
                                       nativeFormat, count, handles.data()));
  return result;
}

// Low-level text output: the 16-bit values are character codes or glyph indices, depending on
// flags, and positions places the glyphs. No layout box or format takes part, so wrapping and
// alignment are up to the caller.
void TGPGraphics::DrawDriverString(const std::uint16_t* text, int length, const IGPFont& font,
                                   const IGPBrush& brush, const TGPPointF* positions, int flags,
                                   const IGPMatrix& matrix) {
  // The positions are reinterpreted and not copied as elsewhere, so TGPPointF must keep exactly
  // the memory layout of GpPointF. Adding a field to it or reordering X and Y would break this
  // call without a compiler error.
  GdipCheck(GdipDrawDriverString(Native(), text, length, FontOf(font),
                                 static_cast<GpBrush*>(NativeHandleOf(brush)),
                                 reinterpret_cast<const GpPointF*>(positions), flags,
                                 static_cast<GpMatrix*>(NativeHandleOf(matrix))));
}

// Gives the bounds for the same text, positions, flags and matrix as DrawDriverString; no brush is
// needed. It depends on the same match of point layouts.
void TGPGraphics::MeasureDriverString(const std::uint16_t* text, int length, const IGPFont& font,
                                      const TGPPointF* positions, int flags,
                                      const IGPMatrix& matrix, TGPRectF& boundingBox) {
  GpRectF box;
  GdipCheck(GdipMeasureDriverString(Native(), text, length, FontOf(font),
                                    reinterpret_cast<const GpPointF*>(positions), flags,
                                    static_cast<GpMatrix*>(NativeHandleOf(matrix)), &box));
  boundingBox = RectOf(box);
}

// --- images ---------------------------------------------------------------------------------

void TGPGraphics::DrawCachedBitmap(const IGPCachedBitmap& cachedBitmap, int x, int y) {
  // A cached bitmap is already in the device's format, so it is placed at a whole-number position
  // and there is no scaling argument.
  GdipCheck(GdipDrawCachedBitmap(Native(), RequiredHandle<GpCachedBitmap>(cachedBitmap), x, y));
}

void TGPGraphics::DrawImage(const IGPImage& image, const TGPPointF& point) {
  DrawImage(image, point.X, point.Y);
}
// No size is given, so GDI+ uses the image's physical size. An image 300 pixels wide at 150 dpi
// measures 2 inches and covers 192 pixels on a 96 dpi surface. Pass width and height to control
// the size in drawing units.
void TGPGraphics::DrawImage(const IGPImage& image, float x, float y) {
  GdipCheck(GdipDrawImage(Native(), ImageOf(image), x, y));
}
void TGPGraphics::DrawImage(const IGPImage& image, const TGPRectF& rect) {
  DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}
// Stretches the image to the given size whatever its resolution; the proportions are not preserved
// unless the caller works them out.
void TGPGraphics::DrawImage(const IGPImage& image, float x, float y, float width, float height) {
  GdipCheck(GdipDrawImageRect(Native(), ImageOf(image), x, y, width, height));
}
void TGPGraphics::DrawImage(const IGPImage& image, const TGPPoint& point) {
  DrawImage(image, point.X, point.Y);
}
// Integer position, with the size again taken from the image's resolution.
void TGPGraphics::DrawImage(const IGPImage& image, int x, int y) {
  GdipCheck(GdipDrawImageI(Native(), ImageOf(image), x, y));
}
void TGPGraphics::DrawImage(const IGPImage& image, const TGPRect& rect) {
  DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}
// Integer position and size; the image is scaled to fit them.
void TGPGraphics::DrawImage(const IGPImage& image, int x, int y, int width, int height) {
  GdipCheck(GdipDrawImageRectI(Native(), ImageOf(image), x, y, width, height));
}
// The three points receive the image's upper left, upper right and lower left corners, so it can
// be rotated, skewed or mirrored. The count 3 matches the fixed array PlgPoints accepts.
void TGPGraphics::DrawImage(const IGPImage& image, const TGPPlgPointsF& destPoints) {
  auto native = PlgPoints<GpPointF>(destPoints.Points);
  GdipCheck(GdipDrawImagePoints(Native(), ImageOf(image), native.data(), 3));
}
// Integer corners, in the same order.
void TGPGraphics::DrawImage(const IGPImage& image, const TGPPlgPoints& destPoints) {
  auto native = PlgPoints<GpPoint>(destPoints.Points);
  GdipCheck(GdipDrawImagePointsI(Native(), ImageOf(image), native.data(), 3));
}
// Draws a part of the image at a point. The four src numbers are measured in srcUnit, while x and
// y are in the surface's own coordinates.
void TGPGraphics::DrawImage(const IGPImage& image, float x, float y, float srcX, float srcY,
                            float srcWidth, float srcHeight, GpUnit srcUnit) {
  GdipCheck(GdipDrawImagePointRect(Native(), ImageOf(image), x, y, srcX, srcY, srcWidth,
                                   srcHeight, srcUnit));
}
// Unpacks the destination; the source stays as separate numbers because they are already in the
// flat call's order.
void TGPGraphics::DrawImage(const IGPImage& image, const TGPRectF& destRect, float srcX,
                            float srcY, float srcWidth, float srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  DrawImage(image, destRect.X, destRect.Y, destRect.Width, destRect.Height, srcX, srcY, srcWidth,
            srcHeight, srcUnit, imageAttributes, callback, callbackData);
}
// Maps the source part onto the destination rectangle: a 50 by 50 part drawn to 100 by 100 is
// doubled. The callback and its data are passed on untouched, so their types are not checked here.
void TGPGraphics::DrawImage(const IGPImage& image, float dstX, float dstY, float dstWidth,
                            float dstHeight, float srcX, float srcY, float srcWidth,
                            float srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  GdipCheck(GdipDrawImageRectRect(Native(), ImageOf(image), dstX, dstY, dstWidth, dstHeight, srcX,
                                  srcY, srcWidth, srcHeight, srcUnit,
                                  NativeHandleOf(imageAttributes), callback, callbackData));
}
// Combines a source part with a parallelogram as destination. The literal 3 again stands for the
// corners produced by PlgPoints.
void TGPGraphics::DrawImage(const IGPImage& image, const TGPPlgPointsF& destPoints, float srcX,
                            float srcY, float srcWidth, float srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  auto native = PlgPoints<GpPointF>(destPoints.Points);
  GdipCheck(GdipDrawImagePointsRect(Native(), ImageOf(image), native.data(), 3, srcX, srcY,
                                    srcWidth, srcHeight, srcUnit, NativeHandleOf(imageAttributes),
                                    callback, callbackData));
}
// Integer counterpart of drawing a part at a point; the source numbers are whole too.
void TGPGraphics::DrawImage(const IGPImage& image, int x, int y, int srcX, int srcY, int srcWidth,
                            int srcHeight, GpUnit srcUnit) {
  GdipCheck(GdipDrawImagePointRectI(Native(), ImageOf(image), x, y, srcX, srcY, srcWidth,
                                    srcHeight, srcUnit));
}
// Forwards nine numbers and settings in the order of the next overload. Destination and source
// values have the same type, so an exchanged pair would go unnoticed by the compiler.
void TGPGraphics::DrawImage(const IGPImage& image, const TGPRect& destRect, int srcX, int srcY,
                            int srcWidth, int srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  DrawImage(image, destRect.X, destRect.Y, destRect.Width, destRect.Height, srcX, srcY, srcWidth,
            srcHeight, srcUnit, imageAttributes, callback, callbackData);
}
// Destination first, then source, in both this signature and the flat call.
void TGPGraphics::DrawImage(const IGPImage& image, int dstX, int dstY, int dstWidth,
                            int dstHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                            GpUnit srcUnit, const IGPImageAttributes& imageAttributes,
                            void* callback, void* callbackData) {
  GdipCheck(GdipDrawImageRectRectI(Native(), ImageOf(image), dstX, dstY, dstWidth, dstHeight,
                                   srcX, srcY, srcWidth, srcHeight, srcUnit,
                                   NativeHandleOf(imageAttributes), callback, callbackData));
}
// Integer corners and integer source part; the attributes, callback and data follow in the same
// order as in the float form.
void TGPGraphics::DrawImage(const IGPImage& image, const TGPPlgPoints& destPoints, int srcX,
                            int srcY, int srcWidth, int srcHeight, GpUnit srcUnit,
                            const IGPImageAttributes& imageAttributes, void* callback,
                            void* callbackData) {
  auto native = PlgPoints<GpPoint>(destPoints.Points);
  GdipCheck(GdipDrawImagePointsRectI(Native(), ImageOf(image), native.data(), 3, srcX, srcY,
                                     srcWidth, srcHeight, srcUnit,
                                     NativeHandleOf(imageAttributes), callback, callbackData));
}

// --- metafiles ------------------------------------------------------------------------------

namespace {
// Returns a pointer to const, since playing back a metafile only reads it.
const GpMetafile* MetafileOf(const IGPMetafile& metafile) {
  return static_cast<const GpMetafile*>(NativeHandleOf(metafile));
}
// Turns the untyped pointer back into a function pointer. The compiler cannot check it, so the
// caller must supply a function with exactly the signature and calling convention of
// EnumerateMetafileProc; anything else is undefined behaviour when it is called.
EnumerateMetafileProc ProcOf(void* callback) { return reinterpret_cast<EnumerateMetafileProc>(callback); }
// Typed helper for the metafile calls; the DrawImage methods pass the result of NativeHandleOf
// directly instead.
const GpImageAttributes* AttributesOf(const IGPImageAttributes& attributes) {
  return static_cast<const GpImageAttributes*>(NativeHandleOf(attributes));
}
// Copies the same four fields as NativeRect does, named to pair with the integer version below.
GpRectF NativeRectF(const TGPRectF& r) { return {r.X, r.Y, r.Width, r.Height}; }
GpRect NativeRectI(const TGPRect& r) { return {r.X, r.Y, r.Width, r.Height}; }
}  // namespace

// Plays the records to a callback during the call, so callbackData and the local point need to
// last just until it returns. The overloads differ by destination (point, rectangle or points), by
// an optional source part and by number type; those three choices appear in the flat function's
// name.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPPointF& destPoint,
                                    void* callback, void* callbackData,
                                    const IGPImageAttributes& imageAttributes) {
  GpPointF p{destPoint.X, destPoint.Y};
  GdipCheck(GdipEnumerateMetafileDestPoint(Native(), MetafileOf(metafile), &p, ProcOf(callback),
                                           callbackData, AttributesOf(imageAttributes)));
}
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPPoint& destPoint,
                                    void* callback, void* callbackData,
                                    const IGPImageAttributes& imageAttributes) {
  GpPoint p{destPoint.X, destPoint.Y};
  GdipCheck(GdipEnumerateMetafileDestPointI(Native(), MetafileOf(metafile), &p, ProcOf(callback),
                                            callbackData, AttributesOf(imageAttributes)));
}
// A rectangle as destination also sets the size, where a point leaves the size to the metafile.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPRectF& destRect,
                                    void* callback, void* callbackData,
                                    const IGPImageAttributes& imageAttributes) {
  GpRectF r = NativeRectF(destRect);
  GdipCheck(GdipEnumerateMetafileDestRect(Native(), MetafileOf(metafile), &r, ProcOf(callback),
                                          callbackData, AttributesOf(imageAttributes)));
}
// Integer rectangle, converted by NativeRectI so that it stays in whole numbers.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPRect& destRect,
                                    void* callback, void* callbackData,
                                    const IGPImageAttributes& imageAttributes) {
  GpRect r = NativeRectI(destRect);
  GdipCheck(GdipEnumerateMetafileDestRectI(Native(), MetafileOf(metafile), &r, ProcOf(callback),
                                           callbackData, AttributesOf(imageAttributes)));
}
// The points are the corners of a parallelogram as in DrawImage, but here they come as a span, so
// three is not enforced by the type. The real count is passed on, and a wrong one is for the flat
// call to report.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPointF> destPoints,
                                    void* callback, void* callbackData,
                                    const IGPImageAttributes& imageAttributes) {
  auto native = NativePoints<GpPointF>(destPoints);
  GdipCheck(GdipEnumerateMetafileDestPoints(Native(), MetafileOf(metafile), native.data(),
                                            int(native.size()), ProcOf(callback), callbackData,
                                            AttributesOf(imageAttributes)));
}
// Integer corners, with the count again taken from the span.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPoint> destPoints,
                                    void* callback, void* callbackData,
                                    const IGPImageAttributes& imageAttributes) {
  auto native = NativePoints<GpPoint>(destPoints);
  GdipCheck(GdipEnumerateMetafileDestPointsI(Native(), MetafileOf(metafile), native.data(),
                                             int(native.size()), ProcOf(callback), callbackData,
                                             AttributesOf(imageAttributes)));
}
// Restricts playback to a part of the metafile given in srcUnit. The flat call takes the
// destination before the source, as the parameters here do.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPPointF& destPoint,
                                    const TGPRectF& srcRect, GpUnit srcUnit, void* callback,
                                    void* callbackData, const IGPImageAttributes& imageAttributes) {
  GpPointF p{destPoint.X, destPoint.Y};
  GpRectF src = NativeRectF(srcRect);
  GdipCheck(GdipEnumerateMetafileSrcRectDestPoint(Native(), MetafileOf(metafile), &p, &src, srcUnit,
                                                  ProcOf(callback), callbackData,
                                                  AttributesOf(imageAttributes)));
}
// Integer point and integer source part; mixing a float point with an integer rectangle matches
// none of these overloads.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPPoint& destPoint,
                                    const TGPRect& srcRect, GpUnit srcUnit, void* callback,
                                    void* callbackData, const IGPImageAttributes& imageAttributes) {
  GpPoint p{destPoint.X, destPoint.Y};
  GpRect src = NativeRectI(srcRect);
  GdipCheck(GdipEnumerateMetafileSrcRectDestPointI(Native(), MetafileOf(metafile), &p, &src, srcUnit,
                                                   ProcOf(callback), callbackData,
                                                   AttributesOf(imageAttributes)));
}
// Destination and source have the same type and sit side by side, so swapping them compiles and
// would invert the scaling.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPRectF& destRect,
                                    const TGPRectF& srcRect, GpUnit srcUnit, void* callback,
                                    void* callbackData, const IGPImageAttributes& imageAttributes) {
  GpRectF r = NativeRectF(destRect), src = NativeRectF(srcRect);
  GdipCheck(GdipEnumerateMetafileSrcRectDestRect(Native(), MetafileOf(metafile), &r, &src, srcUnit,
                                                 ProcOf(callback), callbackData,
                                                 AttributesOf(imageAttributes)));
}
// Integer rectangles on both sides, with the same order to watch.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, const TGPRect& destRect,
                                    const TGPRect& srcRect, GpUnit srcUnit, void* callback,
                                    void* callbackData, const IGPImageAttributes& imageAttributes) {
  GpRect r = NativeRectI(destRect), src = NativeRectI(srcRect);
  GdipCheck(GdipEnumerateMetafileSrcRectDestRectI(Native(), MetafileOf(metafile), &r, &src, srcUnit,
                                                  ProcOf(callback), callbackData,
                                                  AttributesOf(imageAttributes)));
}
// Maps the source part onto a parallelogram. The vector and src are locals whose addresses stay
// valid throughout the enumeration.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPointF> destPoints,
                                    const TGPRectF& srcRect, GpUnit srcUnit, void* callback,
                                    void* callbackData, const IGPImageAttributes& imageAttributes) {
  auto native = NativePoints<GpPointF>(destPoints);
  GpRectF src = NativeRectF(srcRect);
  GdipCheck(GdipEnumerateMetafileSrcRectDestPoints(Native(), MetafileOf(metafile), native.data(),
                                                   int(native.size()), &src, srcUnit, ProcOf(callback),
                                                   callbackData, AttributesOf(imageAttributes)));
}
// Integer form of the same mapping.
void TGPGraphics::EnumerateMetafile(const IGPMetafile& metafile, std::span<const TGPPoint> destPoints,
                                    const TGPRect& srcRect, GpUnit srcUnit, void* callback,
                                    void* callbackData, const IGPImageAttributes& imageAttributes) {
  auto native = NativePoints<GpPoint>(destPoints);
  GpRect src = NativeRectI(srcRect);
  GdipCheck(GdipEnumerateMetafileSrcRectDestPointsI(Native(), MetafileOf(metafile), native.data(),
                                                    int(native.size()), &src, srcUnit, ProcOf(callback),
                                                    callbackData, AttributesOf(imageAttributes)));
}

// --- clipping -------------------------------------------------------------------------------

void TGPGraphics::SetClip(const IGPGraphics& g, int combineMode) {
  // Takes the clip of another surface and combines it with this one's by combineMode; g itself is
  // only read.
  GdipCheck(GdipSetClipGraphics(Native(), RequiredHandle<GpGraphics>(g), combineMode));
}
// The rectangle is given in world coordinates, so the transform in force at this moment decides
// where the clip lies. Set the transform first if the clip should follow it.
void TGPGraphics::SetClip(const TGPRectF& rect, int combineMode) {
  GdipCheck(GdipSetClipRect(Native(), rect.X, rect.Y, rect.Width, rect.Height, combineMode));
}
void TGPGraphics::SetClip(const TGPRect& rect, int combineMode) {
  GdipCheck(GdipSetClipRectI(Native(), rect.X, rect.Y, rect.Width, rect.Height, combineMode));
}
// Clips to the interior of the path, which must be present as its handle is fetched with
// RequiredHandle.
void TGPGraphics::SetClip(const IGPGraphicsPath& path, int combineMode) {
  GdipCheck(GdipSetClipPath(Native(), RequiredHandle<GpPath>(path), combineMode));
}
// Common end point of the one-argument SetClip and of the region forms of IntersectClip and
// ExcludeClip.
void TGPGraphics::SetClip(const IGPRegion& region, int combineMode) {
  GdipCheck(GdipSetClipRegion(Native(), RequiredHandle<GpRegion>(region), combineMode));
}
// Takes a raw pointer and passes it on as it is; this method neither keeps nor releases it, so the
// region remains the caller's.
void TGPGraphics::SetClip(TRegion* hRgn, int combineMode) {
  GdipCheck(GdipSetClipHrgn(Native(), hRgn, combineMode));
}
// Narrows the present clip. If it spans x from 0 to 10 and rect spans 5 to 15, what remains is 5
// to 10.
void TGPGraphics::IntersectClip(const TGPRectF& rect) { SetClip(rect, CombineModeIntersect); }
void TGPGraphics::IntersectClip(const TGPRect& rect) { SetClip(rect, CombineModeIntersect); }
void TGPGraphics::IntersectClip(const IGPRegion& region) { SetClip(region, CombineModeIntersect); }
// Cuts rect out of the present clip: 0 to 10 without 5 to 15 leaves 0 to 5.
void TGPGraphics::ExcludeClip(const TGPRectF& rect) { SetClip(rect, CombineModeExclude); }
void TGPGraphics::ExcludeClip(const TGPRect& rect) { SetClip(rect, CombineModeExclude); }
void TGPGraphics::ExcludeClip(const IGPRegion& region) { SetClip(region, CombineModeExclude); }
// Makes the clip infinite again, which also drops limits set by earlier callers. To return to a
// previous clip, use Save and Restore.
void TGPGraphics::ResetClip() { GdipCheck(GdipResetClip(Native())); }
// Moves the existing clip and leaves the world transform as it is.
void TGPGraphics::TranslateClip(float dx, float dy) {
  GdipCheck(GdipTranslateClip(Native(), dx, dy));
}
void TGPGraphics::TranslateClip(int dx, int dy) { GdipCheck(GdipTranslateClipI(Native(), dx, dy)); }

// --- visibility -----------------------------------------------------------------------------

bool TGPGraphics::IsVisible(int x, int y) {
  // The flat call reports its answer through this variable; its return value is the status.
  BOOL result = 0;
  GdipCheck(GdipIsVisiblePointI(Native(), x, y, &result));
  return result != 0;
}
bool TGPGraphics::IsVisible(const TGPPoint& point) { return IsVisible(point.X, point.Y); }
// For a rectangle the answer is true as soon as some part of it is visible. A rectangle from 90 to
// 110 on a surface 100 wide is visible, although half of it is not.
bool TGPGraphics::IsVisible(int x, int y, int width, int height) {
  BOOL result = 0;
  GdipCheck(GdipIsVisibleRectI(Native(), x, y, width, height, &result));
  return result != 0;
}
bool TGPGraphics::IsVisible(const TGPRect& rect) {
  return IsVisible(rect.X, rect.Y, rect.Width, rect.Height);
}
// Float version of the point test. Mixed int and float arguments are ambiguous between the two.
bool TGPGraphics::IsVisible(float x, float y) {
  BOOL result = 0;
  GdipCheck(GdipIsVisiblePoint(Native(), x, y, &result));
  return result != 0;
}
bool TGPGraphics::IsVisible(const TGPPointF& point) { return IsVisible(point.X, point.Y); }
// Four floats mean position and size, as in the integer version, and not two corner points.
bool TGPGraphics::IsVisible(float x, float y, float width, float height) {
  BOOL result = 0;
  GdipCheck(GdipIsVisibleRect(Native(), x, y, width, height, &result));
  return result != 0;
}
bool TGPGraphics::IsVisible(const TGPRectF& rect) {
  return IsVisible(rect.X, rect.Y, rect.Width, rect.Height);
}

// --- states and containers ------------------------------------------------------------------

GraphicsState TGPGraphics::Save() {
  // The value is a token for Restore, not the state itself. It covers settings such as the
  // transform and the clip, and it has meaning only for this surface.
  GraphicsState state = 0;
  GdipCheck(GdipSaveGraphics(Native(), &state));
  return state;
}

// Goes back to the state behind the token. States nest: after saving a and then b, restoring a
// also discards b, so b must not be used afterwards.
void TGPGraphics::Restore(GraphicsState state) {
  GdipCheck(GdipRestoreGraphics(Native(), state));
}

GraphicsContainer TGPGraphics::BeginContainer(const TGPRectF& dstRect, const TGPRectF& srcRect,
                                              GpUnit unit) {
  // Named copies are needed because the flat call takes the rectangles by address.
  GpRectF d = NativeRect(dstRect), s = NativeRect(srcRect);
  GraphicsContainer state = 0;
  GdipCheck(GdipBeginContainer(Native(), &d, &s, unit, &state));
  return state;
}

GraphicsContainer TGPGraphics::BeginContainer(const TGPRect& dstRect, const TGPRect& srcRect,
                                              GpUnit unit) {
  // Built field by field because NativeRect accepts only the float record.
  GpRect d{dstRect.X, dstRect.Y, dstRect.Width, dstRect.Height};
  GpRect s{srcRect.X, srcRect.Y, srcRect.Width, srcRect.Height};
  GraphicsContainer state = 0;
  GdipCheck(GdipBeginContainerI(Native(), &d, &s, unit, &state));
  return state;
}

// Opens a container without a mapping of its own; it isolates later changes to settings, transform
// and clip until EndContainer.
GraphicsContainer TGPGraphics::BeginContainer() {
  GraphicsContainer state = 0;
  GdipCheck(GdipBeginContainer2(Native(), &state));
  return state;
}

// Closes the container and brings back the settings from before it was opened. Containers opened
// inside it end with it, so tokens should be used in reverse order.
void TGPGraphics::EndContainer(GraphicsContainer state) {
  GdipCheck(GdipEndContainer(Native(), state));
}

void TGPGraphics::AddMetafileComment(std::span<const std::uint8_t> data) {
  // An empty comment is refused here, before its pointer, which may be null, reaches the flat
  // call.
  QB_GDIP_ASSERT(!data.empty());
  // The size goes before the data in this call and is narrowed to 32 bits. The bytes are useful
  // when the surface is recording a metafile, where they are stored as a comment record.
  GdipCheck(GdipComment(Native(), std::uint32_t(data.size()), data.data()));
}
