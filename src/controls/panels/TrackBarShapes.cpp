// Drawing steps shared by the track bar's painting: band gradients, blends, masks and the
// glossy two-half fill (radial, vertical and diagonal gradients computed per pixel).
#include "controls/panels/TrackBarPaint_p.h"

#include "platform/gdi/RasterGraphics.h"
#include "platform/gdiplus/GdipFlat.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace trackbar {

namespace {

// Supplies the pixel work behind the track bar's painting: gradients laid down as overlapping
// rectangles, coverage masks, and a two-half fill computed one pixel at a time. A mask holds one
// byte per pixel, row by row, from 0 for hidden to 255 for fully visible. RoundRectMask and
// PolygonMask produce masks, while PaintMasked and GlossyFill consume them and expect one of
// exactly the size of their target rectangle. Both consumers compose an off-screen image first and
// then hand it to DrawImageBlended. Nothing is kept between calls, but BandGradient and
// TwoColourFill leave the canvas brush changed.
int Channel(TColorRef c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

// A t of 0 gives a and 1 gives b, so channels 200 and 100 at 0.25 give 175. The range of t is not
// checked here, so callers clamp it first.
TColorRef Mix(TColorRef a, TColorRef b, double t) {
  auto ch = [&](int s) {
    return static_cast<int>(std::lround(Channel(a, s) + (Channel(b, s) - Channel(a, s)) * t));
  };
  return RGB(ch(0), ch(8), ch(16));
}

std::uint32_t Argb(TColorRef c) {
  return ColorRefToArgb(c);
}

}  // namespace

// Paints at the picture's own size with its top left corner at (x, y), without any scaling.
void DrawPictureAt(TCanvas& canvas, TGDIPPicture& picture, int x, int y) {
  if (picture.Empty()) return;
  picture.Draw(canvas, TRect{x, y, x + picture.Width(), y + picture.Height()});
}

// Here p is the percentage of a, so a larger p moves towards the first colour, the reverse of Mix.
// Channels 200 and 100 with p at 25 give 50 + 75 = 125. At or beyond either end the argument is
// returned as it came, without going through ColorToRGB.
TColor Blend(TColor a, TColor b, int p) {
  if (p >= 100) return a;
  if (p <= 0) return b;
  TColorRef ra = ColorToRGB(a), rb = ColorToRGB(b);
  auto ch = [&](int s) {
    return static_cast<int>(Round(p / 100.0 * Channel(ra, s) + (1 - p / 100.0) * Channel(rb, s)));
  };
  return RGB(ch(0), ch(8), ch(16));
}

void BandGradient(TCanvas& canvas, TColor from, TColor to, TTrackGradientDirection dir, TRect r,
                  int count) {
  using D = TTrackGradientDirection;
  // The band size and the colour step both divide by count, so it must be at least 1.
  if (count <= 0) count = 1;
  if (dir == D::gdHorizontalInOut || dir == D::gdVerticalInOut) {
    bool horz = dir == D::gdHorizontalInOut;
    TRect a = r, b = r;
    if (horz) {
      // The second half starts one pixel before the first ends, because the one-way fill trims a
      // pixel from the far edge of whatever it is given. A width of 100 from 0 splits into 0 to 50
      // and 49 to 100.
      a.Right = r.Left + r.Width() / 2;
      b.Left = a.Right - 1;
    } else {
      a.Bottom = r.Top + r.Height() / 2;
      b.Top = a.Bottom - 1;
    }
    D half = horz ? D::gdHorizontal : D::gdVertical;
    // The second call swaps the colours, so the fill runs from the first colour to the second in
    // the middle and back again. Each half gets the full count of bands.
    BandGradient(canvas, from, to, half, a, count);
    BandGradient(canvas, to, from, half, b, count);
    return;
  }
  bool horz = dir == D::gdHorizontal;
  if (horz)
    r.Right -= 1;
  else
    r.Bottom -= 1;
  TColorRef f = ColorToRGB(from), t = ColorToRGB(to);
  double w = static_cast<double>(horz ? r.Width() : r.Height()) / count;
  for (int n = 0; n < count; ++n) {
    auto ch = [&](int s) {
      // The step n / count stays below 1, so the last band stops short of the end colour: a
      // channel going from 0 to 100 in 4 bands takes 0, 25, 50 and 75.
      return Channel(f, s) + static_cast<int>(Round(n * (Channel(t, s) - Channel(f, s)) /
                                                    static_cast<double>(count)));
    };
    TColor c = RGB(ch(0), ch(8), ch(16));
    // Pen and brush share the colour so that a band shows no separate outline.
    canvas.Pen().SetColor(c);
    canvas.Brush().SetColor(c);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    // The extra pixel makes each band reach under the next one, which hides gaps left by rounding,
    // and lets the last band cover the pixel trimmed above. A width of 101 is trimmed to 100, and
    // 4 bands then span 0 to 26, 25 to 51, 50 to 76 and 75 to 101.
    int start = static_cast<int>(Round(n * w)), end = start + static_cast<int>(Round(w)) + 1;
    if (horz)
      canvas.Rectangle(r.Left + start, r.Top, r.Left + end, r.Bottom);
    else
      canvas.Rectangle(r.Left, r.Top + start, r.Right, r.Top + end);
  }
}

// clNone as the first colour means nothing is drawn, whatever the second one is. clNone as the
// second means a plain fill in the first.
void TwoColourFill(TCanvas& canvas, TColor c1, TColor c2, TTrackGradientDirection dir,
                   const TRect& r, int count) {
  if (c1 == clNone && c2 == clNone) return;
  if (c1 == clNone) return;
  if (c2 == clNone) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(c1);
    canvas.FillRect(r);
    return;
  }
  BandGradient(canvas, c1, c2, dir, r, count);
}

