// The GDI+ flat API: what images hold besides their pixels (resolution, flags, palettes,
// frames, property items), pixel locks, GDI stand-ins, encoder parameter lists and multi-page
// saving.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/image/PixelImage_p.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace {

GpStatus FrameStatusOf(TImageCodecStatus s) {
  switch (s) {
    case TImageCodecStatus::Ok: return GpStatus::Ok;
    case TImageCodecStatus::TooLarge: return GpStatus::OutOfMemory;
    case TImageCodecStatus::Unsupported: return GpStatus::NotImplemented;
    default: return GpStatus::GenericError;
  }
}

// Takes the first match in list order. The pointer is good only until the property list changes.
const TImageProperty* FindProperty(const GpImage& image, PROPID id) {
  for (const TImageProperty& p : image.properties)
    if (p.id == id) return &p;
  return nullptr;
}

// Counts header and value together, since callers receive both in one buffer.
std::uint32_t ItemSize(const TImageProperty& p) {
  return std::uint32_t(sizeof(PropertyItem) + p.value.size());
}

// 0 means that pixels cannot be locked in this format; GdipBitmapLockBits turns it into
// NotImplemented.
int BytesPerPixel(PixelFormat f) {
  switch (f) {
    case PixelFormat8bppIndexed: return 1;
    case PixelFormat24bppRGB: return 3;
    case PixelFormat32bppRGB: case PixelFormat32bppARGB: case PixelFormat32bppPARGB: return 4;
    default: return 0;
  }
}

// Palette indexes of the colours, first entry of a colour winning.
std::unordered_map<ARGB, std::uint8_t> IndexOf(const std::vector<ARGB>& palette) {
  std::unordered_map<ARGB, std::uint8_t> index;
  // Walking backwards lets the lowest index overwrite later ones: for {red, blue, red}, red ends
  // at 0 and not at 2. The cast to a byte relies on palettes of at most 256 entries.
  for (std::size_t i = palette.size(); i-- > 0;) index[palette[i]] = std::uint8_t(i);
  return index;
}

// Copies the locked rectangle out in the format of the lock; FromBuffer is the way back. The index
// is used only for 8bpp locks.
void ToBuffer(const TPixelImage& pixels, const GpImage::TLock& lock,
              const std::unordered_map<ARGB, std::uint8_t>& index) {
  for (int y = 0; y < lock.rect.Height; ++y) {
    const std::uint32_t* src = pixels.ScanLine(lock.rect.Y + y) + lock.rect.X;
    // The stride can be negative in a buffer supplied by the caller, so the row offset is computed
    // as a signed pointer difference.
    std::uint8_t* d = lock.scan0 + std::ptrdiff_t(y) * lock.stride;
    for (int x = 0; x < lock.rect.Width; ++x) {
      ARGB c = src[x];
      switch (lock.format) {
        case PixelFormat8bppIndexed: {
          auto it = index.find(c);
          // A colour that the palette does not hold is written as index 0.
          d[x] = it == index.end() ? 0 : it->second;
          break;
        }
        case PixelFormat24bppRGB:
          // The bytes go out as blue, green, red.
          d[3 * x] = std::uint8_t(c), d[3 * x + 1] = std::uint8_t(c >> 8), d[3 * x + 2] = std::uint8_t(c >> 16);
          break;
        case PixelFormat32bppPARGB: c = qPremultiply(c); [[fallthrough]];
        // Copied by memcpy because a caller's buffer need not be aligned to four bytes.
        default: std::memcpy(d + 4 * x, &c, 4); break;
      }
    }
  }
}

