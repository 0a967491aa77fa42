// Pictures kept as their file's bytes and decoded at every measure or draw: TRidIZERPicture and
// the smaller TGDIPPicture, and the named-picture container TGDIPPictureContainer.
#pragma once

#include "controls/foundation/AdvGdipGraphics.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Streams.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The width and height read from an image file's header by the file name's extension (".JPG",
// ".JPEG", ".PNG", ".BMP", ".TIF", ".TIFF", ".GIF", any case), without decoding; 0 where the
// header says nothing. A PNG's 32-bit sizes are kept whole (up to the largest int); the other
// formats' values are kept as 16-bit numbers. TIFF files of either byte order are read.
void ReadImageSizeFromHeader(const std::string& bytes, const String& fileName, int& width,
                             int& height);

// Common to the two picture classes: the bytes, the measured size, loading and streaming.
class TBytePicture : public TGraphic {
public:
  bool Empty() const override { return FIsEmpty; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // Setting the size has no effect.
  void SetWidth(int) {}
  void SetHeight(int) {}
  // The picture never goes to or comes from the clipboard: both leave everything as it is.
  void LoadFromClipboardFormat(unsigned /*Format*/, const std::string& /*Data*/) {}
  void SaveToClipboardFormat(unsigned& /*Format*/, std::string& /*Data*/) const {}
  // Decodes the bytes and stores their size; false when nothing was measured.
  bool GetImageSizes();
  void SaveToStream(TStream& stream) const override { WriteData(stream); }
  void WriteData(TStream& stream) const override;
  const std::string& Data() const { return FData; }

  std::function<void(TBytePicture*)> OnClear;

protected:
  // The whole stream as the bytes.
  static std::string ReadWhole(TStream& stream);
  // Assignment: nullptr empties the picture (OnChange, OnClear) and answers true; another
  // picture's bytes, or what a graphic saves, become the bytes (OnChange).
  bool AssignNothing(const TGraphic* source);
  void TakeBytes(const std::string& bytes);
  void TakeSaved(const TGraphic& source);
  void Clear();
  // Decoded pixels; empty when the bytes do not decode.
  TPixelImage Decode() const;
  // The bytes decoded by GDI+ (a null native image when they do not decode).
  std::unique_ptr<RidIZER::TGPBitmap> DecodeGdip() const;
  // A BMP is drawn transparent (bottom-left colour): at its natural size at rect's top-left
  // (natural) or stretched into rect; other images stretched into rect.
  void DrawBytes(TCanvas& canvas, const TRect& rect, bool natural);
  void FireClear() {
    if (OnClear) OnClear(this);
  }

  std::string FData;
  bool FIsEmpty = true;
  int FWidth = 0, FHeight = 0;
};

class TRidIZERPicture : public TBytePicture {
public:
  const char* ClassName() const override { return "TRidIZERPicture"; }
  std::unique_ptr<TGraphic> Clone() const override;
  // A BMP at its natural size; other images stretched into rect.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // An empty stream is ignored; otherwise the bytes, then their size, then OnChange.
  void LoadFromStream(TStream& stream) override;
  void ReadData(TStream& stream) override;
  // Never raises: a file that cannot be read leaves the picture empty. OnClear, the size from
  // the file's header, OnChange.
  void LoadFromFile(const String& fileName);
  // nullptr empties the picture (OnChange, OnClear); another TRidIZERPicture gives its bytes;
  // any other graphic saves itself into the bytes.
  void Assign(const TGraphic* source);
  // The size from the header of the held bytes, by the file name's extension; always false.
  bool GetImageSizesFromFileName(const String& fileName);
  // On a GDI+ surface: a transparent BMP at its natural size at rect's top-left with its key
  // colour (TransparentColor, or with tmAuto the bottom-left pixel) left out; other images
  // stretched into rect. Stores the pixel information below.
  void GDIPDraw(RidIZER::TGPGraphics* graphics, const TRect& rect);
  // The rectangle or path filled with the image tiled.
  void FillRect(RidIZER::TGPGraphics* graphics, const RidIZER::TGPRectF& rect);
  void FillPath(RidIZER::TGPGraphics* graphics, RidIZER::TGPGraphicsPath* path);
  int PixelDepth() const { return FPixelDepth; }
  bool HasAlpha() const { return FHasAlpha; }
  bool HasPalette() const { return FHasPalette; }
  PixelFormat PixelFormat_() const { return FPixelFormat; }

  bool DoubleBuffered = false;
  TTransparentMode TransparentMode = TTransparentMode::tmAuto;
  TColor TransparentColor = clWhite;
  String ID;

private:
  void FillWith(RidIZER::TGPGraphics* graphics, RidIZER::TGPGraphicsPath* path,
                const RidIZER::TGPRectF& rect);
  int FPixelDepth = 0;
  bool FHasAlpha = false, FHasPalette = false;
  PixelFormat FPixelFormat = 0;
};

class TGDIPPicture : public TBytePicture {
public:
  const char* ClassName() const override { return "TGDIPPicture"; }
  std::unique_ptr<TGraphic> Clone() const override;
  // Every image, a BMP too, stretched into rect.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void LoadFromStream(TStream& stream) override;
  // Takes the bytes without measuring them.
  void ReadData(TStream& stream) override;
  void LoadFromFile(const String& fileName);
  // Another TGDIPPicture, a bitmap, a PNG or an icon; other graphics are not taken.
  void Assign(const TGraphic* source);
  const String& FileName() const { return FFileName; }

private:
  String FFileName;
};

// Named pictures, looked up without regard to case. The collection and item keep the names of
// the mini-HTML container's classes in their own namespace.
namespace GDIPPictureContainer {

class TPictureItem {
public:
  TRidIZERPicture& Picture() { return FPicture; }
  void SetPicture(const TGraphic* value) { FPicture.Assign(value); }
  String Name;
  int Tag = 0;
  void Assign(const TPictureItem& source);

private:
  TRidIZERPicture FPicture;
};

class TPictureCollection {
public:
  TPictureItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TPictureItem& Items(int index);

private:
  std::vector<std::unique_ptr<TPictureItem>> FItems;
};

}  // namespace GDIPPictureContainer

class TGDIPPictureContainer {
public:
  GDIPPictureContainer::TPictureCollection& Items() { return FItems; }
  // The first item whose name equals name (upper-cased both); nullptr when none.
  virtual TRidIZERPicture* FindPicture(const String& name);
  virtual ~TGDIPPictureContainer() = default;
  String Version() const;
  void SetVersion(const String&) {}

private:
  GDIPPictureContainer::TPictureCollection FItems;
};
