// TGDIPFill::Fill: shadow, body (one part or a mirrored pair), pictures, border, glow and focus.
#include "controls/foundation/GDIPFill.h"

#include "platform/runtime/MathUtils.h"

#include <memory>

using namespace RidIZER;

// The arguments of one Fill, after the 255 substitution.
struct TGDIPFill::TCall {
  TGPGraphics* g;
  std::uint8_t borderOpacity, opacity, opacityTo, opacityMirror, opacityMirrorTo;
};

namespace {

using TPathPtr = std::unique_ptr<TGPGraphicsPath>;

// Takes ownership of the raw path that MakeRoundRectPath allocates.
TPathPtr RoundRect(const TGPRectF& r, int radius, TFillRoundingType type) {
  return TPathPtr(MakeRoundRectPath(r, radius, type));
}

// Brings back the smoothing mode on every way out.
struct TSmoothing {
  TGPGraphics* g;
  int previous;
  TSmoothing(TGPGraphics* graphics, int mode)
      : g(graphics), previous(graphics->GetSmoothingMode()) {
    g->SetSmoothingMode(mode);
  }
  ~TSmoothing() {
    // A negative mode is GDI+'s invalid value, not one that can be set again.
    if (previous >= 0) g->SetSmoothingMode(previous);
  }
};

// Replaces the current clip instead of intersecting with it. Users end with ResetClip, which
// removes clipping altogether, so a caller of Fill that needs its own clip has to set it again
// afterwards.
void ClipTo(TGPGraphics* g, TGPGraphicsPath* path) {
  TGPRegion region(path);
  g->SetClip(&region, CombineModeReplace);
}

void FillTriangle(TGPGraphics* g, TGPBrush* brush, TGPPointF a, TGPPointF b, TGPPointF c) {
  const TGPPointF points[3] = {a, b, c};
  TGPGraphicsPath path;
  path.AddPolygon(points, 3);
  g->FillPath(brush, &path);
}

// The picture at the place its position gives within R, or tiled or stretched over it.
void DrawFillPicture(TGPGraphics* g, bool aspectRatio, TPictureMode aspectMode, int left, int top,
                     const TGPRectF& R, int w, int h, TFillPicturePosition position,
                     TRidIZERPicture& picture) {
  const int kl = RoundToInt(R.X), kt = RoundToInt(R.Y), kw = RoundToInt(R.Width), kh = RoundToInt(R.Height);
  const int kr = kl + kw, kb = kt + kh;
  // A picture larger than the area gets a negative offset and overhangs both sides evenly: width
  // 140 in 100 starts 20 to the left of kl.
  const int cx = kl + (kw - w) / 2, cy = kt + (kh - h) / 2;
  int x = kl, y = kt;
  switch (position) {
    case ppTopLeft: break;
    case ppTopCenter: x = cx; break;
    case ppTopRight: x = kr - w; break;
    case ppBottomLeft: y = kb - h; break;
    case ppBottomCenter: x = cx, y = kb - h; break;
    case ppBottomRight: x = kr - w, y = kb - h; break;
    case ppCenterLeft: y = cy; break;
    case ppCenterCenter: x = cx, y = cy; break;
    case ppCenterRight: x = kr - w, y = cy; break;
    // Custom coordinates are taken as they are on the surface, not as offsets from R.
    case ppCustom: x = left, y = top; break;
    // The texture fill gets the picture itself; w and h are not passed on, so a custom picture
    // size has no effect on tiles.
    case ppTiled: {
      TGradientFillParams p;
      p.Graphics = g;
      p.R = TGPRectF{float(kl), float(kt), float(kw), float(kh)};
      p.GradientType = gtTexture;
      p.Picture = &picture;
      FillGradientShape(p);
      return;
    }
    case ppStretched: {
      double sw = kw, sh = kh;
      // Without the aspect ratio the picture covers the whole area. With it, w and h count as
      // proportions: 50 x 50 in 200 x 100 becomes 100 x 100, and the centring below starts it 50
      // to the right of kl.
      if (aspectRatio) FitPictureSize(aspectMode, kw, kh, w, h, sw, sh);
      const int sl = RoundToInt(kl + (kw - sw) / 2), st = RoundToInt(kt + (kh - sh) / 2);
      picture.GDIPDraw(g, TRect{sl, st, sl + RoundToInt(sw), st + RoundToInt(sh)});
      return;
    }
  }
  picture.GDIPDraw(g, TRect{x, y, x + w, y + h});
}

}  // namespace

