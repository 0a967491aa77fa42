// TAdvImage: a picture kept as its file's bytes and decoded once into a picture object, which
// draws it stretched. The panel's background picture.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"

#include <optional>
#include <string>

QB_DECLARE_EXCEPTION(EAdvImageError, Exception)

class TAdvImage : public TGraphic {
public:
  TAdvImage();
  const char* ClassName() const override { return "TAdvImage"; }
  std::unique_ptr<TGraphic> Clone() const override;
  bool Empty() const override { return FIsEmpty; }
  // The decoded picture's size at 96 pixels per inch; 0 without a picture.
  int Width() const override;
  int Height() const override;
  // Setting the size, and the clipboard formats, have no effect.
  void SetWidth(int) {}
  void SetHeight(int) {}
  // The whole picture stretched into rect.
  void Draw(TCanvas& canvas, const TRect& rect) override;

  // The whole stream becomes the bytes and is decoded (decoding errors raise, below).
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // As LoadFromStream without OnChange; the stream form is the bytes alone.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;
  // The picture never goes to or comes from the clipboard: both leave everything as it is.
  void LoadFromClipboardFormat(unsigned /*Format*/, const std::string& /*Data*/) {}
  void SaveToClipboardFormat(unsigned& /*Format*/, std::string& /*Data*/) const {}
  // Never raises: a file that cannot be read or decoded leaves the picture empty.
  void LoadFromFile(const String& fileName);
  // nullptr empties the picture. Another TAdvImage gives its bytes; any other graphic saves
  // itself into the bytes.
  void Assign(const TGraphic* source);
  void Assign(const TPicture& source) { Assign(source.Graphic()); }

  const std::string& Data() const { return FDatastream.Data(); }
  bool Decoded() const { return FPicture.has_value(); }

private:
  void SetBytes(std::string bytes);
  // Raises "Could not load image. Invalid format" for bytes that do not decode.
  void DecodePicture();

  TMemoryStream FDatastream;
  bool FIsEmpty = true;
  std::optional<TPixelImage> FPicture;
  // Picture size in hundredths of a millimetre, as the picture object reports it.
  int FHimetricWidth = 0, FHimetricHeight = 0;
  int FLogPixX = 96, FLogPixY = 96;
};
