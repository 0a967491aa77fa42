// Cursors from the program's data resources.
#include "platform/windows/CursorResources.h"

#include "platform/image/PixelImage.h"
#include "platform/image/ResourcePictures.h"

bool RegisterScreenCursorResource(TCursor Id, const String& Name, int HotX, int HotY) {
  TPixelImage image;
  if (!LoadResourcePicture(Name, image)) return false;
  RegisterScreenCursor(Id, image, HotX, HotY);
  return true;
}
