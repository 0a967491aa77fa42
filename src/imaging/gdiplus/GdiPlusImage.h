// Images and bitmaps of the GDI+ wrapper.
#pragma once

#include "imaging/gdiplus/GdiPlusArray.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusEncoders.h"
#include "platform/image/PixelImage.h"

#include <memory>

class TStream;

// GDI+'s colour palette: flags, count and the entries behind them.
using TGPNativeColorPalette = ColorPalette;
using PGPNativeColorPalette = ColorPalette*;
class TGPColorPalette;
using IGPColorPalette = std::shared_ptr<TGPColorPalette>;

// Owns one palette block (malloc). Indexes are not validated.
class TGPColorPalette {
public:
  // A block for count entries: flags 0, entries not initialised.
  static IGPColorPalette Create(int count);
  // Adopts a block; nullptr gives a palette of count 0.
  static IGPColorPalette Create(PGPNativeColorPalette data);
  ~TGPColorPalette();
  TGPColorPalette(const TGPColorPalette&) = delete;
  TGPColorPalette& operator=(const TGPColorPalette&) = delete;
  std::uint32_t GetFlags() const { return FData->Flags; }
  void SetFlags(std::uint32_t value) { FData->Flags = value; }
  int GetCount() const { return int(FData->Count); }
  ARGB GetEntry(int index) const { return FEntries[index]; }
  void SetEntry(int index, ARGB value) { FEntries[index] = value; }
  ARGB* GetEntryPtr() const { return FEntries; }
  PGPNativeColorPalette GetNativePalette() const { return FData; }

private:
  explicit TGPColorPalette(PGPNativeColorPalette data) : FData(data), FEntries(data->Entries) {}
  PGPNativeColorPalette FData;
  ARGB* FEntries;
};

// GDI+'s property item: a header with the value behind it in the same block.
using TGPNativePropertyItem = PropertyItem;
using PGPNativePropertyItem = PropertyItem*;
class TGPPropertyItem;
using IGPPropertyItem = std::shared_ptr<TGPPropertyItem>;

// Owns one property-item block (malloc), or none.
class TGPPropertyItem {
public:
  static IGPPropertyItem Create(PGPNativePropertyItem data);
  ~TGPPropertyItem();
  TGPPropertyItem(const TGPPropertyItem&) = delete;
  TGPPropertyItem& operator=(const TGPPropertyItem&) = delete;
  PROPID GetId() const { return FData->id; }
  void SetId(PROPID value) { FData->id = value; }
  std::uint32_t GetLength() const { return FData->length; }
  void SetLength(std::uint32_t value) { FData->length = value; }
  std::uint16_t GetValueType() const { return FData->type; }
  void SetValueType(std::uint16_t value) { FData->type = value; }
  void* GetValue() const { return FData->value; }
  // Stores the pointer; nothing is copied.
  void SetValue(void* value) { FData->value = value; }
  PGPNativePropertyItem GetNativeItem() const { return FData; }

private:
  explicit TGPPropertyItem(PGPNativePropertyItem data) : FData(data) {}
  PGPNativePropertyItem FData;
};

// Owns a native image; every query goes to GDI+.
class TGPImage : public TGdiplusBase {
public:
  // Adopts a native image.
  static IGPImage Create(GpImage* nativeHandle);
  ~TGPImage() override;