// Writes the locked rectangle back into the image's straight-alpha colours. The pixels must
// already be writable, which GdipBitmapLockBits sees to when it takes a write lock.
void FromBuffer(GpImage& image, const GpImage::TLock& lock) {
  const bool alpha = GdipFormatHasAlpha(image.format) && image.format != PixelFormat8bppIndexed;
  for (int y = 0; y < lock.rect.Height; ++y) {
    std::uint32_t* dst = image.pixels.ScanLine(lock.rect.Y + y) + lock.rect.X;
    const std::uint8_t* s = lock.scan0 + std::ptrdiff_t(y) * lock.stride;
    for (int x = 0; x < lock.rect.Width; ++x) {
      ARGB c = 0;
      switch (lock.format) {
        case PixelFormat8bppIndexed:
          // An index past the end of the palette becomes opaque black instead of reading beyond
          // the vector.
          c = s[x] < image.palette.size() ? image.palette[s[x]] : 0xFF000000u;
          break;
        case PixelFormat24bppRGB:
          c = 0xFF000000u | ARGB(s[3 * x + 2]) << 16 | ARGB(s[3 * x + 1]) << 8 | s[3 * x];
          break;
        case PixelFormat32bppRGB:
          std::memcpy(&c, s + 4 * x, 4);
          // The fourth byte carries no alpha in this format, so whatever the caller left there is
          // replaced by 255.
          c |= 0xFF000000u;
          break;
        case PixelFormat32bppPARGB:
          std::memcpy(&c, s + 4 * x, 4);
          c = qUnpremultiply(c);
          break;
        default: std::memcpy(&c, s + 4 * x, 4); break;
      }
      // Images whose format has no alpha keep 255 in every pixel, even when they were locked in a
      // format with alpha. Indexed images keep the alpha of the colour, which may come from their
      // palette.
      dst[x] = alpha || image.format == PixelFormat8bppIndexed ? c : c | 0xFF000000u;
    }
  }
}

// The encoder's parameters as (guid, value type, values).
struct TParamDesc {
  // Points at one of the global GUID constants and is not owned.
  const TGUID* guid;
  std::uint32_t type;
  // Stored flat: a range takes two numbers, low then high, so {0, 100} is a single range.
  // GdipGetEncoderParameterList halves the count for that reason.
  std::vector<std::uint32_t> values;
};

// An empty list covers a failed codec query, an unknown encoder and an encoder without parameters
// alike. The callers report all of these as NotImplemented.
std::vector<TParamDesc> ParamsOf(const CLSID& encoder) {
  std::uint32_t count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != GpStatus::Ok) return {};
  std::vector<ImageCodecInfo> codecs(count);
  if (GdipGetImageEncoders(count, size, codecs.data()) != GpStatus::Ok) return {};
  for (const ImageCodecInfo& c : codecs) {
    if (!(c.Clsid == encoder)) continue;
    if (c.FormatID == ImageFormatJPEG)
      return {{&EncoderQuality, EncoderParameterValueTypeLongRange, {0, 100}}};
    if (c.FormatID == ImageFormatTIFF)
      return {{&EncoderCompression, EncoderParameterValueTypeLong,
               {EncoderValueCompressionLZW, EncoderValueCompressionCCITT3,
                EncoderValueCompressionCCITT4, EncoderValueCompressionRle,
                EncoderValueCompressionNone}},
              {&EncoderColorDepth, EncoderParameterValueTypeLong, {24, 32}},
              {&EncoderSaveFlag, EncoderParameterValueTypeLong,
               {EncoderValueMultiFrame, EncoderValueFrameDimensionPage, EncoderValueFlush}}};
  }
  return {};
}

// The list is one block: the fixed head, an EncoderParameter per parameter, then four bytes per
// value. The three TIFF parameters have 5 + 2 + 3 values, so 40 bytes follow the entries.
std::uint32_t ParamListSize(const std::vector<TParamDesc>& params) {
  std::size_t size = offsetof(EncoderParameters, Parameter) + params.size() * sizeof(EncoderParameter);
  for (const TParamDesc& p : params) size += p.values.size() * 4;
  return std::uint32_t(size);
}