// Fills the shape in opaque white on a fully transparent image and keeps only the alpha, which is
// then the coverage of each pixel. A width or height of zero or less gives an empty mask.
TShapeMask RoundRectMask(int width, int height, double radius, bool antialias) {
  TShapeMask mask(static_cast<std::size_t>(std::max(0, width) * std::max(0, height)), 0);
  if (width <= 0 || height <= 0) return mask;
  TPixelImage image(width, height);
  image.Fill(0);
  GpGraphics* g = nullptr;
  GpPath* path = nullptr;
  GpBrush* brush = nullptr;
  GdipCreateFromPixelImage(&image, &g);
  GdipSetSmoothingMode(g, antialias ? 4 : 3);
  GdipCreatePath(FillModeAlternate, &path);
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // The corner diameter is capped at the shorter side so that opposite arcs cannot overlap. A 40
  // by 10 shape with radius 8 gets min(16, 40, 10) = 10, which makes both ends half circles.
  float d = static_cast<float>(
      std::min({2 * radius, static_cast<double>(width), static_cast<double>(height)}));
  if (d <= 0) {
    GdipAddPathRectangle(path, 0, 0, w, h);
  } else {
    // The arcs run clockwise from the left edge. GDI+ joins consecutive arcs with straight lines,
    // so the sides need no calls of their own, and closing the figure adds the last one.
    GdipAddPathArc(path, 0, 0, d, d, 180, 90);
    GdipAddPathArc(path, w - d, 0, d, d, 270, 90);
    GdipAddPathArc(path, w - d, h - d, d, d, 0, 90);
    GdipAddPathArc(path, 0, h - d, d, d, 90, 90);
    GdipClosePathFigure(path);
  }
  GdipCreateSolidFill(0xFFFFFFFF, &brush);
  GdipFillPath(g, brush, path);
  GdipDeleteBrush(brush);
  GdipDeletePath(path);
  GdipDeleteGraphics(g);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      mask[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>(image.Pixel(x, y) >> 24);
  return mask;
}

TShapeMask PolygonMask(int width, int height, const std::vector<TPoint>& points) {
  TShapeMask mask(static_cast<std::size_t>(std::max(0, width) * std::max(0, height)), 0);
  if (width <= 0 || height <= 0) return mask;
  TBitmap bmp(width, height);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(clBlack);
  c.FillRect({0, 0, width, height});
  c.Brush().SetColor(clWhite);
  // The pen is white as well, so the polygon's outline counts as part of the shape.
  c.Pen().SetColor(clWhite);
  c.Polygon(points);
  // Black and white have equal channels, so the lowest byte of a pixel already gives 0 outside and
  // 255 inside.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      mask[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>(bmp.Image().Pixel(x, y) & 0xFF);
  return mask;
}

// The body draws on a bitmap whose origin is the top left corner of r, so it must use coordinates
// from 0, not those of r. An empty mask stands for fully opaque; any other must hold width times
// height entries, which is not checked.
void PaintMasked(TCanvas& canvas, const TRect& r, const TShapeMask& mask,
                 const std::function<void(TCanvas&)>& body) {
  int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp(w, h);
  body(bmp.Canvas());
  TPixelImage out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The bitmap's own alpha is dropped and the mask's value takes its place, so a white pixel
      // under a mask value of 128 becomes 0x80FFFFFF.
      std::uint32_t p = bmp.Image().Pixel(x, y) & 0xFFFFFF;
      std::uint32_t a = mask.empty() ? 255 : mask[static_cast<std::size_t>(y * w + x)];
      out.SetPixel(x, y, p | (a << 24));
    }
  DrawImageBlended(canvas, r, out);
}

