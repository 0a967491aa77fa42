// TAdvImage.
#include "controls/foundation/AdvImage.h"

#include "platform/gdi/RasterGraphics.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"

namespace {
constexpr char16_t kInvalidFormat[] = u"Could not load image. Invalid format";
constexpr char16_t kEmptyStream[] = u"Empty image stream created";

// Rewinds first, so the stream's position at the call does not matter.
std::string ReadWhole(TStream& stream) {
  stream.SetPosition(0);
  return stream.ReadAll();
}
}  // namespace

TAdvImage::TAdvImage() = default;

// Assign copies the bytes and decodes them again, so the copy shares no picture with this object.
std::unique_ptr<TGraphic> TAdvImage::Clone() const {
  auto copy = std::make_unique<TAdvImage>();
  copy->Assign(this);
  return copy;
}

int TAdvImage::Width() const {
  // 2540 hundredths of a millimetre make an inch: a 200 pixel picture is stored as 5292 and comes
  // back as 200.
  return FPicture ? MulDiv(FHimetricWidth, FLogPixX, 2540) : 0;
}

int TAdvImage::Height() const {
  return FPicture ? MulDiv(FHimetricHeight, FLogPixY, 2540) : 0;
}

void TAdvImage::Draw(TCanvas& canvas, const TRect& rect) {
  // Both tests are needed: ReadData clears the empty flag before decoding, so a failed decode
  // leaves the flag false with no picture.
  if (FIsEmpty || !FPicture) return;
  DrawImageBlended(canvas, rect, *FPicture);
}

void TAdvImage::SetBytes(std::string bytes) {
  FDatastream.Clear();
  if (!bytes.empty()) FDatastream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  FDatastream.SetPosition(0);
}

void TAdvImage::DecodePicture() {
  // The old picture goes first, so bytes that fail to decode never leave it showing beside them.
  FPicture.reset();
  if (FDatastream.Data().empty()) throw EAdvImageError(kEmptyStream);
  TPixelImage image;
  if (!DecodeImageData(FDatastream.Data(), image) || image.Empty())
    throw EAdvImageError(kInvalidFormat);
  FHimetricWidth = MulDiv(image.Width(), 2540, 96);
  FHimetricHeight = MulDiv(image.Height(), 2540, 96);
  FPicture = std::move(image);
}

void TAdvImage::LoadFromStream(TStream& stream) {
  ReadData(stream);
  Changed();
}

void TAdvImage::ReadData(TStream& stream) {
  SetBytes(ReadWhole(stream));
  FIsEmpty = false;
  DecodePicture();
}

void TAdvImage::SaveToStream(TStream& stream) const { WriteData(stream); }

void TAdvImage::WriteData(TStream& stream) const {
  const std::string& bytes = FDatastream.Data();
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Errors from reading and from decoding both end in the empty state, and Changed is reached only
// after a successful decode.
void TAdvImage::LoadFromFile(const String& fileName) {
  try {
    SetBytes(ReadPictureFile(fileName));
    FIsEmpty = false;
    DecodePicture();
    Changed();
  } catch (const std::exception&) {
    FIsEmpty = true;
    FPicture.reset();
  }
}

void TAdvImage::Assign(const TGraphic* source) {
  // Needed because the lines below drop the picture before the source is read.
  if (source == this) return;
  FIsEmpty = true;
  FPicture.reset();
  if (!source) {
    SetBytes(std::string());
    Changed();
    return;
  }
  if (auto* other = dynamic_cast<const TAdvImage*>(source)) {
    if (other->FIsEmpty) return;
    SetBytes(other->FDatastream.Data());
  } else {
    if (source->Empty()) return;
    // Any other graphic is saved to a temporary stream first, and its saved form must be one that
    // DecodePicture can read.
    TMemoryStream saved;
    source->SaveToStream(saved);
    SetBytes(saved.Data());
  }
  FIsEmpty = false;
  DecodePicture();
  Changed();
}
