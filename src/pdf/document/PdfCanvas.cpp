// Content-stream operators, shapes and the device-to-page mapping.
#include "pdf/document/PdfCanvas.h"

#include "pdf/document/PdfDocument.h"

#include <algorithm>

namespace {

// 4/3 (sqrt 2 - 1) as a single-precision value: the Bezier handle of a quarter ellipse.
constexpr double kEllipseHandle = double(0.5522847771644592f);

// A window extent of 0 counts as 1, so the device mapping never divides by zero.
double NonZero(int divisor) { return divisor != 0 ? divisor : 1; }

}  // namespace

// At 96 pixels per inch this gives 72 / 96 = 0.75 points per pixel. AttachPage computes
// PointsPerPixel again but leaves the viewport scales alone.
TPdfCanvas::TPdfCanvas(TPdfDocument* document) : FDocument(document) {
  PointsPerPixel = 72.0 / document->ScreenLogPixels();
  ViewportScaleX = ViewportScaleY = PointsPerPixel;
}

// A null page detaches the canvas: the content stream becomes null, and the operators then write
// nothing instead of failing. PageHeight must be set here because DeviceToPageY measures from the
// top of the page.
void TPdfCanvas::AttachPage(TPdfPage* page) {
  FPage = page;
  FContents = page ? page->FindAs<TPdfStream>("Contents") : nullptr;
  FFontResources = page ? page->ResourceDict("Font") : nullptr;
  PageHeight = page ? page->MediaHeight() : 0;
  PointsPerPixel = 72.0 / FDocument->ScreenLogPixels();
}

TPdfPage* TPdfCanvas::GetPage() const {
  if (!FPage) throw EPdfInvalidOperation(u"GetPage");
  return FPage;
}

TPdfWrite* TPdfCanvas::Out() const { return FContents ? &FContents->Writer() : nullptr; }

void TPdfCanvas::Operator(const char* op) {
  if (TPdfWrite* w = Out()) w->PutText(op).PutChar('\n');
}

// --- operators ----------------------------------------------------------------------------------

void TPdfCanvas::SaveState() { Operator("q"); }
void TPdfCanvas::RestoreState() { Operator("Q"); }

// The number of decimals is the caller's choice because a matrix entry is multiplied by
// coordinates, so rounding in it grows with the size of the drawing.
void TPdfCanvas::ConcatMatrix(double a, double b, double c, double d, double e, double f,
                              int decimals) {
  if (TPdfWrite* w = Out()) {
    for (double v : {a, b, c, d, e, f}) w->PutFixedSp(v, decimals);
    w->PutText("cm\n");
  }
}

void TPdfCanvas::SetDashPattern(const std::vector<int>& pattern, int phase) {
  TPdfWrite* w = Out();
  if (!w) return;
  w->PutChar('[');
  // An empty pattern, or one that begins with 0, writes an empty array, which PDF defines as a
  // solid line.
  if (!pattern.empty() && pattern[0] != 0)
    for (int v : pattern) w->PutIntSp(v);
  w->PutText("] ").PutInt(phase).PutText(" d\n");
}

void TPdfCanvas::SetPenWidth(double width) {
  if (TPdfWrite* w = Out()) w->PutRealSp(width).PutText("w\n");
}

void TPdfCanvas::SetMiter(double miter) {
  if (TPdfWrite* w = Out()) w->PutRealSp(miter).PutText("M\n");
}

void TPdfCanvas::MoveTo(double x, double y) {
  if (TPdfWrite* w = Out()) w->PutRealSp(x).PutRealSp(y).PutText("m\n");
}

void TPdfCanvas::LineTo(double x, double y) {
  if (TPdfWrite* w = Out()) w->PutRealSp(x).PutRealSp(y).PutText("l\n");
}

void TPdfCanvas::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (TPdfWrite* w = Out()) {
    for (double v : {x1, y1, x2, y2, x3, y3}) w->PutRealSp(v);
    w->PutText("c\n");
  }
}

void TPdfCanvas::AppendRect(double x, double y, double width, double height) {
  if (TPdfWrite* w = Out()) w->PutRealSp(x).PutRealSp(y).PutRealSp(width).PutRealSp(height).PutText("re\n");
}

void TPdfCanvas::ClosePath() { Operator("h"); }

void TPdfCanvas::EndPathNoPaint() {
  Operator("n");
  PathOpen = true;
}

void TPdfCanvas::Stroke() { Operator("S"); }
void TPdfCanvas::Fill() { Operator("f"); }
void TPdfCanvas::FillEvenOdd() { Operator("f*"); }
void TPdfCanvas::FillStroke() { Operator("B"); }
void TPdfCanvas::FillStrokeEvenOdd() { Operator("B*"); }
void TPdfCanvas::ClipNonZero() { Operator("W"); }

