// The picture control: stretched painting, the placeholder and hit test of an empty picture,
// auto-size to one cell, default link points and what it writes to a stream.
#include "canvas/shapes/FlexPicture.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/PictureProp.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/gdi/DeviceContext.h"
#include "canvas/panel/PanelPaintSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test works on one picture in a 420 by 297 pixel window over a document of 420000 by 297000
// units, so a pixel is 1000 units. Graphics go in through the picture property, and results are
// read from a painted image, from hit tests on the panel or from the saved text. The order of the
// members matters: the panel is built on the host and the picture on the panel, so the host must
// come first and go last.
struct FlexPictureTest : ::testing::Test {
  TScrollWindow host;
  TFlexPanel panel{&host};
  TFlexPicture* picture = TFlexControl::Create<TFlexPicture>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  FlexPictureTest() {
    panel.Window().SetBounds(0, 0, 420, 297);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
  }
  // A bitmap whose left half is red and right half blue.
  static std::unique_ptr<TBitmap> Halves(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h);
    // The border is at w / 2, so in a 40 pixel wide bitmap columns 0 to 19 are red and 20 to 39
    // blue.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b->Image().SetPixel(x, y, x < w / 2 ? kRed : kBlue);
    return b;
  }
  TPixelImage Paint(bool forExport = false) { return PaintPanelInto(panel, 60, 40, {0, 0}, 100, forExport); }
};
}  // namespace

TEST_F(FlexPictureTest, NewControlIsOneUnitAndVisible) {
  EXPECT_EQ(picture->Width(), 1);
  EXPECT_EQ(picture->Height(), 1);
  EXPECT_TRUE(picture->Visible());
  EXPECT_EQ(picture->Name(), u"Picture") << "numbers only with AutoNameNumbs";
  EXPECT_EQ(TFlexPicture::CursorInCreate(), 11);
}

TEST_F(FlexPictureTest, PictureIsStretchedIntoTheRectangle) {
  // The temporary bitmap is destroyed at the end of this statement, yet the picture is painted
  // after that.
  picture->PictureProp()->SetGraphic(Halves(40, 10).get());
  picture->SetDocRectValue({10000, 10000, 30000, 30000});  // squeezed into 20 x 20 pixels
  TPixelImage image = Paint();
  // Halving the width moves the colour border from source column 20 to 10 pixels into the box,
  // between x = 19 and x = 20. The right edge is exclusive, so x = 30 is already outside.
  EXPECT_EQ(image.Pixel(10, 10), kRed);
  EXPECT_EQ(image.Pixel(19, 29), kRed);
  EXPECT_EQ(image.Pixel(20, 29), kBlue);
  EXPECT_EQ(image.Pixel(29, 29), kBlue);
  EXPECT_NE(image.Pixel(30, 20), kBlue);
}

TEST_F(FlexPictureTest, EmptyPictureIsAPlaceholderOnlyInDesignMode) {
  picture->SetDocRectValue({10000, 10000, 30000, 30000});
  // Painted before design mode is switched on, as the reference for a picture that shows nothing.
  TPixelImage plain = Paint();
  EXPECT_EQ(panel.FindControlAtPoint(15, 15), nullptr) << "not hit out of design mode";
  panel.SetInDesign(true);
  EXPECT_EQ(panel.FindControlAtPoint(15, 15), picture);
  TPixelImage design = Paint();
  EXPECT_EQ(design.Pixel(10, 20), 0xFF000000u) << "outline";
  EXPECT_EQ(design.Pixel(15, 15), 0xFF000000u) << "diagonal";
  EXPECT_NE(plain.Pixel(15, 15), 0xFF000000u);
  EXPECT_EQ(Paint(true).Pixel(15, 15), plain.Pixel(15, 15)) << "not for export";
  picture->PictureProp()->SetGraphic(Halves(4, 4).get());
  // Design mode is off again, so the hit below can only come from the loaded graphic and not from
  // the placeholder.
  panel.SetInDesign(false);
  EXPECT_EQ(panel.FindControlAtPoint(15, 15), picture) << "a loaded picture is hit";
}

TEST_F(FlexPictureTest, AutoSizeTakesOneCellAndLocksTheSize) {
  picture->SetDocRectValue({0, 0, 5000, 5000});
  picture->AutoSizeProp()->SetValue(true);
  EXPECT_EQ(picture->Width(), 5000) << "nothing loaded: size unchanged";
  TBitmap b(640, 480);
  picture->PictureProp()->SetGraphic(&b);
  // One bitmap pixel becomes 1000 units: 640 gives 640000. Two columns and two rows then leave a
  // cell of 320 by 240 pixels, and the size follows at once. Switching auto-size off keeps the
  // last size and only unlocks it.
  EXPECT_EQ(picture->Width(), 640000);
  EXPECT_EQ(picture->Height(), 480000);
  EXPECT_TRUE(picture->WidthProp()->IsReadOnly());
  picture->PictureProp()->SetColumns(2);
  picture->PictureProp()->SetRows(2);
  EXPECT_EQ(picture->Width(), 320000);
  EXPECT_EQ(picture->Height(), 240000);
  picture->AutoSizeProp()->SetValue(false);
  EXPECT_FALSE(picture->WidthProp()->IsReadOnly());
  EXPECT_EQ(picture->Width(), 320000);
  picture->SetWidth(1000);
  EXPECT_EQ(picture->Width(), 1000);
}

TEST_F(FlexPictureTest, NineDefaultLinkPoints) {
  picture->SetDocRectValue({0, 0, 11000, 21000});  // W = 10000, H = 20000
  ASSERT_EQ(picture->GetDefaultLinkPointCount(), 9);
  // Corners and edge middles alternate clockwise from the top left, and the centre comes last. The
  // far points lie 1000 units inside the box: 11000 - 1000 = 10000 and 21000 - 1000 = 20000.
  const TPoint expected[9] = {{0, 0},         {5000, 0},     {10000, 0}, {10000, 10000}, {10000, 20000},
                              {5000, 20000}, {0, 20000},    {0, 10000}, {5000, 10000}};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(picture->GetDefaultLinkPoint(i), expected[i]) << i;
}

TEST_F(FlexPictureTest, DefaultAutoSizeAndFrameIndexAreNotWritten) {
  // Each call writes to a new stream, so the second text holds nothing of the first. The inner
  // block ends the filer's life before the stream is read.
  auto save = [this] {
    TMemoryStream stream;
    {
      TFlexFiler filer(stream);
      picture->SaveToFiler(filer, String());
    }
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  };
  std::string text = save();
  EXPECT_EQ(text.find("AutoSize"), std::string::npos);
  EXPECT_EQ(text.find("FrameIndex"), std::string::npos);
  // rfind with position 0 matches only at the very start, so the object line must come first.
  EXPECT_EQ(text.rfind("object Picture: TFlexPicture", 0), 0u) << text;
  picture->FrameIndexProp()->SetValue(2);
  EXPECT_NE(save().find("FrameIndex = 2"), std::string::npos);
}
