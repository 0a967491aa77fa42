// The byte-kept pictures, their header-size reader and the named-picture container.
#include "controls/foundation/GdipPictures.h"

#include "controls/foundation/ControlVersion.h"
#include "controls/foundation/HtmlPictures.h"
#include "platform/runtime/Exceptions.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <cstdlib>

namespace {

// Bounded readers over the file's bytes: a read past the end answers false.
struct TReader {
  // Held by reference, so the string must outlive the reader.
  const std::string& b;
  std::size_t pos = 0;
  bool Byte(int& v) {
    if (pos >= b.size()) return false;
    v = static_cast<unsigned char>(b[pos++]);
    return true;
  }
  bool Skip(std::size_t n) {
    // The min keeps the subtraction from wrapping when pos lies past the end. Comparing n with
    // what remains, not pos + n with the size, cannot overflow. A skip that lands exactly on the
    // end is allowed.
    if (n > b.size() - std::min(pos, b.size())) return false;
    pos += n;
    return true;
  }
};

// Builds an unsigned number from up to four bytes: 01 02 gives 258 big-endian and 513
// little-endian. It does no bounds check of its own, so a caller must first ask Has for the same
// range.
std::uint32_t At(const std::string& b, std::size_t off, int bytes, bool bigEndian) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    std::uint32_t byte = static_cast<unsigned char>(b[off + static_cast<std::size_t>(i)]);
    v |= bigEndian ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
  }
  return v;
}

// Written as two tests so that off + n is never computed and cannot wrap for a huge offset taken
// from the file.
bool Has(const std::string& b, std::size_t off, std::size_t n) {
  return off <= b.size() && n <= b.size() - off;
}

// Walks the marker segments up to a frame header. At the top of the loop c is the byte that has to
// be 0xFF for a marker to follow; anything else ends the walk, and w and h stay as the caller set
// them.
void JpegSize(const std::string& b, int& w, int& h) {
  if (!Has(b, 0, 2) || At(b, 0, 2, true) != 0xFFD8) return;
  TReader r{b, 2};
  int c = 0;
  if (!r.Byte(c)) return;
  while (c == 0xFF) {
    int m = 0;
    if (!r.Byte(m)) return;
    // c still holds 0xFF, so the next turn reads the following byte as the marker code.
    if (m == 0xFF) continue;  // fill byte
    if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      // The three skipped bytes are the segment length (two) and the sample precision (one);
      // height comes before width.
      if (!r.Skip(3) || !Has(b, r.pos, 4)) return;
      h = static_cast<int>(At(b, r.pos, 2, true));
      w = static_cast<int>(At(b, r.pos + 2, 2, true));
      return;
    }
    // These markers have no length field. The next marker's own 0xFF is then read as m and passes
    // through the fill-byte case above, which brings the walk back into step.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no segment
    if (!Has(b, r.pos, 2)) return;
    std::size_t n = At(b, r.pos, 2, true);
    r.pos += 2;
    // The length counts its own two bytes, so a value below 2 is malformed and would make n - 2
    // wrap. The byte read into c should open the next marker.
    if (n < 2 || !r.Skip(n - 2) || !r.Byte(c)) return;
  }
}

