// Image attributes: every colour adjustment against hand-computed pixels, the categories and
// their fall-back on Default, and drawing through the Bitmap category.
#include "platform/gdiplus/GdipFlat.h"

#include "GdipStarted.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The zero start leaves each off-diagonal entry at 0, so the ones on the diagonal pass every
// channel through unchanged. Tests change single entries from here, and the matrix() helper below
// passes it as the grey matrix when a case gives none.
ColorMatrix Identity() {
  ColorMatrix m{};
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  return m;
}

// Red and blue swapped.
ColorMatrix SwapRedBlue() {
  // Rows are input channels and columns are output channels, in the order red, green, blue, alpha.
  // Entry [0][2] therefore sends red to blue and [2][0] sends blue to red, while green and alpha
  // keep their ones: 0xFF336699 becomes 0xFF996633.
  ColorMatrix m = Identity();
  m.m[0][0] = m.m[2][2] = 0;
  m.m[0][2] = m.m[2][0] = 1;
  return m;
}

// A colour through the adjustments of a category, read from a one-entry palette.
ARGB Adjusted(GpImageAttributes* attributes, int type, ARGB colour) {
  // The palette has no flags and a count of 1, and the call rewrites its entry in place. The check
  // is an EXPECT because gtest's ASSERT macros need a function returning void; after a failure the
  // test still goes on with whatever the entry holds.
  ColorPalette palette{0, 1, {colour}};
  EXPECT_EQ(GdipGetImageAttributesAdjustedPalette(attributes, &palette, type), GpStatus::Ok);
  return palette.Entries[0];
}

}  // namespace

