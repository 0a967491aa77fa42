// Feeds arbitrary bytes as the embedded graphic of a picture property and as the bitmap of a
// brush property; whatever loads is drawn, packed and unpacked.
#include "canvas/base/CanvasStartup.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PictureProp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Variant bytes(Bytes(data, data + size));
  try {
    TPictureProp picture(nullptr, String());
    picture.SetPropValue(u"Graphic", bytes);
    if (picture.IsLoaded()) {
      TBitmap target(16, 16);
      picture.SetColumns(2);
      picture.Draw(target.Canvas(), {0, 0, 16, 16}, 1, true, nullptr);
      picture.SetBuffered(true);
      picture.Draw(target.Canvas(), {2, 2, 9, 9}, -1, false, nullptr);
      picture.SetBuffered(false);
      (void)picture.GetPropValue(u"Graphic");
    }
  } catch (const Exception&) {
  }
  try {
    TBrushProp brush(nullptr, String());
    brush.SetPropValue(u"Bitmap", bytes);
    brush.SetMethod(bmBitmap);
    TBitmap target(8, 8);
    brush.PaintAlternate(target.Canvas(), {0, 0, 8, 8}, {0, 0, 8, 8}, 100, true);
  } catch (const Exception&) {
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CanvasStartup();
  return 0;
}
