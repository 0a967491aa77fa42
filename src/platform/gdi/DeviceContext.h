// The device-context stand-in: desktop drawing calls with the desktop's pixel rules, painting
// into a TPixelImage. Every pixel it touches becomes opaque (alpha 255); antialiasing is off.
//
// Rules kept from the desktop:
// - Rectangle, Ellipse and RoundRect with a pen cover [left, right-1] x [top, bottom-1]; with a
//   null pen their fill covers [left, right-2] x [top, bottom-2].
// - LineTo leaves out its end point; FillRect leaves out the right and bottom edges.
// - Polygons fill odd-even (ALTERNATE) unless WINDING is selected.
// - Pens and brushes combine with the target through a binary raster operation (R2_*), block
//   transfers through a ternary one (SRCCOPY, SRCINVERT, ...); stretching is nearest-neighbour.
// - Font heights: negative is the em height in pixels, positive the cell height; 96 pixels per
//   inch throughout.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Regions.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// Binary raster operations of pens and brushes.
enum : int {
  R2_BLACK = 1, R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT, R2_XORPEN,
  R2_NOTMASKPEN, R2_MASKPEN, R2_NOTXORPEN, R2_NOP, R2_MERGENOTPEN, R2_COPYPEN, R2_MERGEPENNOT,
  R2_MERGEPEN, R2_WHITE
};

// Ternary raster operations of block transfers (the operation index is bits 16..23).
enum : std::uint32_t {
  SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6,
  MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09,
  PATINVERT = 0x005A0049, DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062
};

// Pen styles and the flags of extended (geometric) pens.
enum : unsigned {
  PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
  PS_INSIDEFRAME = 6, PS_STYLE_MASK = 0x0F,
  PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00,
  PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000,
  PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000
};

enum : unsigned { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : unsigned {
  TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
  TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256
};
// ETO_RTLREADING (or TA_RTLREADING in the text alignment): the text's base direction is right to
// left, its neutral characters (brackets, punctuation) ordered and mirrored as in right-to-left
// reading.
enum : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_RTLREADING = 128 };
enum : unsigned { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };
enum : std::uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SHIFTJIS_CHARSET = 128 };
enum : std::uint8_t { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
// Output quality of a font: the desktop's aliased glyphs unless smoothing is asked for.
enum : std::uint8_t { DEFAULT_QUALITY = 0, NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4 };
inline constexpr TColorRef CLR_INVALID = 0xFFFFFFFF;

// A pen: with PS_GEOMETRIC, Width is in pixels and caps and joins apply; a cosmetic pen of
// width 0 or 1 is one pixel wide.
struct TLogPen {
  unsigned Style = PS_SOLID;
  int Width = 0;
  TColorRef Color = 0;
  bool operator==(const TLogPen&) const = default;
};

struct TLogBrush {
  TLogBrush() = default;
  TLogBrush(unsigned style, TColorRef color, int hatch = HS_HORIZONTAL, std::shared_ptr<const TPixelImage> pattern = {},
            bool monochrome = false)
      : Style(style), Color(color), Hatch(hatch), Pattern(std::move(pattern)), Monochrome(monochrome) {}
  unsigned Style = BS_SOLID;
  TColorRef Color = 0xFFFFFF;
  int Hatch = HS_HORIZONTAL;
  // BS_PATTERN: the picture tiled from the brush origin. A monochrome pattern paints its dark
  // pixels in the text colour and its light ones in the background colour.
  std::shared_ptr<const TPixelImage> Pattern;
  bool Monochrome = false;
  bool operator==(const TLogBrush&) const = default;
};

struct TLogFont {
  int Height = 0;  // < 0: em height in pixels; > 0: cell height; 0: the default size
  int Width = 0;
  int Escapement = 0;
  int Weight = FW_NORMAL;
  bool Italic = false, Underline = false, StrikeOut = false;
  std::uint8_t CharSet = DEFAULT_CHARSET;
  std::uint8_t PitchAndFamily = DEFAULT_PITCH;
  // ANTIALIASED_QUALITY: glyphs are smoothed into what lies beneath (colour glyphs such as
  // emoji keep their colours); otherwise they are aliased in the text colour.
  std::uint8_t Quality = DEFAULT_QUALITY;
  String FaceName;
  bool operator==(const TLogFont&) const = default;
};

struct TTextMetric {
  int Height = 0;  // Ascent + Descent
  int Ascent = 0, Descent = 0;
  int InternalLeading = 0;  // Height minus the em height
  int ExternalLeading = 0;
  int AveCharWidth = 0, MaxCharWidth = 0;
  int Weight = FW_NORMAL;
};

// The widths of a character: A before the glyph, B of the glyph, C after it (A + B + C is the
// advance).
struct TABC {
  int A = 0;
  unsigned B = 0;
  int C = 0;
};

struct TOutlineTextMetric {
  TTextMetric TextMetric;
  unsigned EMSquare = 0;  // design units per em
};

// A point of a path; curves are flattened when they are added.
struct TPointF {
  double X = 0, Y = 0;
};

class TDeviceContext {
public:
  // A context without a surface: drawing calls do nothing, queries answer as for no pixels.
  TDeviceContext();
  // Draws into surface, which the caller keeps alive while it is selected.
  explicit TDeviceContext(TPixelImage* surface);
  ~TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  // Selects another surface (null detaches); clipping and the path are reset.
  void SelectSurface(TPixelImage* surface);
  TPixelImage* Surface() const { return FSurface; }