// Looks through the first directory only and stops once both sizes are found. Any byte order mark
// other than "MM" is read as little-endian. The Has test guarantees eight bytes, which also covers
// the compare at offset 0.
void TiffSize(const std::string& b, int& w, int& h) {
  if (!Has(b, 4, 4)) return;
  const bool big = b.compare(0, 2, "MM") == 0;
  std::size_t dir = At(b, 4, 4, big);
  if (!Has(b, dir, 2)) return;
  std::size_t count = At(b, dir, 2, big);
  bool haveW = false, haveH = false;
  for (std::size_t i = 0; i < count && !(haveW && haveH); ++i) {
    // Entries are 12 bytes long and follow the two-byte count: with dir at 8, entry 0 starts at 10
    // and entry 1 at 22.
    std::size_t e = dir + 2 + i * 12;
    if (!Has(b, e, 12)) return;
    std::uint32_t tag = At(b, e, 2, big);
    // A SHORT value sits in the entry's first two value bytes.
    std::uint32_t type = At(b, e + 2, 2, big);
    std::uint32_t raw = type == 3 ? At(b, e + 8, 2, big) : At(b, e + 8, 4, big);
    auto v = static_cast<std::int32_t>(raw);
    // The absolute value of INT32_MIN does not fit in an int, so that one value is replaced before
    // std::abs sees it.
    int value = v == INT32_MIN ? INT32_MAX : std::abs(v);
    if (tag == 256) w = value, haveW = true;
    if (tag == 257) h = value, haveH = true;
  }
}

void GifSize(const std::string& b, int& w, int& h) {
  if (!Has(b, 0, 13) || b.compare(0, 3, "GIF") != 0) return;
  int flags = static_cast<unsigned char>(b[10]);
  std::size_t pos = 13;
  // The top bit says that a global colour table follows, with 2^(n+1) entries of three bytes, n
  // being the low three bits. For n = 7 that is 768 bytes, so pos becomes 781.
  if (flags & 0x80) pos += 3u * (1u << ((flags & 7) + 1));
  while (pos < b.size() && static_cast<unsigned char>(b[pos]) != 0x2C) ++pos;
  if (pos >= b.size() || !Has(b, pos + 1, 10)) return;
  // The image's left and top positions fill the first four bytes after the separator, which puts
  // width at 4 and height at 6.
  w = static_cast<int>(At(b, pos + 1 + 4, 2, false));
  h = static_cast<int>(At(b, pos + 1 + 6, 2, false));
}

// Keeps the dot and folds ASCII letters only: "photo.old.jpg" gives ".JPG". A name without a dot
// gives an empty string, which matches none of the formats.
String UpperExtension(const String& fileName) {
  auto dot = fileName.find_last_of(u'.');
  if (dot == String::npos) return String();
  String ext = fileName.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return ext;
}

}  // namespace

void ReadImageSizeFromHeader(const std::string& b, const String& fileName, int& width,
                             int& height) {
  // Stay 0 when the parser finds no size. A PNG named ".jpg" fails the JPEG start check and so
  // reports 0 by 0.
  int w = 0, h = 0;
  String ext = UpperExtension(fileName);
  if (ext == u".JPG" || ext == u".JPEG") {
    JpegSize(b, w, h);
  } else if (ext == u".PNG") {
    static const char kSig[] = "\x89PNG\r\n\x1A\n";
    if (Has(b, 0, 24) && b.compare(0, 8, std::string(kSig, 8)) == 0) {
      // Clamped so that a value above the largest int does not turn negative. The return below
      // skips the 16-bit narrowing at the end of the function.
      width = static_cast<int>(std::min<std::uint32_t>(At(b, 16, 4, true), 0x7FFFFFFF));
      height = static_cast<int>(std::min<std::uint32_t>(At(b, 20, 4, true), 0x7FFFFFFF));
      return;
    }
  } else if (ext == u".BMP") {
    if (Has(b, 0, 26) && b[0] == 'B' && b[1] == 'M') {
      w = static_cast<int>(At(b, 18, 4, false));
      h = static_cast<int>(At(b, 22, 4, false));
    }
  } else if (ext == u".TIFF" || ext == u".TIF") {
    TiffSize(b, w, h);
  } else if (ext == u".GIF") {
    GifSize(b, w, h);
  }
  // Signed 16-bit: 32767 is the largest value that passes unchanged, and 40000 is stored as
  // -25536. The outputs are written even when nothing was found, replacing the caller's earlier
  // size with 0.
  width = static_cast<std::int16_t>(w);
  height = static_cast<std::int16_t>(h);
}

// ---- the common part

