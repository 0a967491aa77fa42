// The shaded caption bitmap and the drawing of a shaded, themed or bitmap caption band.
#include "controls/panels/AdvPanel.h"

#include "controls/foundation/HtmlRoutines.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/Regions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

// The shading's own generator: the process-wide one is never re-seeded by a panel.
std::mt19937& ShadeRandom() {
  // One generator serves every panel, so ShadeHeader seeds it anew before drawing; otherwise a
  // seeded pattern would depend on how many numbers earlier shadings had drawn.
  static std::mt19937 generator;
  return generator;
}

// Yields 0 to range - 1. A zero or negative range gives 0, which also keeps the modulo from
// dividing by zero when the grain is 0 or the caption is tiny.
int RandomBelow(int range) {
  if (range <= 0) return 0;
  return static_cast<int>(ShadeRandom()() % static_cast<unsigned>(range));
}

// Builds the region row by row; w and h are the full corner diameters. Each row is measured at its
// pixel centre: with w = h = 32 the top row has dy = 15.5, so inset is 16 - 16 * 0.248, rounded to
// 12 pixels on each side.
TRegion RoundRegion(const TRect& r, int w, int h) {
  TRegion::TBuilder b;
  double a = w / 2.0, c = h / 2.0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    double cy = y + 0.5, dy = 0;
    if (cy < r.Top + c) dy = r.Top + c - cy;
    else if (cy > r.Bottom - c) dy = cy - (r.Bottom - c);
    double inset = 0;
    if (dy > 0 && c > 0) inset = a - a * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (c * c)));
    int l = r.Left + static_cast<int>(std::nearbyint(inset));
    int rr = r.Right - static_cast<int>(std::nearbyint(inset));
    // Rows whose two insets meet or cross add no span.
    if (rr > l) b.AddSpan(y, l, rr);
  }
  return b.Finish();
}

}  // namespace

// Rounded to the nearest whole pixel; (0, 0) to (50, 10) is 50.99 and gives 51.
int PointDistance(int X1, int Y1, int X2, int Y2) {
  double dx = X1 - X2, dy = Y1 - Y2;
  return static_cast<int>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
}

// Fixes the pattern of later ShadeHeader calls; the bitmap already built stays as it is until
// then.
void TCustomAdvPanel::SeedShading(std::uint32_t seed) {
  FShadeSeed = seed;
  FShadeSeeded = true;
}

