// Feeds arbitrary bytes to the bitmap file reader (the BMP codec as TBitmap uses it) and to
// packed picture data.
#include "platform/gdi/Graphics.h"
#include "platform/image/BmpCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    TPixelImage image = ReadBmp(data, size);
    (void)WriteBmp(image);
  } catch (const Exception&) {
  }
  try {
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    TPicture picture;
    picture.ReadData(stream);
  } catch (const Exception&) {
  }
  return 0;
}
