// Private to the platform layer: the rasterising back end of TDeviceContext (Qt's painter,
// aliased, into masks). Every result is limited to the rectangle `limit`.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/image/PixelImage.h"

#include <functional>

using TFigures = std::vector<TDeviceContext::TFigure>;

// The points one cubic piece from p0 through p1 and p2 to p3 becomes when flattened (1 to 512),
// for callers that weigh the work before drawing.
int BezierFlatPoints(TPointF p0, TPointF p1, TPointF p2, TPointF p3);

// Pixels whose centres lie inside the figures (each closed implicitly), coordinates continuous;
// a centre on an edge is inside when the inside lies right of it (or below, on a level edge).
TRegion RasterizeFill(const TFigures& figures, bool winding, const TRect& limit);
// A run of pixels [X1, X2) of row Y.
struct TFillSpan {
  int Y, X1, X2;
};
// The same pixels as runs, rows top to bottom and runs left to right, none touching the next:
// handed over a batch at a time (at most kFillSpanBatch), so that a caller can ask for the rows of
// a batch before it writes any (a small or thin shape's rows lie a picture's row apart).
inline constexpr std::size_t kFillSpanBatch = 64;
void ScanFill(const TFigures& figures, bool winding, const TRect& limit,
              const std::function<void(const TFillSpan* spans, std::size_t count)>& batch);
// The pixels RasterizeFill and ScanFill have given on this thread, all together.
std::uint64_t FilledPixels();

// A guard over long drawing on this thread (the metafile player's limits): drawing that may run
// long (the rows of a fill, the pixels of an outline, the glyphs of a run, the bands of a stroke)
// counts its work as it goes, and the guard is asked every kDrawingCheckUnits units whether it
// may go on. Once it says no, the drawing stops where it is, and so does all drawing on the
// thread until the guard is taken away.
class TDrawingGuard {
public:
  virtual ~TDrawingGuard() = default;
  // Whether drawing may go on, after units more of work.
  virtual bool Continue(std::int64_t units) = 0;
};
// Units of work, about a nanosecond's each, between two questions to the guard.
inline constexpr std::int64_t kDrawingCheckUnits = std::int64_t(1) << 20;
// Sets the guard of this thread's drawing (nullptr: none), returning the one it replaces.
TDrawingGuard* SetDrawingGuard(TDrawingGuard* guard);
// Counts units of drawing work done; false once the guard has said the drawing stops (always
// true without a guard).
bool DrawingGoesOn(std::int64_t units);
// The transparent pixels that raster operations have worked out one at a time by the rule of
// SetTransparentIsBackground on this thread (block transfers work out most side by side).
std::uint64_t BackgroundRulePixels();
// The same fill made by the toolkit's painter in a mask over the figures' box: the peer that
// benchmarks and tests hold RasterizeFill against.
TRegion RasterizeFillWithPainter(const TFigures& figures, bool winding, const TRect& limit);
// The figures painted in argb onto image by the toolkit's painter, aliased, each a polygon of its
// own (or, together, one of several figures): the peer benchmarks hold the device context's
// fills against.
void FillWithPainter(TPixelImage& image, const TFigures& figures, std::uint32_t argb, bool together);
// Pixels covered by stroking the figures with a geometric pen of the given style bits and width;
// coordinates continuous.
// dashes: the on and off lengths of a PS_USERSTYLE pen in pixels (an even count).
// A dashed pen dashes only the parts of the figures that can reach limit, each in the phase its
// figure's dashes have there.
TRegion RasterizeStroke(const TFigures& figures, double width, unsigned style, const TRect& limit,
                        const std::vector<double>& dashes = {});
// The outline of the figures stroked with a solid pen of the given width and style bits, to be
// filled (winding) from its edges: what RasterizeStroke fills for such a pen. False for a dashed
// pen (dashes as above), whose pieces are filled in a mask.
bool SolidStrokeOutline(const TFigures& figures, double width, unsigned style, const std::vector<double>& dashes,
                        TFigures& outline);
// The elements of the outlines that strokes with dashed pens have made on this thread (a few for
// each dash).
std::uint64_t DashedOutlineElements();

// Text drawn from the reference point (refX, refY): the text starts `along` pixels from it in the
// writing direction and its baseline lies `down` pixels below it, the whole turned by the font's
// escapement (tenths of a degree, counter-clockwise). dx, when given, holds the advance of each
// character. rightToLeft: the text's base direction is right to left.
TRegion RasterizeText(const TLogFont& font, const String& text, int refX, int refY, int along,
                      int down, const std::vector<int>* dx, const TRect& limit, bool rightToLeft = false);
// The same text drawn smoothly in color (0xAARRGGBB) over what of its cell lies in limit: an
// image of box's size (box is set to that part), transparent where no glyph covers a pixel.
// Colour glyphs keep their own colours; a bold font without a bold face is emboldened by the
// font engine.
TPixelImage RasterizeSmoothText(const TLogFont& font, std::uint32_t color, const String& text, int refX,
                                int refY, int along, int down, const std::vector<int>* dx, const TRect& limit,
                                TRect& box, bool rightToLeft = false);
TTextMetric FontTextMetrics(const TLogFont& font);
int FontTextWidth(const TLogFont& font, const String& text);
// The width of text and the height of the font's cell.
TSize FontTextExtent(const TLogFont& font, const String& text);
// Units per em of the font's outlines; 0 for a font without outlines.
unsigned FontEmSquare(const TLogFont& font);
TABC FontCharABC(const TLogFont& font, char16_t ch);