// Each case pairs a setup with one input colour and the colour worked out by hand. The loop
// applies the setup to new attributes, reads the result through the palette, then repeats the
// reading on a clone.
TEST(GdipImageAttributes, AdjustmentsGiveHandComputedColours) {
  // Declared first, so it is constructed before the first flat call and destroyed after the last
  // one.
  TStarted started;
  using TSetup = std::function<void(GpImageAttributes*)>;
  auto matrix = [](ColorMatrix m, int flags = ColorMatrixFlagsDefault, ColorMatrix grey = Identity()) {
    // The matrices are captured by copy because the setup runs later in the loop, when the
    // parameters of the outer lambda are gone.
    return TSetup([=](GpImageAttributes* a) {
      ASSERT_EQ(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, 1, &m, &grey, flags),
                GpStatus::Ok);
    });
  };
  ColorMatrix plusRed = Identity();
  plusRed.m[4][0] = 0.2f;  // 0x33 (0.2) + 0.2 = 0.4, 0x66
  ColorMatrix fadeAndClamp = Identity();
  fadeAndClamp.m[3][3] = 0.4f;  // alpha 255 * 0.4 = 102
  fadeAndClamp.m[1][1] = 3;     // green 0x66 * 3 is beyond 1: 255
  ColorMatrix toGrey{};         // the grey matrix: every colour from red at half
  // Only the red row is filled, so input green and blue add nothing to the result.
  toGrey.m[0][0] = toGrey.m[0][1] = toGrey.m[0][2] = 0.5f;
  // Without this entry the output alpha would be 0, since the matrix started as all zeros.
  toGrey.m[3][3] = 1;
  struct {
    const char* name;
    TSetup setup;
    // Colours are 0xAARRGGBB. For the output channel rows, cyan shows the input's red (0x30) as
    // grey, magenta its green (0x60) and yellow its blue (0x90), while black shows the largest of
    // the three: 0x60 out of 0x30, 0x60 and 0x10.
    ARGB in, out;
  } cases[] = {
      {"matrix swaps red and blue", matrix(SwapRedBlue()), 0xFF336699u, 0xFF996633u},
      {"matrix row 5 adds", matrix(plusRed), 0xFF336699u, 0xFF666699u},
      {"matrix scales alpha, clamps", matrix(fadeAndClamp), 0xFF336699u, 0x6633FF99u},
      {"SkipGrays leaves grey", matrix(SwapRedBlue(), ColorMatrixFlagsSkipGrays), 0xFF808080u, 0xFF808080u},
      {"SkipGrays changes colour", matrix(SwapRedBlue(), ColorMatrixFlagsSkipGrays), 0xFF336699u, 0xFF996633u},
      // 0xCC (0.8) halved is 0.4, 0x66.
      {"AltGray takes the grey matrix", matrix(SwapRedBlue(), ColorMatrixFlagsAltGray, toGrey), 0xFFCCCCCCu, 0xFF666666u},
      {"AltGray colour takes the colour matrix", matrix(SwapRedBlue(), ColorMatrixFlagsAltGray, toGrey), 0xFF336699u, 0xFF996633u},
      // 255 (128 / 255)^2 = 64.25; alpha stays.
      {"gamma", [](GpImageAttributes* a) { ASSERT_EQ(GdipSetImageAttributesGamma(a, ColorAdjustTypeBitmap, 1, 2.0f), GpStatus::Ok); },
       0x8080FF00u, 0x8040FF00u},
      // Cut at 127.5: 200 and 128 above, 100 below.
      {"threshold", [](GpImageAttributes* a) { ASSERT_EQ(GdipSetImageAttributesThreshold(a, ColorAdjustTypeBitmap, 1, 0.5f), GpStatus::Ok); },
       0xFFC86480u, 0xFFFF00FFu},
      {"output channel cyan", [](GpImageAttributes* a) { ASSERT_EQ(GdipSetImageAttributesOutputChannel(a, ColorAdjustTypeBitmap, 1, ColorChannelFlagsC), GpStatus::Ok); },
       0xFF306090u, 0xFF303030u},
      {"output channel magenta", [](GpImageAttributes* a) { ASSERT_EQ(GdipSetImageAttributesOutputChannel(a, ColorAdjustTypeBitmap, 1, ColorChannelFlagsM), GpStatus::Ok); },
       0xFF306090u, 0xFF606060u},
      {"output channel yellow", [](GpImageAttributes* a) { ASSERT_EQ(GdipSetImageAttributesOutputChannel(a, ColorAdjustTypeBitmap, 1, ColorChannelFlagsY), GpStatus::Ok); },
       0xFF306090u, 0xFF909090u},
      {"output channel black", [](GpImageAttributes* a) { ASSERT_EQ(GdipSetImageAttributesOutputChannel(a, ColorAdjustTypeBitmap, 1, ColorChannelFlagsK), GpStatus::Ok); },
       0xFF306010u, 0xFF606060u},
      {"remap table hit", [](GpImageAttributes* a) {
         // The same old colour is listed twice with different new ones; the first entry wins, so
         // the result is 0xFF445566 and not black.
         ColorMap map[] = {{0xFF112233u, 0xFF445566u}, {0xFF112233u, 0xFF000000u}};
         ASSERT_EQ(GdipSetImageAttributesRemapTable(a, ColorAdjustTypeBitmap, 1, 2, map), GpStatus::Ok);
       }, 0xFF112233u, 0xFF445566u},
      {"remap table matches exactly", [](GpImageAttributes* a) {
         // The input differs from the old colour only in alpha, 0xFE against 0xFF. The whole ARGB
         // value has to match, so it stays as it is.
         ColorMap map[] = {{0xFF112233u, 0xFF445566u}};
         ASSERT_EQ(GdipSetImageAttributesRemapTable(a, ColorAdjustTypeBitmap, 1, 1, map), GpStatus::Ok);
       }, 0xFE112233u, 0xFE112233u},
      {"colour key", [](GpImageAttributes* a) { ASSERT_EQ(GdipSetImageAttributesColorKeys(a, ColorAdjustTypeBitmap, 1, 0xFF100000u, 0xFF20FFFFu), GpStatus::Ok); },
       0xFF18A0B0u, 0u},
      // The key looks at the colour as given, before the matrix changes it.
      {"colour key before the matrix", [](GpImageAttributes* a) {
         ColorMatrix m = SwapRedBlue();
         ASSERT_EQ(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, 1, &m, nullptr, 0), GpStatus::Ok);
         // The range takes any colour with red exactly 0x99. The input has red 0x33 and passes;
         // after the swap its red is 0x99, so a key tested on the result would have made it 0. The
         // key is set after the matrix here, which shows that the order of the setter calls does
         // not decide the order of the adjustments.
         ASSERT_EQ(GdipSetImageAttributesColorKeys(a, ColorAdjustTypeBitmap, 1, 0xFF990000u, 0xFF99FFFFu), GpStatus::Ok);
       }, 0xFF336699u, 0xFF996633u},
      {"remap, then matrix, then gamma", [](GpImageAttributes* a) {
         // Black becomes 0xFF800000 by the table, 0xFF000080 by the swap and 0xFF000040 by the
         // gamma. A table applied after the matrix would leave the colour in red instead of blue.
         ColorMap map[] = {{0xFF000000u, 0xFF800000u}};
         ColorMatrix m = SwapRedBlue();
         ASSERT_EQ(GdipSetImageAttributesRemapTable(a, ColorAdjustTypeBitmap, 1, 1, map), GpStatus::Ok);
         ASSERT_EQ(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, 1, &m, nullptr, 0), GpStatus::Ok);
         ASSERT_EQ(GdipSetImageAttributesGamma(a, ColorAdjustTypeBitmap, 1, 2.0f), GpStatus::Ok);
       }, 0xFF000000u, 0xFF000040u},
      {"NoOp turns everything off", [](GpImageAttributes* a) {
         ASSERT_EQ(GdipSetImageAttributesGamma(a, ColorAdjustTypeBitmap, 1, 2.0f), GpStatus::Ok);
         // With the gamma in force, 0x80 would come out as 0x40; the unchanged grey shows that it
         // is suspended.
         ASSERT_EQ(GdipSetImageAttributesNoOp(a, ColorAdjustTypeBitmap, 1), GpStatus::Ok);
       }, 0xFF808080u, 0xFF808080u},
      {"cleared NoOp turns them on again", [](GpImageAttributes* a) {
         ASSERT_EQ(GdipSetImageAttributesGamma(a, ColorAdjustTypeBitmap, 1, 2.0f), GpStatus::Ok);
         ASSERT_EQ(GdipSetImageAttributesNoOp(a, ColorAdjustTypeBitmap, 1), GpStatus::Ok);
         // The gamma is not set again after this, so the result 0x40 shows that NoOp keeps the
         // settings while it holds them back.
         ASSERT_EQ(GdipSetImageAttributesNoOp(a, ColorAdjustTypeBitmap, 0), GpStatus::Ok);
       }, 0xFF808080u, 0xFF404040u},
      {"identity", [](GpImageAttributes* a) {
         ColorMatrix m = SwapRedBlue();
         ASSERT_EQ(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, 1, &m, nullptr, 0), GpStatus::Ok);
         // The matrix set just before is dropped, so red and blue stay in their places.
         ASSERT_EQ(GdipSetImageAttributesToIdentity(a, ColorAdjustTypeBitmap), GpStatus::Ok);
       }, 0xFF336699u, 0xFF336699u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GpImageAttributes* attributes = nullptr;
    // Each case gets new attributes, so no setting carries over from the case before.
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), GpStatus::Ok);
    // A failed ASSERT in a setup returns from that lambda only. The loop then still runs the
    // checks below for the same case.
    c.setup(attributes);
    EXPECT_EQ(Adjusted(attributes, ColorAdjustTypeBitmap, c.in), c.out);
    // A clone adjusts alike.
    GpImageAttributes* clone = nullptr;
    ASSERT_EQ(GdipCloneImageAttributes(attributes, &clone), GpStatus::Ok);
    EXPECT_EQ(Adjusted(clone, ColorAdjustTypeBitmap, c.in), c.out);
    // The clone is an object of its own and needs its own disposal besides the original's.
    GdipDisposeImageAttributes(clone);
    GdipDisposeImageAttributes(attributes);
  }
}

