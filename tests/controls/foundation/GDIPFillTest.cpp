// The GDI+ fill description: settings and assignment, and Fill's rectangles and sampled colours.
#include "controls/foundation/GDIPFill.h"

#include "GdipTestUtil.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace RidIZER;

namespace {

using TCanvasFill = TGdipSurface;

int Channel(ARGB c, int shift) { return int((c >> shift) & 0xFF); }

bool Near(ARGB a, ARGB b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  return true;
}

}  // namespace

TEST(GDIPFill, DefaultsPaintAVerticalSilverToGreyGradient) {
  TGDIPFill fill;
  EXPECT_EQ(fill.Color(), 0xC0C0C0);
  EXPECT_EQ(fill.ColorTo(), 0x808080);
  EXPECT_EQ(fill.GradientType(), gtVertical);
  EXPECT_EQ(fill.BorderColor(), clNone);
  EXPECT_EQ(fill.Rounding(), 0);
  EXPECT_EQ(fill.ShadowOffset(), 0);
  TCanvasFill c;
  TGPRectF r = fill.Fill(c.g.get(), {10, 10, 40, 40});
  EXPECT_EQ(r.Width, 40);
  EXPECT_TRUE(Near(c.At(30, 10), 0xFFC0C0C0u, 6));
  EXPECT_TRUE(Near(c.At(30, 49), 0xFF808080u, 8));
  EXPECT_GT(Channel(c.At(30, 20), 0), Channel(c.At(30, 40), 0));
  EXPECT_EQ(c.At(10, 10), c.At(30, 10));  // square corners, no border
  EXPECT_EQ(c.At(9, 30), kWhite);
  EXPECT_EQ(c.At(50, 30), kWhite);
  EXPECT_EQ(fill.FocusRect.X, 11);
  EXPECT_EQ(fill.FocusRect.Width, 38);
}

TEST(GDIPFill, MirrorSplitsAtHalfHeightWithATopLine) {
  TGDIPFill fill;
  fill.SetColor(clRed);
  fill.SetColorTo(clRed);
  fill.SetColorMirror(clBlue);
  fill.SetColorMirrorTo(clLime);
  fill.SetGradientMirrorType(gtVertical);
  TCanvasFill c;
  fill.Fill(c.g.get(), {0, 0, 40, 40});
  // Upper (0, 0, 40, 21) red; lower (0, 19, 40, 21) from blue down to lime over the upper's
  // last two rows, starting with a line of the mirror colour.
  EXPECT_EQ(c.At(20, 0), 0xFFFF0000u);
  EXPECT_EQ(c.At(20, 18), 0xFFFF0000u);
  EXPECT_EQ(c.At(20, 19), 0xFF0000FFu);
  EXPECT_GT(Channel(c.At(20, 39), 8), 150);  // green at the bottom
  EXPECT_LT(Channel(c.At(20, 39), 0), 120);

  // A hatch ignores the mirror: one hatch over the whole rectangle.
  TGDIPFill hatch;
  hatch.SetGradientType(gtHatch);
  hatch.SetHatchStyle(HatchStyleHorizontal);
  hatch.SetColor(clRed);
  hatch.SetColorTo(clBlack);
  hatch.SetColorMirror(clBlue);
  TCanvasFill h;
  hatch.Fill(h.g.get(), {0, 0, 40, 40});
  for (int y = 0; y < 40; ++y) {
    EXPECT_NE(h.At(20, y), 0xFF0000FFu) << y;
    EXPECT_TRUE(h.At(20, y) == 0xFFFF0000u || h.At(20, y) == 0xFF000000u) << y;
  }
}