void TPdfCanvas::SetWordSpacing(double spacing) {
  TPdfPage* page = FPage;
  // The page remembers the last spacing, so equal calls add nothing to the stream. The remembered
  // value is updated even when there is no content stream to write to.
  if (!page || spacing == page->WordSpace()) return;
  page->SetWordSpace(spacing);
  if (TPdfWrite* w = Out()) w->PutRealSp(spacing).PutText("Tw\n");
}

void TPdfCanvas::SetHorizScaling(double percent) {
  TPdfPage* page = FPage;
  if (!page || percent == page->HorizScale()) return;
  page->SetHorizScale(percent);
  if (TPdfWrite* w = Out()) w->PutReal(percent).PutText(" Tz\n");
}

void TPdfCanvas::SelectFont(const std::string& resourceName, double size) {
  if (TPdfWrite* w = Out()) w->PutChar('/').PutName(resourceName).PutChar(' ').PutRealSp(size).PutText("Tf\n");
}

void TPdfCanvas::PlaceTextMatrix(double a, double b, double c, double d, double e, double f) {
  if (TPdfWrite* w = Out()) {
    for (double v : {a, b, c, d, e, f}) w->PutRealSp(v);
    w->PutText("Tm\n");
  }
}

void TPdfCanvas::NextLine() { Operator("T*"); }

void TPdfCanvas::PaintXObject(const std::string& name) {
  if (TPdfWrite* w = Out()) w->PutChar('/').PutName(name).PutText(" Do\n");
}

void TPdfCanvas::SetFillColor(TColor color) {
  if (TPdfWrite* w = Out()) w->PutColor(color).PutText("rg\n");
}

void TPdfCanvas::SetStrokeColor(TColor color) {
  if (TPdfWrite* w = Out()) w->PutColor(color).PutText("RG\n");
}

// --- shapes -------------------------------------------------------------------------------------

void TPdfCanvas::Ellipse(double x, double y, double w, double h) {
  const double k = kEllipseHandle;
  // Four quarter curves start at the left end and return to it, passing y first, so the path ends
  // where it began without a close operator. For a box of 100 by 100 at 0, 0 the first curve runs
  // from (0, 50) to (50, 0) with handles at about (0, 22.4) and (22.4, 0).
  double cx = x + w / 2, cy = y + h / 2;
  MoveTo(x, cy);
  CurveTo(x, cy - k * h / 2, cx - k * w / 2, y, cx, y);
  CurveTo(cx + k * w / 2, y, x + w, cy - k * h / 2, x + w, cy);
  CurveTo(x + w, cy + k * h / 2, cx + k * w / 2, y + h, cx, y + h);
  CurveTo(cx - k * w / 2, y + h, x, cy + k * h / 2, x, cy);
}

void TPdfCanvas::RoundRect(double x1, double y1, double x2, double y2, double cw, double ch) {
  const double k = kEllipseHandle;
  // The corner arguments are the full width and height of the corner ellipse, halved here to
  // radii. The radii are added at x1, y1 and subtracted at x2, y2, so their signs must follow the
  // direction from the first corner to the second. With both 0 the curves shrink to points and a
  // plain rectangle remains.
  double rx = cw / 2, ry = ch / 2;
  MoveTo(x1 + rx, y1);
  LineTo(x2 - rx, y1);
  CurveTo(x2 - rx + k * rx, y1, x2, y1 + ry - k * ry, x2, y1 + ry);
  LineTo(x2, y2 - ry);
  CurveTo(x2, y2 - ry + k * ry, x2 - rx + k * rx, y2, x2 - rx, y2);
  LineTo(x1 + rx, y2);
  CurveTo(x1 + rx - k * rx, y2, x1, y2 - ry + k * ry, x1, y2 - ry);
  LineTo(x1, y1 + ry);
  CurveTo(x1, y1 + ry - k * ry, x1 + rx - k * rx, y1, x1 + rx, y1);
  ClosePath();
}

// --- images -------------------------------------------------------------------------------------

void TPdfCanvas::PrepareXObject(const std::string& name) {
  TPdfXObject* xobject = FDocument->XObjectByName(name);
  if (!xobject)
    throw EPdfInvalidValue(Format(u"DrawXObject: unknown %s", {Utf8ToString(name)}));
  TPdfDictionary* resources = FPage ? FPage->ResourceDict("XObject") : nullptr;
  // Also reached without a current page, since resources is then null as well.
  if (!resources) throw EPdfInvalidValue(u"DrawXObject: no XObject");
  // The name is entered only once per page; further drawings of the same object reuse the entry.
  if (!resources->Find(name)) resources->Put(name, xobject);
}