// Rebuilds the bitmap that PaintShadedCaption draws, so it has to run after a change of size,
// colour, shade type, grain or light. Each shade computes a level per pixel, and scale turns that
// level into a tint of the caption colour.
void TCustomAdvPanel::ShadeHeader() {
  const bool top = FCaption.Position() == cpTop;
  if (top) FShadedHeader.SetSize(std::max(Width(), 0), std::max(FCaption.Height(), 0));
  else FShadedHeader.SetSize(std::max(FCaption.Height(), 0), std::max(Height(), 0));
  int W = FShadedHeader.Width(), H = FShadedHeader.Height();
  // An empty bitmap still gets non-zero extents, because the shades divide by W and H.
  if (W == 0) W = top ? 100 : 20;
  if (H == 0) H = top ? 20 : 100;
  ShadeRandom().seed(FShadeSeeded ? FShadeSeed
                                  : static_cast<std::uint32_t>(
                                        std::chrono::steady_clock::now().time_since_epoch().count()));
  TPixelImage& img = FShadedHeader.Image();
  // The light is the starting level, 0 to 255, from which most shades subtract.
  const int s = FCaption.ShadeLight() & 0xFF;
  const TColorRef base = ColorToRGB(FCaption.Color());
  const int r = GetRValue(base), g = GetGValue(base), b = GetBValue(base);
  // Level 255 gives the caption colour itself and 0 gives black. Red goes to bits 16 to 23 and
  // blue to the lowest byte. The mask holds each channel inside its own byte.
  auto scale = [&](int v) -> std::uint32_t {
    auto ch = [v](int c) { return static_cast<std::uint32_t>((c * v / 255) & 0xFF); };
    return 0xFF000000u | (ch(r) << 16) | (ch(g) << 8) | ch(b);
  };
  auto set = [&](int x, int y, int v) { img.SetPixel(x, y, scale(v)); };
  auto blueAt = [&](int x, int y) { return static_cast<int>(img.Pixel(x, y) & 0xFF); };
  img.Fill(0xFFFFFFFFu);
  // A cubic curve, nearly flat in the middle and steep at both ends. For c from -127 to 128 and
  // mul 120 it runs from 11 through 128 at c = 0 to 248.
  auto bump = [](int c, int mul) { return (c * c * c / 128 / 128) * mul / 128 + 128; };
  switch (FCaption.ShadeType()) {
    case stNoise:
      // With light 255 and grain 32 the levels fall between 176 and 191; grain 0 gives an even
      // 191.
      for (int x = 0; x <= W; ++x)
        for (int y = 0; y <= H; ++y) set(x, y, s - (RandomBelow(FCaption.ShadeGrain()) + 128) / 2);
      break;
    case stDiagShade:
      for (int x = 0; x <= W; ++x)
        for (int y = 0; y <= H; ++y) {
          // The loops run up to and including W and H, so reads outside the image are replaced by
          // 255, the value of the white fill.
          int bl = x < img.Width() && y < img.Height() ? blueAt(x, y) : 255;
          // With light 255 the level falls from 255 at the top left to 126 at the bottom right.
          int t = (s - bl) + 129 * x / W + 129 * y / H;
          set(x, y, s - t / 2);
        }
      break;
    case stHShade:
    case stHShadeInv:
      for (int x = 0; x <= W; ++x) {
        int t = (W - x) * 239 / W;
        // The inverse type writes the same ramp into mirrored columns. With light 255 stHShade
        // goes from 132 at the left to 251 at the right.
        int col = FCaption.ShadeType() == stHShade ? x : W - x;
        for (int y = 0; y <= H; ++y) set(col, y, s - (t + 8) / 2);
      }
      break;
    case stVShade:
    case stVShadeInv:
      for (int y = 0; y <= H; ++y) {
        // Dividing by 4 instead of 2 makes this ramp gentler than the horizontal one: 253 down to
        // 194 at light 255.
        int v = s - (239 * y / H + 8) / 4;
        int row = FCaption.ShadeType() == stVShade ? y : H - y;
        for (int x = 0; x <= W; ++x) set(FCaption.ShadeType() == stVShade ? W - x : x, row, v);
      }
      break;
    case stHBump:
      for (int x = 0; x <= W; ++x) {
        int v = s - bump((W - x) * 255 / W - 127, 120) / 2;
        for (int y = 0; y <= H; ++y) set(x, y, v);
      }
      break;
    case stVBump:
      for (int y = 0; y <= H; ++y) {
        int v = s - bump(y * 255 / H - 127, 120) / 2;
        for (int x = 0; x <= W; ++x) set(x, y, v);
      }
      break;
    case stSoftBump:
      for (int x = 0; x <= W; ++x)
        for (int y = 0; y <= H; ++y) {
          int cy = y * 255 / H - 127, cx = (W - x) * 255 / W - 127;
          int t = (cy * cy * cy / 128 / 128 + cx * cx * cx / 128 / 128) * 120 / 128 + 128;
          // The two cubes add up, so opposite corners overshoot: the bottom left reaches 368 and
          // is held at 247, the top right -106 and is held at 8.
          t = std::clamp(t, 8, 247);
          set(x, y, s - t / 2);
        }
      break;
    case stHardBump: {
      for (int y = 0; y <= H; ++y) {
        int v = s - bump(y * 255 / H - 127, 112) / 2;
        for (int x = 0; x <= W; ++x) set(x, y, v);
      }
      // The side edges are at most 16 pixels wide. A width below 6 or a height of 1 makes e or k
      // zero, and the test below then skips the edges and their divisions.
      int e = std::min(W / 6, 16);
      int k = H * H / 4;
      if (e > 0 && k > 0)
        for (int x = 0; x <= W; ++x)
          for (int y = 0; y <= H; ++y) {
            int dy = y - H / 2, dx = x - W / 2;
            // The edge boundary is a parabola: e pixels wide at half height, nothing at the top
            // and bottom. With W = 120 and H = 20, lim is 44 in the middle row (columns below 16
            // and above 104) and 60 in row 0.
            int lim = dy * dy * e / k + W / 2 - e;
            if (dx > lim) set(x, y, s - ((W - x) * 128 / e + 8) / 2);
            else if (dx + lim < 0) set(x, y, s - (247 - x * 128 / e) / 2);
          }
      break;
    }
    case stLMetal:
    case stRMetal: {
      const bool lm = FCaption.ShadeType() == stLMetal;
      // Short diagonal strokes, up to 39 levels darker than the light, leaning one way for
      // stLMetal and the other for stRMetal.
      for (int stroke = 0; stroke < 251; ++stroke) {
        int x0 = RandomBelow(W), y0 = RandomBelow(H);
        int n = RandomBelow(std::min(W, H) / 2);
        int v = s - RandomBelow(40);
        for (int i = 0; i < n; ++i) {
          if (x0 - i > 0 && y0 + i < H) set(lm ? x0 + i : x0 - i, y0 + i, v);
          if (x0 + i < W && y0 - i > 0) set(lm ? x0 - i : x0 + i, y0 - i, v);
        }
      }
      // Has to follow the strokes, since it reads them back through the blue byte and lays a
      // diagonal ramp over them. With light 255 and full blue, a stroke of level 225 at the top
      // left adds 30 to t and ends at 240.
      for (int x = 0; x <= W; ++x)
        for (int y = 0; y <= H; ++y) {
          int bl = x < img.Width() && y < img.Height() ? blueAt(x, y) : 255;
          int t = (s - bl) + 120 * x / W + 120 * y / H;
          set(x, y, s - t / 2);
        }
      break;
    }
    case stIRadial:
    case stORadial: {
      // Normalised by the corner-to-centre distance (never zero).
      const int cx = W / 2, cy = H / 2;
      const double d0 = std::max(1, PointDistance(0, 0, cx, cy));
      const bool inner = FCaption.ShadeType() == stIRadial;
      // One quarter is computed and mirrored into the other three. stIRadial is brightest at the
      // centre and stORadial at the corners.
      for (int x = 0; x <= cx; ++x)
        for (int y = 0; y <= cy; ++y) {
          int d = std::min(PointDistance(x, y, cx, cy), static_cast<int>(d0));
          int v = static_cast<int>(std::nearbyint(inner ? (d0 - d) / d0 * s : d / d0 * s));
          set(x, y, v);
          set(W - x, H - y, v);
          set(W - x, y, v);
          set(x, H - y, v);
        }
      break;
    }
    // The remaining types, stNormal among them, get the plain caption colour.
    default:
      img.Fill(ColorToArgb(FCaption.Color()));
      break;
  }
  FShadedHeader.Modified();
}

