// TFilePicture.
#include "controls/grid/support/FilePicture.h"

// Keeps a picture's file name and size but not its pixels, so Draw loads the file again each time.
void TFilePicture::SetFilename(const String& Value) {
  FFilename = Value;
  TPicture picture;
  picture.LoadFromFile(Value);
  FWidth = picture.Width();
  FHeight = picture.Height();
}

void TFilePicture::Draw(TCanvas& Canvas, const TRect& Rect) const {
  if (FFilename.empty()) return;
  TPicture picture;
  picture.LoadFromFile(FFilename);
  // A file loaded without a graphic draws nothing.
  if (picture.Graphic()) Canvas.StretchDraw(Rect, *picture.Graphic());
}

void TFilePicture::Assign(const TFilePicture& Source) {
  FFilename = Source.FFilename;
  FWidth = Source.FWidth;
  FHeight = Source.FHeight;
}
