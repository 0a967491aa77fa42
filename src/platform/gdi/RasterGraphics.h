// Encoded raster graphics for pictures: JPEG, PNG, GIF and icon files, kept as their file bytes and
// drawn from their decoded pixels. JPEG, PNG and GIF bytes go through one replaceable decoder (by
// default the platform's image codecs); icons are read here, their PNG entries through the same
// decoder. Metafiles are a graphic of their own (TMetafile, Metafile.h).
#pragma once

#include "platform/gdi/Graphics.h"

#include <functional>
#include <string>
#include <string_view>

inline constexpr char16_t kSInvalidImage[] = u"Picture data is not valid";

// Decodes the bytes of an image file into pixels (0xAARRGGBB, not premultiplied). Answers false
// for data it cannot decode; it must never read beyond data nor allocate beyond its own limit.
using TImageDecoder = std::function<bool(std::string_view data, TPixelImage& out)>;

// Replaces the decoder; null restores the built-in one, the platform's bounded image codecs
// (JPEG, PNG, GIF, BMP, TIFF) and the metafile player (enhanced and Windows metafiles, drawn at
// their own size over transparent pixels).
void SetImageDecoder(TImageDecoder decoder);
bool DecodeImageData(std::string_view data, TPixelImage& out);

// Draws image stretched into rect (nearest neighbour), blending pixels whose alpha is below 255
// over what the canvas holds.
void DrawImageBlended(TCanvas& canvas, const TRect& rect, const TPixelImage& image);

// A graphic held as the bytes of its file. Loading decodes the bytes; data that cannot be decoded
// raises EInvalidGraphic "Picture data is not valid" and leaves the graphic empty.
class TEncodedGraphic : public TGraphic {
public:
  bool Empty() const override { return FImage.Empty(); }
  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  // Stretched nearest-neighbour; pixels with alpha below 255 are blended over the target.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void LoadFromStream(TStream& stream) override;
  // The file bytes as loaded.
  void SaveToStream(TStream& stream) const override;
  // Packed data: a 32-bit length, then the file bytes.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;
  const TPixelImage& Image() const { return FImage; }
  const std::string& FileData() const { return FData; }

protected:
  // Raises EInvalidGraphic when data is not an image of this kind.
  virtual TPixelImage Decode(std::string_view data) const;
  void CopyFrom(const TEncodedGraphic& source);

private:
  void Load(std::string data);
  std::string FData;
  TPixelImage FImage;
  bool FTranslucent = false;
};

class TJPEGImage : public TEncodedGraphic {
public:
  const char* ClassName() const override { return "TJPEGImage"; }
  std::unique_ptr<TGraphic> Clone() const override;
};

class TPngImage : public TEncodedGraphic {
public:
  const char* ClassName() const override { return "TPngImage"; }
  std::unique_ptr<TGraphic> Clone() const override;
};

class TGIFImage : public TEncodedGraphic {
public:
  const char* ClassName() const override { return "TGIFImage"; }
  std::unique_ptr<TGraphic> Clone() const override;
};

// An icon file: the largest image of its directory, with its mask as transparency.
class TIcon : public TEncodedGraphic {
public:
  const char* ClassName() const override { return "TIcon"; }
  std::unique_ptr<TGraphic> Clone() const override;

protected:
  TPixelImage Decode(std::string_view data) const override;
};

// Reads an icon file (bounded: an image beyond 256 pixels a side is refused by its header,
// before it is decoded); raises EInvalidGraphic for anything malformed.
TPixelImage ReadIcon(std::string_view data);