  int GetType();
  std::uint32_t GetWidth();
  std::uint32_t GetHeight();
  float GetHorizontalResolution();
  float GetVerticalResolution();
  std::uint32_t GetFlags();
  TGUID GetRawFormat();
  PixelFormat GetPixelFormat();
  // A copy of the palette; an image without one gives an empty palette.
  IGPColorPalette GetPalette();
  // palette must not be null (assertion).
  void SetPalette(const IGPColorPalette& palette);
  IGPArray<PROPID> GetPropertyIdList();
  // Each item owns a copy of its value.
  IGPArray<IGPPropertyItem> GetAllPropertyItems();
  // A plain image (not a bitmap), also when this is a bitmap.
  IGPImage Clone();
  // format must not be null (assertion); params may be.
  void Save(const String& filename, const IGPImageFormat& format,
            const IGPEncoderParameters& params = nullptr);
  void Save(TStream& stream, const IGPImageFormat& format,
            const IGPEncoderParameters& params = nullptr);
  // params must not be null (assertion); a null newImage raises InvalidParameter.
  void SaveAdd(const IGPEncoderParameters& params);
  void SaveAdd(const IGPImage& newImage, const IGPEncoderParameters& params);
  TGPSizeF GetPhysicalDimension();
  void GetBounds(TGPRectF& srcRect, GpUnit& srcUnit);
  // A plain image (not a bitmap).
  IGPImage GetThumbnailImage(std::uint32_t thumbWidth, std::uint32_t thumbHeight,
                             void* callback = nullptr, void* callbackData = nullptr);
  IGPArray<TGUID> GetFrameDimensionsList();
  std::uint32_t GetFrameCount(const TGUID& dimensionID);
  void SelectActiveFrame(const TGUID& dimensionID, std::uint32_t frameIndex);
  // 0..3 quarter turns clockwise, plus 4 for a horizontal mirror after the turn.
  void RotateFlip(RotateFlipType rotateFlipType);
  // One block of header and value; an item without a block when GDI+ reports size 0.
  IGPPropertyItem GetPropertyItem(PROPID propId);
  // item must not be null (assertion).
  void SetPropertyItem(const IGPPropertyItem& item);
  void RemovePropertyItem(PROPID propId);
  // An empty list when GDI+ has none for the encoder.
  IGPEncoderParameters GetEncoderParameterList(const TGUID& clsidEncoder);

protected:
  explicit TGPImage(void* nativeHandle) : TGdiplusBase(nativeHandle) {}
  GpImage* Native() const { return static_cast<GpImage*>(FNativeHandle); }
};

class TGPBitmap : public TGPImage {
public:
  // Loads an image file. Embedded colour profiles are not applied either way.
  static IGPBitmap Create(const String& filename, bool useEmbeddedColorManagement);
  // Loads an image file to be drawn smaller with Reduced: a metafile stays its records (its type
  // is then metafile), drawn only at the size it is reduced to.
  static IGPBitmap CreateToReduce(const String& filename);
  // An empty bitmap; format 0x0026200A is 32-bit ARGB.
  static IGPBitmap Create(int width, int height, PixelFormat format);
  // Adopts a native bitmap.
  static IGPBitmap Create(GpBitmap* nativeHandle);
  // In place of a GDI bitmap handle: a copy of the pixels.
  static IGPBitmap FromPixelImage(const TPixelImage& image);

  // A new 32-bit ARGB bitmap of width x height holding area of this one as drawn into it with the
  // default settings; a JPEG not decoded yet is instead averaged over each pixel's part of the
  // area while it is decoded, row by row (opaque); a metafile is played at the size that puts
  // the area onto the bitmap (Aborted when a limit cut its drawing short).
  IGPBitmap Reduced(const TGPRect& area, int width, int height);
  ARGB GetPixel(int x, int y);
  void SetPixel(int x, int y, ARGB color);
  // The whole bitmap in its own pixel format.
  IGPBitmap Clone();
  IGPBitmap Clone(const TGPRect& rect, PixelFormat format);
  IGPBitmap Clone(int x, int y, int width, int height, PixelFormat format);
  IGPBitmap Clone(const TGPRectF& rect, PixelFormat format);
  IGPBitmap Clone(float x, float y, float width, float height, PixelFormat format);
  // In place of a GDI bitmap of the pixels: a copy of them.
  TPixelImage GetPixelImage();
  // GDI+ fills the caller's record.
  void LockBits(const TGPRect& rect, std::uint32_t flags, PixelFormat format,
                BitmapData& lockedBitmapData);
  void UnlockBits(BitmapData& lockedBitmapData);
  void SetResolution(float xDpi, float yDpi);
  // In place of a new GDI bitmap: the pixels over the background colour, opaque.
  TPixelImage GetHBitmap(ARGB colorBackground);
  // In place of a new icon: the pixels with their alpha.
  TPixelImage GetHIcon();

private:
  using TGPImage::TGPImage;
};