void TPdfCanvas::DrawXObject(const std::string& name, double x, double y, double w, double h) {
  // Comes first because it can throw: nothing has been written by then, so no "q" is left without
  // its "Q".
  PrepareXObject(name);
  SaveState();
  // An image XObject fills the unit square, so this matrix stretches it to w by h and moves its
  // lower left corner to x, y. The surrounding "q" and "Q" keep the matrix from later operators.
  ConcatMatrix(w, 0, 0, h, x, y, 6);
  PaintXObject(name);
  RestoreState();
}

void TPdfCanvas::DrawXObjectClipped(const std::string& name, double x, double y, double w,
                                    double h, double cx, double cy, double cw, double ch) {
  PrepareXObject(name);
  SaveState();
  // The clip rectangle must precede the matrix: its numbers are page coordinates and would
  // otherwise be scaled by w and h.
  AppendRect(cx, cy, cw, ch);
  ClipNonZero();
  // "W" only marks the path for clipping; the clip takes effect with the operator that ends the
  // path, here "n", which paints nothing. PathOpen is set to true as a side effect.
  EndPathNoPaint();
  ConcatMatrix(w, 0, 0, h, x, y, 6);
  PaintXObject(name);
  RestoreState();
}

// --- device coordinates -------------------------------------------------------------------------

double TPdfCanvas::DeviceToPageX(double x) const {
  // Window coordinates are first mapped to the viewport, as GDI does. With origins at 0, a window
  // extent of 200 and a viewport extent of 100, x = 50 becomes 25.
  double viewport = (x - WindowOriginX) * ViewportExtentX / NonZero(WindowExtentX) + ViewportOriginX;
  // World scale and translation apply before Scale, the page offset after it, so the offset is in
  // points. At Scale 0.75 with no other shift the 25 becomes 18.75.
  return (viewport * WorldScaleX + WorldTranslationX) * Scale + PageOffsetX;
}

double TPdfCanvas::DeviceToPageY(double y) const {
  double viewport = (y - WindowOriginY) * ViewportExtentY / NonZero(WindowExtentY) + ViewportOriginY;
  // Device y grows downwards, page y upwards, hence the subtraction. On a page 842 points high, a
  // viewport y of 100 at Scale 0.75 with no offsets gives 842 - 75 = 767.
  return PageHeight - PageOffsetY - (viewport * WorldScaleY + WorldTranslationY) * Scale;
}

TPdfRect TPdfCanvas::DeviceRectToPage(const TRect& rect) const {
  double x1 = DeviceToPageX(rect.Left), y1 = DeviceToPageY(rect.Top);
  double x2 = DeviceToPageX(rect.Right), y2 = DeviceToPageY(rect.Bottom);
  // The vertical flip makes the device top the larger page value, and negative extents can swap
  // either axis, so the pairs are sorted. Device rows 0 and 100 from the example in DeviceToPageY
  // give Top 767 and Bottom 842: Top is the lower edge on the page.
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Because the rectangle is sorted, width and height are not negative and Top is the lower edge,
// the corner that AppendRect expects.
TPdfBox TPdfCanvas::DeviceRectToBox(const TRect& rect) const {
  TPdfRect r = DeviceRectToPage(rect);
  return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

void TPdfCanvas::MoveToDevice(double x, double y) { MoveTo(DeviceToPageX(x), DeviceToPageY(y)); }
void TPdfCanvas::LineToDevice(double x, double y) { LineTo(DeviceToPageX(x), DeviceToPageY(y)); }

void TPdfCanvas::CurveToDevice(double x1, double y1, double x2, double y2, double x3, double y3) {
  CurveTo(DeviceToPageX(x1), DeviceToPageY(y1), DeviceToPageX(x2), DeviceToPageY(y2),
          DeviceToPageX(x3), DeviceToPageY(y3));
}

// The corner height is negated because the flipped y axis puts the top at the larger page value:
// RoundRect must then move down from y1. With ch = 20, world scale 1 and Scale 0.75 it receives
// -15, so a top edge at 700 starts its corner at 692.5.
void TPdfCanvas::RoundRectDevice(int left, int top, int right, int bottom, int cw, int ch) {
  RoundRect(DeviceToPageX(left), DeviceToPageY(top), DeviceToPageX(right), DeviceToPageY(bottom),
            double(cw) * WorldScaleX * Scale, -double(ch) * WorldScaleY * Scale);
}

// Only adds a square of 0.01 point to the path; it becomes visible when the caller paints the
// path.
void TPdfCanvas::PointDevice(double x, double y) {
  AppendRect(DeviceToPageX(x), DeviceToPageY(y), 0.01, 0.01);
}