std::string TBytePicture::ReadWhole(TStream& stream) {
  // The caller's position is ignored: the bytes are taken from the start of the stream, not from
  // where it stood.
  stream.SetPosition(0);
  return stream.ReadAll();
}

// Marks the picture empty for every source, even when it answers false and leaves the rest to the
// caller. Callers must therefore rule out self-assignment first, and must stop when the answer is
// true, since source is then null.
bool TBytePicture::AssignNothing(const TGraphic* source) {
  FIsEmpty = true;
  if (source) return false;
  Clear();
  Changed();
  FireClear();
  return true;
}

void TBytePicture::TakeBytes(const std::string& bytes) {
  FData = bytes;
  // Follows the bytes, so copying an empty picture gives an empty picture.
  FIsEmpty = FData.empty();
  Changed();
}

void TBytePicture::TakeSaved(const TGraphic& source) {
  TMemoryStream saved;
  source.SaveToStream(saved);
  FData = saved.Data();
  FIsEmpty = false;
  Changed();
}

void TBytePicture::WriteData(TStream& stream) const {
  if (!FData.empty()) stream.Write(FData.data(), static_cast<std::int64_t>(FData.size()));
}

// Drops the bytes and sets the flag; the last measured width and height stay.
void TBytePicture::Clear() {
  FData.clear();
  FIsEmpty = true;
}

TPixelImage TBytePicture::Decode() const {
  TPixelImage image;
  // Flag and bytes are tested separately because they can differ: a failed LoadFromFile sets the
  // flag but keeps the old bytes, and an empty stream given to TGDIPPicture clears the flag with
  // no bytes. A failed decode returns a fresh image, so nothing half-filled gets out.
  if (FIsEmpty || FData.empty() || !DecodeImageData(FData, image)) return TPixelImage();
  return image;
}

// FWidth and FHeight change only on success; on false the previous size remains.
bool TBytePicture::GetImageSizes() {
  // A metafile's size is its header's, not worth drawing it for.
  if (!FIsEmpty && (IsEnhancedMetafile(FData) || IsWindowsMetafile(FData))) {
    std::optional<TSize> size = MetafilePictureSize(FData);
    if (!size) return false;
    FWidth = size->cx;
    FHeight = size->cy;
    return true;
  }
  TPixelImage image = Decode();
  if (image.Empty()) return false;
  FWidth = image.Width();
  FHeight = image.Height();
  return true;
}

void TBytePicture::DrawBytes(TCanvas& canvas, const TRect& rect, bool natural) {
  // A metafile is played into the rectangle rather than stretched from its pixels.
  if (std::optional<TSize> size = MetafilePictureSize(FData); size && !FIsEmpty) {
    FWidth = size->cx;
    FHeight = size->cy;
    DrawMetafileData(canvas, rect, FData);
    return;
  }
  TPixelImage image = Decode();
  if (image.Empty()) return;
  // Only a BMP goes through TBitmap, where a key colour can be left out. This branch leaves FWidth
  // and FHeight alone, while the metafile and blended branches store the size they found.
  if (DetectImageFormat(FData) == TImageFileFormat::Bmp) {
    TBitmap bmp;
    bmp.SetImage(image);
    bmp.SetTransparentMode(TTransparentMode::tmAuto);
    bmp.SetTransparent(true);
    if (natural) canvas.Draw(rect.Left, rect.Top, bmp);
    else canvas.StretchDraw(rect, bmp);
    return;
  }
  FWidth = image.Width();
  FHeight = image.Height();
  DrawImageBlended(canvas, rect, image);
}

// ---- TRidIZERPicture

std::unique_ptr<TGraphic> TRidIZERPicture::Clone() const {
  auto copy = std::make_unique<TRidIZERPicture>();
  // Assign carries over the bytes and measures them again. ID, TransparentMode, TransparentColor
  // and OnClear keep a new object's defaults.
  copy->Assign(this);
  return copy;
}

