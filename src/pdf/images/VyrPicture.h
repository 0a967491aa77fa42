// Pictures held as GDI+ images for the PDF writer, encoded as JPEG (or GIF, PNG, BMP, TIFF)
// through the platform's GDI+ stand-in.
#pragma once

#include "pdf/images/DibBitmap.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Guid.h"

#include <cstdint>
#include <memory>
#include <string>

struct GpImage;

// A library bound at run time; Exists is false when it is not loaded.
class TVyrLibrary {
public:
  virtual ~TVyrLibrary() = default;
  bool Exists() const { return FLoaded; }

protected:
  bool FLoaded = false;
};

// The GDI+ loader: "gdiplus.dll" is the platform's built-in GDI+ stand-in, started on creation
// (version 1, background thread suppressed) and shut down on destruction; any other library
// name stays unloaded.
class TGDIPlus : public TVyrLibrary {
public:
  explicit TGDIPlus(const String& libraryFileName);
  ~TGDIPlus() override;
  TGDIPlus(const TGDIPlus&) = delete;
  TGDIPlus& operator=(const TGDIPlus&) = delete;

private:
  std::uintptr_t FToken = 0;
};

// The process-wide loader, created for "gdiplus.dll" on first use.
TGDIPlus* Gdip();
// Replaces the process-wide loader (tests: a loader of a missing library); returns the old one.
std::unique_ptr<TGDIPlus> ReplaceGdip(std::unique_ptr<TGDIPlus> loader);

// Format indexes of SaveAs and GetImageFormat.
enum : int { gpGIF = 0, gpPNG = 1, gpJPG = 2, gpBMP = 3, gpTIFF = 4 };
// The GDI+ status codes SaveAs and LoadFromIStream return.
inline constexpr int kGdipOk = 0;
inline constexpr int kGdipInvalidParameter = 2;

// A graphic whose data is a GDI+ image. Loads leave the picture empty on any failure; nothing
// raises for a missing GDI+.
class TVyrPicture : public TGraphic {
public:
  TVyrPicture();
  ~TVyrPicture() override;

  const char* ClassName() const override { return "TVyrPicture"; }
  std::unique_ptr<TGraphic> Clone() const override;
  bool Empty() const override { return !FLoaded; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // Draws the whole image scaled into rect.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void LoadFromStream(TStream& stream) override;
  // SaveInternal.
  void SaveToStream(TStream& stream) const override;

  // From a bitmap, another picture or any graphic; null or an empty picture empties it.
  void Assign(const TGraphic* source);
  void Assign(const TPicture* source);
  void Assign(const TDibBitmap& bitmap);
  // Pixels taken as opaque, shared with the picture until one of them is written.
  void Assign(const TPixelImage& pixels);
  void LoadFromFile(const String& fileName);
  void Clear();
  // Reads width and height; a picture without both becomes empty.
  void ReadSize();
  // Loads encoded image bytes; returns the GDI+ status.
  int LoadFromBytes(std::string bytes);
  // For a picture made from a bitmap: its resolution in dots per inch (0 ignored).
  void SetResolution(int dpi);
  // The format index of the image; BMP when unknown.
  int GetImageFormat() const;
  // Encodes with the format's encoder. JPEG takes the quality (a parameter of 0 or more),
  // TIFF a compression (2..6, else 2). Returns the GDI+ status.
  int SaveAs(TStream& stream, int format, int resolution, int parameter) const;
  // Re-encodes a picture made from a bitmap or without source bytes; otherwise writes the
  // bytes it was loaded from unchanged.
  void SaveInternal(TStream& stream) const;

protected:
  // The format SaveInternal encodes to; -1 for the image's own format.
  virtual int SaveFormat() const { return -1; }

private:
  bool FLoaded = false;
  int FHeight = 0;
  int FWidth = 0;
  GpImage* FImage = nullptr;
  std::string FSource;  // the bytes loaded from
  bool FFromBitmap = false;
  int FResolution = 0;
};

class TVyrPngImage : public TVyrPicture {
public:
  const char* ClassName() const override { return "TPngImage"; }

protected:
  int SaveFormat() const override { return gpPNG; }
};

class TGifImage : public TVyrPicture {
public:
  const char* ClassName() const override { return "TGifImage"; }

protected:
  int SaveFormat() const override { return gpGIF; }
};

class TTiffImage : public TVyrPicture {
public:
  const char* ClassName() const override { return "TTiffImage"; }

protected:
  int SaveFormat() const override { return gpTIFF; }
};

// A picture that always saves as JPEG at its compression quality (80 unless set).
class TJpegImage : public TVyrPicture {
public:
  const char* ClassName() const override { return "TJpegImage"; }
  std::unique_ptr<TGraphic> Clone() const override;
  int CompressionQuality = 80;
  void SaveToStream(TStream& stream) const override;

protected:
  int SaveFormat() const override { return gpJPG; }
};