TEST(GDIPFill, RoundingShapesTheUpperAndLowerCorners) {
  TGDIPFill fill;
  fill.SetColor(clRed);
  fill.SetColorTo(clNone);
  fill.SetColorMirror(clBlue);
  fill.SetRounding(10);
  fill.SetRoundingType(rtBoth);
  TCanvasFill c;
  fill.Fill(c.g.get(), {0, 0, 40, 40});
  EXPECT_EQ(c.At(0, 0), kWhite);  // the upper half's top corner is rounded
  EXPECT_EQ(c.At(39, 0), kWhite);
  EXPECT_EQ(c.At(0, 39), kWhite);  // the lower half's bottom corner too
  EXPECT_EQ(c.At(39, 39), kWhite);
  EXPECT_EQ(c.At(1, 20), 0xFF0000FFu);  // square where the halves meet
  EXPECT_EQ(c.At(1, 17), 0xFFFF0000u);
  EXPECT_EQ(c.At(20, 2), 0xFFFF0000u);
}

TEST(GDIPFill, ShadowBorderGlowAndOpacities) {
  TGDIPFill fill;
  fill.SetColor(clRed);
  fill.SetColorTo(clNone);
  fill.SetShadowOffset(4);
  fill.SetShadowColor(clBlack);
  fill.SetBorderColor(clBlue);
  TCanvasFill c;
  TGPRectF r = fill.Fill(c.g.get(), {10, 10, 40, 40});
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 10);
  EXPECT_EQ(r.Width, 36);
  EXPECT_EQ(r.Height, 36);
  EXPECT_EQ(c.At(10, 10), 0xFF0000FFu);  // the border on the shrunk rectangle
  EXPECT_EQ(c.At(30, 30), 0xFFFF0000u);
  // The shadow: dark under the body's right edge, fading out at the outline.
  ARGB shade = c.At(48, 30);
  EXPECT_LT(Channel(shade, 16), 200);
  EXPECT_TRUE(Near(shade, 0xFF4B4B4Bu, 40)) << std::hex << shade;
  EXPECT_GT(Channel(c.At(49, 49), 16), Channel(shade, 16));

  // An opacity argument overrides the setting for one call; 255 keeps it.
  TGDIPFill plain;
  plain.SetColor(clRed);
  plain.SetColorTo(clNone);
  TCanvasFill half, full;
  plain.Fill(half.g.get(), {0, 0, 20, 20}, 255, 128);
  plain.Fill(full.g.get(), {0, 0, 20, 20}, 255, 255);
  EXPECT_TRUE(Near(half.At(10, 10), 0xFFFF7F7Fu, 2));
  EXPECT_EQ(full.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(plain.Opacity(), 255);

  // A glow lightens the top band and draws its outline.
  TGDIPFill glow;
  glow.SetColor(clBlack);
  glow.SetColorTo(clNone);
  glow.SetGlow(gmGradient);
  TCanvasFill g;
  glow.Fill(g.g.get(), {0, 0, 40, 40});
  EXPECT_GT(Channel(g.At(20, 1), 0), 150);  // the outline, alpha 200 of white
  EXPECT_GT(Channel(g.At(20, 2), 0), Channel(g.At(20, 5), 0));
  EXPECT_EQ(g.At(20, 20), 0xFF000000u);
  EXPECT_GT(Channel(g.At(20, 37), 0), Channel(g.At(20, 33), 0));
}

