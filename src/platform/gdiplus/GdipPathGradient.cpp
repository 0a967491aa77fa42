// The GDI+ flat API: path gradient brushes.
#include "platform/gdiplus/GdipBrush.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/gdiplus/GdipImage.h"


namespace {

// Null counts as not being a path gradient, so this one test covers both a missing brush and a
// brush of another type.
bool IsPathGradient(const GpBrush* brush) { return brush && brush->type == BrushTypePathGradient; }

}  // namespace

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
  QB_GDIP_REQUIRE(path && brush);
  *brush = nullptr;
  const QPainterPath& outline = path->path;
  // A path holding a lone start point is refused too, as it has one element.
  if (outline.elementCount() < 2) return GpStatus::OutOfMemory;  // as GDI+ answers an empty path
  // The default centre comes from this box, so its edges must be finite before the brush is built.
  QRectF box = outline.boundingRect();
  if (!GdipFinite({box.left(), box.top(), box.right(), box.bottom()}))
    return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    // The brush is completed as a local value and handed over last, so *brush stays null until
    // everything is filled in.
    GpBrush b;
    b.type = BrushTypePathGradient;
    b.wrapMode = WrapModeClamp;
    // The outline is a copy by value; changing or deleting the path later does not affect the
    // brush.
    b.outline = outline;
    // Every path element becomes a point, control points of curves included. Their number limits
    // how many surround colours can be set.
    for (int i = 0; i < outline.elementCount(); ++i)
      b.outlinePoints.emplace_back(outline.elementAt(i).x, outline.elementAt(i).y);
    // This is the middle of the bounding box, not the centroid: a triangle (0,0), (10,0), (0,10)
    // gets (5,5).
    b.center = box.center();
    return GdipNewObject(brush, std::move(b));
  });
}

GpStatus GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color) {
  QB_GDIP_REQUIRE(IsPathGradient(brush) && color);
  *color = brush->centerColor;
  return GpStatus::Ok;
}

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  QB_GDIP_REQUIRE(IsPathGradient(brush));
  brush->centerColor = color;
  return GpStatus::Ok;
}

GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, GpPointF* point) {
  QB_GDIP_REQUIRE(IsPathGradient(brush) && point);
  *point = GpPointF{float(brush->center.x()), float(brush->center.y())};
  return GpStatus::Ok;
}

GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point) {
  // Only finiteness is checked, so the centre may lie outside the outline.
  QB_GDIP_REQUIRE(IsPathGradient(brush) && point && GdipFinite({point->X, point->Y}));
  brush->center = QPointF(point->X, point->Y);
  return GpStatus::Ok;
}

GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point) {
  // Only the point is checked here because it is read here; the float version checks the brush.
  QB_GDIP_REQUIRE(point);
  GpPointF p{float(point->X), float(point->Y)};
  return GdipSetPathGradientCenterPoint(brush, &p);
}

GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, int* count) {
  QB_GDIP_REQUIRE(IsPathGradient(brush) && count);
  *count = int(brush->outlinePoints.size());
  return GpStatus::Ok;
}

GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors,
                                                    int* count) {
  // count is only read, never written back. A rectangle's outline has 5 points and so takes 1 to 5
  // colours.
  QB_GDIP_REQUIRE(IsPathGradient(brush) && colors && count && *count >= 1 &&
                  *count <= int(brush->outlinePoints.size()));
  return GdipGuarded([&] {
    // The whole list is replaced and not padded: after setting 2 colours on a 5-point outline, the
    // colour count is 2.
    brush->surroundColors.assign(colors, colors + *count);
    return GpStatus::Ok;
  });
}

GpStatus GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, int* count) {
  QB_GDIP_REQUIRE(IsPathGradient(brush) && count);
  *count = int(brush->surroundColors.size());
  return GpStatus::Ok;
}

GpStatus GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* blend,
                                        const float* positions, int count) {
  // The positions must begin at exactly 0 and end at exactly 1.
  QB_GDIP_REQUIRE(IsPathGradient(brush) && blend && positions && count >= 2 && positions[0] == 0 &&
                  positions[count - 1] == 1);
  // Equal neighbours are allowed, which gives a hard step: 0, 0.5, 0.5, 1 passes and 0, 0.6, 0.5,
  // 1 fails. The negated comparison also refuses NaN.
  for (int i = 1; i < count; ++i)
    if (!(positions[i] >= positions[i - 1])) return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    // Colours and positions are replaced together, since entry i of one belongs to entry i of the
    // other.
    brush->presetColors.assign(blend, blend + count);
    brush->presetPositions.assign(positions, positions + count);
    return GpStatus::Ok;
  });
}

GpStatus GdipGetPathGradientPresetBlendCount(GpPathGradient* brush, int* count) {
  QB_GDIP_REQUIRE(IsPathGradient(brush) && count);
  *count = int(brush->presetColors.size());
  return GpStatus::Ok;
}

GpStatus GdipGetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode* wrapMode) {
  QB_GDIP_REQUIRE(IsPathGradient(brush) && wrapMode);
  *wrapMode = brush->wrapMode;
  return GpStatus::Ok;
}

GpStatus GdipSetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode wrapMode) {
  QB_GDIP_REQUIRE(IsPathGradient(brush) && wrapMode >= WrapModeTile && wrapMode <= WrapModeClamp);
  brush->wrapMode = wrapMode;
  return GpStatus::Ok;
}
