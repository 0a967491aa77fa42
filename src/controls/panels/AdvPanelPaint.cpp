// TCustomAdvPanel painting: background, border, bevels, picture, body text, caption bar with its
// buttons, status bar and size grip; the unit's gradient routines.
#include "controls/panels/AdvPanel.h"

#include "controls/foundation/Bevels.h"
#include "controls/foundation/HtmlRenderer.h"
#include "controls/foundation/HtmlRoutines.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Regions.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints a panel in layers, where later ones cover earlier ones. Paint fills the background, draws
// border and bevels, then clips to the area beside the caption for the picture and the body text.
// With the clip removed it calls PaintCaption, PaintStatusBar and PaintSizeGrip as the settings
// ask, and OnPaint comes last. The steps share one canvas, so a routine that changes the pen
// width, brush style, clip or font rotation has to put it back for the next. The gradient
// functions build a fill from narrow strips of solid colour.
constexpr int kSmCxVScroll = 17, kSmCxHScroll = 17;

TRect Inset(const TRect& r, int d) { return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

}  // namespace

// Selects region (client coordinates) as the canvas's clip; nullptr removes the clip.
void SelectPanelClip(TCanvas& canvas, const TRegion* region) {
  // A canvas without a device context is left alone.
  TDeviceContext* dc = canvas.Handle();
  if (!dc) return;
  if (!region) {
    dc->SelectClipRgn(nullptr);
    return;
  }
  // The clip is set in device coordinates, so a copy is shifted by the viewport origin and the
  // caller's region stays unchanged. With an origin of (30, 40), {0, 0, 100, 50} becomes {30, 40,
  // 130, 90}.
  TRegion device = *region;
  device.Offset(dc->ViewportOrg().X, dc->ViewportOrg().Y);
  dc->SelectClipRgn(&device);
}

namespace {

// The transparency settings stay on the bitmap after the call, which is why it is taken by
// non-const reference.
void DrawGlyph(TCanvas& canvas, int x, int y, TBitmap& glyph) {
  glyph.SetTransparent(true);
  glyph.SetTransparentMode(TTransparentMode::tmAuto);
  canvas.Draw(x, y, glyph);
}

// Collects the output arguments of DrawHtmlText. Paint reads ey, the text height, to align the
// body text; the other results are not used while painting.
struct THtmlOut {
  String anchor, plain, focus;
  int ex = 0, ey = 0, count = 0, hit = -1;
  TRect hr{};
};

}  // namespace

// ---- unit routines

TColor BlendColor(TColor Color1, TColor Color2, int Percent) {
  // At 100 percent Color1 comes back as it is, so a system colour is not resolved to RGB.
  if (Percent == 100) return Color1;
  TColorRef c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
  double p = Percent / 100.0;
  // Percent is the weight of the first colour: at 20, mixing 0 with 255 gives 0.2 * 0 + 0.8 * 255
  // = 204.
  auto mix = [p](int a, int b) { return RoundToInt(p * a + (1 - p) * b); };
  return static_cast<TColor>(RGB(mix(GetRValue(c1), GetRValue(c2)),
                                 mix(GetGValue(c1), GetGValue(c2)),
                                 mix(GetBValue(c1), GetBValue(c2))));
}

void DrawPanelGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, int Steps,
                       const TRect& R, bool Horizontal) {
  // Zero would divide by zero below, and more than 32 is cut to 32, so callers passing 40 or 64
  // also get 32 strips.
  if (Steps == 0) Steps = 1;
  if (Steps > 32) Steps = 32;
  TColorRef f = ColorToRGB(FromColor), t = ColorToRGB(ToColor);
  // The increments may be negative. Red going from 255 to 155 changes by -3.125 a strip, and the
  // last strip, i = 31, has 255 - 97 = 158: the end colour is approached but not fully reached.
  double sr = (GetRValue(t) - GetRValue(f)) / double(Steps);
  double sg = (GetGValue(t) - GetGValue(f)) / double(Steps);
  double sb = (GetBValue(t) - GetBValue(f)) / double(Steps);
  double w = (Horizontal ? R.Right - R.Left : R.Bottom - R.Top) / double(Steps);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  for (int i = 0; i < Steps; ++i) {
    TColor c = static_cast<TColor>(RGB(GetRValue(f) + RoundToInt(i * sr), GetGValue(f) + RoundToInt(i * sg),
                                       GetBValue(f) + RoundToInt(i * sb)));
    int p = static_cast<std::uint16_t>(RoundToInt(i * w));
    // Pen and brush get the same colour, so the outline of the rectangle does not show as a line
    // between strips.
    Canvas.Pen().SetColor(c);
    Canvas.Brush().SetColor(c);
    // The extra pixel closes gaps left by rounding. For an extent of 100, w is 3.125: strip 1
    // covers 3 to 7 and strip 2 starts at 6. The minimum stops the last strip at 100 instead of
    // 101.
    int tw = static_cast<int>(std::trunc(w));
    if (Horizontal)
      Canvas.Rectangle(R.Left + p, R.Top, std::min(R.Left + p + tw + 1, R.Right), R.Bottom);
    else
      Canvas.Rectangle(R.Left, R.Top + p, R.Right, std::min(R.Top + p + tw + 1, R.Bottom));
  }
}

