// Pictures for the image list box tests.
#pragma once

#include "controls/foundation/GdipPictures.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

#include <string>

// A w x h picture of one opaque colour, loaded as PNG bytes.
inline void LoadSolid(TRidIZERPicture& picture, int w, int h) {
  TPixelImage image(w, h);
  image.Fill(0xFF3060C0u);
  std::string bytes;
  ASSERT_EQ(EncodeImage(image, TImageFileFormat::Png, bytes), TImageCodecStatus::Ok);
  TMemoryStream stream(bytes);
  picture.LoadFromStream(stream);
}
