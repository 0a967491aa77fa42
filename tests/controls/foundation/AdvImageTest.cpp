// TAdvImage: file bytes kept as they were, decoded once, drawn stretched; failures.
#include "controls/foundation/AdvImage.h"

#include "platform/image/ImageCodecs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string PngBytes(int w, int h, std::uint32_t argb) {
  TPixelImage img(w, h);
  img.Fill(argb);
  std::string png;
  // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns void.
  // After a failed encoding the caller still gets a string, and its own checks fail.
  EXPECT_EQ(EncodeImage(img, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  return png;
}

}  // namespace

TEST(AdvImage, StreamsBytesUnchangedAndDrawsStretched) {
  std::string png = PngBytes(4, 2, 0xFF00FF00u);
  TAdvImage image;
  int changes = 0;
  image.OnChange = [&](TGraphic*) { ++changes; };
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Width(), 0);
  TMemoryStream in(png);
  image.LoadFromStream(in);
  // One load gives exactly one notification.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(image.Empty());
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 2);
  TMemoryStream out;
  image.WriteData(out);
  // The bytes are compared, not the pixels: a picture encoded anew could look the same and still
  // differ here.
  EXPECT_EQ(out.Data(), png);

  // Five times the picture's 4 by 2, so the opposite corners are filled only if both directions
  // stretch.
  TBitmap target(20, 10);
  image.Draw(target.Canvas(), {0, 0, 20, 10});
  EXPECT_EQ(target.Image().Pixel(19, 9), 0xFF00FF00u);
  EXPECT_EQ(target.Image().Pixel(0, 0), 0xFF00FF00u);
}

TEST(AdvImage, FailuresAndAssignment) {
  TAdvImage image;
  int changes = 0;
  image.OnChange = [&](TGraphic*) { ++changes; };
  image.LoadFromFile(u"/nonexistent/picture.png");  // no exception, no change
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(changes, 0);

  TMemoryStream junk(std::string("not a picture"));
  try {
    image.LoadFromStream(junk);
    // Reached only when nothing was raised. A bad stream raises, while the missing file above is
    // passed over in silence.
    ADD_FAILURE() << "no exception";
  } catch (const EAdvImageError& e) {
    EXPECT_EQ(e.Message(), u"Could not load image. Invalid format");
  }

  TTempDir dir;
  WriteTestFile(dir.File(u"a.png"), PngBytes(3, 3, 0xFF0000FFu));
  image.LoadFromFile(dir.File(u"a.png"));
  EXPECT_EQ(image.Width(), 3);

  TBitmap bmp(5, 6);
  bmp.Canvas().Brush().SetColor(clRed);
  bmp.Canvas().FillRect({0, 0, 5, 6});
  TAdvImage fromBitmap;
  // A bitmap has no file bytes to take over, so the size and a drawn pixel are checked here.
  fromBitmap.Assign(&bmp);
  EXPECT_EQ(fromBitmap.Width(), 5);
  TBitmap target(5, 6);
  fromBitmap.Draw(target.Canvas(), {0, 0, 5, 6});
  EXPECT_EQ(target.Image().Pixel(2, 2), 0xFFFF0000u);

  TAdvImage copy;
  copy.Assign(&image);
  EXPECT_EQ(copy.Data(), image.Data());
  // Assigning null is the way to clear the image. The cast gives the null its pointer type.
  copy.Assign(static_cast<const TGraphic*>(nullptr));
  EXPECT_TRUE(copy.Empty());
}