// Paints from back to front, so the order of the calls decides what covers what. R is a local copy
// that DrawShadow shrinks; the steps after it work on the smaller rectangle. Without graphics R
// comes back unchanged and FocusRect keeps its old value.
TGPRectF TGDIPFill::Fill(TGPGraphics* graphics, TGPRectF R, std::uint8_t borderOpacity,
                         std::uint8_t opacity, std::uint8_t opacityTo, std::uint8_t opacityMirror,
                         std::uint8_t opacityMirrorTo) {
  if (!graphics) return R;
  // Since 255 stands for the setting, it cannot force full opacity: with a setting of 100, an
  // argument of 255 gives 100 and an argument of 40 gives 40.
  auto pick = [](std::uint8_t arg, std::uint8_t property) { return arg == 255 ? property : arg; };
  const TCall call{graphics,
                   pick(borderOpacity, FBorderOpacity),
                   pick(opacity, FOpacity),
                   pick(opacityTo, FOpacityTo),
                   pick(opacityMirror, FOpacityMirror),
                   pick(opacityMirrorTo, FOpacityMirrorTo)};
  const bool border = FBorderWidth > 0 && FBorderColor != clNone;
  // A rectangle one unit thick gets at most a border line: shadow, body and the inside pictures
  // are left out, while glow, focus and the outside pictures still follow.
  if (R.Height == 1 || R.Width == 1) {
    if (border) {
      TGPPen pen(MakeARGBFromColor(call.borderOpacity, FBorderColor), float(FBorderWidth));
      graphics->DrawLine(&pen, R.X, R.Y, R.X + R.Width, R.Y + R.Height);
    }
  } else {
    DrawShadow(call, R);
    // Used by the radial branches below; FillGradientPart reads FColorTo itself and turns clNone
    // into a solid fill.
    const TColor colorTo = FColorTo == clNone ? FColor : FColorTo;
    if (FGradientType == gtHatch || FGradientType == gtTexture || FColorMirror == clNone) {
      if (FGradientType == gtRadial && FColor != clNone)
        FillRadialPart(call, R, FColor, colorTo, call.opacity, call.opacityTo, true, FRounding,
                       FRoundingType);
      else if (FGradientType != gtRadial)
        FillGradientPart(call, R, true);
    } else {
      // The halves overlap by two units so that no gap shows at the seam: with height 40 the upper
      // one covers 0 to 21 and the lower one 19 to 40.
      const float h = R.Height / 2;
      const TGPRectF U{R.X, R.Y, R.Width, R.Height - h + 1};
      const TGPRectF L{R.X, R.Y + h - 1, R.Width, R.Height - h + 1};
      if (FGradientType == gtRadial && FColor != clNone)
        FillRadialPart(call, U, FColor, colorTo, call.opacity, call.opacityTo, true, FRounding,
                       rtTop);
      else
        FillGradientPart(call, U, true);
      if (FGradientMirrorType == gtRadial)
        FillRadialPart(call, L, FColorMirror,
                       FColorMirrorTo == clNone ? FColorMirror : FColorMirrorTo, call.opacityMirror,
                       call.opacityMirrorTo, false, FRounding, rtBottom);
      else
        FillGradientPart(call, L, false);
    }
    // Drawn before the border, so that the border's line stays on top of a picture clipped to the
    // same outline.
    DrawPictures(call, R, true);
    if (border) {
      TPathPtr path = RoundRect(R, FRounding, FRoundingType);
      TGPPen pen(MakeARGBFromColor(call.borderOpacity, FBorderColor), float(FBorderWidth));
      graphics->DrawPath(&pen, path.get());
    }
  }
  DrawGlow(call, R);
  const float b = float(FBorderWidth);
  FocusRect = TGPRectF{R.X + b, R.Y + b, R.Width - 2 * b, R.Height - 2 * b};
  if (Focus) {
    TSmoothing off(graphics, SmoothingModeDefault);
    // The radius shrinks with the inset to keep the corners parallel to the border; at zero or
    // less MakeRoundRectPath gives square corners.
    TPathPtr path = RoundRect(FocusRect, FRounding - FBorderWidth, FRoundingType);
    TGPPen pen(MakeARGBFromColor(call.opacity, FocusColor), 1);
    pen.SetDashStyle(DashStyleDot);
    graphics->DrawPath(&pen, path.get());
  }
  DrawPictures(call, R, false);
  // Reduced by the shadow but not by the border, whose inset is in FocusRect.
  return R;
}