void TRidIZERPicture::Draw(TCanvas& canvas, const TRect& rect) { DrawBytes(canvas, rect, true); }

void TRidIZERPicture::ReadData(TStream& stream) {
  std::string bytes = ReadWhole(stream);
  // Returning before FData is touched keeps the current picture when the stream holds nothing.
  if (bytes.empty()) return;
  FData = std::move(bytes);
  FIsEmpty = false;
  GetImageSizes();
}

void TRidIZERPicture::LoadFromStream(TStream& stream) {
  // Tested here as well as in ReadData so that an ignored stream does not raise OnChange.
  if (stream.Size() == 0) return;
  ReadData(stream);
  Changed();
}

void TRidIZERPicture::LoadFromFile(const String& fileName) {
  // The try also covers the OnClear and OnChange handlers: a standard exception thrown by one of
  // them ends here too and leaves the picture marked empty.
  try {
    FData = ReadPictureFile(fileName);
    FIsEmpty = false;
    FireClear();
    GetImageSizesFromFileName(fileName);
    Changed();
  } catch (const std::exception&) {
    FIsEmpty = true;
  }
}

bool TRidIZERPicture::GetImageSizesFromFileName(const String& fileName) {
  if (FIsEmpty || FData.empty()) return false;
  ReadImageSizeFromHeader(FData, fileName, FWidth, FHeight);
  return false;
}

void TRidIZERPicture::Assign(const TGraphic* source) {
  // The self test must come first, because AssignNothing would mark this picture empty before its
  // own bytes were read.
  if (source == this || AssignNothing(source)) return;
  if (auto* other = dynamic_cast<const TRidIZERPicture*>(source)) TakeBytes(other->FData);
  else TakeSaved(*source);
  GetImageSizes();
}

std::unique_ptr<RidIZER::TGPBitmap> TBytePicture::DecodeGdip() const {
  try {
    TMemoryStream stream(FData);
    return std::make_unique<RidIZER::TGPBitmap>(&stream);
  } catch (const std::bad_alloc&) {
    throw Exception(kSImageAllocFailed);
  }
}

void TRidIZERPicture::GDIPDraw(RidIZER::TGPGraphics* graphics, const TRect& rect) {
  using namespace RidIZER;
  if (FIsEmpty || FData.empty() || !graphics) return;
  std::unique_ptr<TGPBitmap> image = DecodeGdip();
  // Leaves before the pixel fields are touched, so they keep the values of the last image that
  // decoded.
  if (!image->nativeImage) return;
  FPixelFormat = image->GetPixelFormat();
  FHasAlpha = image->HasAlphaChannel();
  FHasPalette = image->HasPalette();
  FPixelDepth = image->GetPixelDepth();
  FWidth = int(image->GetWidth());
  FHeight = int(image->GetHeight());
  if (image->GetFormat() == ifBMP && Transparent()) {
    // The fixed colour is the starting value; with tmAuto GetPixel writes the corner pixel over
    // it. FHeight must already hold this image's height, since the bottom row is FHeight - 1.
    ARGB key = MakeARGBFromColor(255, TransparentColor);
    if (TransparentMode == TTransparentMode::tmAuto)
      image->GetPixel(0, FHeight - 1, key);  // the bottom-left pixel
    TGPImageAttributes attributes;
    // Equal low and high bounds make exactly one colour transparent, with no tolerance for near
    // shades.
    attributes.SetColorKey(key, key);
    graphics->DrawImage(image.get(), TGPRectF{float(rect.Left), float(rect.Top), float(FWidth),
                                              float(FHeight)},
                        0, 0, float(FWidth), float(FHeight), UnitPixel, &attributes);
    return;
  }
  graphics->DrawImageRect(image.get(), rect.Left, rect.Top, rect.Width(), rect.Height());
}