  // While on, a fully transparent pixel stands for the background a drawing is put over: a raster
  // operation that reads the destination leaves it transparent where its result is that
  // background again (XOR-ing a colour twice), makes it opaque where the result does not depend on
  // the background, and else takes the background for white, as a metafile's author did. A pixel
  // left as the background XOR-ed with a colour becomes that colour over white when switched off.
  // Opaque and partly transparent pixels are worked on as always. Returns the previous setting.
  bool SetTransparentIsBackground(bool on);

  // Objects and modes; each setter returns the previous value.
  TLogPen SelectPen(const TLogPen& pen);
  const TLogPen& Pen() const { return FState.Pen; }
  // The pixels one unit of a geometric pen's own dash lengths spans (the lengths are given in the
  // drawing's units, as its width is before it is selected in pixels); 1 unless set.
  double SetPenDashUnit(double pixels);
  double PenDashUnit() const { return FState.PenDashUnit; }
  TLogBrush SelectBrush(const TLogBrush& brush);
  const TLogBrush& Brush() const { return FState.Brush; }
  TLogFont SelectFont(const TLogFont& font);
  const TLogFont& Font() const { return FState.Font; }
  int SetROP2(int rop2);
  int ROP2() const { return FState.Rop2; }
  int SetBkMode(int mode);
  int BkMode() const { return FState.BkMode; }
  TColorRef SetBkColor(TColorRef color);
  TColorRef BkColor() const { return FState.BkColor; }
  TColorRef SetTextColor(TColorRef color);
  TColorRef TextColor() const { return FState.TextColor; }
  unsigned SetTextAlign(unsigned align);
  unsigned TextAlign() const { return FState.TextAlign; }
  int SetPolyFillMode(int mode);
  int PolyFillMode() const { return FState.PolyFillMode; }
  TPoint SetBrushOrg(TPoint origin);
  TPoint BrushOrg() const { return FState.BrushOrg; }
  // Device pixel = logical point + viewport origin. Drawing calls take logical coordinates;
  // clip regions (SelectClipRgn, GetClipRgn, PathToRegion) and the brush origin are in pixels.
  TPoint SetViewportOrg(TPoint origin);
  TPoint ViewportOrg() const { return FState.ViewportOrg; }

  // Lines and shapes (added to the path instead while a path is being built).
  TPoint MoveTo(int x, int y);
  TPoint CurrentPosition() const { return FState.Position; }
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  // Cubic Bezier pieces: 1 + 3n points.
  void PolyBezier(const std::vector<TPoint>& points);
  // 3n points continuing from the current position, which moves to the last one.
  void PolyBezierTo(const std::vector<TPoint>& points);
  // Elliptic arcs in the box of Ellipse, counter-clockwise from the ray towards the start point
  // to the ray towards the end point (equal rays: the whole ellipse). ArcTo first draws a line
  // from the current position to the arc and moves the position to its end; Pie closes the arc
  // through the centre and Chord with a straight line, both filled.
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void Polygon(const std::vector<TPoint>& points);
  void PolyPolygon(const std::vector<std::vector<TPoint>>& polygons);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // width and height are those of the corner ellipse.
  void RoundRect(int left, int top, int right, int bottom, int width, int height);