// Paints the shadow over the full R, then takes the shadow's room out of R, so the body painted
// next leaves part of it visible. With no offset or no colour R stays as it is.
void TGDIPFill::DrawShadow(const TCall& call, TGPRectF& R) {
  const int o = FShadowOffset;
  if (o <= 0 || FShadowColor == clNone) return;
  if (FShadowType == stBottom) {
    // The strip is twice the offset high, but R gives up one offset, so the body hides the upper
    // half: with offset 4 and height 50 the strip spans 42 to 50 and the body ends at 46.
    const TGPRectF S{R.X, R.Y + R.Height - 2 * o, R.Width, float(2 * o)};
    FillRadialPart(call, S, FShadowColor, FShadowColor, 0, 255, true, FRounding, rtBottom);
    R.Height -= float(o);
    return;
  }
  TPathPtr path =
      FShadowType == stSurround ? RoundRect(R, o, rtBoth) : RoundRect(R, FRounding, FRoundingType);
  TGPPathGradientBrush brush(path.get());
  brush.SetWrapMode(WrapModeClamp);
  const ARGB shadow = MakeARGBFromColor(180, FShadowColor);
  // In a path gradient position 0 is the outline and 1 the centre: the shadow starts transparent
  // at its edge and reaches full strength a tenth of the way in.
  const ARGB colors[3] = {0, shadow, shadow};
  const float positions[3] = {0, 0.1f, 1};
  brush.SetInterpolationColors(colors, positions, 3);
  call.g->FillPath(&brush, path.get());
  if (FShadowType == stRightBottom) {
    R.Width -= float(o), R.Height -= float(o);
  } else {
    // The shadow shows on four sides, so the size drops by two offsets: 100 x 50 with offset 5
    // becomes 90 x 40, moved by 5 both ways.
    R.X += float(o), R.Y += float(o), R.Width -= float(2 * o), R.Height -= float(2 * o);
  }
}

// Fills one part with the main settings (upper) or the mirror settings. A body without a mirrored
// half also comes here as upper.
void TGDIPFill::FillGradientPart(const TCall& call, const TGPRectF& P, bool upper) {
  const TColor c1 = upper ? FColor : FColorMirror, c2 = upper ? FColorTo : FColorMirrorTo;
  TAdvGradientType kind = upper ? FGradientType : FGradientMirrorType;
  // The colours outrank the gradient type: without a first colour the type becomes gtNone, and
  // without a second one gtSolid, even if a hatch or texture was chosen.
  if (c1 == clNone)
    kind = gtNone;
  else if (c2 == clNone)
    kind = gtSolid;
  TPathPtr path;
  if (FRounding != 0) {
    TFillRoundingType t = FRoundingType;
    if (FColorMirror != clNone) {
      // In a mirrored pair a half must not round the corners at the seam: rtBoth becomes rtTop for
      // the upper half and rtBottom for the lower one.
      if (upper && (t == rtNone || t == rtBottom))
        t = rtNone;
      else if (upper && (t == rtTop || t == rtBoth))
        t = rtTop;
      else if (!upper && (t == rtNone || t == rtTop))
        t = rtNone;
      else if (!upper && (t == rtBottom || t == rtBoth))
        t = rtBottom;
    }
    path = RoundRect(P, FRounding, t);
  }
  TGradientFillParams p;
  p.Graphics = call.g;
  // Borrowed from the local path, which has to live until FillGradientShape returns.
  p.Path = path.get();
  p.UsePath = path != nullptr;
  p.R = P;
  p.GradientType = kind;
  p.ColorFrom = c1;
  p.ColorTo = c2;
  p.OpacityFrom = upper ? call.opacity : call.opacityMirror;
  p.OpacityTo = upper ? call.opacityTo : call.opacityMirrorTo;
  p.HatchStyle = upper ? FHatchStyle : FHatchStyleMirror;
  p.Angle = FAngle;
  // Other positions are left to DrawPictures, which places the picture over the finished body.
  p.Picture = FBackGroundPicturePosition == ppTiled ? &FBackGroundPicture : nullptr;
  // Fill draws one border around the whole body later; a border here would also run along the
  // seam.
  p.BorderColor = clNone;
  p.TopLine = !upper;
  if (path) {
    // Rounded edges need antialiasing; a plain rectangle is filled in whatever mode the surface
    // has.
    TSmoothing smooth(call.g, SmoothingModeAntiAlias);
    FillGradientShape(p);
  } else {
    FillGradientShape(p);
  }
}

