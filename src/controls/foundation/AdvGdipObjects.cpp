// The control library's GDI+ objects: allocation, pens, brushes, string formats, paths, regions,
// font families and fonts.
#include "controls/foundation/AdvGdipObjects.h"

#include "controls/foundation/AdvGdipImage.h"
#include "controls/foundation/ControlsStartup.h"

#include <new>

namespace RidIZER {

// Owns the native GDI+ objects behind pens, brushes, string formats, paths, regions and fonts, and
// allocates the wrappers themselves from GDI+ memory. If the first allocation fails, operator new
// calls StartControlsGdiplus and tries once more before it throws. Constructors ask GDI+ for a
// handle and record the status instead of throwing, and destructors delete a handle only if there
// is one. Setters pass the handle on and return the call's status, so a failed construction shows
// up as failing calls later.
void* TGdiplusBase::operator new(std::size_t size) {
  void* p = GdipAlloc(size);
  if (!p) {
    StartControlsGdiplus();
    p = GdipAlloc(size);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

// Memory from GdipAlloc has to go back through GdipFree. The destructor has already released the
// native handle by then. Wrappers that are locals use neither operator, so they do not trigger the
// start in operator new.
void TGdiplusBase::operator delete(void* p) noexcept { GdipFree(p); }

// ---- pens

TGPPen::TGPPen(ARGB color, float width) {
  lastResult = GdipCreatePen1(color, width, UnitWorld, &nativePen);
  // The null handle is what tells the destructor that there is nothing to delete; the other
  // constructors here that set their handle directly do the same.
  if (lastResult != Status::Ok) nativePen = nullptr;
}

TGPPen::~TGPPen() {
  if (nativePen) GdipDeletePen(nativePen);
}

Status TGPPen::SetDashStyle(DashStyle dashStyle) {
  return Keep(lastResult, GdipSetPenDashStyle(nativePen, dashStyle));
}

// ---- brushes

TGPBrush::~TGPBrush() {
  // One delete serves all brush kinds, because the derived classes keep their handle in this base
  // and GdipDeleteBrush accepts any of them.
  if (nativeBrush) GdipDeleteBrush(nativeBrush);
}

TGPSolidBrush::TGPSolidBrush(ARGB color) {
  Created([&](GpBrush** brush) { return GdipCreateSolidFill(color, brush); });
}

TGPHatchBrush::TGPHatchBrush(HatchStyle hatchStyle, ARGB foreColor, ARGB backColor) {
  Created([&](GpBrush** brush) {
    return GdipCreateHatchBrush(hatchStyle, foreColor, backColor, brush);
  });
}

TGPTextureBrush::TGPTextureBrush(TGPImage* image, WrapMode wrapMode) {
  Created([&](GpBrush** brush) {
    // A null image becomes a null handle, and the failure then comes back as a status from GDI+
    // instead of a crash here.
    return GdipCreateTexture(image ? image->nativeImage : nullptr, wrapMode, brush);
  });
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2,
                                               LinearGradientMode mode) {
  Created([&](GpBrush** brush) {
    // WrapModeTile repeats the gradient outside rect, so a shape larger than rect shows the
    // colours start again. FillGradientShape passes a slightly grown rectangle for this reason.
    return GdipCreateLineBrushFromRect(&rect, color1, color2, mode, WrapModeTile, brush);
  });
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2,
                                               float angle, bool isAngleScalable) {
  Created([&](GpBrush** brush) {
    // A scalable angle is adapted to the proportions of rect, so on a rectangle that is not square
    // the drawn direction differs from the plain angle in degrees.
    return GdipCreateLineBrushFromRectWithAngle(&rect, color1, color2, angle, isAngleScalable,
                                                WrapModeTile, brush);
  });
}

Status TGPLinearGradientBrush::SetGammaCorrection(bool useGammaCorrection) {
  return Keep(lastResult, GdipSetLineGammaCorrection(nativeBrush, useGammaCorrection));
}

TGPPathGradientBrush::TGPPathGradientBrush(TGPGraphicsPath* path) {
  Created([&](GpBrush** brush) {
    return GdipCreatePathGradientFromPath(path ? path->nativePath : nullptr, brush);
  });
}

Status TGPPathGradientBrush::SetCenterColor(ARGB color) {
  return Keep(lastResult, GdipSetPathGradientCenterColor(nativeBrush, color));
}

Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& point) {
  return Keep(lastResult, GdipSetPathGradientCenterPoint(nativeBrush, &point));
}

Status TGPPathGradientBrush::SetCenterPoint(const TGPPoint& point) {
  return Keep(lastResult, GdipSetPathGradientCenterPointI(nativeBrush, &point));
}

Status TGPPathGradientBrush::SetWrapMode(WrapMode wrapMode) {
  return Keep(lastResult, GdipSetPathGradientWrapMode(nativeBrush, wrapMode));
}

int TGPPathGradientBrush::GetPointCount() {
  int count = 0;
  // SetSurroundColors relies on the 0 for a failed call: it then refuses the colours.
  if (Keep(lastResult, GdipGetPathGradientPointCount(nativeBrush, &count)) != Status::Ok) return 0;
  return count;
}

// count goes in as the number of colours offered and comes back as the number GDI+ used. With a
// path of 4 points, counts 1 to 4 are passed on, while 0 and 5 give InvalidParameter.
Status TGPPathGradientBrush::SetSurroundColors(const ARGB* colors, int& count) {
  int points = GetPointCount();
  if (!colors || points < 1 || count < 1 || count > points)
    return Keep(lastResult, Status::InvalidParameter);
  // GDI+ writes to this copy, so the caller's count stays as it was when the call fails.
  int used = count;
  Status status =
      Keep(lastResult, GdipSetPathGradientSurroundColorsWithCount(nativeBrush, colors, &used));
  if (status == Status::Ok) count = used;
  return status;
}

Status TGPPathGradientBrush::SetInterpolationColors(const ARGB* presetColors,
                                                    const float* blendPositions, int count) {
  // Both arrays must hold count entries, since GDI+ reads that many from each. It expects
  // positions that run from 0 to 1, such as 0, 0.5 and 1 for three colours.
  if (count <= 0 || !presetColors) return Keep(lastResult, Status::InvalidParameter);
  return Keep(lastResult,
              GdipSetPathGradientPresetBlend(nativeBrush, presetColors, blendPositions, count));
}

// ---- string formats

TGPStringFormat::TGPStringFormat(int formatFlags, int language) {
  // This class keeps its status in lastError, not in lastResult as the other wrappers do.
  lastError = GdipCreateStringFormat(formatFlags, language, &nativeFormat);
  if (lastError != Status::Ok) nativeFormat = nullptr;
}

TGPStringFormat::~TGPStringFormat() {
  if (nativeFormat) GdipDeleteStringFormat(nativeFormat);
}

Status TGPStringFormat::SetAlignment(StringAlignment align) {
  return Keep(lastError, GdipSetStringFormatAlign(nativeFormat, align));
}

Status TGPStringFormat::SetLineAlignment(StringAlignment align) {
  // Places the text across the lines, which is vertically for ordinary horizontal text;
  // SetAlignment works along the line.
  return Keep(lastError, GdipSetStringFormatLineAlign(nativeFormat, align));
}

Status TGPStringFormat::SetTrimming(StringTrimming trimming) {
  return Keep(lastError, GdipSetStringFormatTrimming(nativeFormat, trimming));
}

Status TGPStringFormat::SetHotkeyPrefix(HotkeyPrefix hotkeyPrefix) {
  // Decides whether an ampersand in the text is drawn as it is, underlines the next character or
  // is just left out.
  return Keep(lastError, GdipSetStringFormatHotkeyPrefix(nativeFormat, hotkeyPrefix));
}

// ---- paths and regions

TGPGraphicsPath::TGPGraphicsPath(FillMode fillMode) {
  lastResult = GdipCreatePath(fillMode, &nativePath);
  if (lastResult != Status::Ok) nativePath = nullptr;
}

TGPGraphicsPath::~TGPGraphicsPath() {
  if (nativePath) GdipDeletePath(nativePath);
}

// Besides emptying the path, GDI+ sets the fill mode back to alternate, so a mode given to the
// constructor does not survive this call.
Status TGPGraphicsPath::Reset() { return Keep(lastResult, GdipResetPath(nativePath)); }

// Joins the last point to the first of the current figure; whatever is added next begins a new
// figure.
Status TGPGraphicsPath::CloseFigure() { return Keep(lastResult, GdipClosePathFigure(nativePath)); }

Status TGPGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  return Keep(lastResult, GdipAddPathLine(nativePath, x1, y1, x2, y2));
}

Status TGPGraphicsPath::AddArc(float x, float y, float width, float height, float startAngle,
                               float sweepAngle) {
  // Angles are in degrees, clockwise from the x axis: start 180 with sweep 90 gives the top-left
  // corner of a rounded rectangle. GDI+ links the arc by a line to the end of an open figure, so
  // corners added in order need no lines between them.
  return Keep(lastResult, GdipAddPathArc(nativePath, x, y, width, height, startAngle, sweepAngle));
}

Status TGPGraphicsPath::AddEllipse(const TGPRectF& rect) {
  return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height);
}

