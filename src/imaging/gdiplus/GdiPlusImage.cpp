// Images and bitmaps: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusImage.h"

#include "platform/runtime/Streams.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// Wraps native GDI+ images, bitmaps, palettes and property items in shared objects that own them.
// A factory asks the flat API for a handle, has GdipCheck test the status and only then passes the
// handle to a Create overload that adopts it; the image destructor disposes of it. Queries and
// edits go straight to that handle, so the wrappers cache no image state. Palettes and property
// items are instead plain malloc blocks detached from the image: a change to one reaches the image
// only through SetPalette or SetPropertyItem.
IGPImage TGPImage::Create(GpImage* nativeHandle) { return IGPImage(new TGPImage(nativeHandle)); }

TGPImage::~TGPImage() {
  // The status is dropped on purpose: an exception leaving a destructor would end the program. An
  // object without a handle has nothing to dispose of.
  if (FNativeHandle) (void)GdipDisposeImage(Native());
}

int TGPImage::GetType() {
  int type = 0;
  GdipCheck(GdipGetImageType(Native(), &type));
  return type;
}

std::uint32_t TGPImage::GetWidth() {
  std::uint32_t width = 0;
  GdipCheck(GdipGetImageWidth(Native(), &width));
  return width;
}

std::uint32_t TGPImage::GetHeight() {
  std::uint32_t height = 0;
  GdipCheck(GdipGetImageHeight(Native(), &height));
  return height;
}

TGUID TGPImage::GetRawFormat() {
  TGUID format;
  GdipCheck(GdipGetImageRawFormat(Native(), &format));
  return format;
}

PixelFormat TGPImage::GetPixelFormat() {
  PixelFormat format = 0;
  GdipCheck(GdipGetImagePixelFormat(Native(), &format));
  return format;
}

IGPImage TGPImage::Clone() {
  GpImage* clone = nullptr;
  GdipCheck(GdipCloneImage(Native(), &clone));
  return Create(clone);
}

void TGPImage::Save(const String& filename, const IGPImageFormat& format,
                    const IGPEncoderParameters& params) {
  QB_GDIP_ASSERT(format != nullptr);
  // Parameters are optional here, and a null pointer tells GDI+ that none were given. The pointer
  // belongs to params, which the caller's reference keeps alive during the call.
  const EncoderParameters* native = params ? params->GetNativeParams() : nullptr;
  CLSID codec = format->GetCodecId();
  GdipCheck(GdipSaveImageToFile(Native(), filename.c_str(), &codec, native));
}

void TGPImage::Save(TStream& stream, const IGPImageFormat& format,
                    const IGPEncoderParameters& params) {
  QB_GDIP_ASSERT(format != nullptr);
  const EncoderParameters* native = params ? params->GetNativeParams() : nullptr;
  CLSID codec = format->GetCodecId();
  GdipCheck(GdipSaveImageToStream(Native(), &stream, &codec, native));
}

void TGPImage::RotateFlip(RotateFlipType rotateFlipType) {
  GdipCheck(GdipImageRotateFlip(Native(), rotateFlipType));
}

IGPBitmap TGPBitmap::Create(const String& filename, bool useEmbeddedColorManagement) {
  GpBitmap* native = nullptr;
  GdipCheck(useEmbeddedColorManagement ? GdipCreateBitmapFromFileICM(filename.c_str(), &native)
                                       : GdipCreateBitmapFromFile(filename.c_str(), &native));
  return Create(native);
}

IGPBitmap TGPBitmap::CreateToReduce(const String& filename) {
  GpBitmap* native = nullptr;
  GdipCheck(GdipCreateBitmapFromFileToReduce(filename.c_str(), &native));
  return Create(native);
}

IGPBitmap TGPBitmap::Create(int width, int height, PixelFormat format) {
  GpBitmap* native = nullptr;
  // Stride 0 with a null scan0 means that the caller supplies no pixel memory, so no buffer has to
  // outlive the bitmap.
  GdipCheck(GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &native));
  return Create(native);
}

IGPBitmap TGPBitmap::Create(GpBitmap* nativeHandle) {
  return IGPBitmap(new TGPBitmap(nativeHandle));
}

IGPBitmap TGPBitmap::FromPixelImage(const TPixelImage& image) {
  GpBitmap* native = nullptr;
  GdipCheck(GdipCreateBitmapFromPixelImage(&image, &native));
  return Create(native);
}