// Themed and bitmap captions are drawn directly and return early. The other types draw an outline
// for the shape, then lay the bitmap made by ShadeHeader inside it through a clip.
void TCustomAdvPanel::PaintShadedCaption(TCanvas& canvas, const TRect& C) {
  TRect Q = C;
  const TShadeType type = FCaption.ShadeType();
  if (type == stXPCaption) {
    // Without an active theme stXPCaption draws nothing here.
    if (IsThemed()) {
      HTHEME theme = OpenThemeData(this, u"window");
      DrawThemeBackground(theme, canvas, WP_CAPTION, 1,
                          {Q.Left - 1, Q.Top - 1, Q.Right + 1, Q.Bottom + 1});
      CloseThemeData(theme);
    }
    return;
  }
  if (type == stBitmap || type == stBitmapRStretch || type == stBitmapLStretch) {
    TBitmap& B = FCaption.Background();
    if (B.Empty()) return;
    const int bw = B.Width(), bh = B.Height();
    const bool top = FCaption.Position() == cpTop;
    // The source strip is copied to a bitmap of its own first, so that just this strip is
    // stretched over dest.
    auto stretch = [&](const TRect& dest, const TRect& src) {
      TBitmap part(src.Width(), src.Height());
      part.Canvas().CopyRect({0, 0, src.Width(), src.Height()}, B.Canvas(), src);
      canvas.StretchDraw(dest, part);
    };
    if (type == stBitmapLStretch) {
      if (top) {
        // The bitmap sits at the right end and its first two columns fill the gap before it: width
        // 300 and a 200 pixel bitmap leave d = 100.
        int d = std::max(0, Width() - bw);
        canvas.Draw(Q.Left + d, Q.Top, B);
        stretch({0, Q.Top, d, Q.Bottom}, {0, 0, 2, bh});
      } else {
        int d = std::max(0, Height() - bh);
        canvas.Draw(Q.Left, Q.Top, B);
        stretch({0, Q.Bottom - d, Q.Right, Q.Bottom}, {0, bh - 3, bw, bh});
      }
    } else if (type == stBitmapRStretch) {
      if (top) {
        canvas.Draw(Q.Left, Q.Top, B);
        stretch({bw, Q.Top, Q.Right, Q.Bottom}, {bw - 3, 0, bw, bh});
      } else {
        canvas.Draw(Q.Left, Q.Bottom - bh, B);
        stretch({Q.Left, Q.Top, Q.Right, Q.Bottom - bh}, {0, 0, bw, 3});
      }
    } else {
      canvas.StretchDraw(Q, B);
    }
    return;
  }
  canvas.Pen().SetWidth(1);
  // A clear brush makes RoundRect draw the outline alone; it is set to solid again at the end.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRegion clip;
  TRegion client(ClientRect());
  // Draws the same outline twice, grey through the lower half and white through the upper, for a
  // raised look. With an odd height of 21 both halves contain row 10, where the later white wins.
  auto halves = [&]() {
    int half = (Q.Bottom - Q.Top) / 2;
    TRegion round = RoundRegion(Q, 32, 32);
    TRegion lower = round.Intersected(TRegion(TRect{Q.Left, Q.Top + half, Q.Right, Q.Bottom}));
    TRegion upper = round.Intersected(TRegion(TRect{Q.Left, Q.Top, Q.Right, Q.Bottom - half}));
    canvas.Pen().SetColor(clGray);
    SelectPanelClip(canvas, &lower);
    canvas.RoundRect(Q.Left, Q.Top, Q.Right, Q.Bottom, 32, 32);
    canvas.Pen().SetColor(clWhite);
    SelectPanelClip(canvas, &upper);
    canvas.RoundRect(Q.Left, Q.Top, Q.Right, Q.Bottom, 32, 32);
    SelectPanelClip(canvas, &client);
  };
  switch (FCaption.Shape()) {
    case csRectangle:
      if (!FCaption.Flat()) {
        canvas.Pen().SetColor(clGray);
        canvas.MoveTo(Q.Left, Q.Bottom - 1);
        canvas.LineTo(Q.Right - 1, Q.Bottom - 1);
        canvas.LineTo(Q.Right - 1, Q.Top);
        canvas.Pen().SetColor(clWhite);
        canvas.LineTo(Q.Left, Q.Top);
        canvas.LineTo(Q.Left, Q.Bottom - 1);
        // Shrinks the area by the bevel's one pixel so that the bitmap does not cover the lines
        // just drawn.
        Q = {Q.Left + 1, Q.Top + 1, Q.Right - 1, Q.Bottom - 1};
      }
      clip = TRegion(Q);
      break;
    case csRounded:
      halves();
      canvas.Pen().SetColor(clGray);
      canvas.MoveTo(Q.Left + 16, Q.Bottom - 1);
      canvas.LineTo(Q.Right - 16, Q.Bottom - 1);
      // Starting one row lower leaves the white top line visible.
      Q.Top += 1;
      clip = RoundRegion(Q, 32, 32);
      break;
    case csSemiRounded:
      halves();
      canvas.Pen().SetColor(clWhite);
      canvas.MoveTo(Q.Left + (Q.Right - Q.Left) / 2, Q.Top);
      canvas.LineTo(Q.Left, Q.Top);
      canvas.LineTo(Q.Left, Q.Bottom - 1);
      canvas.Pen().SetColor(clGray);
      canvas.LineTo(Q.Right - 16, Q.Bottom - 1);
      Q.Top += 1;
      Q.Left += 1;
      // The rectangle over the left half squares off the corners there, so just the right side
      // stays rounded.
      clip = RoundRegion(Q, 32, 32).United(
          TRegion(TRect{Q.Left, Q.Top, Q.Right - (Q.Right - Q.Left) / 2, Q.Bottom - 1}));
      break;
  }
  SelectPanelClip(canvas, &clip);
  canvas.Draw(Q.Left, Q.Top, FShadedHeader);
  SelectPanelClip(canvas, nullptr);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}