// The SaveFlag value of params; 0 when none is given.
GpStatus SaveFlagOf(const EncoderParameters* params, std::uint32_t& flag) {
  // A null list leaves the flag at 0. Any parameter other than a single Long save flag is refused,
  // and if the flag is repeated the last one counts.
  flag = 0;
  for (std::uint32_t i = 0; params && i < params->Count; ++i) {
    const EncoderParameter& p = params->Parameter[i];
    if (!(p.Guid == EncoderSaveFlag)) return GpStatus::InvalidParameter;
    if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value)
      return GpStatus::InvalidParameter;
    flag = *static_cast<const std::uint32_t*>(p.Value);
  }
  return GpStatus::Ok;
}

// Serves both GdipSaveAdd, where page is the image itself, and GdipSaveAddImage. The save session
// must already be open on image, not on page.
GpStatus AddPage(GpImage* image, GpImage* page, const EncoderParameters* params) {
  GpImage::TSaveSession* session = image->session.p.get();
  if (!session) return GpStatus::WrongState;
  std::uint32_t flag = 0;
  GpStatus status = SaveFlagOf(params, flag);
  if (status != GpStatus::Ok) return status;
  // Flush only closes the session. Nothing is left to write, because each successful page has
  // already produced a complete file. Flush with another image as page falls through to
  // InvalidParameter.
  if (flag == EncoderValueFlush && page == image) {
    image->session.p.reset();
    return GpStatus::Ok;
  }
  if (flag != EncoderValueFrameDimensionPage) return GpStatus::InvalidParameter;
  // The pixels must be present before they are copied into the session.
  status = GdipMaterialize(*page);
  if (status != GpStatus::Ok) return status;
  return GdipGuarded([&] {
    session->pages.push_back(page->pixels);
    // The pointers are collected after push_back, which may move the stored pages. The whole list
    // is encoded anew each time, so a session holding three pages writes all three.
    std::vector<const TPixelImage*> pages;
    for (const TPixelImage& p : session->pages) pages.push_back(&p);
    std::string bytes;
    GpStatus s = FrameStatusOf(EncodeTiffPages(pages, session->options, bytes));
    if (s == GpStatus::Ok) s = GdipWriteImageFile(session->filename.c_str(), bytes);
    // A page that could not be encoded or written is dropped again, so a retry does not add it
    // twice and later pages do not carry it along.
    if (s != GpStatus::Ok) session->pages.pop_back();
    return s;
  });
}

}  // namespace

// --- resolution, flags, dimensions ----------------------------------------------------------

GpStatus GdipGetImageHorizontalResolution(GpImage* image, float* resolution) {
  QB_GDIP_REQUIRE(image && resolution);
  *resolution = image->dpiX;
  return GpStatus::Ok;
}

GpStatus GdipGetImageVerticalResolution(GpImage* image, float* resolution) {
  QB_GDIP_REQUIRE(image && resolution);
  *resolution = image->dpiY;
  return GpStatus::Ok;
}

GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, float xdpi, float ydpi) {
  // Both values must be finite and positive. Only the stored resolution changes; the pixels and
  // the size in pixels stay the same.
  QB_GDIP_REQUIRE(bitmap && GdipFinite({xdpi, ydpi}) && xdpi > 0 && ydpi > 0);
  bitmap->dpiX = xdpi;
  bitmap->dpiY = ydpi;
  return GpStatus::Ok;
}

GpStatus GdipGetImageFlags(GpImage* image, std::uint32_t* flags) {
  QB_GDIP_REQUIRE(image && flags);
  std::uint32_t f = image->rawFormat == ImageFormatJPEG && image->fromFile ? ImageFlagsColorSpaceYCBCR
                                                                             : ImageFlagsColorSpaceRGB;
  // An indexed format tells nothing about transparency by itself, so for 8bpp the flag of the
  // palette decides.
  if (GdipFormatHasAlpha(image->format) &&
      (image->format != PixelFormat8bppIndexed || image->paletteFlags & PaletteFlagsHasAlpha))
    f |= ImageFlagsHasAlpha;
  if (image->fromFile) f |= ImageFlagsHasRealPixelSize | ImageFlagsReadOnly;
  if (image->fileDpi) f |= ImageFlagsHasRealDPI;
  *flags = f;
  return GpStatus::Ok;
}