namespace {

// One half of the glossy fill into img (coordinates of the whole rectangle).
void FillHalf(TPixelImage& img, int top, int bottom, TColor first, TColor second,
              TGDIPGradient kind, bool upper) {
  int w = img.Width();
  int hh = bottom - top;
  if (hh <= 0 || w <= 0) return;
  TColorRef c1 = ColorToRGB(first), c2 = ColorToRGB(second);
  // Only the rows are clipped to the image. The colour is still worked out from the unclipped top
  // and height, so clipping does not shift the gradient.
  for (int y = std::max(0, top); y < std::min(img.Height(), bottom); ++y) {
    for (int x = 0; x < w; ++x) {
      double t = 0;
      TColorRef c;
      if (kind == ggRadial) {
        // Solid in the half's own colour, then a path gradient over an ellipse of the half's
        // size whose centre colour sits in the middle of the half's outer edge.
        double ex = w / 2.0, ey = upper ? top + hh / 2.0 - (hh / 2.0 - 2) : top + hh / 2.0;
        // For the upper half ey comes to top + 2, so the centre point lies two pixels above the
        // middle of the ellipse. For the lower half it is the lowest point of the ellipse itself,
        // which makes cc zero.
        double cx = w / 2.0, cy = upper ? top : bottom;
        double px = x + 0.5, py = y + 0.5;
        double nx = (px - ex) / (w / 2.0), ny = (py - ey) / (hh / 2.0);
        // The halves use their colours in opposite roles: the upper one runs from its second
        // colour at the centre point to its first at the rim, the lower one from its first to its
        // second.
        TColorRef centre = upper ? c2 : c1, surround = upper ? c1 : c2;
        // Pixels outside the ellipse take the surround colour, so the solid part meets the rim of
        // the gradient without a step.
        if (nx * nx + ny * ny > 1) {
          c = upper ? c1 : c2;
        } else {
          double dx = px - cx, dy = py - cy;
          // Distance ratio along the ray from the centre point to the ellipse boundary.
          double a = (dx * dx) / (w * w / 4.0) + (dy * dy) / (hh * hh / 4.0);
          double b = 2 * ((cx - ex) * dx / (w * w / 4.0) + (cy - ey) * dy / (hh * hh / 4.0));
          double cc =
              (cx - ex) * (cx - ex) / (w * w / 4.0) + (cy - ey) * (cy - ey) / (hh * hh / 4.0) - 1;
          // Solves for s, the factor by which the offset from the centre point must be stretched
          // to reach the ellipse. A pixel halfway there has s = 2 and therefore t = 0.5.
          double disc = b * b - 4 * a * cc;
          double s = a > 0 && disc >= 0 ? (-b + std::sqrt(disc)) / (2 * a) : 1;
          t = s > 0 ? std::clamp(1.0 / s, 0.0, 1.0) : 1;
          c = Mix(centre, surround, t);
        }
      } else {
        // Adding 0.5 samples the middle of the pixel, so 10 rows run from 0.05 to 0.95. The
        // diagonals average the horizontal and vertical positions; the forward one starts at the
        // top left, and the remaining kinds start at the top right.
        if (kind == ggVertical)
          t = (y - top + 0.5) / hh;
        else if (kind == ggDiagonalForward)
          t = ((x + 0.5) / w + (y - top + 0.5) / hh) / 2;
        else
          t = ((w - x - 0.5) / w + (y - top + 0.5) / hh) / 2;
        c = Mix(c1, c2, std::clamp(t, 0.0, 1.0));
      }
      img.SetPixel(x, y, Argb(c));
    }
  }
}

void StrokeRoundFigure(TPixelImage& img, float x, float y, float w, float h, float r, TColor color,
                       bool round) {
  if (color == clNone) return;
  GpGraphics* g = nullptr;
  GpPen* pen = nullptr;
  GpPath* path = nullptr;
  GdipCreateFromPixelImage(&img, &g);
  GdipSetSmoothingMode(g, 4);
  GdipCreatePen1(Argb(ColorToRGB(color)), 1, UnitPixel, &pen);
  GdipCreatePath(FillModeAlternate, &path);
  float d = std::min({2 * r, w, h});
  if (!round || d <= 0) {
    // The far edges are pulled in by one because the line is one pixel wide: a width of 20 from x
    // = 0 has its right edge at 19, still inside the image.
    GdipAddPathRectangle(path, x, y, w - 1, h - 1);
  } else {
    GdipAddPathArc(path, x, y, d, d, 180, 90);
    GdipAddPathArc(path, x + w - d - 1, y, d, d, 270, 90);
    GdipAddPathArc(path, x + w - d - 1, y + h - d - 1, d, d, 0, 90);
    GdipAddPathArc(path, x, y + h - d - 1, d, d, 90, 90);
    GdipClosePathFigure(path);
  }
  GdipDrawPath(g, pen, path);
  GdipDeletePath(path);
  GdipDeletePen(pen);
  GdipDeleteGraphics(g);
}

}  // namespace

