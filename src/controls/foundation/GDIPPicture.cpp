// TGDIPPicture.
#include "controls/foundation/GDIPPicture.h"

std::unique_ptr<TGraphic> TGDIPPicture::Clone() const {
  auto copy = std::make_unique<TGDIPPicture>();
  copy->THTMLPicture::Assign(this);
  return copy;
}

void TGDIPPicture::Assign(const TGDIPPicture& source) {
  if (&source == this) return;
  THTMLPicture::Assign(&source);
}

void TGDIPPicture::Clear() {
  if (Data().empty() && Empty()) return;
  THTMLPicture::Assign(static_cast<const THTMLPicture*>(nullptr));
  Changed();
}

void TGDIPPicture::GetImageSizes() {
  // The size is read whenever the bytes change; nothing is left to measure.
}

void TGDIPPicture::DrawAt(TCanvas& canvas, int x, int y) {
  if (Empty()) return;
  Draw(canvas, TRect{x, y, x + Width(), y + Height()});
}