// Spreads a glow from the middle of the top or bottom edge. For top, A is the outer colour and B
// the centre; for bottom they change places, with a and b as their opacities.
void TGDIPFill::FillRadialPart(const TCall& call, const TGPRectF& P, TColor A, TColor B,
                               std::uint8_t a, std::uint8_t b, bool top, int radius,
                               TFillRoundingType type) {
  TGPGraphics* g = call.g;
  TPathPtr outline = RoundRect(P, radius, type);
  // The ellipse does not reach the corners of P, and a path gradient paints nothing outside its
  // path, so the outer colour goes underneath first.
  TGPSolidBrush solid(top ? MakeARGBFromColor(a, A) : MakeARGBFromColor(b, B));
  g->FillPath(&solid, outline.get());
  ClipTo(g, outline.get());
  TGPGraphicsPath ellipse;
  // The ellipse is one and a half times as high as P and sticks out past the glowing edge: for P
  // from 0 to 40 it spans -20 to 40 with top, and 0 to 60 without. The clip cuts off the excess.
  ellipse.AddEllipse(P.X, top ? P.Y - P.Height / 2 : P.Y, P.Width, 1.5f * P.Height);
  TGPPathGradientBrush brush(&ellipse);
  brush.SetCenterPoint(TGPPointF{P.X + P.Width / 2, top ? P.Y : P.Y + P.Height});
  brush.SetCenterColor(top ? MakeARGBFromColor(b, B) : MakeARGBFromColor(a, A));
  ARGB surround = top ? MakeARGBFromColor(a, A) : MakeARGBFromColor(b, B);
  // SetSurroundColors also writes the count back, so it needs a variable; a single colour serves
  // the whole outline.
  int count = 1;
  brush.SetSurroundColors(&surround, count);
  g->FillRectangle(&brush, P);
  g->ResetClip();
}