void GlossyFill(TCanvas& canvas, const TRect& r, const TGlossyColors& c, const TShapeMask& mask,
                bool roundOutline, bool horizontalBar) {
  int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  TPixelImage img(w, h);
  img.Fill(0);
  // A single clNone among the four colours turns off the whole fill and leaves just the outlines.
  bool fill =
      c.Color != clNone && c.ColorTo != clNone && c.Mirror != clNone && c.MirrorTo != clNone;
  if (fill) {
    int mid = h / 2;
    // The halves overlap around the middle and the upper one is painted last, so it wins there:
    // with h = 20 the lower covers rows 9 to 19 and the upper rows 0 to 10. With h = 1 the lower
    // half starts at row -1, which FillHalf clips. MirrorTo is passed first, so a vertical lower
    // half runs from MirrorTo down to Mirror.
    FillHalf(img, mid - 1, h, c.MirrorTo, c.Mirror, c.GradientMirror, false);
    FillHalf(img, 0, mid + 1, c.Color, c.ColorTo, c.Gradient, true);
  }
  if (roundOutline) {
    float ox = 0, oy = 0;
    if (horizontalBar)
      oy = static_cast<float>((h - w) / 2);
    else
      ox = static_cast<float>((w - h) / 2);
    float rad = static_cast<float>(horizontalBar ? w / 2 : h / 2);
    StrokeRoundFigure(img, ox, oy, static_cast<float>(w), static_cast<float>(h), rad, c.Outline2,
                      true);
    float rad2 = static_cast<float>(horizontalBar ? (w - 2) / 2 : (h - 2) / 2);
    StrokeRoundFigure(img, ox + 1, oy + 1, static_cast<float>(w - 2), static_cast<float>(h - 2),
                      rad2, c.Outline1, true);
  } else {
    StrokeRoundFigure(img, 0, 0, static_cast<float>(w), static_cast<float>(h), 0, c.Outline2,
                      false);
    StrokeRoundFigure(img, 0, 0, static_cast<float>(w), static_cast<float>(h), 0, c.Outline1,
                      false);
  }
  if (!mask.empty()) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = img.Pixel(x, y);
        // Scales the alpha already in the image instead of replacing it, so unpainted pixels stay
        // transparent: 128 under a mask of 128 gives 64. This comes after the outlines so that the
        // mask trims them too.
        std::uint32_t a = ((p >> 24) * mask[static_cast<std::size_t>(y * w + x)]) / 255;
        img.SetPixel(x, y, (p & 0xFFFFFF) | (a << 24));
      }
  }
  DrawImageBlended(canvas, r, img);
}

}  // namespace trackbar