Status TGPGraphicsPath::AddEllipse(float x, float y, float width, float height) {
  return Keep(lastResult, GdipAddPathEllipse(nativePath, x, y, width, height));
}

Status TGPGraphicsPath::AddPolygon(const TGPPointF* points, int count) {
  // GDI+ closes the polygon itself, so the first point need not be repeated at the end.
  return Keep(lastResult, GdipAddPathPolygon(nativePath, points, count));
}

TGPRegion::TGPRegion(const TGPRectF& rect) {
  lastResult = GdipCreateRegionRect(&rect, &nativeRegion);
  if (lastResult != Status::Ok) nativeRegion = nullptr;
}

TGPRegion::TGPRegion(TGPGraphicsPath* path) {
  lastResult = GdipCreateRegionPath(path ? path->nativePath : nullptr, &nativeRegion);
  if (lastResult != Status::Ok) nativeRegion = nullptr;
}

TGPRegion::~TGPRegion() {
  if (nativeRegion) GdipDeleteRegion(nativeRegion);
}

// ---- fonts

TGPFontFamily::TGPFontFamily(const String& name, TGPFontCollection* fontCollection) {
  // Without a collection the family is looked up among the installed fonts. A missing name leaves
  // nativeFamily null, with the reason in lastResult.
  lastResult = GdipCreateFontFamilyFromName(
      name.c_str(),
      fontCollection ? static_cast<GpFontCollection*>(fontCollection->nativeFontCollection) : nullptr,
      &nativeFamily);
  if (lastResult != Status::Ok) nativeFamily = nullptr;
}

TGPFontFamily::~TGPFontFamily() {
  if (nativeFamily) GdipDeleteFontFamily(nativeFamily);
}

TGPFont::TGPFont(const TGPFontFamily* family, float emSize, int style, Unit_ unit) {
  // emSize is measured in unit, so the same number gives another size in points than in pixels.
  lastResult =
      GdipCreateFont(family ? family->nativeFamily : nullptr, emSize, style, unit, &nativeFont);
  if (lastResult != Status::Ok) nativeFont = nullptr;
}

TGPFont::~TGPFont() {
  if (nativeFont) GdipDeleteFont(nativeFont);
}

TGPMatrix::~TGPMatrix() {
  if (nativeMatrix) GdipDeleteMatrix(nativeMatrix);
}

}  // namespace RidIZER