IGPBitmap TGPBitmap::Reduced(const TGPRect& area, int width, int height) {
  GpBitmap* reduced = nullptr;
  GdipCheck(GdipCreateBitmapReduced(Native(), area.X, area.Y, area.Width, area.Height, width, height, &reduced));
  return Create(reduced);
}

// Each pixel costs one flat call and one status check. For many pixels, LockBits reaches a whole
// rectangle with a single call.
ARGB TGPBitmap::GetPixel(int x, int y) {
  ARGB color = 0;
  GdipCheck(GdipBitmapGetPixel(Native(), x, y, &color));
  return color;
}

void TGPBitmap::SetPixel(int x, int y, ARGB color) {
  GdipCheck(GdipBitmapSetPixel(Native(), x, y, color));
}

IGPBitmap TGPBitmap::Clone() {
  // The float arguments select the float overload, which ends in GdipCloneBitmapArea. This method
  // hides TGPImage::Clone rather than overriding it, so a call through an IGPImage still gives a
  // plain image.
  return Clone(0.0f, 0.0f, float(GetWidth()), float(GetHeight()), GetPixelFormat());
}

IGPBitmap TGPBitmap::Clone(const TGPRect& rect, PixelFormat format) {
  // Integer coordinates lead to the int overload and GdipCloneBitmapAreaI; the TGPRectF version
  // below takes the float path in the same way.
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

IGPBitmap TGPBitmap::Clone(int x, int y, int width, int height, PixelFormat format) {
  GpBitmap* clone = nullptr;
  GdipCheck(GdipCloneBitmapAreaI(x, y, width, height, format, Native(), &clone));
  return Create(clone);
}

IGPBitmap TGPBitmap::Clone(const TGPRectF& rect, PixelFormat format) {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

IGPBitmap TGPBitmap::Clone(float x, float y, float width, float height, PixelFormat format) {
  GpBitmap* clone = nullptr;
  GdipCheck(GdipCloneBitmapArea(x, y, width, height, format, Native(), &clone));
  return Create(clone);
}

TPixelImage TGPBitmap::GetPixelImage() {
  TPixelImage image;
  GdipCheck(GdipGetBitmapPixelImage(Native(), &image));
  return image;
}

// --- palettes and property items --------------------------------------------------------------

IGPColorPalette TGPColorPalette::Create(int count) {
  // A negative count is treated as 0.
  count = std::max(count, 0);
  // The entries follow the header in the same block, and room for at least one is kept even when
  // Count is 0. With the 8-byte header of flags and count, 256 entries take 8 + 256 * 4 = 1032
  // bytes, and 0 entries take 12.
  std::size_t size = offsetof(ColorPalette, Entries) + std::size_t(std::max(count, 1)) * sizeof(ARGB);
  auto* data = static_cast<PGPNativeColorPalette>(std::malloc(size));
  if (!data) throw std::bad_alloc();
  data->Flags = 0;
  data->Count = std::uint32_t(count);
  return IGPColorPalette(new TGPColorPalette(data));
}

IGPColorPalette TGPColorPalette::Create(PGPNativeColorPalette data) {
  // The literal 0 is an int, so this picks the count overload and does not call itself again. It
  // also keeps FData non-null, which the constructor and the accessors need.
  if (!data) return Create(0);
  return IGPColorPalette(new TGPColorPalette(data));
}

// Releases with free, so a block handed to Create must come from malloc and must have no other
// owner.
TGPColorPalette::~TGPColorPalette() { std::free(FData); }

IGPPropertyItem TGPPropertyItem::Create(PGPNativePropertyItem data) {
  return IGPPropertyItem(new TGPPropertyItem(data));
}

// Frees only the block itself. A value inside the block goes with it, while a pointer stored
// through SetValue to other memory stays the caller's to release. An item without a block is fine,
// as free ignores null.
TGPPropertyItem::~TGPPropertyItem() { std::free(FData); }

// --- images -----------------------------------------------------------------------------------

float TGPImage::GetHorizontalResolution() {
  float dpi = 0;
  GdipCheck(GdipGetImageHorizontalResolution(Native(), &dpi));
  return dpi;
}

float TGPImage::GetVerticalResolution() {
  float dpi = 0;
  GdipCheck(GdipGetImageVerticalResolution(Native(), &dpi));
  return dpi;
}

std::uint32_t TGPImage::GetFlags() {
  std::uint32_t flags = 0;
  GdipCheck(GdipGetImageFlags(Native(), &flags));
  return flags;
}

IGPColorPalette TGPImage::GetPalette() {
  // The size is in bytes and covers header and entries, so it is used as the allocation size as it
  // stands.
  int size = 0;
  GdipCheck(GdipGetImagePaletteSize(Native(), &size));
  if (size <= 0) return TGPColorPalette::Create(0);
  auto* data = static_cast<PGPNativeColorPalette>(std::malloc(std::size_t(size)));
  if (!data) throw std::bad_alloc();
  GpStatus status = GdipGetImagePalette(Native(), data, size);
  if (status != GpStatus::Ok) {
    // No wrapper owns the block yet, so it has to be freed before GdipCheck raises the error.
    std::free(data);
    GdipCheck(status);
  }
  return TGPColorPalette::Create(data);
}

void TGPImage::SetPalette(const IGPColorPalette& palette) {
  QB_GDIP_ASSERT(palette != nullptr);
  GdipCheck(GdipSetImagePalette(Native(), palette->GetNativePalette()));
}

IGPArray<PROPID> TGPImage::GetPropertyIdList() {
  std::uint32_t count = 0;
  GdipCheck(GdipGetPropertyCount(Native(), &count));
  IGPArray<PROPID> list = TGPArray<PROPID>::Create(int(count));
  // With no properties the fetch is skipped and the empty array is returned. Otherwise GDI+ writes
  // the ids straight into the array, which was created with exactly count elements.
  if (count > 0) GdipCheck(GdipGetPropertyIdList(Native(), count, list->GetItemPtr()));
  return list;
}

IGPArray<IGPPropertyItem> TGPImage::GetAllPropertyItems() {
  std::uint32_t total = 0, count = 0;
  // total is the byte size of all headers and values together, count the number of items. Both go
  // back unchanged into the fetch below.
  GdipCheck(GdipGetPropertySize(Native(), &total, &count));
  IGPArray<IGPPropertyItem> items = TGPArray<IGPPropertyItem>::Create(int(count));
  if (total == 0) return items;
  // GDI+ fills one shared buffer: an array of count headers whose value pointers lead to the data.
  // The buffer dies when this method returns, so each item is copied out into a block of its own.
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[total]);
  auto* all = reinterpret_cast<PropertyItem*>(buffer.get());
  GdipCheck(GdipGetAllPropertyItems(Native(), total, count, all));
  for (std::uint32_t i = 0; i < count; ++i) {
    const PropertyItem& item = all[i];
    // One malloc block holds header and value, because TGPPropertyItem releases an item with a
    // single free. If the header takes 24 bytes, an 8-byte value makes a block of 32 with the
    // value at offset 24.
    auto* copy = static_cast<PropertyItem*>(std::malloc(sizeof(PropertyItem) + item.length));
    if (!copy) throw std::bad_alloc();
    *copy = item;
    // The header copy still points into the shared buffer; aim it at the space right behind the
    // new header. The bytes are then read through item.value, which keeps the old address.
    copy->value = copy + 1;
    // An item of length 0 may have no value pointer, and memcpy must not be given a null one even
    // for 0 bytes.
    if (item.length) std::memcpy(copy->value, item.value, item.length);
    items->SetItem(int(i), TGPPropertyItem::Create(copy));
  }
  return items;
}

void TGPImage::SaveAdd(const IGPEncoderParameters& params) {
  QB_GDIP_ASSERT(params != nullptr);
  GdipCheck(GdipSaveAdd(Native(), params->GetNativeParams()));
}

void TGPImage::SaveAdd(const IGPImage& newImage, const IGPEncoderParameters& params) {
  QB_GDIP_ASSERT(params != nullptr);
  // A missing image is reported as a GDI+ error that callers can catch, unlike missing params,
  // which trip the assertion.
  if (!newImage) throw EGdipError(TGPStatus::InvalidParameter);
  GdipCheck(GdipSaveAddImage(Native(), static_cast<GpImage*>(newImage->GetNativeHandle()),
                             params->GetNativeParams()));
}

TGPSizeF TGPImage::GetPhysicalDimension() {
  TGPSizeF size;
  GdipCheck(GdipGetImageDimension(Native(), &size.Width, &size.Height));
  return size;
}

void TGPImage::GetBounds(TGPRectF& srcRect, GpUnit& srcUnit) {
  GpRectF r;
  GdipCheck(GdipGetImageBounds(Native(), &r, &srcUnit));
  // Reached only after a successful call, so srcRect keeps its old value on failure. srcUnit is
  // handed to GDI+ directly and has no such guarantee.
  srcRect = TGPRectF{r.X, r.Y, r.Width, r.Height};
}

IGPImage TGPImage::GetThumbnailImage(std::uint32_t thumbWidth, std::uint32_t thumbHeight,
                                     void* callback, void* callbackData) {
  GpImage* thumb = nullptr;
  GdipCheck(GdipGetImageThumbnail(Native(), thumbWidth, thumbHeight, &thumb, callback, callbackData));
  return TGPImage::Create(thumb);
}

IGPArray<TGUID> TGPImage::GetFrameDimensionsList() {
  std::uint32_t count = 0;
  GdipCheck(GdipImageGetFrameDimensionsCount(Native(), &count));
  IGPArray<TGUID> list = TGPArray<TGUID>::Create(int(count));
  if (count != 0) GdipCheck(GdipImageGetFrameDimensionsList(Native(), list->GetItemPtr(), count));
  return list;
}

std::uint32_t TGPImage::GetFrameCount(const TGUID& dimensionID) {
  std::uint32_t count = 0;
  GdipCheck(GdipImageGetFrameCount(Native(), &dimensionID, &count));
  return count;
}

// Frames count from 0, so frameIndex must be below GetFrameCount for the same dimension; the
// dimension ids come from GetFrameDimensionsList.
void TGPImage::SelectActiveFrame(const TGUID& dimensionID, std::uint32_t frameIndex) {
  GdipCheck(GdipImageSelectActiveFrame(Native(), &dimensionID, frameIndex));
}

IGPPropertyItem TGPImage::GetPropertyItem(PROPID propId) {
  std::uint32_t size = 0;
  GdipCheck(GdipGetPropertyItemSize(Native(), propId, &size));
  // The returned pointer is not null but its item has no block. The getters and setters read
  // through that block, so check GetNativeItem before using them.
  if (size == 0) return TGPPropertyItem::Create(nullptr);
  auto* data = static_cast<PropertyItem*>(std::malloc(size));
  if (!data) throw std::bad_alloc();
  GpStatus status = GdipGetPropertyItem(Native(), propId, size, data);
  if (status != GpStatus::Ok) {
    // As in GetPalette, the block is still unowned here and must go before the error is raised.
    std::free(data);
    GdipCheck(status);
  }
  return TGPPropertyItem::Create(data);
}

void TGPImage::SetPropertyItem(const IGPPropertyItem& item) {
  QB_GDIP_ASSERT(item != nullptr);
  GdipCheck(GdipSetPropertyItem(Native(), item->GetNativeItem()));
}

void TGPImage::RemovePropertyItem(PROPID propId) {
  GdipCheck(GdipRemovePropertyItem(Native(), propId));
}

IGPEncoderParameters TGPImage::GetEncoderParameterList(const TGUID& clsidEncoder) {
  std::uint32_t size = 0;
  // A failed size query counts as "no parameters" and raises nothing. Once a size is known, a
  // failure to fetch the list is raised as usual.
  if (GdipGetEncoderParameterListSize(Native(), &clsidEncoder, &size) != GpStatus::Ok || size == 0)
    return TGPEncoderParameters::Create();
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
  auto* params = reinterpret_cast<EncoderParameters*>(buffer.get());
  GdipCheck(GdipGetEncoderParameterList(Native(), &clsidEncoder, size, params));
  return TGPEncoderParameters::Create(params);
}

// --- bitmaps ----------------------------------------------------------------------------------

void TGPBitmap::LockBits(const TGPRect& rect, std::uint32_t flags, PixelFormat format,
                         BitmapData& lockedBitmapData) {
  // The rectangle is copied field by field into GDI+'s own type. After a successful lock, hand the
  // same record to UnlockBits, since it describes the locked area.
  GpRect r{rect.X, rect.Y, rect.Width, rect.Height};
  GdipCheck(GdipBitmapLockBits(Native(), &r, flags, format, &lockedBitmapData));
}

void TGPBitmap::UnlockBits(BitmapData& lockedBitmapData) {
  GdipCheck(GdipBitmapUnlockBits(Native(), &lockedBitmapData));
}

void TGPBitmap::SetResolution(float xDpi, float yDpi) {
  GdipCheck(GdipBitmapSetResolution(Native(), xDpi, yDpi));
}

// The pixels come back by value, here and in GetHIcon, so the caller has no GDI handle to delete.
TPixelImage TGPBitmap::GetHBitmap(ARGB colorBackground) {
  TPixelImage image;
  GdipCheck(GdipCreatePixelImageFromBitmap(Native(), &image, colorBackground));
  return image;
}

TPixelImage TGPBitmap::GetHIcon() {
  TPixelImage icon;
  GdipCheck(GdipCreateIconPixelsFromBitmap(Native(), &icon));
  return icon;
}