GpStatus GdipGetImageDimension(GpImage* image, float* width, float* height) {
  QB_GDIP_REQUIRE(image && width && height);
  *width = float(image->width);
  *height = float(image->height);
  return GpStatus::Ok;
}

// The rectangle starts at 0, 0 and is measured in pixels, so the resolution plays no part in it.
GpStatus GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit) {
  QB_GDIP_REQUIRE(image && srcRect && srcUnit);
  *srcRect = GpRectF{0, 0, float(image->width), float(image->height)};
  *srcUnit = UnitPixel;
  return GpStatus::Ok;
}

GpStatus GdipGetImageThumbnail(GpImage* image, std::uint32_t thumbWidth, std::uint32_t thumbHeight,
                               GpImage** thumbImage, void*, void*) {
  QB_GDIP_REQUIRE(image && thumbImage && thumbWidth <= 10000 && thumbHeight <= 10000);
  *thumbImage = nullptr;
  // Zero for both sides asks for the default of 120 by 120; zero for only one side is an error.
  if (thumbWidth == 0 && thumbHeight == 0) thumbWidth = thumbHeight = 120;
  if (thumbWidth == 0 || thumbHeight == 0) return GpStatus::InvalidParameter;
  QRectF src(0, 0, image->width, image->height);
  QImage pixels;
  GpStatus status = GdipPixelsForDrawing(*image, src, QSizeF(thumbWidth, thumbHeight), pixels);
  if (status != GpStatus::Ok) return status;
  return GdipGuarded([&] {
    // The proportions are not kept: a 200 by 100 picture asked for at 120 by 120 is squeezed to a
    // square. The thumbnail has its own ARGB pixels and counts as a memory bitmap, whatever the
    // source was.
    QImage scaled = pixels.copy(src.toAlignedRect())
                        .scaled(int(thumbWidth), int(thumbHeight), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull()) return GpStatus::OutOfMemory;
    *thumbImage = GdipNewImage(PixelImageFromQImage(scaled), PixelFormat32bppARGB,
                               ImageFormatMemoryBMP);
    return *thumbImage ? GpStatus::Ok : GpStatus::OutOfMemory;
  });
}

// --- palettes -------------------------------------------------------------------------------

GpStatus GdipGetImagePaletteSize(GpImage* image, int* size) {
  // An image without a palette reports 0. Otherwise the size is the head plus four bytes per
  // entry, so 256 entries add 1024 bytes.
  QB_GDIP_REQUIRE(image && size);
  *size = image->palette.empty()
              ? 0
              : int(offsetof(ColorPalette, Entries) + image->palette.size() * sizeof(ARGB));
  return GpStatus::Ok;
}

GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, int size) {
  int needed = 0;
  QB_GDIP_REQUIRE(image && palette && GdipGetImagePaletteSize(image, &needed) == GpStatus::Ok);
  // A buffer larger than needed is accepted here, unlike in the property calls, which want the
  // exact size.
  if (needed == 0 || size < needed) return GpStatus::InvalidParameter;
  palette->Flags = image->paletteFlags;
  palette->Count = std::uint32_t(image->palette.size());
  std::memcpy(palette->Entries, image->palette.data(), image->palette.size() * sizeof(ARGB));
  return GpStatus::Ok;
}

GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
  QB_GDIP_REQUIRE(image && palette && palette->Count >= 1 && palette->Count <= 256);
  return GdipGuarded([&] {
    std::vector<ARGB> entries(palette->Entries, palette->Entries + palette->Count);
    // Pixels are held as colours, not indexes, so a new palette has to be carried into them:
    // colour to old index to new entry. With {black, white} replaced by {red, blue}, white pixels
    // have index 1 and turn blue. Images in other formats only store the palette.
    if (image->format == PixelFormat8bppIndexed && !image->palette.empty()) {
      GpStatus status = GdipMaterialize(*image);
      if (status != GpStatus::Ok) return status;
      // In Qt, bits() gives shared pixel data a copy of its own and returns null when that fails.
      // Asking here keeps the row writes below from starting without memory.
      if (!QImageOf(image->pixels).bits()) return GpStatus::OutOfMemory;
      auto index = IndexOf(image->palette);
      for (int y = 0; y < image->height; ++y) {
        std::uint32_t* row = image->pixels.ScanLine(y);
        for (int x = 0; x < image->width; ++x) {
          auto it = index.find(row[x]);
          // Colours outside the old palette are treated as index 0. Indexes beyond a shorter new
          // palette become opaque black.
          std::size_t i = it == index.end() ? 0 : it->second;
          row[x] = i < entries.size() ? entries[i] : 0xFF000000u;
        }
      }
    }
    // The old palette is replaced only after the pixels are converted, since the index above was
    // built from it.
    image->palette = std::move(entries);
    image->paletteFlags = palette->Flags;
    return GpStatus::Ok;
  });
}

// --- frames ---------------------------------------------------------------------------------

GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, std::uint32_t* count) {
  QB_GDIP_REQUIRE(image && count);
  *count = 1;
  return GpStatus::Ok;
}

GpStatus GdipImageGetFrameDimensionsList(GpImage* image, TGUID* dimensionIDs, std::uint32_t count) {
  // An image has exactly one frame dimension, which is why the list must have room for exactly
  // one.
  QB_GDIP_REQUIRE(image && dimensionIDs && count == 1);
  dimensionIDs[0] = image->frameDimension;
  return GpStatus::Ok;
}

GpStatus GdipImageGetFrameCount(GpImage* image, const TGUID* dimensionID, std::uint32_t* count) {
  QB_GDIP_REQUIRE(image && dimensionID && count);
  if (!(*dimensionID == image->frameDimension)) return GpStatus::InvalidParameter;
  *count = std::uint32_t(image->frameCount);
  return GpStatus::Ok;
}

GpStatus GdipImageSelectActiveFrame(GpImage* image, const TGUID* dimensionID,
                                    std::uint32_t frameIndex) {
  QB_GDIP_REQUIRE(image && dimensionID && *dimensionID == image->frameDimension &&
                  frameIndex < std::uint32_t(image->frameCount));
  // The lock remembers a rectangle checked against the present size, and another frame may be
  // smaller.
  if (image->lock.p) return GpStatus::WrongState;
  // Selecting the current frame does nothing, so changes made to its pixels survive. Moving to
  // another frame decodes afresh and replaces them.
  if (int(frameIndex) == image->activeFrame) return GpStatus::Ok;
  if (!image->frames) return GpStatus::NotImplemented;  // the frames of an image made here
  return GdipGuarded([&] {
    TPixelImage pixels;
    GpStatus status = FrameStatusOf(DecodeImageFrame(*image->frames, int(frameIndex), pixels));
    if (status == GpStatus::Ok && !GdipFormatHasAlpha(image->format)) status = GdipMakeOpaque(pixels);
    if (status != GpStatus::Ok) return status;
    // The image is touched only after decoding has succeeded; a failure leaves the old frame in
    // place. Width and height are taken from the new frame, as frames may differ in size.
    image->width = pixels.Width();
    image->height = pixels.Height();
    image->pixels = std::move(pixels);
    image->activeFrame = int(frameIndex);
    return GpStatus::Ok;
  });
}

// --- property items -------------------------------------------------------------------------

GpStatus GdipGetPropertyCount(GpImage* image, std::uint32_t* numOfProperty) {
  QB_GDIP_REQUIRE(image && numOfProperty);
  *numOfProperty = std::uint32_t(image->properties.size());
  return GpStatus::Ok;
}

