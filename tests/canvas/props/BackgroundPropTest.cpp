// The background options property: the picture's rectangle, painting brush and picture, and the
// stream form.
#include "PropTestSupport.h"

#include "canvas/props/BackgroundProp.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PictureProp.h"

#include <gtest/gtest.h>

namespace {
// Members are built in the order declared, so owner must come before list and list before options,
// which is created inside it. The picture and the brush belong to no list and therefore stay out
// of the text that SaveListText(list) returns.
struct BackgroundPropTest : ::testing::Test {
  TPlainOwner owner;
  TPropList list{&owner};
  TBackgroundOptionsProp* options = new TBackgroundOptionsProp(&list, u"Background");
  TPictureProp picture{nullptr, String()};
  TBrushProp brush{nullptr, String()};
  // The bitmap is a local that is gone when this returns, so the picture has to hold its own copy
  // of the pixels. The default colour is opaque blue.
  void LoadPicture(int w, int h, std::uint32_t argb = 0xFF0000FF) {
    TBitmap b(w, h);
    b.Image().Fill(argb);
    picture.SetGraphic(&b);
  }
};
}  // namespace

TEST_F(BackgroundPropTest, PictureRectangleFollowsTheOptions) {
  LoadPicture(200, 100);
  // The picture is 200 x 100 throughout. Centring gives left = 10 + (1000 - 200) / 2 = 410. For
  // the larger picture (99 - 200) / 2 = -50.5 becomes -50. On a stretched axis offset and
  // alignment are ignored, while the other axis still follows its own.
  struct Case {
    const char* name;
    TBackgroundPictureOptions opts;
    // Sizes and offsets are in thousandths of a pixel, scale in per cent. A width of 300000 is 300
    // pixels, 150 at 50 %, and 75 once bpScaledSize scales it again. A left offset of 30000 at 50
    // % adds 15 to the background's 5, which gives 20.
    int left, top, width, height, scale;
    // In the last case the width comes to -2147483648, so aligning right would need 1000 +
    // 2147483648. The left side stops at 2147483647 instead, and adding the width to that gives a
    // right side of -1.
    TRect bg, want;
  } cases[] = {
      {"defaults stretch over everything", BackgroundOptions({bpStretchHoriz, bpStretchVert, bpScaledSize}), 0, 0, 0,
       0, 100, {10, 10, 1010, 510}, {10, 10, 1010, 510}},
      {"defaults ignore offsets and alignment",
       BackgroundOptions({bpStretchHoriz, bpStretchVert, bpOffsetLeft, bpOffsetTop, bpAlignRight}), 5000, 5000, 0, 0,
       100, {10, 10, 1010, 510}, {10, 10, 1010, 510}},
      {"centred", BackgroundOptions({bpCenterHoriz, bpCenterVert}), 0, 0, 0, 0, 100, {10, 10, 1010, 510},
       {410, 210, 610, 310}},
      {"scaled size at 50 %", BackgroundOptions({bpScaledSize}), 0, 0, 0, 0, 50, {0, 0, 1000, 500}, {0, 0, 100, 50}},
      {"new size is scaled twice with the scaled size", BackgroundOptions({bpNewWidth, bpNewHeight, bpScaledSize}), 0,
       0, 300000, 40000, 50, {0, 0, 1000, 500}, {0, 0, 75, 10}},
      {"new size alone", BackgroundOptions({bpNewWidth, bpNewHeight}), 0, 0, 300000, 40000, 50, {0, 0, 1000, 500},
       {0, 0, 150, 20}},
      {"aligned right and bottom", BackgroundOptions({bpAlignRight, bpAlignBottom}), 0, 0, 0, 0, 100,
       {0, 0, 1000, 500}, {800, 400, 1000, 500}},
      {"centring wins over alignment", BackgroundOptions({bpCenterHoriz, bpAlignRight}), 0, 0, 0, 0, 100,
       {0, 0, 1000, 500}, {400, 0, 600, 100}},
      {"offsets at the zoom", BackgroundOptions({bpOffsetLeft, bpOffsetTop}), 30000, -20000, 0, 0, 50,
       {5, 5, 1000, 500}, {20, -5, 220, 95}},
      {"centring a larger picture truncates toward zero", BackgroundOptions({bpCenterHoriz, bpCenterVert}), 0, 0, 0,
       0, 100, {0, 0, 99, 19}, {-50, -40, 150, 60}},
      {"one axis stretched", BackgroundOptions({bpStretchHoriz, bpOffsetLeft, bpOffsetTop}), 7000, 7000, 0, 0, 100,
       {0, 0, 1000, 500}, {0, 7, 1000, 107}},
      {"extreme width from a stream saturates the place", BackgroundOptions({bpNewWidth, bpAlignRight}), 0, 0,
       -2147483647 - 1, 0, 100000, {0, 0, 1000, 500}, {2147483647, 0, -1, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One options object serves all cases, so every value is set anew; otherwise an offset or size
    // would leak into the next case.
    options->SetPictureOptions(c.opts);
    options->SetLeft(c.left);
    options->SetTop(c.top);
    options->SetWidth(c.width);
    options->SetHeight(c.height);
    EXPECT_EQ(options->GetPicturePaintRect(&picture, c.bg, c.scale), c.want);
  }
  // No picture and a picture without a graphic both give an empty rectangle, whatever options the
  // last case left behind.
  EXPECT_TRUE(options->GetPicturePaintRect(nullptr, {0, 0, 9, 9}, 100).IsEmpty());
  TPictureProp empty(nullptr, String());
  EXPECT_TRUE(options->GetPicturePaintRect(&empty, {0, 0, 9, 9}, 100).IsEmpty());
}

TEST_F(BackgroundPropTest, StretchAndCenterSwitchBothAxes) {
  EXPECT_TRUE(options->Stretch());
  EXPECT_FALSE(options->Center());
  options->SetStretch(false);
  options->SetCenter(true);
  // bpScaledSize was part of the defaults and survives, as the two switches touch only the flags
  // of their own pair.
  EXPECT_EQ(options->PictureOptions(), BackgroundOptions({bpScaledSize, bpCenterHoriz, bpCenterVert}));
  options->SetPictureOptions(BackgroundOptions({bpCenterHoriz}));
  // Center() asks for both axes; one centred axis is not enough.
  EXPECT_FALSE(options->Center());
}

TEST_F(BackgroundPropTest, DrawsTheBrushThenThePicture) {
  brush.SetColor(clRed);
  LoadPicture(2, 2);
  options->SetPictureOptions(BackgroundOptions({bpCenterHoriz, bpCenterVert}));
  TBitmap target(12, 12);
  target.Image().Fill(0xFFFFFFFF);
  options->Draw(target.Canvas(), {1, 1, 11, 11}, &picture, &brush, 100, {0, 0, 12, 12}, false);
  EXPECT_EQ(target.Image().Pixel(1, 1), 0xFFFF0000u);
  // The background ends at 11, exclusive, and the missing pen line takes one more, so 9 is the
  // last painted column and row.
  EXPECT_EQ(target.Image().Pixel(9, 9), 0xFFFF0000u);
  EXPECT_EQ(target.Image().Pixel(10, 10), 0xFFFFFFFFu);  // a clear pen leaves the last row and column
  EXPECT_EQ(target.Image().Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(target.Image().Pixel(5, 5), 0xFF0000FFu);  // picture at (5, 5, 7, 7)
  EXPECT_EQ(target.Image().Pixel(6, 6), 0xFF0000FFu);
  // Just past the picture the brush shows again: 1 + (10 - 2) / 2 = 5, and two pixels reach up to
  // 7, exclusive.
  EXPECT_EQ(target.Image().Pixel(7, 7), 0xFFFF0000u);
}

TEST_F(BackgroundPropTest, DisabledOrClearBrushPaintsNothingButThePicture) {
  LoadPicture(1, 1);
  // With no options set the picture sits in the top left corner at its own size, so a single pixel
  // is painted.
  options->SetPictureOptions(0);
  for (int variant = 0; variant < 2; ++variant) {
    // The first pass has a red brush that is switched off, the second an enabled brush without a
    // colour. Both must leave the white target alone.
    brush.SetColor(variant == 0 ? clRed : clNone);
    options->SetBrushEnabled(variant != 0);
    TBitmap target(6, 6);
    target.Image().Fill(0xFFFFFFFF);
    options->Draw(target.Canvas(), {0, 0, 6, 6}, &picture, &brush, 100, {0, 0, 6, 6}, false);
    EXPECT_EQ(target.Image().Pixel(0, 0), 0xFF0000FFu) << variant;
    EXPECT_EQ(target.Image().Pixel(3, 3), 0xFFFFFFFFu) << variant;
  }
  options->SetPictureEnabled(false);
  TBitmap target(6, 6);
  target.Image().Fill(0xFFFFFFFF);
  options->Draw(target.Canvas(), {0, 0, 6, 6}, &picture, &brush, 100, {0, 0, 6, 6}, false);
  EXPECT_EQ(target.Image().Pixel(0, 0), 0xFFFFFFFFu);
}

// Draw has to clip this fill itself: the pixels just left and right of the rectangle stay green,
// and the clip must be gone afterwards, or later drawing on the same canvas would be cut off.
TEST_F(BackgroundPropTest, AlternateFillsAreClippedToTheBackground) {
  brush.SetMethod(bmGradient);
  brush.SetGradStyle(gsSquare);  // its first steps reach beyond the rectangle
  brush.SetGradBeginColor(clBlack);
  brush.SetGradEndColor(clWhite);
  TBitmap target(20, 20);
  target.Image().Fill(0xFF00FF00);
  options->Draw(target.Canvas(), {5, 5, 15, 15}, nullptr, &brush, 100, {0, 0, 20, 20}, false);
  EXPECT_EQ(target.Image().Pixel(4, 10), 0xFF00FF00u);
  EXPECT_EQ(target.Image().Pixel(15, 10), 0xFF00FF00u);
  EXPECT_EQ(target.Image().Pixel(5, 5), 0xFF000000u);
  EXPECT_FALSE(target.Canvas().Handle()->HasClip());
}

TEST_F(BackgroundPropTest, StreamRoundTrip) {
  // Default values are not written, and a property with nothing but defaults is left out
  // altogether. The setters below therefore move every value away from its default.
  EXPECT_EQ(SaveListText(list), "");
  options->SetPictureEnabled(false);
  options->SetBrushEnabled(false);
  options->SetPictureOptions(BackgroundOptions({bpOffsetLeft, bpAlignBottom}));
  options->SetTop(1);
  options->SetLeft(-2);
  options->SetWidth(3);
  options->SetHeight(4);
  std::string text = SaveListText(list);
  EXPECT_EQ(text,
            "property Background\r\n  PictureEnabled = False\r\n  BrushEnabled = False\r\n"
            "  PictureOptions = [bpOffsetLeft,bpAlignBottom]\r\n  Top = 1\r\n  Left = -2\r\n  Width = 3\r\n"
            "  Height = 4\r\nend\r\n");
  TPropList in(&owner);
  auto* copy = new TBackgroundOptionsProp(&in, u"Background");
  LoadListText(in, text);
  EXPECT_EQ(copy->PictureOptions(), options->PictureOptions());
  // Saving the copy again compares all values at once, including the negative Left.
  EXPECT_EQ(SaveListText(in), text);
  // An empty set differs from the default, so it must be written as []; if it were left out,
  // loading would bring the default stretching back.
  options->SetPictureOptions(0);
  EXPECT_NE(SaveListText(list).find("PictureOptions = []"), std::string::npos);
}
