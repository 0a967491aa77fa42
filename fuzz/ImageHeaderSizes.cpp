// Reads an image file's size from its header under every extension the reader knows.
#include "controls/foundation/GdipPictures.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char16_t* name : {u"a.jpg", u"a.png", u"a.bmp", u"a.tif", u"a.gif", u"a.txt"}) {
    int w = 0, h = 0;
    ReadImageSizeFromHeader(bytes, name, w, h);
  }
  return 0;
}