GpStatus GdipGetPropertyIdList(GpImage* image, std::uint32_t numOfProperty, PROPID* list) {
  // The caller must pass the exact number from GdipGetPropertyCount, not just a large enough one.
  QB_GDIP_REQUIRE(image && list && numOfProperty == image->properties.size());
  for (std::size_t i = 0; i < image->properties.size(); ++i) list[i] = image->properties[i].id;
  return GpStatus::Ok;
}

GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, std::uint32_t* size) {
  QB_GDIP_REQUIRE(image && size);
  const TImageProperty* p = FindProperty(*image, propId);
  if (!p) return GpStatus::PropertyNotFound;
  *size = ItemSize(*p);
  return GpStatus::Ok;
}

GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, std::uint32_t propSize,
                             PropertyItem* buffer) {
  QB_GDIP_REQUIRE(image && buffer);
  const TImageProperty* p = FindProperty(*image, propId);
  if (!p) return GpStatus::PropertyNotFound;
  if (propSize != ItemSize(*p)) return GpStatus::InvalidParameter;
  // The value bytes sit directly behind the header in the caller's buffer, and the header points
  // at them. The buffer must stay where it is while the item is used.
  auto* value = reinterpret_cast<std::uint8_t*>(buffer + 1);
  std::memcpy(value, p->value.data(), p->value.size());
  *buffer = PropertyItem{p->id, std::uint32_t(p->value.size()), p->type, value};
  return GpStatus::Ok;
}

GpStatus GdipGetPropertySize(GpImage* image, std::uint32_t* totalBufferSize,
                             std::uint32_t* numProperties) {
  QB_GDIP_REQUIRE(image && totalBufferSize && numProperties);
  std::uint32_t total = 0;
  // Adds the same per-item size that GdipGetPropertyItemSize reports, so the total fits the layout
  // written by GdipGetAllPropertyItems.
  for (const TImageProperty& p : image->properties) total += ItemSize(p);
  *totalBufferSize = total;
  *numProperties = std::uint32_t(image->properties.size());
  return GpStatus::Ok;
}

GpStatus GdipGetAllPropertyItems(GpImage* image, std::uint32_t totalBufferSize,
                                 std::uint32_t numProperties, PropertyItem* allItems) {
  std::uint32_t total = 0, count = 0;
  QB_GDIP_REQUIRE(image && allItems &&
                  GdipGetPropertySize(image, &total, &count) == GpStatus::Ok);
  if (totalBufferSize != total || numProperties != count) return GpStatus::InvalidParameter;
  // All headers come first, then the values one after another without padding. With two items of 4
  // and 10 bytes, the values start behind the second header and the second value starts 4 bytes
  // later.
  auto* value = reinterpret_cast<std::uint8_t*>(allItems + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const TImageProperty& p = image->properties[i];
    std::memcpy(value, p.value.data(), p.value.size());
    allItems[i] = PropertyItem{p.id, std::uint32_t(p.value.size()), p.type, value};
    value += p.value.size();
  }
  return GpStatus::Ok;
}

GpStatus GdipRemovePropertyItem(GpImage* image, PROPID propId) {
  QB_GDIP_REQUIRE(image);
  auto it = std::find_if(image->properties.begin(), image->properties.end(),
                         [&](const TImageProperty& p) { return p.id == propId; });
  if (it == image->properties.end()) return GpStatus::PropertyNotFound;
  // Removes only the first item with this id; the others keep their order.
  image->properties.erase(it);
  return GpStatus::Ok;
}

