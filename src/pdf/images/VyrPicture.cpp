// Pictures over the platform's GDI+ flat API.
#include "pdf/images/VyrPicture.h"

#include "platform/gdiplus/GdipFlat.h"
#include "platform/runtime/Files.h"

#include <algorithm>
#include <mutex>

namespace {

// Holds pictures as GDI+ images that are loaded from encoded bytes, pixel images or other
// graphics, and encodes them again on saving. The assignments and loads empty the picture first,
// then obtain FImage and finish in ReadSize, the one place that sets FLoaded, so a failure on the
// way leaves an empty picture. Bytes that were loaded stay in FSource and SaveInternal writes them
// back unchanged; a picture made from a bitmap has none and is encoded instead. One loader, kept
// in the slot here and reached through Gdip(), decides whether GDI+ can be used.
std::unique_ptr<TGDIPlus>& GdipSlot() {
  static std::unique_ptr<TGDIPlus> loader;
  return loader;
}

// A GUID from its 36-character text, bytes in text order (as the platform's table holds them).
TGUID GuidFromText(std::string_view text) {
  TGUID guid;
  std::size_t n = 0;
  // Dashes are skipped and two hex digits make one byte, the second digit being passed by the
  // extra increment: "557CF402-" gives 55, 7C, F4, 02.
  for (std::size_t i = 0; i + 1 < text.size() && n < 16; ++i) {
    if (text[i] == '-') continue;
    guid.bytes[n++] = std::uint8_t(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    ++i;
  }
  return guid;
}

// ReplaceGdip may have put a null loader in the slot, so both the pointer and its loaded state are
// tested.
bool Usable() { return Gdip() && Gdip()->Exists(); }

// The table's order must match the format indexes gpGIF to gpTIFF. An index outside 0 to 4 gets
// the BMP encoder.
const TGUID& EncoderClsid(int format) {
  static const TGUID clsids[] = {
      GuidFromText("557CF402-1A04-11D3-9A73-0000F81EF32E"),  // GIF
      GuidFromText("557CF406-1A04-11D3-9A73-0000F81EF32E"),  // PNG
      GuidFromText("557CF401-1A04-11D3-9A73-0000F81EF32E"),  // JPEG
      GuidFromText("557CF400-1A04-11D3-9A73-0000F81EF32E"),  // BMP
      GuidFromText("557CF405-1A04-11D3-9A73-0000F81EF32E"),  // TIFF
  };
  return clsids[format >= 0 && format <= 4 ? format : gpBMP];
}

}  // namespace

// --- loader -------------------------------------------------------------------------------------

TGDIPlus::TGDIPlus(const String& libraryFileName) {
  if (!SameText(libraryFileName, u"gdiplus.dll")) return;
  GdiplusStartupInput input;
  input.SuppressBackgroundThread = 1;
  FLoaded = GdiplusStartup(&FToken, &input, nullptr) == GpStatus::Ok;
  // The destructor shuts GDI+ down for a token other than 0, so a failed start must leave 0 here.
  if (!FLoaded) FToken = 0;
}

TGDIPlus::~TGDIPlus() {
  if (FToken != 0) GdiplusShutdown(FToken);
}

TGDIPlus* Gdip() {
  static std::once_flag created;
  // Creation runs once per process. After ReplaceGdip(nullptr) the slot stays null and Gdip()
  // returns null from then on.
  std::call_once(created, [] {
    if (!GdipSlot()) GdipSlot() = std::make_unique<TGDIPlus>(u"gdiplus.dll");
  });
  return GdipSlot().get();
}

std::unique_ptr<TGDIPlus> ReplaceGdip(std::unique_ptr<TGDIPlus> loader) {
  // Runs the one-time creation before the swap. Otherwise a later first call of Gdip() would find
  // a null replacement and fill the slot again.
  Gdip();
  std::swap(GdipSlot(), loader);
  return loader;
}

// --- TVyrPicture --------------------------------------------------------------------------------

TVyrPicture::TVyrPicture() = default;

TVyrPicture::~TVyrPicture() { Clear(); }

void TVyrPicture::Clear() {
  FLoaded = false;
  FFromBitmap = false;
  FWidth = FHeight = 0;
  if (FImage) GdipDisposeImage(FImage);
  FImage = nullptr;
  FSource.clear();
  FSource.shrink_to_fit();
}

// Accepts FImage when it has a width and a height above 0. A null image, a failed query or a zero
// size goes to Clear, which also drops the source bytes and flags, so callers may set those
// beforehand without undoing them.
void TVyrPicture::ReadSize() {
  std::uint32_t width = 0, height = 0;
  if (FImage && GdipGetImageWidth(FImage, &width) == GpStatus::Ok &&
      GdipGetImageHeight(FImage, &height) == GpStatus::Ok && width > 0 && height > 0) {
    FWidth = int(width);
    FHeight = int(height);
    FLoaded = true;
  } else {
    Clear();
  }
}

std::unique_ptr<TGraphic> TVyrPicture::Clone() const {
  auto copy = std::make_unique<TVyrPicture>();
  copy->Assign(this);
  return copy;
}

void TVyrPicture::Assign(const TPicture* source) { Assign(source ? source->Graphic() : nullptr); }

void TVyrPicture::Assign(const TGraphic* source) {
  auto* picture = dynamic_cast<const TVyrPicture*>(source);
  if (!source || !Usable() || (picture && !picture->FLoaded)) {
    Clear();
    return;
  }
  if (picture) {
    // This test must come before Clear, which would dispose the image about to be cloned.
    if (picture == this) return;
    Clear();
    // A failed clone leaves null here, and ReadSize below then empties the picture, including the
    // fields copied in between.
    if (GdipCloneImage(picture->FImage, &FImage) != GpStatus::Ok) FImage = nullptr;
    FSource = picture->FSource;
    FFromBitmap = picture->FFromBitmap;
    FResolution = picture->FResolution;
    ReadSize();
    return;
  }
  if (source->IsBitmap()) {
    Clear();
    const TPixelImage& pixels = static_cast<const TBitmap*>(source)->Image();
    if (pixels.Empty() || GdipCreateBitmapFromPixelImage(&pixels, &FImage) != GpStatus::Ok) {
      // Set to null first, so that Clear does not dispose whatever a failed call left in the
      // pointer.
      FImage = nullptr;
      Clear();
      return;
    }
    FFromBitmap = true;
    ReadSize();
    return;
  }
  // Any other graphic goes through its own saved format, so it arrives if GDI+ can decode what
  // SaveToStream writes.
  TMemoryStream stream;
  source->SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TVyrPicture::Assign(const TDibBitmap& bitmap) {
  Clear();
  if (!Usable() || bitmap.Width() == 0 || bitmap.Height() == 0) return;
  Assign(bitmap.ToPixelImage());
}

void TVyrPicture::Assign(const TPixelImage& pixels) {
  Clear();
  if (!Usable() || pixels.Empty()) return;
  if (GdipCreateBitmapFromPixelImage(&pixels, &FImage) != GpStatus::Ok) {
    FImage = nullptr;
    return;
  }
  FFromBitmap = true;
  ReadSize();
}

void TVyrPicture::Draw(TCanvas& canvas, const TRect& rect) {
  if (!FLoaded || !FImage || !Usable() || !canvas.Handle() || !canvas.Handle()->Surface()) return;
  GpGraphics* graphics = nullptr;
  if (GdipCreateFromPixelImage(canvas.Handle()->Surface(), &graphics) != GpStatus::Ok) return;
  (void)GdipDrawImageRectI(graphics, FImage, rect.Left, rect.Top, rect.Right - rect.Left,
                           rect.Bottom - rect.Top);
  GdipDeleteGraphics(graphics);
  // The pixels were written through the surface and not by the canvas's own methods, so the canvas
  // is told of the change.
  canvas.Changed();
}

void TVyrPicture::LoadFromFile(const String& fileName) {
  Clear();
  if (!Usable() || !FileExists(fileName)) return;
  try {
    LoadFromBytes(ReadPictureFile(fileName));
  } catch (const Exception&) {
    Clear();
  }
}

void TVyrPicture::LoadFromStream(TStream& stream) {
  Clear();
  if (!Usable()) return;
  std::int64_t size = stream.Size();
  if (size <= 0) return;
  // The stream is read from its start, wherever the caller left its position.
  stream.SetPosition(0);
  std::string bytes;
  try {
    bytes = stream.ReadAll();
  } catch (const std::exception&) {
    return;
  }
  LoadFromBytes(std::move(bytes));
}

// Returns the status of the decoding. ReadSize may still empty the picture after a successful one,
// so Empty() tells whether there is something to use.
int TVyrPicture::LoadFromBytes(std::string bytes) {
  Clear();
  if (!Usable()) return kGdipInvalidParameter;
  GpStatus status = GdipCreateBitmapFromEncodedBytes(bytes.data(), bytes.size(), &FImage);
  if (status != GpStatus::Ok) {
    FImage = nullptr;
    Clear();
    return int(status);
  }
  FSource = std::move(bytes);
  ReadSize();
  return int(status);
}

void TVyrPicture::SetResolution(int dpi) {
  if (FImage && FFromBitmap && dpi != 0) FResolution = dpi;
}

int TVyrPicture::GetImageFormat() const {
  TGUID raw{};
  if (!Usable() || !FLoaded || !FImage || GdipGetImageRawFormat(FImage, &raw) != GpStatus::Ok)
    return gpBMP;
  const TGUID* formats[] = {&ImageFormatGIF, &ImageFormatPNG, &ImageFormatJPEG, &ImageFormatBMP,
                            &ImageFormatTIFF};
  // GDI+'s format GUIDs differ from one another in their first four bytes, so these are enough.
  // The position in the table is the format index returned.
  for (int i = 0; i < 5; ++i)
    if (std::equal(raw.bytes.begin(), raw.bytes.begin() + 4, formats[i]->bytes.begin())) return i;
  return gpBMP;
}

int TVyrPicture::SaveAs(TStream& stream, int format, int resolution, int parameter) const {
  if (!Usable() || !FImage) return kGdipInvalidParameter;
  if (resolution != 0) const_cast<TVyrPicture*>(this)->SetResolution(resolution);
  EncoderParameters params{};
  // The encoder parameter holds a pointer to this variable, so it must live until the save call
  // below has returned.
  std::uint32_t value = std::uint32_t(parameter);
  const EncoderParameters* used = nullptr;
  if (format == gpJPG && parameter >= 0) {
    params.Count = 1;
    params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &value};
    used = &params;
  } else if (format == gpTIFF) {
    if (parameter < 2 || parameter > 6) value = 2;  // LZW
    params.Count = 1;
    params.Parameter[0] = {EncoderCompression, 1, EncoderParameterValueTypeLong, &value};
    used = &params;
  }
  // Encoding goes to memory first, so a failed encoding writes nothing to the caller's stream.
  TMemoryStream encoded;
  GpStatus status = GdipSaveImageToStream(FImage, &encoded, &EncoderClsid(format), used);
  if (status == GpStatus::Ok) stream.WriteBuffer(encoded.Data().data(), std::int64_t(encoded.Data().size()));
  return int(status);
}

void TVyrPicture::SaveInternal(TStream& stream) const {
  if (!Usable() || !FImage) return;
  if (FSource.empty() || FFromBitmap) {
    // The 80 is the JPEG quality. For TIFF it lies outside 2 to 6 and becomes 2 in SaveAs, and the
    // other formats ignore it.
    int format = SaveFormat() >= 0 ? SaveFormat() : GetImageFormat();
    (void)SaveAs(stream, format, 0, 80);
  } else {
    stream.WriteBuffer(FSource.data(), std::int64_t(FSource.size()));
  }
}

void TVyrPicture::SaveToStream(TStream& stream) const { SaveInternal(stream); }

// --- TJpegImage ---------------------------------------------------------------------------------

std::unique_ptr<TGraphic> TJpegImage::Clone() const {
  auto copy = std::make_unique<TJpegImage>();
  copy->Assign(this);
  // Assign copies what the base class holds; the quality belongs to this class and is copied by
  // hand.
  copy->CompressionQuality = CompressionQuality;
  return copy;
}

// Encodes at CompressionQuality even when the picture still has the bytes it was loaded from.
// SaveInternal is the way to those bytes.
void TJpegImage::SaveToStream(TStream& stream) const {
  (void)SaveAs(stream, gpJPG, 0, CompressionQuality);
}
