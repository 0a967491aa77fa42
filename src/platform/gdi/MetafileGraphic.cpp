// The metafile graphic of pictures: loading either kind of metafile, drawing through the player,
// and the packed form.
#include "platform/gdi/Metafile.h"

#include "platform/gdi/MetafilePlayer.h"
#include "platform/runtime/Files.h"

#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void InvalidMetafile() { throw EInvalidGraphic(kSInvalidMetafile); }

}  // namespace

std::unique_ptr<TGraphic> TMetafile::Clone() const {
  auto copy = std::make_unique<TMetafile>();
  copy->FWidth = FWidth;
  copy->FHeight = FHeight;
  copy->FData = FData;
  copy->FSource = FSource;
  copy->FTransparent = FTransparent;
  return copy;
}

void TMetafile::SetData(std::string data) {
  FData = std::move(data);
  FSource.clear();
  Changed();
}

void TMetafile::Load(std::string bytes) {
  FData.clear();
  FSource.clear();
  FWidth = FHeight = 0;
  if (bytes.empty()) {
    Changed();
    return;
  }
  bool enhanced = IsEnhancedMetafile(bytes);
  std::optional<std::string> records = enhanced ? std::optional<std::string>(bytes) : WindowsToEnhancedMetafile(bytes);
  TEnhMetaHeader header;
  std::optional<TSize> size;
  if (records && ReadEnhMetaHeader(*records, header)) size = EnhMetaPictureSize(header);
  if (!size) {
    Changed();
    // A header that is there but damaged says how.
    if (String fault = EnhMetaHeaderFault(bytes); !fault.empty()) throw EInvalidGraphic(fault);
    InvalidMetafile();
  }
  FWidth = size->cx;
  FHeight = size->cy;
  if (!enhanced) FSource = std::move(bytes);
  FData = std::move(*records);
  Changed();
}

void TMetafile::LoadFromStream(TStream& stream) {
  if (stream.Size() - stream.Position() > std::int64_t(kMaxPictureFileBytes)) InvalidMetafile();
  Load(stream.ReadAll());
}

void TMetafile::SaveToStream(TStream& stream) const {
  const std::string& bytes = FSource.empty() ? FData : FSource;
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

void TMetafile::ReadData(TStream& stream) {
  // The stored length counts its own four bytes, as albums written elsewhere have it.
  std::int32_t length = 0;
  stream.ReadBuffer(&length, 4);
  if (length <= 4) {
    Load(std::string());
    return;
  }
  if (std::int64_t(length) - 4 > stream.Size() - stream.Position() ||
      std::size_t(length) - 4 > kMaxPictureFileBytes)
    InvalidMetafile();
  std::string bytes(std::size_t(length) - 4, '\0');
  stream.ReadBuffer(bytes.data(), length - 4);
  Load(std::move(bytes));
}

void TMetafile::WriteData(TStream& stream) const {
  const std::string& bytes = FSource.empty() ? FData : FSource;
  std::int32_t length = bytes.empty() ? 0 : std::int32_t(bytes.size() + 4);
  stream.WriteBuffer(&length, 4);
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
  FDrawnWhole = true;
  if (Empty() || rect.IsEmpty()) return;
  TDeviceContext& dc = canvas.RequireHandle();
  // A picture cut by a limit shows what it reached; a caller that keeps the drawing asks.
  FDrawnWhole = PlayEnhMetaFile(dc, FData, rect) != TMetaPlay::Cut;
}

std::optional<TSize> MetafilePictureSize(std::string_view data) {
  std::optional<std::string> records = EnhancedMetafileOf(data);
  TEnhMetaHeader header;
  if (!records || !ReadEnhMetaHeader(*records, header)) return std::nullopt;
  return EnhMetaPictureSize(header);
}

bool RenderMetafileData(std::string_view data, TPixelImage& out) {
  out = TPixelImage();
  std::optional<std::string> records = EnhancedMetafileOf(data);
  TEnhMetaHeader header;
  if (!records || !ReadEnhMetaHeader(*records, header)) return false;
  std::optional<TSize> size = EnhMetaPictureSize(header);
  if (!size) return false;
  // A picture that claims more pixels than a thumbnail's worth is drawn smaller, its shape kept.
  *size = OwnDrawingSize(*size);
  out = TPixelImage(size->cx, size->cy);
  if (out.Empty()) return false;
  TDeviceContext dc(&out);
  // The pixels stand for the picture wherever they go (kept, drawn, saved): a part of it is not
  // handed out as though it were the whole.
  if (PlayEnhMetaFile(dc, *records, {0, 0, size->cx, size->cy}, OwnSizeMetafileBudget(records->size())) ==
      TMetaPlay::Cut) {
    out = TPixelImage();
    return false;
  }
  return true;
}

bool DrawMetafileData(TCanvas& canvas, const TRect& rect, std::string_view data) {
  if (!IsEnhancedMetafile(data) && !IsWindowsMetafile(data)) return false;
  std::optional<std::string> records = EnhancedMetafileOf(data);
  if (!records || rect.IsEmpty()) return true;
  // Drawn for the eye at this moment: a picture cut by a limit shows what it reached.
  (void)PlayEnhMetaFile(canvas.RequireHandle(), *records, rect);
  return true;
}
