/*
 * Paints cell backgrounds, selection boxes, glyphs and small bitmaps straight onto the caller's
 * canvas. Colours are resolved to RGB, changed one channel at a time and packed again; gradients
 * are rows of solid bands, and the background and selection routines are built from them. Nothing
 * is stored between calls except what stays set in the canvas's pen and brush. Within a routine
 * the order of drawing matters, as later strokes deliberately cover earlier ones.
 */
#include "controls/foundation/CellDrawing.h"

#include "controls/foundation/CellDrawing_p.h"
#include "platform/image/ResourcePictures.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Shifts 0, 8 and 16 pick red, green and blue: 0x00C0FF gives 255, 192 and 0.
int Channel(TColorRef c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// Limits the value while it is still 64 bits wide, so a large result is clamped before it is
// narrowed to int.
int Clamp255(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); }

template <typename F>
TColor MapChannels(TColor color, F f) {
  // System colours must be resolved before the shifts, which would otherwise work on an index. f
  // has to return 0..255, since RGB packs one byte per channel.
  const TColorRef c = ColorToRGB(color);
  return static_cast<TColor>(RGB(f(Channel(c, 0)), f(Channel(c, 8)), f(Channel(c, 16))));
}

// Channel-wise c + Round(fraction * (cTo - c)).
TColor Blend(TColor from, TColor to, double fraction) {
  const TColorRef a = ColorToRGB(from), b = ColorToRGB(to);
  auto mix = [&](int shift) {
    const int c = Channel(a, shift);
    // From 200 to 100 at fraction 0.25 gives 200 + Round(-25) = 175. A fraction outside 0..1
    // overshoots the end colours, and the clamp catches it.
    return Clamp255(c + Round(fraction * (Channel(b, shift) - c)));
  };
  return static_cast<TColor>(RGB(mix(0), mix(8), mix(16)));
}

