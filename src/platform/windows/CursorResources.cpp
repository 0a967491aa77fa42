// Cursors from the program's data resources.
#include "platform/windows/CursorResources.h"

#include "platform/image/PixelImage.h"
#include "platform/image/ResourcePictures.h"
#include "platform/windows/Controls_p.h"

bool RegisterScreenCursorResource(TCursor Id, const String& Name, int HotX, int HotY) {
  TPixelImage image;
  if (!LoadResourcePicture(Name, image)) return false;
  RegisterScreenCursor(Id, image, HotX, HotY);
  return true;
}

void RegisterScreenCursorResourceLater(TCursor Id, const String& Name, int HotX, int HotY) {
  // The lambda holds its own copy of Name because it runs after this call has returned, when the
  // caller's string may be gone. A false answer from LoadResourcePicture leaves Id without a
  // cursor.
  RegisterScreenCursorLater(Id, [Name](TPixelImage& image) { return LoadResourcePicture(Name, image); }, HotX, HotY);
}

void MakeCursorResourcesNow() { MakeScreenCursorsNow(); }
