// The picture box of the program's forms.
#include "app/PictureBox.h"

#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

TPictureBox::TPictureBox() { SetColor(0xFFFFFF); }

TPictureBox::TPictureBox(TBitmap* picture) : FPicture(picture) { SetColor(0xFFFFFF); }

void TPictureBox::LoadFromShareFolder(const String& path) {
  // The new picture is built apart from the current one, so a failed read or decode ends with an
  // empty bitmap and not with the previous picture still showing.
  auto picture = std::make_unique<TBitmap>();
  try {
    TPixelImage image;
    if (DecodeImage(ReadFileBytes(IncludeTrailingPathDelimiter(ShareFolder()) + path), image) == TImageCodecStatus::Ok)
      picture->SetImage(image);
  } catch (const Exception&) {
    // Without its picture the form still shows everything else.
  }
  // This destroys the bitmap that FPicture may point at, so FPicture is set again before the
  // repaint is asked for.
  FOwned = std::move(picture);
  FPicture = FOwned->Empty() ? nullptr : FOwned.get();
  Invalidate();
}

void TPictureBox::Paint() {
  TCustomControl::Paint();
  if (FPicture && !FPicture->Empty()) Canvas().Draw(0, 0, *FPicture);
}