GpStatus GdipSetPropertyItem(GpImage* image, const PropertyItem* item) {
  // A null value is allowed only together with length 0. The length is capped at 16 MiB, and the
  // type must lie between 1 and 12.
  QB_GDIP_REQUIRE(image && item && (item->value || item->length == 0) && item->type >= 1 &&
                  item->type <= 12 && item->length <= (1u << 24));
  return GdipGuarded([&] {
    TImageProperty p{item->id, item->type,
                     std::string(static_cast<const char*>(item->value), item->length)};
    for (TImageProperty& q : image->properties)
      if (q.id == p.id) {
        // An existing id is overwritten in its old place, so the order that GdipGetPropertyIdList
        // reports does not change. New ids go to the end.
        q = std::move(p);
        return GpStatus::Ok;
      }
    image->properties.push_back(std::move(p));
    return GpStatus::Ok;
  });
}

// --- pixel access ---------------------------------------------------------------------------

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, std::uint32_t flags,
                            PixelFormat format, BitmapData* data) {
  // At least one of reading and writing must be asked for; bits above the three lowest are
  // refused.
  QB_GDIP_REQUIRE(bitmap && data && (flags & (ImageLockModeRead | ImageLockModeWrite)) &&
                  flags <= 7);
  GpRect r = rect ? *rect : GpRect{0, 0, bitmap->width, bitmap->height};
  // The sums are made in 64 bits, as X + Width could overflow an int and slip past the check.
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 ||
      std::int64_t(r.X) + r.Width > bitmap->width || std::int64_t(r.Y) + r.Height > bitmap->height)
    return GpStatus::InvalidParameter;
  const int bpp = BytesPerPixel(format);
  if (bpp == 0) return GpStatus::NotImplemented;
  // Indexes are handed out only for images that are indexed themselves; other colours are not
  // reduced to a palette.
  if (format == PixelFormat8bppIndexed && bitmap->format != PixelFormat8bppIndexed)
    return GpStatus::NotImplemented;
  if (bitmap->lock.p) return GpStatus::WrongState;
  GpStatus status = GdipMaterialize(*bitmap);
  if (status != GpStatus::Ok) return status;
  // Unshares the pixels now, while failure can still be reported; GdipBitmapUnlockBits then writes
  // without asking again.
  if ((flags & ImageLockModeWrite) && !QImageOf(bitmap->pixels).bits()) return GpStatus::OutOfMemory;
  return GdipGuarded([&] {
    auto lock = std::make_unique<GpImage::TLock>();
    lock->rect = r;
    lock->flags = flags;
    lock->format = format;
    if (flags & ImageLockModeUserInputBuf) {
      // The stride is negative for bottom-up buffers, so its size is compared without the sign, in
      // 64 bits. A return here leaves the bitmap unlocked.
      if (!data->Scan0 || std::abs(std::int64_t(data->Stride)) < std::int64_t(r.Width) * bpp)
        return GpStatus::InvalidParameter;
      lock->scan0 = static_cast<std::uint8_t*>(data->Scan0);
      lock->stride = data->Stride;
    } else {
      // Rows are rounded up to four bytes: 5 pixels at 3 bytes make 15, so the stride is 16.
      lock->stride = (r.Width * bpp + 3) & ~3;
      // A write-only lock hands out zeros, not the present pixels. The whole rectangle is written
      // back on unlock, so the caller must fill all of it.
      lock->buffer.assign(std::size_t(lock->stride) * std::size_t(r.Height), 0);
      lock->scan0 = lock->buffer.data();
    }
    if (flags & ImageLockModeRead) ToBuffer(bitmap->pixels, *lock, IndexOf(bitmap->palette));
    *data = BitmapData{std::uint32_t(r.Width), std::uint32_t(r.Height), lock->stride, format,
                       lock->scan0, 0};
    // The lock is attached last, so a failure on the way leaves the bitmap free for another try.
    bitmap->lock.p = std::move(lock);
    return GpStatus::Ok;
  });
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  QB_GDIP_REQUIRE(bitmap && data);
  if (!bitmap->lock.p) return GpStatus::WrongState;
  // Taking the lock out frees the bitmap for the next one. A buffer allocated by the lock dies on
  // return, so Scan0 must not be used afterwards.
  std::unique_ptr<GpImage::TLock> lock = std::move(bitmap->lock.p);
  // Works from the stored lock, so changes the caller made to the fields of data have no effect.
  if (lock->flags & ImageLockModeWrite) FromBuffer(*bitmap, *lock);
  return GpStatus::Ok;
}