  // Areas (outside any path), in logical coordinates like the shapes.
  void FillRect(const TRect& rect, const TLogBrush& brush);
  void FrameRect(const TRect& rect, const TLogBrush& brush);
  void InvertRect(const TRect& rect);
  void FillRgn(const TRegion& region, const TLogBrush& brush);
  void PaintRgn(const TRegion& region);
  void InvertRgn(const TRegion& region);
  // The dotted, inverting focus rectangle.
  void DrawFocusRect(const TRect& rect);
  void PatBlt(int x, int y, int width, int height, std::uint32_t rop);
  void SetPixel(int x, int y, TColorRef color);
  // Fills with the brush from (x, y): FLOODFILLBORDER spreads up to pixels of the colour,
  // FLOODFILLSURFACE over pixels of the colour. False when the seed lies outside the drawable
  // area or does not qualify.
  bool ExtFloodFill(int x, int y, TColorRef color, unsigned type);
  // CLR_INVALID outside the surface or the clipping.
  TColorRef GetPixel(int x, int y) const;

  // Block transfers from a raster image. SRCCOPY copies all four bytes of a pixel; the other
  // operations combine the colour bytes and make the result opaque.
  void BitBlt(int x, int y, int width, int height, const TPixelImage& source, int sx, int sy,
              std::uint32_t rop);
  // Nearest-neighbour stretch; a negative width or height mirrors.
  void StretchBlt(int x, int y, int width, int height, const TPixelImage& source, int sx, int sy,
                  int sw, int sh, std::uint32_t rop);
  // Stretch that leaves out the source pixels whose colour (24-bit) is transparent.
  void TransparentBlt(int x, int y, int width, int height, const TPixelImage& source, int sx,
                      int sy, int sw, int sh, TColorRef transparent);

  // Clipping. GetClipRgn answers false when there is no clip region.
  bool GetClipRgn(TRegion& region) const;
  bool HasClip() const { return FState.HasClip; }
  // The runs of the clip region (0 without one): what copying or combining it costs.
  std::int64_t ClipRuns() const { return FState.HasClip ? FState.Clip.Runs() : 0; }
  // Null removes the clip region; otherwise a copy of region becomes it.
  void SelectClipRgn(const TRegion* region);
  // Combines the clip region (the whole surface when there is none) with region.
  void ExtSelectClipRgn(TRegion region, TRegionOp op);
  void IntersectClipRect(const TRect& rect);
  void ExcludeClipRect(const TRect& rect);
  // The bounds of what can be painted, in logical coordinates.
  TRect ClipBox() const;

  // Saved states: SaveDC returns the new level; RestoreDC(-1) restores the last one.
  int SaveDC();
  bool RestoreDC(int level);

  // Paths: shapes drawn between BeginPath and EndPath become figures of the path. Stroking,
  // filling and selecting the path use it up.
  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  bool BuildingPath() const { return FPathOpen; }
  bool HasPath() const { return FHasPath; }
  void StrokePath();
  void FillPath();
  void StrokeAndFillPath();
  // False when there is no closed path (the clipping is left as it was).
  bool SelectClipPath(TRegionOp op);
  // The filled area of the path (empty without one).
  TRegion PathToRegion();
  // The same within limit (logical units): a caller that needs only part of the area need not
  // fill all of a path that reaches far beyond it.
  TRegion PathToRegion(const TRect& limit);

  // Text with the selected font, text colour, background mode and alignment; a font with an
  // escapement is turned counter-clockwise around the reference point.
  void TextOut(int x, int y, const String& text);
  // options: ETO_OPAQUE fills rect with the background colour, ETO_CLIPPED clips to it; dx, when
  // given, holds the advance of each character.
  void ExtTextOut(int x, int y, unsigned options, const TRect* rect, const String& text,
                  const std::vector<int>* dx = nullptr);
  TSize GetTextExtent(const String& text) const;
  int GetCharWidth(char16_t ch) const;
  TTextMetric GetTextMetrics() const;
  // False for a font without outlines.
  bool GetOutlineTextMetrics(TOutlineTextMetric& metric) const;
  TABC GetCharABCWidths(char16_t ch) const;