void DrawMirrorGradient(TCanvas& Canvas, const TRect& R, TColor FromColor, TColor ToColor,
                        TColor MirrorFromColor, TColor MirrorToColor,
                        TGradientDirection Direction, TColor BorderColor, bool Fill) {
  // The area is split at its middle and each half gets its own gradient. For an odd size the
  // second half is one pixel larger: 101 splits into 50 and 51. A FromColor of clNone skips the
  // fill.
  if (Fill && FromColor != clNone) {
    if (Direction == gdHorizontal) {
      int mid = R.Left + (R.Right - R.Left) / 2;
      DrawPanelGradient(Canvas, FromColor, ToColor, 32, {R.Left, R.Top, mid, R.Bottom}, true);
      DrawPanelGradient(Canvas, MirrorFromColor, MirrorToColor, 32, {mid, R.Top, R.Right, R.Bottom},
                        true);
    } else {
      int mid = R.Top + (R.Bottom - R.Top) / 2;
      DrawPanelGradient(Canvas, FromColor, ToColor, 32, {R.Left, R.Top, R.Right, mid}, false);
      DrawPanelGradient(Canvas, MirrorFromColor, MirrorToColor, 32, {R.Left, mid, R.Right, R.Bottom},
                        false);
    }
  }
  // The frame does not depend on Fill, so a caller can ask for the border alone.
  if (BorderColor != clNone) {
    Canvas.Brush().SetColor(BorderColor);
    Canvas.FrameRect(R);
  }
}

bool TCustomAdvPanel::IsThemed() const { return FIsWinXP && IsThemeActive(); }

// ---- the paint pass