// One attributes object is used throughout and its settings add up, so the steps depend on their
// order: each expectation rests on what was set or reset before it.
TEST(GdipImageAttributes, CategoriesFallBackOnDefaultUntilGivenSettings) {
  TStarted started;
  GpImageAttributes* a = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&a), GpStatus::Ok);
  const ARGB grey = 0xFF808080u, darker = 0xFF404040u;
  ASSERT_EQ(GdipSetImageAttributesGamma(a, ColorAdjustTypeDefault, 1, 2.0f), GpStatus::Ok);
  // Only Default has a setting at this point, so all five categories give its gamma: 0x80 becomes
  // 0x40.
  for (int type : {ColorAdjustTypeDefault, ColorAdjustTypeBitmap, ColorAdjustTypeBrush,
                   ColorAdjustTypePen, ColorAdjustTypeText})
    EXPECT_EQ(Adjusted(a, type, grey), darker) << type;
  // A setting of its own, even a cleared one, ends the fall-back for that category only.
  ASSERT_EQ(GdipSetImageAttributesThreshold(a, ColorAdjustTypeBrush, 1, 0.4f), GpStatus::Ok);
  ASSERT_EQ(GdipSetImageAttributesColorKeys(a, ColorAdjustTypePen, 0, 0, 0), GpStatus::Ok);
  // The threshold 0.4 cuts at 102, and 128 lies above it, hence white. With the default gamma
  // applied first, the value would be 64 and come out black.
  EXPECT_EQ(Adjusted(a, ColorAdjustTypeBrush, grey), 0xFFFFFFFFu);
  EXPECT_EQ(Adjusted(a, ColorAdjustTypePen, grey), grey);
  // Text has no setting yet and still follows Default.
  EXPECT_EQ(Adjusted(a, ColorAdjustTypeText, grey), darker);
  // Colour keys for every category.
  ASSERT_EQ(GdipSetImageAttributesColorKeys(a, ColorAdjustTypeText, 1, 0xFF808080u, 0xFF808080u), GpStatus::Ok);
  // Both ends of the key are the same colour, so it takes exactly that one; the next check, one
  // step higher in each channel, is left alone. That colour is not darkened either, because Text
  // now has a setting of its own and no longer uses the default gamma.
  EXPECT_EQ(Adjusted(a, ColorAdjustTypeText, grey), 0u);
  EXPECT_EQ(Adjusted(a, ColorAdjustTypeText, 0xFF818181u), 0xFF818181u);
  // Reset brings the fall-back back.
  ASSERT_EQ(GdipResetImageAttributes(a, ColorAdjustTypeBrush), GpStatus::Ok);
  // The brush's threshold is gone, and the gamma on Default, which is still set, applies again.
  EXPECT_EQ(Adjusted(a, ColorAdjustTypeBrush, grey), darker);
  ASSERT_EQ(GdipResetImageAttributes(a, ColorAdjustTypeDefault), GpStatus::Ok);
  // Bitmap never had a setting of its own, so once Default is reset nothing is left to change the
  // grey.
  EXPECT_EQ(Adjusted(a, ColorAdjustTypeBitmap, grey), grey);

  // Unknown categories and values are refused.
  ColorMatrix m = Identity();
  EXPECT_EQ(GdipSetImageAttributesGamma(a, 5, 1, 2.0f), GpStatus::InvalidParameter);
  // A gamma has to be above zero.
  EXPECT_EQ(GdipSetImageAttributesGamma(a, ColorAdjustTypeBitmap, 1, 0), GpStatus::InvalidParameter);
  // The threshold is a fraction of full intensity, so 1 is its upper end.
  EXPECT_EQ(GdipSetImageAttributesThreshold(a, ColorAdjustTypeBitmap, 1, 1.5f), GpStatus::InvalidParameter);
  // The four channels, cyan to black, are numbered 0 to 3, so 4 is the first value past them.
  EXPECT_EQ(GdipSetImageAttributesOutputChannel(a, ColorAdjustTypeBitmap, 1, 4), GpStatus::InvalidParameter);
  // AltGray needs a grey matrix to use for greys, and none is given.
  EXPECT_EQ(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, 1, &m, nullptr, ColorMatrixFlagsAltGray),
            GpStatus::InvalidParameter);
  // Switching a table on needs at least one entry.
  EXPECT_EQ(GdipSetImageAttributesRemapTable(a, ColorAdjustTypeBitmap, 1, 0, nullptr), GpStatus::InvalidParameter);
  // Switching the matrix off needs no matrix, so null is accepted when the enable argument is 0.
  EXPECT_EQ(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, 0, nullptr, nullptr, 0), GpStatus::Ok);
  GdipDisposeImageAttributes(a);
}

