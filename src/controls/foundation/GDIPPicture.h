// TGDIPPicture: the picture that the library's styled controls own (backgrounds, thumbs,
// buttons): an image file's bytes, decoded when drawn, with its size known at load.
#pragma once

#include "controls/foundation/HtmlPictures.h"

class TGDIPPicture : public THTMLPicture {
 public:
  TGDIPPicture() = default;
  const char* ClassName() const override { return "TGDIPPicture"; }
  std::unique_ptr<TGraphic> Clone() const override;
  using THTMLPicture::Assign;
  // Copies the other picture's bytes; OnChange follows.
  void Assign(const TGDIPPicture& source);
  // Empties the picture; OnChange follows when it held data.
  void Clear();
  // Reads the image size again from the bytes (Width and Height are 0 when empty).
  void GetImageSizes();
  // Draws the image at its own size with its top-left corner at (x, y).
  void DrawAt(TCanvas& canvas, int x, int y);
};