TEST(GDIPFill, ThinRectanglesAndPictures) {
  // A rectangle of height 1 is only a line in the border colour.
  TGDIPFill fill;
  fill.SetColor(clRed);
  fill.SetBorderColor(clBlue);
  TCanvasFill c;
  fill.Fill(c.g.get(), {5, 5, 30, 1});
  EXPECT_EQ(c.At(15, 5), 0xFF0000FFu);
  EXPECT_EQ(c.At(15, 6), kWhite);

  // The background picture is drawn only with a texture body.
  TGDIPFill pictured;
  pictured.SetColor(clRed);
  pictured.SetColorTo(clBlue);
  LoadFill(pictured.BackGroundPicture(), 4, 4, 0xFF00FF00u);
  pictured.SetBackGroundPicturePosition(ppCenterCenter);
  TCanvasFill vertical;
  pictured.Fill(vertical.g.get(), {0, 0, 20, 20});
  EXPECT_EQ(Channel(vertical.At(9, 9), 8), 0);  // no green picture
  pictured.SetGradientType(gtTexture);
  TCanvasFill textured;
  pictured.Fill(textured.g.get(), {0, 0, 20, 20});
  EXPECT_EQ(textured.At(9, 9), 0xFF00FF00u);  // centred: (20 - 4) / 2 = 8
  EXPECT_EQ(textured.At(8, 8), 0xFF00FF00u);
  EXPECT_EQ(textured.At(7, 7), kWhite);  // a texture body without a tiled picture is empty
  pictured.SetBackGroundPicturePosition(ppTiled);
  TCanvasFill tiled;
  pictured.Fill(tiled.g.get(), {0, 0, 20, 20});
  EXPECT_EQ(tiled.At(1, 1), 0xFF00FF00u);
  EXPECT_EQ(tiled.At(19, 19), 0xFF00FF00u);

  // The foreground picture at a custom size, bottom right.
  TGDIPFill front;
  LoadFill(front.Picture(), 2, 2, 0xFF0000FFu);
  front.SetPictureSize(psCustom);
  front.SetPictureWidth(6);
  front.SetPictureHeight(6);
  front.SetPicturePosition(ppBottomRight);
  TCanvasFill f;
  front.Fill(f.g.get(), {0, 0, 20, 20});
  EXPECT_EQ(f.At(15, 15), 0xFF0000FFu);
  EXPECT_NE(f.At(13, 13), 0xFF0000FFu);

  double w = 0, h = 0;
  struct Case {
    TPictureMode mode;
    double W, H, pw, ph, ew, eh;
  };
  for (Case k : {Case{pmNormal, 100, 50, 10, 10, 10, 10}, Case{pmStretch, 100, 50, 10, 10, 50, 50},
                 Case{pmNormal, 100, 50, 200, 50, 100, 25}, Case{pmStretch, 0, 50, 10, 10, 0, 0}}) {
    FitPictureSize(k.mode, k.W, k.H, k.pw, k.ph, w, h);
    EXPECT_EQ(w, k.ew);
    EXPECT_EQ(h, k.eh);
  }
}

TEST(GDIPFill, SettingsRoundTripThroughAssign) {
  TGDIPFill source;
  int changes = 0;
  source.OnChange = [&](TGDIPFill*) { ++changes; };
  source.SetColor(clRed);
  source.SetColor(clRed);  // unchanged: no notice
  EXPECT_EQ(changes, 1);
  source.SetColorMirrorTo(clLime);
  source.SetGradientType(gtAngle);
  source.SetHatchStyleMirror(HatchStyleCross);
  source.SetBackGroundPictureMode(pmInsideFill);
  source.SetPictureHeight(7);
  source.SetOpacityMirror(9);
  source.SetRoundingType(rtLeft);
  source.SetShadowType(stSurround);
  source.SetAngle(33);
  source.SetGlow(gmRadial);
  source.SetGlowRadialColor(clBlue);
  LoadFill(source.Picture(), 3, 2, 0xFF123456u);
  TGDIPFill copy;
  int copied = 0;
  copy.OnChange = [&](TGDIPFill*) { ++copied; };
  copy.Assign(source);
  EXPECT_EQ(copied, 1);
#define QB_EXPECT_SAME(T, N, D) EXPECT_EQ(copy.N(), source.N()) << #N;
  QB_GDIP_FILL_VALUES(QB_EXPECT_SAME)
#undef QB_EXPECT_SAME
  EXPECT_EQ(copy.Picture().Data(), source.Picture().Data());
  EXPECT_EQ(copy.Picture().Width(), 3);
  EXPECT_TRUE(copy.BackGroundPicture().Empty());
  EXPECT_EQ(copy.Angle(), 33);
}