void TGDIPFill::DrawGlow(const TCall& call, const TGPRectF& R) {
  if (FGlow == gmNone) return;
  TGPGraphics* g = call.g;
  // The radial ellipse reaches far beyond R, so the glow is clipped to it.
  TGPRegion clip(R);
  g->SetClip(&clip, CombineModeReplace);
  const TGPRectF Q{R.X + 1, R.Y + 1, R.Width - 2, R.Height - 2};
  if (FGlow == gmGradient || FGlow == gmRadialGradient) {
    TPathPtr outline = RoundRect(Q, FRounding, FRoundingType);
    TGPPen pen(MakeARGBFromColor(200, FGlowGradientColor), 1);
    g->DrawPath(&pen, outline.get());
    const float right = Q.X + Q.Width, bottom = Q.Y + Q.Height;
    const TGPRectF T{Q.X + 5, Q.Y, Q.Width - 10, 4};
    // One unit larger than the band on each side, because a linear gradient brush repeats at its
    // own edges and the repeat would show as a line.
    TGPLinearGradientBrush topBrush(TGPRectF{T.X - 1, T.Y - 1, T.Width + 2, T.Height + 2},
                                    MakeARGBFromColor(175, FGlowGradientColor),
                                    MakeARGBFromColor(0, FGlowGradientColor),
                                    LinearGradientModeVertical);
    // The triangles taper the band to a point at both ends, over the 5 units that T leaves free on
    // each side.
    FillTriangle(g, &topBrush, {Q.X, Q.Y}, {Q.X + 5, Q.Y}, {Q.X + 5, Q.Y + 4});
    FillTriangle(g, &topBrush, {right, Q.Y}, {right - 5, Q.Y}, {right - 5, Q.Y + 4});
    g->FillRectangle(&topBrush, T);
    const TGPRectF B{Q.X + 5, bottom - 7, Q.Width - 10, 7};
    TGPLinearGradientBrush bottomBrush(TGPRectF{B.X - 1, B.Y - 1, B.Width + 2, B.Height + 2},
                                       MakeARGBFromColor(0, FGlowGradientColor),
                                       MakeARGBFromColor(220, FGlowGradientColor),
                                       LinearGradientModeVertical);
    FillTriangle(g, &bottomBrush, {Q.X, bottom}, {Q.X + 5, bottom}, {Q.X + 5, bottom - 7});
    FillTriangle(g, &bottomBrush, {right, bottom}, {right - 5, bottom}, {right - 5, bottom - 7});
    g->FillRectangle(&bottomBrush, B);
  }
  if (FGlow == gmRadial || FGlow == gmRadialGradient) {
    TGPGraphicsPath ellipse;
    // Three times as high as Q and centred on its bottom edge: for Q from 0 to 40 it spans -20 to
    // 100 with the centre at 40, so the light seems to rise from below.
    const TGPRectF E{Q.X + 10, Q.Y - Q.Height / 2, Q.Width - 20, 3 * Q.Height};
    ellipse.AddEllipse(E);
    TGPPathGradientBrush brush(&ellipse);
    brush.SetCenterPoint(TGPPointF{E.X + E.Width / 2, E.Y + E.Height / 2});
    brush.SetCenterColor(MakeARGBFromColor(150, FGlowRadialColor));
    ARGB surround = MakeARGBFromColor(0, FColor);
    int count = 1;
    brush.SetSurroundColors(&surround, count);
    g->FillPath(&brush, &ellipse);
  }
  g->ResetClip();
}

// The background picture (inside the fill, clipped, or outside it) only with a texture body;
// the foreground picture after everything else.
void TGDIPFill::DrawPictures(const TCall& call, const TGPRectF& R, bool inside) {
  TGPGraphics* g = call.g;
  const TFillPictureMode mode = inside ? pmInsideFill : pmOutsideFill;
  if (FBackGroundPictureMode == mode && !FBackGroundPicture.Empty() && FGradientType == gtTexture) {
    // Refreshes the sizes before Width and Height are read below.
    FBackGroundPicture.GetImageSizes();
    if (inside) {
      TPathPtr outline = RoundRect(R, FRounding, FRoundingType);
      ClipTo(g, outline.get());
    }
    DrawFillPicture(g, FBackGroundPictureAspectRatio, FBackGroundPictureAspectMode,
                    FBackGroundPictureLeft, FBackGroundPictureTop, R, FBackGroundPicture.Width(),
                    FBackGroundPicture.Height(), FBackGroundPicturePosition, FBackGroundPicture);
    if (inside) g->ResetClip();
  }
  // The inside pass ends here, so the foreground picture is drawn once per Fill, in the outside
  // pass.
  if (inside || FPicture.Empty()) return;
  FPicture.GetImageSizes();
  // A custom size also sets the proportions when the picture is stretched with its aspect ratio
  // kept: 50 x 50 makes it square whatever the image's own shape.
  const bool custom = FPictureSize == psCustom;
  DrawFillPicture(g, FPictureAspectRatio, FPictureAspectMode, FPictureLeft, FPictureTop, R,
                  custom ? FPictureWidth : FPicture.Width(),
                  custom ? FPictureHeight : FPicture.Height(), FPicturePosition, FPicture);
}