void TCustomAdvPanel::DrawBorder(TCanvas& canvas, TRect R, bool shadowLines) {
  // With a clear brush, Rectangle draws just the outline and leaves the background in place.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Pen().SetColor(FBorderColor);
  canvas.Pen().SetWidth(1);
  // Two pixels are kept free at the right and bottom for the shadow. At a width of 200, R.Right is
  // 198, the outline's right side lies at 197 and the shadow lines at 198 and 199.
  if (FBorderShadow) {
    R.Right -= 2;
    R.Bottom -= 2;
  }
  canvas.Rectangle(R);
  if (FBorderShadow && shadowLines) {
    canvas.MoveTo(R.Right, R.Top + 1);
    // The first shadow line holds 50 percent of the border colour and the next 20 percent, so the
    // shadow fades into the button face colour.
    canvas.Pen().SetColor(BlendColor(FBorderColor, clBtnFace, 50));
    canvas.LineTo(R.Right, R.Bottom);
    canvas.LineTo(R.Left, R.Bottom);
    canvas.MoveTo(R.Right + 1, R.Top + 2);
    canvas.Pen().SetColor(BlendColor(FBorderColor, clBtnFace, 20));
    canvas.LineTo(R.Right + 1, R.Bottom + 1);
    canvas.LineTo(R.Left, R.Bottom + 1);
  }
  // Restores the solid brush that the following paint steps expect.
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TCustomAdvPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect R = ClientRect();
  const int bw = FBevelWidth, ch = FCaption.Height();
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  // background
  if (FColorTo == clNone) {
    canvas.Brush().SetColor(Color());
    canvas.Pen().SetColor(Color());
    canvas.FillRect(R);
  } else if (FColorMirror == clNone) {
    DrawPanelGradient(canvas, Color(), FColorTo, 64, R, FGradientDirection == gdHorizontal);
  } else {
    // The border colour is clNone because DrawBorder handles the outline separately.
    DrawMirrorGradient(canvas, R, Color(), FColorTo, FColorMirror, FColorMirrorTo,
                       FGradientDirection, clNone, true);
  }
  // border and bevels
  if (FBorderColor != clNone && FBorderWidth > 0) DrawBorder(canvas, R, true);
  if (FBevelOuter != bvNone) DrawBevel(canvas, R, FBevelOuter, bw);
  if (FBorderColor == clNone) {
    // Without a border colour, a one pixel frame in the panel's own colour takes the border's
    // place, and the inner bevel starts inside it.
    canvas.Brush().SetColor(Color());
    canvas.FrameRect(R);
    R = Inset(R, 1);
  }
  if (FBevelInner != bvNone) DrawBevel(canvas, R, FBevelInner, bw);
  // the area of picture and text
  canvas.Brush().SetColor(Color());
  canvas.Pen().SetColor(Color());
  // Starts again from the client rectangle, since R may have been narrowed for the bevels.
  R = ClientRect();
  if (FCaption.Visible()) {
    switch (FCaption.Position()) {
      // The offset matches the band thickness in PaintCaption: a caption height of 20 with bevel
      // width 1 leaves 18. Side captions get 2 pixels more.
      case cpTop: R.Top += ch - 2 * bw; break;
      case cpLeft: R.Left += ch - 2 * bw + 2; break;
      case cpRight: R.Right -= ch - 2 * bw + 2; break;
    }
  }
  if (FBorderShadow) {
    R.Right -= 2;
    R.Bottom -= 3;
  }
  // The clip keeps the picture and the body text off the caption and the shadow, even where they
  // are larger than the area.
  TRegion clip(R);
  SelectPanelClip(canvas, &clip);
  if (!FImage.Empty()) {
    int W = FImage.Width(), H = FImage.Height();
    // The maximum makes a picture larger than the area start at its left or top edge instead of
    // before it. At height 100, a picture 30 high with bevel width 1 starts at 69.
    int right = std::max(R.Left, R.Right - R.Left - W - bw);
    int bottom = std::max(R.Top, Height() - H - bw);
    switch (FBackgroundPosition) {
      case bpTopLeft: FImage.Draw(canvas, {R.Left, R.Top, R.Left + W, R.Top + H}); break;
      case bpTopRight: FImage.Draw(canvas, {right, R.Top, right + W, R.Top + H}); break;
      case bpBottomLeft: FImage.Draw(canvas, {R.Left, bottom, R.Left + W, bottom + H}); break;
      case bpBottomRight: FImage.Draw(canvas, {right, bottom, right + W, bottom + H}); break;
      case bpTiled:
        // A picture of zero width or height would keep the loops from advancing, so they would not
        // end. Tiles that pass the area are cut off by the clip.
        if (W > 0 && H > 0)
          for (int y = R.Top; y < Height(); y += H)
            for (int x = R.Left; x < Width(); x += W) FImage.Draw(canvas, {x, y, x + W, y + H});
        break;
      // The picture is stretched 4 pixels past the top and bottom, and the clip removes the
      // excess.
      case bpStretched: FImage.Draw(canvas, {R.Left, R.Top - 4, R.Right, R.Bottom + 4}); break;
      case bpCenter: {
        int x = static_cast<int>(static_cast<unsigned>(right) / 2);
        int y = static_cast<int>(static_cast<unsigned>(bottom) / 2);
        FImage.Draw(canvas, {x, y, x + W, y + H});
        break;
      }
    }
  }
  // body text
  R = Inset(R, FBorderWidth + 1);
  // AnchorAt applies the same border inset and indents when it looks for links, so a change here
  // has to be made there too.
  R.Left += FIndent;
  R.Top += FTopIndent;
  // The status bar lies opposite the caption, so the text gives up room at the bottom, the right
  // or the left.
  if (FStatusBar.Visible()) {
    switch (FCaption.Position()) {
      case cpTop: R.Bottom -= FStatusBar.Height(); break;
      case cpLeft: R.Right -= FStatusBar.Height(); break;
      case cpRight: R.Left += FStatusBar.Height(); break;
    }
  }
  canvas.Font().Assign(Font());
  THtmlOut o;
  if (FTextVAlign == tvaCenter || FTextVAlign == tvaBottom) {
    // This call measures: it fills o.ey and draws nothing. The visible text comes from the second
    // call, once R.Top is known.
    DrawHtmlText(canvas, FText, R, FImages, 0, 0, -1, FHoverHyperLink, FShadowOffset, true, false,
                 false, false, false, FHover, !FEllipsis, 1.0, FURLColor, FHoverColor,
                 FHoverFontColor, FShadowColor, o.anchor, o.plain, o.focus, o.ex, o.ey, o.count,
                 o.hit, o.hr, &FImageCache, FContainer, FLineSpacing, false);
    if (FCaption.Visible()) R.Top += ch - 2 * bw;
    // If the text is taller than the area, it keeps R.Top and is cut at the bottom.
    if (R.Bottom - R.Top > o.ey) {
      if (FTextVAlign == tvaCenter) R.Top += (R.Bottom - R.Top - o.ey) / 2;
      else R.Top = R.Bottom - o.ey;
    }
  }
  DrawHtmlText(canvas, FText, R, FImages, 0, 0, -1, FHoverHyperLink, FShadowOffset, false, false,
               false, false, false, FHover, !FEllipsis, 1.0, FURLColor, FHoverColor,
               FHoverFontColor, FShadowColor, o.anchor, o.plain, o.focus, o.ex, o.ey, o.count,
               o.hit, o.hr, &FImageCache, FContainer, FLineSpacing, false);
  // The clip must be gone before the caption is painted, because it excludes the caption band.
  SelectPanelClip(canvas, nullptr);
  if (FCaption.Visible()) PaintCaption(canvas);
  if (FStatusBar.Visible()) PaintStatusBar(canvas);
  if (FShowSizeMoveGrip && FCanSize && !FCollaps) PaintSizeGrip(canvas);
  // Without a shadow, the band of a right caption runs to the panel's right edge and can cover the
  // outline, so the outline is drawn again, this time without shadow lines.
  if (FBorderColor != clNone && FBorderWidth > 0 && FCaption.Position() == cpRight)
    DrawBorder(canvas, ClientRect(), false);
  // Runs last, so what the handler draws lies on top of everything painted here.
  if (OnPaint) OnPaint(this, canvas, ClientRect());
}