void Line(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// Point k lies k * 36 degrees clockwise from the top. Even points sit on the full radii s and e,
// odd ones on a third of them: with s = e = 9, point 0 is (x + 9, y) and point 5 is (x + 9, y +
// 12).
TPoint StarPoint(int x, int y, int s, int e, int k) {
  const double theta = k * 36.0 * std::numbers::pi / 180.0;
  const double rx = k % 2 == 0 ? s : s / 3.0;
  const double ry = k % 2 == 0 ? e : e / 3.0;
  return {x + s + static_cast<int>(Round(std::sin(theta) * rx)), y + e - static_cast<int>(Round(std::cos(theta) * ry))};
}

// Whether a rectangle drawn with SetPenAndBrush's pen and brush of one colour may be filled
// instead: the same pixels (the one-pixel outline and the inside together cover the rectangle
// less its right and bottom edges) without tracing an outline, unless the pen mixes with what is
// there or a path is being recorded.
bool FillsLikeRectangle(TCanvas& canvas) {
  return canvas.Pen().Mode() == TPenMode::pmCopy && !canvas.RequireHandle().BuildingPath();
}

// Rectangle (left, top, right, bottom) in the current pen and brush, which SetPenAndBrush gave
// one colour; Fill from FillsLikeRectangle.
void SolidRectangle(TCanvas& canvas, bool Fill, int left, int top, int right, int bottom) {
  if (!Fill) {
    canvas.Rectangle(left, top, right, bottom);
    return;
  }
  // Puts the edges in order, so reversed coordinates still describe an area to fill.
  canvas.FillRect(TRect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
}

}  // namespace

// --- Colours and fills ------------------------------------------------------------------------

TColor HalveColor(TColor Color) {
  // Halving cannot leave the byte range, so no clamp is needed; 255 becomes 127.
  return MapChannels(Color, [](int c) { return c >> 1; });
}

TColor ScaleColorByPercent(TColor Color, int Percent) {
  // At 50 percent a channel of 200 reaches 300 and is held at 255; at -50 it becomes 100. A
  // channel of 0 stays 0 whatever the percentage.
  return MapChannels(Color, [&](int c) { return Clamp255(Round(c + Percent * c / 100.0)); });
}

TColor InterpolateColor(TColor Color, TColor ColorTo, int Minimum, int Position, int Maximum) {
  // Leaving here on equal limits also keeps the division below from having a zero divisor.
  if (ColorTo == clNone || Maximum == Minimum) return Color;
  return Blend(Color, ColorTo, static_cast<double>(Position) / (Maximum - Minimum));
}

void DrawSteppedGradient(TCanvas& Canvas, TColor Color, TColor ColorTo, bool Horizontal, TRect Rect, int Steps) {
  if (Rect.Top == Rect.Bottom) return;
  if (Rect.Top > Rect.Bottom) std::swap(Rect.Top, Rect.Bottom);
  const bool fill = FillsLikeRectangle(Canvas);
  if (Color == clNone || ColorTo == clNone) {
    const TColor solid = Color == clNone ? ColorTo : Color;
    SetPenAndBrush(Canvas, solid, solid);
    SolidRectangle(Canvas, fill, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    return;
  }
  const int extent = Horizontal ? Rect.Width() - 1 : Rect.Height() - 1;
  // No more steps than pixels, so neighbouring bands start at least a pixel apart; the minimum of
  // 1 keeps the divisions valid when the extent is 0.
  Steps = std::max(1, std::min(Steps, extent));
  const double stepSize = static_cast<double>(extent) / Steps;
  const int end = Horizontal ? Rect.Right : Rect.Bottom;
  const int origin = Horizontal ? Rect.Left : Rect.Top;
  const TColorRef a = ColorToRGB(Color), b = ColorToRGB(ColorTo);
  // Draws Steps + 1 bands so that both end colours appear: a channel going from 100 to 200 in 4
  // steps takes 100, 125, 150, 175 and 200.
  for (int i = 0; i <= Steps; ++i) {
    const int start = origin + static_cast<int>(Trunc(i * stepSize));
    // The extra pixel closes gaps left by truncated starts. With a step of 2.5, bands start at 0,
    // 2, 5 and are 3 long, so each reaches the next, which paints over any overlap; min keeps the
    // last inside the rectangle.
    const int stop = std::min(end, start + static_cast<int>(Trunc(stepSize + 1)));
    auto channel = [&](int shift) {
      const int c = Channel(a, shift);
      return Clamp255(c + Round(i * (static_cast<double>(Channel(b, shift) - c) / Steps)));
    };
    const TColor band = static_cast<TColor>(RGB(channel(0), channel(8), channel(16)));
    SetPenAndBrush(Canvas, band, band);
    if (Horizontal) SolidRectangle(Canvas, fill, start, Rect.Top, stop, Rect.Bottom);
    else SolidRectangle(Canvas, fill, Rect.Left, start, Rect.Right, stop);
  }
}

void DrawGradientBackground(TCanvas& Canvas, const TRect& Rect, TColor Color, bool Fill, bool SideLinesOnly,
                            TColor BorderColor, bool Vertical, TColor SecondColorTo, TColor SecondColor,
                            TColor ColorTo) {
  if (Fill && Color != clNone) {
    if (SecondColor == clNone && ColorTo == clNone) {
      SetPenAndBrush(Canvas, Color, Color);
      SolidRectangle(Canvas, FillsLikeRectangle(Canvas), Rect.Left, Rect.Top, Rect.Right, Rect.Bottom + 1);
    } else if (SecondColor == clNone) {
      // Vertical means the colours change from top to bottom, hence the negation for the
      // Horizontal parameter.
      DrawSteppedGradient(Canvas, Color, ColorTo, !Vertical, Rect, 128);
    } else {
      TRect first = Rect, second = Rect;
      if (Vertical) {
        // The halves share this edge, so there is no gap; a height of 21 splits into 10 and 11.
        first.Bottom = second.Top = Rect.Top + Rect.Height() / 2;
      } else {
        first.Right = second.Left = Rect.Left + Rect.Width() / 2;
      }
      DrawSteppedGradient(Canvas, Color, ColorTo, !Vertical, first, 128);
      DrawSteppedGradient(Canvas, SecondColor, SecondColorTo, !Vertical, second, 128);
    }
  }
  // The border lies inside Rect, so it has to follow the fill or it would be covered.
  if (BorderColor == clNone) return;
  if (SideLinesOnly) {
    Canvas.Pen().SetColor(BorderColor);
    Line(Canvas, Rect.Left, Rect.Top, Rect.Left, Rect.Bottom);
    Line(Canvas, Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom);
  } else {
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Brush().SetColor(BorderColor);
    Canvas.FrameRect(Rect);
  }
}

void DrawRoundedSelectionRect(TCanvas& Canvas, TColor Color, TColor ColorTo, int Part, const TRect& Rect,
                              TColor BackgroundColor, TColor CornerColor, TColor BorderColor,
                              TColor LowerHighlightColor, TColor UpperHighlightColor, TColor LowerColorTo,
                              TColor LowerColor) {
  // Lines stop before their end point, so the box covers columns up to Right - 2 and rows up to
  // Bottom - 2. For a 100 by 20 rectangle at the origin that is columns 0..98 and rows 0..18.
  const int L = Rect.Left, T = Rect.Top, R = Rect.Right - 1, B = Rect.Bottom - 2;
  const int mid = T + (B - T) / 2;
  const bool leftClosed = Part == 0 || Part == 1;
  const bool rightClosed = Part == 0 || Part == 2;
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Pen().SetWidth(1);

  Canvas.Pen().SetColor(UpperHighlightColor);
  Line(Canvas, L, T + 1, R, T + 1);
  if (leftClosed) Line(Canvas, L + 1, T + 1, L + 1, mid);
  if (rightClosed) Line(Canvas, R - 2, T + 1, R - 2, mid);

  Canvas.Pen().SetColor(LowerHighlightColor);
  Line(Canvas, L, B - 1, R, B - 1);
  if (leftClosed) Line(Canvas, L + 1, mid, L + 1, B - 1);
  if (rightClosed) Line(Canvas, R - 2, mid, R - 2, B - 1);

  // At an open end the border lines and the inside run to the edge, so adjoining parts can join; a
  // closed end leaves two columns for border, highlight and corner pixels.
  const int innerLeft = leftClosed ? L + 2 : L;
  const int innerRight = rightClosed ? R - 2 : R;
  Canvas.Pen().SetColor(BorderColor);
  Line(Canvas, innerLeft, T, innerRight, T);
  Line(Canvas, innerLeft, B, innerRight, B);
  if (rightClosed) Line(Canvas, R - 1, T + 2, R - 1, B - 1);
  if (leftClosed) Line(Canvas, L, T + 2, L, B - 1);

  // Must run after the highlight lines, which cross the corner pixels in rows T + 1 and B - 1.
  // Only the outermost pixel of each corner gets BackgroundColor; the three around it get
  // CornerColor, which softens the curve.
  auto corners = [&](int inner, int outer) {
    for (TPoint p : {TPoint{inner, T}, TPoint{inner, T + 1}, TPoint{outer, T + 1}, TPoint{inner, B},
                     TPoint{inner, B - 1}, TPoint{outer, B - 1}})
      Canvas.SetPixel(p.X, p.Y, CornerColor);
    Canvas.SetPixel(outer, T, BackgroundColor);
    Canvas.SetPixel(outer, B, BackgroundColor);
  };
  if (leftClosed) corners(L + 1, L);
  if (rightClosed) corners(R - 2, R - 1);

  const TRect inside{innerLeft, T + 2, innerRight, B - 1};
  // Without ColorTo the inside is flat, without LowerColor it is one gradient, and otherwise two
  // gradients meet at half height.
  if (ColorTo == clNone) {
    FillRectColor(Canvas, inside, Color);
  } else if (LowerColor == clNone) {
    DrawSteppedGradient(Canvas, Color, ColorTo, false, inside, 16);
  } else {
    TRect upper = inside, lower = inside;
    upper.Bottom = lower.Top = inside.Top + inside.Height() / 2;
    DrawSteppedGradient(Canvas, Color, ColorTo, false, upper, 16);
    DrawSteppedGradient(Canvas, LowerColor, LowerColorTo, false, lower, 16);
  }
}

void FillRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(Rect);
}

void DrawDownTriangle(TCanvas& Canvas, int X, int Y, TColor Color) {
  SetPenAndBrush(Canvas, Color, Color);
  Canvas.Polygon({{X - 3, Y}, {X + 3, Y}, {X, Y + 3}});
}

// --- Shapes -----------------------------------------------------------------------------------

void DrawCellShape(TCanvas& Canvas, int X, int Y, TColor PenColor, TColor BrushColor, int Code, int Height,
                   int Width) {
  SetPenAndBrush(Canvas, PenColor, BrushColor);
  int H = Height, W = Width;
  // These shapes use the shorter side and stay at the top left: a 30 by 20 cell gives a 20 by 20
  // shape at X, Y.
  if ((Code == 1 || Code == 11 || Code == 12) && H != W) H = W = std::min(H, W);
  const int e = H / 2, s = W / 2;
  switch (Code) {
    case 0: case 11: Canvas.Rectangle(X + 1, Y + 1, X + W - 1, Y + H - 1); break;
    case 1: case 10: Canvas.Ellipse(X, Y, X + W, Y + H); break;
    case 2: Canvas.Polygon({{X + W, Y}, {X + W, Y + H}, {X, Y + e}}); break;
    case 3: Canvas.Polygon({{X, Y}, {X, Y + H}, {X + W, Y + e}}); break;
    case 4: Canvas.Polygon({{X, Y + H}, {X + W, Y + H}, {X + s, Y}}); break;
    case 5: Canvas.Polygon({{X, Y}, {X + W, Y}, {X + s, Y + H}}); break;
    // Doubling the halved sizes keeps the diamond symmetric: a width of 15 gives s = 7 and a right
    // tip at X + 14.
    case 6: Canvas.Polygon({{X, Y + e}, {X + s, Y}, {X + 2 * s, Y + e}, {X + s, Y + 2 * e}}); break;
    case 7: Canvas.Rectangle(X + s, Y, X + s + 1, Y + H); break;
    case 8: Canvas.Rectangle(X, Y + e, X + W, Y + e + 1); break;
    case 9: case 12: Canvas.RoundRect(X, Y, X + W, Y + H, 10, 10); break;
    case 13: case 18: {
      std::vector<TPoint> points;
      // The half star takes the top point, the inner point straight below it and the points on the
      // left, so its closing side is a vertical line.
      const std::vector<int> order = Code == 13 ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                                                : std::vector<int>{0, 5, 6, 7, 8, 9};
      for (int k : order) points.push_back(StarPoint(X, Y, s, e, k));
      Canvas.Polygon(points);
      break;
    }
    case 14: case 15: {
      // Rounds the width down to an even number, also for negative widths, to centre the tip. A
      // width of 17 gives w2 = 16, with the shaft from X + 4 to X + 12. Swapping tip and tail
      // turns the arrow over.
      const int w2 = W - (W % 2 + 2) % 2, q = w2 / 4, t = 3 * q;
      const int tip = Code == 14 ? Y : Y + H, tail = Code == 14 ? Y + H : Y;
      Canvas.Polygon({{X, Y + e}, {X + w2 / 2, tip}, {X + w2, Y + e}, {X + t, Y + e}, {X + t, tail},
                      {X + q, tail}, {X + q, Y + e}});
      break;
    }
    case 16: case 17: {
      // The same construction turned sideways, with the height rounded to even and the shaft
      // between its quarter lines.
      const int h2 = H - (H % 2 + 2) % 2, g = h2 / 4, u = 3 * g;
      const int tip = Code == 16 ? X : X + W, tail = Code == 16 ? X + W : X;
      Canvas.Polygon({{tip, Y + h2 / 2}, {X + s, Y}, {X + s, Y + g}, {tail, Y + g}, {tail, Y + u},
                      {X + s, Y + u}, {X + s, Y + h2}});
      break;
    }
    default: break;
  }
}

void DrawErrorUnderline(TCanvas& Canvas, StringView Text, int Length, int Start, int Offset, const TRect& Rect) {
  // The measurements below use count - 1, which needs at least one character.
  if (Text.empty()) return;
  // Character positions of a single-line text: x is the width of what precedes the character.
  const int count = static_cast<int>(Text.size());
  auto xOf = [&](int index) { return Canvas.TextWidth(String(Text.substr(0, static_cast<std::size_t>(index)))); };
  const int y1 = 0;
  // A start beyond the text is placed 4 pixels after the left edge of the last character, so the
  // mark stays visible.
  const int x1 = Start >= count ? xOf(count - 1) + 4 : xOf(std::max(0, Start));
  const int last = Start + Length - 1;
  const int x2 = Start + Length >= count ? xOf(count - 1) + 4 : xOf(std::max(0, last));
  const int y2 = y1;

  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Pen().SetColor(clRed);
  Canvas.Pen().SetWidth(2);
  Canvas.MoveTo(Rect.Left + x1, Rect.Top + y1 + Offset + 3);
  int level = 3;
  int x = x1;
  // Each stroke is 3 pixels wide and switches between the two heights. From x1 = 10 to x2 = 20 the
  // strokes end at 13, 16, 19 and 22, and the closing one at 25; that last stroke is drawn even if
  // the loop never runs.
  for (; x <= x2; x += 3) {
    level = level == 0 ? 3 : 0;
    Canvas.LineTo(Rect.Left + x + 3, Rect.Top + y2 + Offset + level);
  }
  Canvas.LineTo(Rect.Left + x + 3, Rect.Top + y2 + Offset + (level == 0 ? 3 : 0));
}

void DrawBitmapTransparent(TCanvas& Canvas, const TBitmap& Bitmap, TColor BackgroundColor, const TRect& Rect) {
  if (Bitmap.Empty()) return;
  // Recolouring happens on a copy because the caller's bitmap must stay unchanged.
  TBitmap copy;
  copy.SetImage(Bitmap.Image());
  TPixelImage& pixels = copy.Image();
  // Alpha is masked off, so pixels match on colour alone, including those inside the picture that
  // share the corner's colour.
  const std::uint32_t key = pixels.Pixel(0, 0) & 0xFFFFFF;
  const std::uint32_t background = ColorToArgb(BackgroundColor);
  for (int y = 0; y < pixels.Height(); ++y) {
    std::uint32_t* row = pixels.ScanLine(y);
    for (int x = 0; x < pixels.Width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = background;
  }
  // The pixels were written directly into the image, so the copy is notified before it is drawn.
  copy.Modified();
  Canvas.Draw(Rect.Left, Rect.Top, copy);
}

void DrawResourceBitmapTransparent(TCanvas& Canvas, TColor BackgroundColor, const TRect& Rect,
                                   StringView ResourceName) {
  TBitmap bitmap;
  bitmap.SetImage(ResourcePicture(String(ResourceName)));
  // Rect supplies only the position here; the picture is not scaled to fit it.
  DrawBitmapTransparent(Canvas, bitmap, BackgroundColor, Rect);
}