// A non-null path is what gets filled; rect counts only when path is null.
void TRidIZERPicture::FillWith(RidIZER::TGPGraphics* graphics, RidIZER::TGPGraphicsPath* path,
                               const RidIZER::TGPRectF& rect) {
  if (FIsEmpty || FData.empty() || !graphics) return;
  std::unique_ptr<RidIZER::TGPBitmap> image = DecodeGdip();
  if (!image->nativeImage) return;
  // Declared after image and so destroyed before it, which keeps the bitmap alive for as long as
  // the brush exists.
  RidIZER::TGPTextureBrush brush(image.get(), WrapModeTile);
  if (path) graphics->FillPath(&brush, path);
  else graphics->FillRectangle(&brush, rect);
}

void TRidIZERPicture::FillRect(RidIZER::TGPGraphics* graphics, const RidIZER::TGPRectF& rect) {
  FillWith(graphics, nullptr, rect);
}

void TRidIZERPicture::FillPath(RidIZER::TGPGraphics* graphics, RidIZER::TGPGraphicsPath* path) {
  // A null path has to stop here, because FillWith would take it as a request to fill the
  // rectangle.
  if (path) FillWith(graphics, path, {});
}

// ---- TGDIPPicture

std::unique_ptr<TGraphic> TGDIPPicture::Clone() const {
  auto copy = std::make_unique<TGDIPPicture>();
  copy->Assign(this);
  return copy;
}

void TGDIPPicture::Draw(TCanvas& canvas, const TRect& rect) { DrawBytes(canvas, rect, false); }

void TGDIPPicture::ReadData(TStream& stream) {
  FData = ReadWhole(stream);
  FIsEmpty = false;
}

void TGDIPPicture::LoadFromStream(TStream& stream) {
  // Unlike TRidIZERPicture, an empty stream is not ignored: it replaces the bytes with none, and
  // OnChange still fires.
  FData = ReadWhole(stream);
  FIsEmpty = false;
  GetImageSizes();
  Changed();
}

void TGDIPPicture::LoadFromFile(const String& fileName) {
  try {
    FData = ReadPictureFile(fileName);
    FIsEmpty = false;
    // Set only after the read has succeeded, so a failed load keeps the earlier name.
    FFileName = fileName;
    FireClear();
    GetImageSizes();
    Changed();
  } catch (const std::exception&) {
    FIsEmpty = true;
  }
}

void TGDIPPicture::Assign(const TGraphic* source) {
  if (source == this || AssignNothing(source)) return;
  std::string kind = source->ClassName();
  if (auto* other = dynamic_cast<const TGDIPPicture*>(source)) TakeBytes(other->FData);
  else if (kind == "TBitmap" || kind == "TPngImage" || kind == "TIcon") TakeSaved(*source);
  GetImageSizes();
}

// ---- the container

void GDIPPictureContainer::TPictureItem::Assign(const TPictureItem& source) {
  Name = source.Name;
  Tag = source.Tag;
  FPicture.Assign(&source.FPicture);
}

GDIPPictureContainer::TPictureItem* GDIPPictureContainer::TPictureCollection::Add() {
  // Items are held by pointer, so one returned earlier stays valid when the vector grows. The
  // collection owns them; callers must not delete the result.
  FItems.push_back(std::make_unique<TPictureItem>());
  return FItems.back().get();
}

GDIPPictureContainer::TPictureItem& GDIPPictureContainer::TPictureCollection::Items(int index) {
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
  // caught the same way.
  return *FItems.at(static_cast<std::size_t>(index));
}

// A linear search that folds only a to z, so accented letters must match in case. The result
// points into the item and belongs to the container.
TRidIZERPicture* TGDIPPictureContainer::FindPicture(const String& name) {
  auto upper = [](String s) {
    for (char16_t& c : s)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return s;
  };
  String wanted = upper(name);
  for (int i = 0; i < FItems.Count(); ++i)
    if (upper(FItems.Items(i).Name) == wanted) return &FItems.Items(i).Picture();
  return nullptr;
}

String TGDIPPictureContainer::Version() const { return VersionText(0x01000000); }
