// Cursors from the program's data resources.
#include "platform/windows/CursorResources.h"

#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Resources.h"

#include <string>

bool RegisterScreenCursorResource(TCursor Id, const String& Name, int HotX, int HotY) {
  std::string png;
  TPixelImage image;
  if (!LoadDataResource(Name, png) || DecodeImage(png, image) != TImageCodecStatus::Ok || image.Empty()) return false;
  RegisterScreenCursor(Id, image, HotX, HotY);
  return true;
}