TEST(GdipImageAttributes, DrawingAdjustsThroughTheBitmapCategory) {
  TStarted started;
  // GDI+ lets a bitmap work on the caller's memory, so this array has to live until the bitmap is
  // disposed of. The stride of 8 below is two pixels of 4 bytes.
  std::uint32_t pixels[2] = {0xFF336699u, 0xFF808080u};
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<std::uint8_t*>(pixels), &bitmap),
            GpStatus::Ok);
  GpImageAttributes* a = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&a), GpStatus::Ok);
  ColorMatrix swap = SwapRedBlue();
  ASSERT_EQ(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, 1, &swap, nullptr,
                                              ColorMatrixFlagsSkipGrays),
            GpStatus::Ok);
  // Set only to show that it has no effect on a picture: with it, the grey 0x80 would be drawn as
  // 0x40.
  ASSERT_EQ(GdipSetImageAttributesGamma(a, ColorAdjustTypePen, 1, 2.0f), GpStatus::Ok);
  TPixelImage target(6, 1);
  target.Fill(0xFFFFFFFFu);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  // The four numbers after the bitmap are the target rectangle, the next four the part of the
  // image taken.
  ASSERT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, a, nullptr, nullptr),
            GpStatus::Ok);
  EXPECT_EQ(target.Pixel(0, 0), 0xFF996633u);
  EXPECT_EQ(target.Pixel(1, 0), 0xFF808080u);  // grey skipped; the pen's gamma not applied
  // Only the part drawn is adjusted: the first pixel alone, scaled to two.
  ASSERT_EQ(GdipDrawImageRectRectI(g, bitmap, 2, 0, 2, 1, 0, 0, 1, 1, UnitPixel, a, nullptr, nullptr),
            GpStatus::Ok);
  EXPECT_EQ(target.Pixel(2, 0), 0xFF996633u);
  // Both target pixels come from the first source pixel. The grey one beside it lies outside the
  // source rectangle and must not blend in.
  EXPECT_EQ(target.Pixel(3, 0), 0xFF996633u);
  // The image itself is unchanged.
  ARGB colour = 0;
  // Adjustments belong to the drawing call, so the stored pixel still has its original red and
  // blue.
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 0, 0, &colour), GpStatus::Ok);
  EXPECT_EQ(colour, 0xFF336699u);
  GdipDisposeImageAttributes(a);
  GdipDeleteGraphics(g);
  GdipDisposeImage(bitmap);
}