// ---- caption bar

void TCustomAdvPanel::PaintCaption(TCanvas& canvas) {
  const int bw = FBevelWidth, bo = FBorderWidth, ch = FCaption.Height();
  const TCaptionPosition pos = FCaption.Position();
  const bool left = FCaption.ButtonPosition() == cbpLeft;
  const int s = FBorderShadow ? 3 : 0;
  TRect R{0, 0, Width(), Height()};
  // With a shadowed border the band is pulled in by the border width, and on the shadow side by 2
  // more pixels, so it does not paint over them.
  if (FBorderShadow && bo > 0) {
    if (pos == cpTop) R = {bo, bo, R.Right - 2 - bo, R.Bottom};
    else if (pos == cpLeft) R = {bo, bo, R.Right, R.Bottom - bo + 1};
    else R = {R.Left, bo, R.Right - 2 - bo, R.Bottom - bo + 1};
  }
  if (FBevelInner != bvNone || FBevelOuter != bvNone) R = Inset(R, bw);
  // This colour fills a plain band. A gradient in the normal style runs from Color to ColorTo
  // whether the panel is collapsed or not.
  TColor band = FCollaps ? FCaption.CloseColor() : FCaption.Color();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(band);
  canvas.Pen().SetColor(band);
  canvas.Pen().SetWidth(1);
  TRect C;
  if (pos == cpTop) C = {R.Left, R.Top, R.Right, R.Top + ch - 2 * bw};
  else if (pos == cpLeft) C = {R.Left, R.Top, R.Left + ch - 2 * bw, R.Bottom};
  else C = {R.Right - ch, R.Top, R.Right, R.Bottom};
  TShadeType shade = FCaption.ShadeType();
  // An XP caption without active themes is painted like a normal one.
  if (shade == stNormal || (shade == stXPCaption && !IsThemed())) {
    TRect plain = C;
    // A side caption reaches down to the bottom edge, so it is shortened by 3 pixels when there is
    // a shadow.
    if (pos != cpTop) plain.Bottom = R.Bottom - s;
    if (FCaption.ColorTo() != clNone)
      DrawPanelGradient(canvas, FCaption.Color(), FCaption.ColorTo(), 64, plain,
                        FCaption.GradientDirection() == gdHorizontal);
    else
      canvas.Rectangle(plain);
  } else {
    PaintShadedCaption(canvas, C);
  }
  const bool themed = shade == stXPCaption && IsThemed();
  auto drawThemed = [&](int part, const TRect& r) {
    // The theme handle is opened and closed for each part drawn. State 1 is the normal state, so a
    // themed button does not change its look while hovered.
    HTHEME theme = OpenThemeData(this, u"window");
    DrawThemeBackground(theme, canvas, part, 1, r);
    CloseThemeData(theme);
  };
  // themed rectangle of a button for the caption position and side
  auto themedRect = [&](const TRect& r) -> TRect {
    // The rectangles are 14 by 14, and moveEdge(14) after the close button shifts R for the next
    // one. With R.Right at 200, close spans 184 to 198 and min/max 170 to 184.
    if (pos == cpTop) return left ? TRect{r.Left + 2, r.Top + 4, r.Left + 16, r.Top + 18}
                                  : TRect{r.Right - 16, r.Top + 4, r.Right - 2, r.Top + 18};
    if (pos == cpLeft) return left ? TRect{r.Left + 4, r.Bottom - 16, r.Left + 18, r.Bottom - 2}
                                   : TRect{r.Left + 4, r.Top + 2, r.Left + 18, r.Top + 16};
    return left ? TRect{r.Right - 18, r.Top + 2, r.Right - 4, r.Top + 16}
                : TRect{r.Right - 18, r.Bottom - 16, r.Right - 4, r.Bottom - 2};
  };
  // moves the edge of the button side inward by d
  auto moveEdge = [&](int d) {
    // This changes R itself, so the min/max button and the caption text both start from the edge
    // left by the close button.
    if (pos == cpTop) (left ? R.Left += d : R.Right -= d);
    else if (pos == cpLeft) (left ? R.Bottom -= d : R.Top += d);
    else (left ? R.Top += d : R.Bottom -= d);
  };
  if (FCaption.CloseButton()) {
    TColor c = FCaption.CloseButtonColor();
    if (FHoverCloseBtn && FCaption.CloseButtonHoverColor() != clNone)
      c = FCaption.CloseButtonHoverColor();
    // Both bitmaps are needed; with just one set, the cross is drawn with lines.
    bool glyphs = !FCaption.CloseMinGlyph().Empty() && !FCaption.CloseMaxGlyph().Empty();
    if (themed) {
      drawThemed(WP_CLOSEBUTTON, themedRect(R));
      moveEdge(14);
    } else if (glyphs) {
      TBitmap& g = FCollaps ? FCaption.CloseMinGlyph() : FCaption.CloseMaxGlyph();
      int gw = g.Width(), gh = g.Height();
      TPoint at;
      if (pos == cpTop) at = left ? TPoint{R.Left, R.Top + 2} : TPoint{R.Right - gw, R.Top + 2};
      else if (pos == cpLeft) at = left ? TPoint{R.Left + 2, R.Bottom - gh} : TPoint{R.Left + 2, R.Top};
      else at = left ? TPoint{R.Right - gw - 2, R.Top} : TPoint{R.Right - gw - 2, R.Bottom - gh - 2};
      DrawGlyph(canvas, at.X, at.Y, g);
      // Buttons follow one another along the band: horizontally in a top caption, so the width
      // counts, and vertically in a side caption, so the height counts.
      moveEdge(pos == cpTop ? gw : gh);
    } else {
      canvas.Pen().SetWidth(2);
      canvas.Pen().SetColor(c);
      auto line = [&](int x1, int y1, int x2, int y2) {
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
      };
      // The cross is 6 by 6 pixels and depends on the corner it sits in, so a top caption with
      // buttons on the right shares its code with a right caption whose buttons are at the top.
      if ((pos == cpTop && !left) || (pos == cpRight && left)) {
        line(R.Right - 10, R.Top + 4, R.Right - 4, R.Top + 10);
        line(R.Right - 4, R.Top + 4, R.Right - 10, R.Top + 10);
      } else if ((pos == cpTop && left) || (pos == cpLeft && !left)) {
        line(R.Left + 4, R.Top + 4, R.Left + 10, R.Top + 10);
        line(R.Left + 10, R.Top + 4, R.Left + 4, R.Top + 10);
      } else if (pos == cpLeft) {
        line(R.Left + 4, R.Bottom - 4, R.Left + 10, R.Bottom - 10);
        line(R.Left + 10, R.Bottom - 4, R.Left + 4, R.Bottom - 10);
      } else {
        line(R.Right - 4, R.Bottom - 12, R.Right - 10, R.Bottom - 6);
        line(R.Right - 10, R.Bottom - 12, R.Right - 4, R.Bottom - 6);
      }
      canvas.Pen().SetWidth(1);
      // The step leaves 2 pixels beyond the cross: it reaches 10 pixels in from the edge, but 12
      // at the bottom of a right caption.
      moveEdge(pos == cpRight && !left ? 14 : 12);
    }
  }
  if (FCaption.MinMaxButton()) {
    bool glyphs = !FCaption.MinGlyph().Empty() && !FCaption.MaxGlyph().Empty();
    if (themed) {
      // A collapsed panel shows the maximize symbol, since a click would then expand it.
      drawThemed(FCollaps ? WP_MAXBUTTON : WP_MINBUTTON, themedRect(R));
    } else if (glyphs) {
      TBitmap& g = FCollaps ? FCaption.MaxGlyph() : FCaption.MinGlyph();
      int gw = g.Width(), gh = g.Height();
      TPoint at;
      if (pos == cpTop) at = left ? TPoint{R.Left, R.Top + 2} : TPoint{R.Right - gw, R.Top + 2};
      else if (pos == cpLeft) at = left ? TPoint{R.Left + 2, R.Bottom - gh} : TPoint{R.Left + 2, R.Top};
      else if (left) at = FCollaps ? TPoint{R.Right - gw - 2, R.Top} : TPoint{R.Right - 12, R.Top};
      else at = FCollaps ? TPoint{R.Right - gw - 2, R.Bottom - gh - 2} : TPoint{R.Right - 12, R.Bottom - gh};
      DrawGlyph(canvas, at.X, at.Y, g);
    } else {
      TColor c = FCaption.MinMaxButtonColor();
      if (FHoverMinMaxBtn && FCaption.MinMaxButtonHoverColor() != clNone)
        c = FCaption.MinMaxButtonHoverColor();
      canvas.Pen().SetWidth(1);
      canvas.Pen().SetColor(c);
      canvas.Brush().SetColor(c);
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      const bool col = FCollaps;
      std::vector<TPoint> tri;
      // The triangle is 6 wide and 3 high. Collapsed, its base is at R.Top + 5 and its point at +
      // 8, so it points down; expanded, it points up.
      if (pos == cpTop) {
        int x = left ? R.Left + 4 : R.Right - 10;
        tri = col ? std::vector<TPoint>{{x, R.Top + 5}, {x + 6, R.Top + 5}, {x + 3, R.Top + 8}}
                  : std::vector<TPoint>{{x, R.Top + 8}, {x + 6, R.Top + 8}, {x + 3, R.Top + 5}};
      } else {
        // y is the lower end of the base, which rises 6 pixels from here, with the point halfway
        // at y - 3.
        int y = left && pos == cpLeft ? R.Bottom - 4
                : pos == cpLeft       ? R.Top + 10
                : left                ? R.Top + 10
                                      : R.Bottom - 4;
        int a = pos == cpLeft ? R.Left + 5 : R.Right - 6;  // the base side when collapsed
        int b = pos == cpLeft ? R.Left + 8 : R.Right - 9;  // the point side when collapsed
        // Swapping the two sides turns the triangle round. In a left caption it points right when
        // collapsed and left when expanded; in a right caption it is the other way about.
        int x1 = col ? a : b, x2 = col ? b : a;
        tri = {{x1, y}, {x1, y - 6}, {x2, y - 3}};
      }
      canvas.Polygon(tri);
    }
  }
  // caption text
  canvas.Font().Assign(FCaption.Font());
  int buttons = (FCaption.CloseButton() ? 1 : 0) + (FCaption.MinMaxButton() ? 1 : 0);
  if (pos == cpTop) {
    // This comes on top of the shift made after the close button. With a drawn cross and both
    // buttons on the right, an R.Right of 200 becomes 188 and then 148.
    if (left) R.Left += 20 * buttons;
    else R.Right -= 20 * buttons;
    TRect T{R.Left + FCaption.Indent() + 2, R.Top + FCaption.TopIndent(), R.Right, R.Top + ch};
    THtmlOut o;
    // FCaptionHoverHyperLink, set by AnchorAt, tells which link in the caption is drawn as
    // hovered.
    DrawHtmlText(canvas, FCaption.Text(), T, FImages, 0, 0, -1, FCaptionHoverHyperLink,
                 FShadowOffset, false, false, false, false, false, FHover, false, 1.0, FURLColor,
                 FHoverColor, FHoverFontColor, FShadowColor, o.anchor, o.plain, o.focus, o.ex,
                 o.ey, o.count, o.hit, o.hr, &FImageCache, FContainer, FLineSpacing, false);
    return;
  }
  // Side captions show rotated plain text, so their links are not drawn, and AnchorAt finds none
  // there either.
  String plain = HtmlToPlainText(FCaption.Text());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRotatedFont saved;
  if (pos == cpLeft) {
    if (left) R.Bottom -= 20 * buttons;
    else R.Top += 20 * buttons;
    R.Right = R.Left + ch;
    R.Bottom -= FCaption.Indent();
    R.Left += FCaption.TopIndent();
    // DrawText places the line as if it were not rotated, its top one text height above R.Bottom.
    // Adding the height here cancels that, so the upward running text starts near the bottom. With
    // a height of 13 and a bottom of 190, the bottom becomes 201 and the text starts at 188.
    R.Bottom += canvas.TextHeight(u"gh") - 2;
    SelectRotatedFont(canvas, -270, saved);
    TDeviceContext& dc = canvas.RequireTextHandle();
    // Transparent mode keeps the band visible behind the letters; the former mode is put back
    // after the call.
    int mode = dc.SetBkMode(TRANSPARENT);
    DrawText(dc, plain, R, DT_SINGLELINE | DT_BOTTOM);
    dc.SetBkMode(mode);
    // The text went straight to the device context instead of through a canvas method, so Changed
    // is called by hand.
    canvas.Changed();
  } else {
    if (left) R.Top += 20 * buttons;
    else R.Bottom -= 20 * buttons;
    R.Right = Width();
    R.Left = Width() - ch + FCaption.TopIndent();
    R.Top += FCaption.Indent() + 2;
    SelectRotatedFont(canvas, -90, saved);
    // Text turned by -90 runs downwards and extends to the left of its origin, so x is taken near
    // the right edge.
    canvas.TextRect(R, R.Right - 4, R.Top, plain);
  }
  // Must come before leaving, or later text on this canvas would be rotated too.
  RestoreRotatedFont(canvas, saved);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- status bar

void TCustomAdvPanel::PaintStatusBar(TCanvas& canvas) {
  const TCaptionPosition pos = FCaption.Position();
  const int sh = FStatusBar.Height(), bo = FBorderWidth;
  // The margin keeps the bar off the frame: 1 pixel normally, 2 with a bevel, and 2 more with a
  // shadowed border.
  int m = (FBevelInner != bvNone || FBevelOuter != bvNone) ? 2 : 1;
  if (FBorderShadow && bo > 0) m += 2;
  TRect S;
  // With a top caption, a height of 100, a bar height of 18 and a margin of 1, the bar spans 81 to
  // 99.
  if (pos == cpTop) S = {m, Height() - sh - 1, Width() - m, Height() - m};
  else if (pos == cpLeft) S = {Width() - sh - m, 1, Width() - m, Height() - m};
  else S = {m, 1, m + sh, Height() - m};
  if (FStatusBar.Color() != clNone && FStatusBar.ColorTo() != clNone) {
    DrawPanelGradient(canvas, static_cast<TColor>(ColorToRGB(FStatusBar.Color())),
                      static_cast<TColor>(ColorToRGB(FStatusBar.ColorTo())), 40, S,
                      FStatusBar.GradientDirection() == gdHorizontal);
  } else if (FStatusBar.Color() != clNone) {
    canvas.Pen().SetColor(FStatusBar.Color());
    canvas.Brush().SetColor(FStatusBar.Color());
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Rectangle(S);
  }
  // The size grip sits in a bottom corner, so beside a side caption the image is raised by 12
  // instead of 1, and the text of a left caption by 16 instead of 2.
  bool sizing = !FCollaps && FCanSize;
  if (FStatusBar.ImageIndex() >= 0 && FImages) {
    int iw = FImages->Width(), ih = FImages->Height();
    if (pos == cpTop) {
      FImages->Draw(canvas, S.Left + 1, S.Top + 2, FStatusBar.ImageIndex());
      // Moves the start of the text past the image.
      S.Left += iw + 2;
    } else {
      FImages->Draw(canvas, S.Left + 2, sizing ? S.Bottom - ih - 12 : S.Bottom - ih - 1,
                    FStatusBar.ImageIndex());
      S.Bottom -= ih + 2;
    }
  }
  if (pos == cpTop) {
    S.Left += 2;
    S.Top += FStatusBar.TopIndent();
    canvas.Font().Assign(FStatusBar.Font());
    THtmlOut o;
    DrawHtmlText(canvas, FStatusBar.Text(), S, FImages, 0, 0, -1, FCaptionHoverHyperLink,
                 FShadowOffset, false, false, false, false, false, FHover, false, 1.0, FURLColor,
                 FHoverColor, FHoverFontColor, FShadowColor, o.anchor, o.plain, o.focus, o.ex,
                 o.ey, o.count, o.hit, o.hr, &FImageCache, FContainer, FLineSpacing, false);
    S.Left -= 2;
  } else {
    canvas.Font().Assign(FStatusBar.Font());
    TRotatedFont saved;
    SelectRotatedFont(canvas, pos == cpLeft ? -270 : -90, saved);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    String plain = HtmlToPlainText(FStatusBar.Text());
    // Under a left caption the text runs upwards from the bottom; otherwise it runs downwards from
    // the top, with its origin at the right because it extends to the left.
    if (pos == cpLeft) canvas.TextOut(S.Left + 2, sizing ? S.Bottom - 16 : S.Bottom - 2, plain);
    else canvas.TextOut(S.Right - 2, S.Top + 3, plain);
    RestoreRotatedFont(canvas, saved);
  }
  canvas.Pen().SetWidth(1);
  if (FStatusBar.BorderStyle() != bsNone && FStatusBar.BorderColor() != clNone) {
    canvas.Pen().SetColor(FStatusBar.BorderColor());
    // The clear brush keeps the bar's fill and text visible inside the border.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    if (pos == cpTop) canvas.Rectangle(bo, S.Top, S.Right - bo + 1, S.Bottom - bo + 1);
    else if (pos == cpLeft) canvas.Rectangle(S.Left, S.Top, S.Right + 1, Height());
    else canvas.Rectangle(S.Left - 1, S.Top, S.Right, Height());
  }
  if (FStatusBar.BevelInner()) {
    auto poly = [&](TColor c, std::vector<TPoint> pts) {
      canvas.Pen().SetColor(c);
      canvas.Polyline(pts);
    };
    if (pos == cpTop) {
      // Grey on the left and top with white on the bottom and right makes the bar look sunken.
      // With a right caption the two colours change places. The lines start at 0 instead of
      // S.Left, which an image may have moved.
      poly(clGray, {{0, S.Bottom - 1}, {0, S.Top}, {S.Right, S.Top}});
      poly(clWhite, {{0, S.Bottom - 1}, {S.Right - 1, S.Bottom - 1}, {S.Right - 1, S.Top}});
    } else if (pos == cpLeft) {
      poly(clGray, {{S.Left, Height()}, {S.Left, S.Top}, {S.Right - 1, S.Top}});
      poly(clWhite, {{S.Left, Height()}, {S.Right - 1, Height()}, {S.Right - 1, S.Top}});
    } else {
      poly(clGray, {{S.Left, Height()}, {S.Right - 1, Height()}, {S.Right - 1, S.Top}});
      poly(clWhite, {{S.Left, Height()}, {S.Left, S.Top}, {S.Right - 1, S.Top}});
    }
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- size grip

void TCustomAdvPanel::PaintSizeGrip(TCanvas& canvas) {
  TRect G = ClientRect();
  // Two bevel widths are left free, enough for an outer and an inner bevel.
  if (FBevelInner != bvNone || FBevelOuter != bvNone) G = Inset(G, 2 * FBevelWidth);
  if (FBorderShadow) {
    G.Right -= 4;
    G.Bottom -= 4;
  }
  // The grip goes in the corner where HitTest offers diagonal sizing: bottom left for a right
  // caption, bottom right otherwise.
  bool fromLeft = FCaption.Position() == cpRight;
  int x0;
  if (fromLeft) {
    G.Right = G.Left + kSmCxVScroll;
    G.Top = G.Bottom - kSmCxHScroll;
    x0 = G.Left + 1;
  } else {
    G.Left = G.Right - kSmCxVScroll;
    G.Top = G.Bottom - kSmCxHScroll;
    x0 = G.Right;
  }
  int dir = fromLeft ? 1 : -1;
  // (rise at the edge, run along the bottom) of each line
  auto lines = [&](TColor c, int width, std::initializer_list<TPoint> spans) {
    canvas.Pen().SetColor(c);
    canvas.Pen().SetWidth(width);
    for (TPoint d : spans) {
      // With x0 at 198 and G.Bottom at 98, the pair {12, 12} gives a line from (198, 86) to (186,
      // 98); with the grip on the left, dir mirrors it.
      canvas.MoveTo(x0, G.Bottom - d.X);
      canvas.LineTo(x0 + dir * d.Y, G.Bottom);
    }
  };
  // The grey lines come first, so the thin white ones stay visible on top of them where the two
  // meet.
  lines(clGray, 2, {{11, 11}, {6, 7}, {3, 3}});
  lines(clWhite, 1, {{12, 12}, {8, 8}, {4, 4}});
  canvas.Pen().SetWidth(1);
}
