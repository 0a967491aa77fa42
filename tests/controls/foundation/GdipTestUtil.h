// Helpers of the GDI+ tests of the control library: a white bitmap with a GDI+ surface on it, and
// image files of one colour.
#pragma once

#include "controls/foundation/AdvGdipGraphics.h"
#include "platform/gdi/Graphics.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct TGdipSurface {
  TBitmap bitmap;
  std::unique_ptr<RidIZER::TGPGraphics> g;
  explicit TGdipSurface(int w = 60, int h = 60) : bitmap(w, h) {
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect({0, 0, w, h});
    g = std::make_unique<RidIZER::TGPGraphics>(bitmap.Canvas().Handle());
  }
  std::uint32_t At(int x, int y) const { return bitmap.Image().Pixel(x, y); }
};

// The file of a w x h image of one colour.
inline std::string EncodedFill(int w, int h, std::uint32_t argb,
                               TImageFileFormat format = TImageFileFormat::Png) {
  TPixelImage image(w, h);
  image.Fill(argb);
  std::string bytes;
  EXPECT_EQ(EncodeImage(image, format, bytes), TImageCodecStatus::Ok);
  return bytes;
}

// Loads the file of a w x h image of one colour into picture.
template <class Picture>
void LoadFill(Picture& picture, int w, int h, std::uint32_t argb) {
  TMemoryStream stream(EncodedFill(w, h, argb));
  picture.LoadFromStream(stream);
}