  struct TFigure {
    std::vector<TPointF> Points;
    bool Closed = false;
  };
  // The figures of the path (being built, or ended and not yet used up), in logical units.
  const std::vector<TFigure>& PathFigures() const { return FPath; }

private:
  struct TState {
    TLogPen Pen;
    double PenDashUnit = 1;
    TLogBrush Brush;
    TLogFont Font;
    int Rop2 = R2_COPYPEN;
    int BkMode = OPAQUE;
    TColorRef BkColor = 0xFFFFFF;
    TColorRef TextColor = 0;
    unsigned TextAlign = TA_TOP | TA_LEFT;
    int PolyFillMode = ALTERNATE;
    TPoint BrushOrg;
    TPoint ViewportOrg;
    TPoint Position;
    bool HasClip = false;
    TRegion Clip;
  };

  TRegion Drawable() const;
  TRegion Visible(const TRegion& area) const;
  bool BrushPixel(const TLogBrush& brush, int x, int y, std::uint32_t& Pixel) const;
  void PaintBrush(const TRegion& area, const TLogBrush& brush, int rop2);
  // The brush painted with rop2 over the device rectangles that rects(paint) hands to paint;
  // rowsAsked: the caller has already asked the memory for the rows it hands over.
  template <class Rects>
  void PaintBrushRects(const TLogBrush& brush, int rop2, Rects&& rects, bool rowsAsked = false);
  // The figures filled with the brush straight from their runs, through the clipping, by the
  // context's fill mode or by the rule given.
  void PaintFill(const std::vector<TFigure>& figures, const TLogBrush& brush, int rop2);
  void PaintFill(const std::vector<TFigure>& figures, const TLogBrush& brush, int rop2, bool winding);
  // d, the surface's pixel (x, y), set to rop(its colour) (rop gives an opaque pixel), with a
  // transparent d taken as the background while SetTransparentIsBackground is on.
  template <class Rop>
  void RopPixel(std::uint32_t& d, int x, int y, Rop&& rop);
  // Forgets the background bits when the surface has changed its size since they were set.
  void CheckBackgroundBits();
  // RopPixel for a transparent d, the surface's pixel i (row by row), the bits checked.
  template <class Rop>
  void BackgroundPixel(std::uint32_t& d, std::size_t i, Rop&& rop);
  // Pixels left as the background XOR-ed with a colour become that colour over white.
  void SettleBackgroundPixels();
  void PaintPenArea(const TRegion& area);
  void PaintStyledPixels(const std::vector<TPoint>& on, const std::vector<TPoint>& off);
  void StrokeFigures(const std::vector<TFigure>& figures);
  // The on and off lengths of the pen's own dash style in pixels, for a geometric pen.
  std::vector<double> GeometricDashes() const;
  void CosmeticFigures(const std::vector<TFigure>& figures);
  void FillFigures(const std::vector<TFigure>& figures);
  void AddFigure(std::vector<TPointF> points, bool closed);
  void ShapeOutline(const std::vector<TFigure>& outline, const std::vector<TFigure>& interior);
  // A closed figure: added to the open path, or filled and outlined.
  void ClosedShape(std::vector<TPointF> points);
  void ContinueFigure(const std::vector<TPointF>& points);
  // A rounded box with corner radii rx, ry (negative: half the box).
  void RoundedShape(int left, int top, int right, int bottom, double rx, double ry);
  bool PenVisible() const;
  int PenPixels() const;
  bool InsideFrame() const;

  TPixelImage* FSurface = nullptr;
  TState FState;
  bool FTransparentIsBackground = false;
  // A bit a pixel of the surface, set while the pixel is the background XOR-ed with its colour
  // bits; empty until one is.
  std::vector<std::uint64_t> FBackgroundXor;
  std::vector<TState> FSaved;
  bool FPathOpen = false;
  bool FHasPath = false;
  std::vector<TFigure> FPath;
};