GpStatus GdipCreatePixelImageFromBitmap(GpBitmap* bitmap, TPixelImage* image, ARGB background) {
  QB_GDIP_REQUIRE(bitmap && image);
  GpStatus status = GdipMaterialize(*bitmap);
  if (status != GpStatus::Ok) return status;
  return GdipGuarded([&] {
    QImage out(bitmap->width, bitmap->height, QImage::Format_ARGB32);
    if (out.isNull()) return GpStatus::OutOfMemory;
    // The background is forced opaque, and drawing over it blends transparent pixels away, so the
    // result is opaque throughout.
    out.fill(background | 0xFF000000u);
    QPainter painter(&out);
    painter.drawImage(0, 0, QImageOf(bitmap->pixels));
    // The painter must let go of the image before its pixels are taken over.
    painter.end();
    *image = PixelImageFromQImage(out);
    return GpStatus::Ok;
  });
}

GpStatus GdipCreateIconPixelsFromBitmap(GpBitmap* bitmap, TPixelImage* icon) {
  QB_GDIP_REQUIRE(bitmap && icon);
  return GdipGetBitmapPixelImage(bitmap, icon);
}

// --- encoder parameters and multi-page saving -----------------------------------------------

GpStatus GdipGetEncoderParameterListSize(GpImage* image, const CLSID* clsidEncoder,
                                         std::uint32_t* size) {
  // The answer depends on the encoder alone; image is only checked for null.
  QB_GDIP_REQUIRE(image && clsidEncoder && size);
  return GdipGuarded([&] {
    std::vector<TParamDesc> params = ParamsOf(*clsidEncoder);
    if (params.empty()) return GpStatus::NotImplemented;
    *size = ParamListSize(params);
    return GpStatus::Ok;
  });
}

GpStatus GdipGetEncoderParameterList(GpImage* image, const CLSID* clsidEncoder,
                                     std::uint32_t size, EncoderParameters* buffer) {
  QB_GDIP_REQUIRE(image && clsidEncoder && buffer);
  return GdipGuarded([&] {
    std::vector<TParamDesc> params = ParamsOf(*clsidEncoder);
    if (params.empty()) return GpStatus::NotImplemented;
    // The size must be exactly the one reported by GdipGetEncoderParameterListSize.
    if (size != ParamListSize(params)) return GpStatus::InvalidParameter;
    buffer->Count = std::uint32_t(params.size());
    // The values begin right after the last entry and share the buffer. A byte copy of the list
    // would still point into the original.
    auto* values = reinterpret_cast<std::uint32_t*>(&buffer->Parameter[params.size()]);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const TParamDesc& p = params[i];
      std::copy(p.values.begin(), p.values.end(), values);
      std::uint32_t n = std::uint32_t(p.values.size());
      // A range counts as one value but occupies two numbers: the JPEG quality {0, 100} reports 1,
      // while the value pointer moves on by two.
      if (p.type == EncoderParameterValueTypeLongRange) n /= 2;
      buffer->Parameter[i] = EncoderParameter{*p.guid, n, p.type, values};
      values += p.values.size();
    }
    return GpStatus::Ok;
  });
}

GpStatus GdipSaveAdd(GpImage* image, const EncoderParameters* params) {
  QB_GDIP_REQUIRE(image && params);
  // Adds the frame that is active now, so a caller saving several frames selects each before the
  // call. Flush, which ends the session, is also given through this path.
  return AddPage(image, image, params);
}

GpStatus GdipSaveAddImage(GpImage* image, GpImage* newImage, const EncoderParameters* params) {
  QB_GDIP_REQUIRE(image && newImage && params);
  return AddPage(image, newImage, params);
}
