// The thumbnail cache file: records {16-byte key, 32-bit length, thumbnail data} appended to one
// file, and the index of keys to data positions read back from it.
#include "imaging/thumbnails/ImageListView.h"

#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kKeySize = kThumbnailKeySize;
constexpr int kHeaderSize = kThumbnailRecordHeader;
constexpr int kBmpHeaderSize = 54;

std::int32_t Int32LE(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

void PutInt32LE(std::string& out, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((std::uint32_t(value) >> (8 * i)) & 0xFF);
}

// A bitmap record whose header claims more pixel data than the record holds is refused before
// anything is allocated for it.
bool BitmapFits(const std::uint8_t* header, std::int64_t length) {
  if (length < kBmpHeaderSize || header[0] != 'B' || header[1] != 'M') return false;
  std::int64_t width = Int32LE(header + 18), height = Int32LE(header + 22);
  int bpp = header[28] | header[29] << 8;
  std::int64_t offset = static_cast<std::uint32_t>(Int32LE(header + 10));
  if (width <= 0 || height == 0 || bpp <= 0 || bpp > 32) return false;
  if (height < 0) height = -height;
  if (width * height > kMostThumbnailPixels) return false;
  // Width and height reach 2^31 - 1, so stride * height could overflow: divide instead.
  const std::int64_t stride = (width * bpp + 31) / 32 * 4;
  return offset <= length && height <= (length - offset) / stride;
}

// The thumbnail as the stream form of the thumbnail class.
std::string ThumbnailData(TGraphicClass graphicClass, const TPixelImage& thumbnail) {
  if (graphicClass == &kBitmapClass) return WriteBmp(thumbnail);
  TImageFileFormat format = graphicClass == &kJPEGImageClass ? TImageFileFormat::Jpeg
                            : graphicClass == &kPngImageClass ? TImageFileFormat::Png
                            : graphicClass == &kGIFImageClass ? TImageFileFormat::Gif
                                                              : TImageFileFormat::Unknown;
  std::string out;
  if (format == TImageFileFormat::Unknown || EncodeImage(thumbnail, format, out, 90) != TImageCodecStatus::Ok)
    throw EInvalidGraphic(kSInvalidImage);
  return out;
}

}  // namespace

std::string ThumbnailRecord(TGraphicClass graphicClass, const TPixelImage& thumbnail) {
  const std::string data = ThumbnailData(graphicClass, thumbnail);
  if (data.size() > std::size_t(INT32_MAX - kHeaderSize)) throw EInvalidGraphic(kSInvalidImage);
  std::string record;
  record.reserve(kHeaderSize + data.size());
  record.assign(kHeaderSize, '\0');
  PutInt32LE(record, kKeySize, static_cast<std::int32_t>(data.size()));
  record += data;
  return record;
}

namespace {

// Reads a stream in blocks, so that a file of many small records costs few system calls, and
// a file of large ones is not read whole for their headers.
class TBlockReader {
public:
  TBlockReader(TStream& stream, std::int64_t size) : FStream(stream), FSize(size) {}
  // The count bytes at position, or nullptr when the stream ends before them. A block of want
  // bytes is read when they are not at hand.
  const std::uint8_t* At(std::int64_t position, int count, std::int64_t want = kBlockBytes) {
    if (position < FStart || position + count > FStart + FLength) {
      FStart = position;
      FLength = std::min({std::max<std::int64_t>(want, count), kBlockBytes, FSize - position});
      FStream.SetPosition(position);
      if (FLength < 0 || FStream.Read(FBlock, FLength) != FLength) FLength = 0;
    }
    return position + count <= FStart + FLength ? FBlock + (position - FStart) : nullptr;
  }

  static constexpr std::int64_t kBlockBytes = 64 * 1024;

private:
  TStream& FStream;
  std::int64_t FSize;
  std::int64_t FStart = 0, FLength = 0;
  std::uint8_t FBlock[kBlockBytes];
};

bool AllZero(const std::uint8_t* bytes, int count) {
  return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::vector<THashItem> ReadThumbnailCacheIndex(TStream& file, bool bitmaps, std::int64_t* damagedAt) {
  std::vector<THashItem> records;
  if (damagedAt) *damagedAt = -1;
  const std::int64_t size = file.Size();
  // Every record starts with a whole header.
  const std::int64_t maxRecords = std::min(size / kHeaderSize, kMostThumbnailRecords);
  auto reader = std::make_unique<TBlockReader>(file, size);
  std::int64_t pos = 0;
  // After a large record, only the next header is read (and a bitmap's header after it).
  std::int64_t want = TBlockReader::kBlockBytes;
  bool whole = true;  // no damage met: the records read end where the index ends
  auto damaged = [&] {
    whole = false;
    if (damagedAt) *damagedAt = pos;
  };
  // The index holds positions as 32-bit values: records beyond 2 GiB are not used.
  while (pos + kHeaderSize <= size && pos + kHeaderSize <= INT32_MAX &&
         std::int64_t(records.size()) < maxRecords) {
    const std::uint8_t* header = reader->At(pos, kHeaderSize, want);
    if (!header) {
      whole = false;  // the file could not be read: nothing is taken for damage
      break;
    }
    std::int32_t length = Int32LE(header + kKeySize);
    std::int64_t data = pos + kHeaderSize;
    if (length < -1 || length == 0 || length > kMostThumbnailRecordBytes || length > size - data ||
        AllZero(header, kKeySize)) {
      damaged();
      break;
    }
    THashedValues key;
    std::memcpy(key.data(), header, kKeySize);
    if (length > 0 && bitmaps) {
      const std::uint8_t* bmp = length < kBmpHeaderSize ? nullptr : reader->At(data, kBmpHeaderSize, want);
      if (!bmp || !BitmapFits(bmp, length)) {
        damaged();
        break;
      }
    }
    THashItem item = HashItemOf(key);
    item.Data = static_cast<std::int32_t>(data);
    records.push_back(item);
    if (length == -1) {
      whole = false;  // the end of the usable records, as the file says
      break;
    }
    pos = data + length;
    want = length > TBlockReader::kBlockBytes / 16 ? kHeaderSize + kBmpHeaderSize : TBlockReader::kBlockBytes;
  }
  // A last record cut short (or a part of its header) is damage too; records beyond 2 GiB or
  // beyond the most an index holds are not.
  if (whole && damagedAt && pos < size && pos + kHeaderSize <= INT32_MAX &&
      std::int64_t(records.size()) < maxRecords)
    *damagedAt = pos;
  return records;
}

String CacheFileIn(StringView ending) {
  String program = ExtractFileName(ProgramFileName());
  if (program.empty()) program = u"quiltbook";
  return GetSpecialFolder(TSpecialFolder::Temp) + ChangeFileExt(program, ending);
}

void TImageListView::SetCacheFileName(const String& value) {
  CloseCache();
  FCacheFileName = value;
  if (value.empty()) FCacheFileName = CacheFileIn(u".ilview." + IntToStr(Tag()) + u".tmp");
  FTempFileName = FCacheFileName;
}

void TImageListView::CloseCache() {
  FCacheFile.reset();
  FDrawn.clear();
  FIndexList.Clear();
  FAddedIndex.clear();
}

std::int32_t* TImageListView::IndexEntry(const THashedValues& key) {
  if (const int index = FIndexList.IndexOfValue(key); index >= 0) return &FIndexList.GetItem(index)->Data;
  const auto added = FAddedIndex.find(key);
  return added == FAddedIndex.end() ? nullptr : &added->second;
}

void TImageListView::OpenCache() {
  if (FCacheFile) return;
  if (!FileExists(FTempFileName)) {
    ForceDirectories(ExtractFileDir(FTempFileName), 0700);
    TFileStream created(FTempFileName, fmCreate);
  }
  FCacheFile = std::make_unique<TFileStream>(FTempFileName, fmOpenReadWrite);
  LoadCacheIndex();
}

void TImageListView::LoadCacheIndex() {
  FIndexList.Clear();
  std::int64_t damagedAt = -1;
  FIndexList.Assign(ReadThumbnailCacheIndex(*FCacheFile, FThumbnailClass == &kBitmapClass, &damagedAt));
  // What follows damage (zeros a power loss left in a file being appended to) is cut off: the
  // records appended from now on are found again the next time the file is read.
  if (damagedAt >= 0) {
    try {
      FCacheFile->SetSize(damagedAt);
    } catch (const Exception&) {
    }
  }
}

void TImageListView::LookUpThumbnail(TImageListItem* item) {
  try {
    OpenCache();
  } catch (const Exception&) {
    // Without a cache file the thumbnail is still made; recording it fails quietly.
  }
  // An entry without a position is a thumbnail that was not made (the file could not be read, or
  // its item left the view first): it is made again.
  if (const std::int32_t* entry = IndexEntry(item->FHash); entry && *entry > 0) {
    item->FImagePos = *entry;
    item->Update();
    return;
  }
  if (FImageClasses.IndexOfExtension(ExtractFileExt(item->FAbsoluteName)) < 0) return;
  MakeThumbnail(this, item);
  if (!InView(item)) return;
  if (!FUseThread && !HasThumbnail(item) && item->FImagePos != -1) NoteFailedThumbnail(item);
  // Looked up again: making it may have started the cache anew.
  std::int32_t* entry = IndexEntry(item->FHash);
  if (!entry) entry = &FAddedIndex[item->FHash];
  *entry = static_cast<std::int32_t>(item->FImagePos);
}

bool TImageListView::CanSaveThumbnail(const TImageListItem* item, bool fromWorker) {
  return !fromWorker || (InView(item) && !item->Deleting());
}

void TImageListView::SaveThumbnail(TImageListItem* item, const TBitmap& bitmap, bool fromWorker) {
  if (!CanSaveThumbnail(item, fromWorker)) return;
  std::string record;
  try {
    record = ThumbnailRecord(FThumbnailClass, bitmap.Image());
  } catch (const Exception&) {
    return;
  } catch (const std::bad_alloc&) {
    return;
  }
  AppendThumbnailRecord(item, record);
}

void TImageListView::SaveThumbnailRecord(TImageListItem* item, std::string record, bool fromWorker) {
  if (CanSaveThumbnail(item, fromWorker)) AppendThumbnailRecord(item, record);
}

// Appends the record with the item's key; a failed write is cut off whole. A cache file that
// cannot take the record (it would pass the 2 GiB its positions reach) is started anew; a record
// that still cannot be written is kept in memory for the item, so that it is drawn all the same.
void TImageListView::AppendThumbnailRecord(TImageListItem* item, std::string& record) {
  if (record.size() < std::size_t(kHeaderSize)) return;
  std::memcpy(record.data(), item->FHash.data(), kKeySize);
  std::int64_t start = -1;
  try {
    OpenCache();
    start = FCacheFile->Seek(0, TSeekOrigin::soEnd);
    if (start + std::int64_t(record.size()) > kThumbnailCacheLimit) {
      StartCacheAnew();
      start = FCacheFile->Seek(0, TSeekOrigin::soEnd);
    }
    if (start + std::int64_t(record.size()) <= kThumbnailCacheLimit) {
      std::int64_t position = start + kHeaderSize;
      FCacheFile->WriteBuffer(record.data(), static_cast<std::int64_t>(record.size()));
      FUnrecorded.erase(item);
      item->FImagePos = position;
      if (std::int32_t* entry = IndexEntry(item->FHash)) *entry = static_cast<std::int32_t>(position);
      item->Update();
      DoMakeThumbnail(item);
      return;
    }
  } catch (const Exception&) {
    if (start >= 0 && FCacheFile) {
      try {
        FCacheFile->SetSize(start);
      } catch (const Exception&) {
      }
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  KeepUnrecorded(item, std::move(record));
}

// Within kUnrecordedThumbnailBytes the thumbnails of cells out of view make room for the new one:
// they are made again when their cells come into view (MakeLetGoInView), so that the cells in
// view have their thumbnails however many photos the folder holds.
void TImageListView::KeepUnrecorded(TImageListItem* item, std::string record) {
  FUnrecorded.erase(item);
  std::int64_t held = 0;
  for (const auto& [kept, bytes] : FUnrecorded) held += std::int64_t(bytes.size());
  for (auto kept = FUnrecorded.begin();
       held + std::int64_t(record.size()) > kUnrecordedThumbnailBytes && kept != FUnrecorded.end();) {
    if (CellInView(kept->first)) {
      ++kept;
      continue;
    }
    held -= std::int64_t(kept->second.size());
    FLetGo.insert(kept->first);
    ForgetDrawn(kept->first);
    kept = FUnrecorded.erase(kept);
  }
  if (held + std::int64_t(record.size()) > kUnrecordedThumbnailBytes) return;
  FLetGo.erase(item);
  FUnrecorded[item] = std::move(record);
  ForgetDrawn(item);
  item->Update();
  DoMakeThumbnail(item);
}

bool TImageListView::CellInView(const TImageListItem* item) const {
  const TRect r = item->DisplayRect(TDisplayCode::drBounds);
  return r.Right > 0 && r.Left < ClientWidth() && r.Bottom > 0 && r.Top < ClientHeight();
}

bool TImageListView::HasThumbnail(const TImageListItem* item) const {
  return item->Maked() || FUnrecorded.count(item) != 0;
}

// The records of the items in the view are carried over into a new file that replaces the full
// one, as far as half the limit holds them; the others are dropped with the rest.
void TImageListView::StartCacheAnew() {
  const String fresh = FTempFileName + u".new";
  std::vector<std::pair<TImageListItem*, std::int64_t>> moved;
  try {
    TFileStream out(fresh, fmCreate);
    std::string data;
    for (int i = 0; i < Items().Count(); ++i) {
      TImageListItem* item = Items()[i];
      if (!item->Maked() || !ReadRecordData(item->FImagePos, data)) continue;
      const std::int64_t at = out.Size();
      if (at + kHeaderSize + std::int64_t(data.size()) > kThumbnailCacheLimit / 2) break;
      std::string record(kHeaderSize, '\0');
      std::memcpy(record.data(), item->FHash.data(), kKeySize);
      PutInt32LE(record, kKeySize, static_cast<std::int32_t>(data.size()));
      out.WriteBuffer(record.data(), kHeaderSize);
      out.WriteBuffer(data.data(), std::int64_t(data.size()));
      moved.emplace_back(item, at + kHeaderSize);
    }
  } catch (const Exception&) {
    moved.clear();
    DeleteFile(fresh);
  }
  CloseCache();
  if (moved.empty() || !RenameFile(fresh, FTempFileName)) {
    DeleteFile(fresh);
    moved.clear();
    // Nothing carried over: the full file is emptied where it lies.
    TFileStream emptied(FTempFileName, fmCreate);
  }
  for (int i = 0; i < Items().Count(); ++i)
    if (Items()[i]->FImagePos > 0) Items()[i]->FImagePos = 0;
  for (const auto& [item, position] : moved) item->FImagePos = position;
  OpenCache();
  Invalidate();
}

// The data of the record at position in the open cache file; false when it cannot be read.
bool TImageListView::ReadRecordData(std::int64_t position, std::string& data) {
  TFileStream& file = *FCacheFile;
  const std::int64_t size = file.Size();
  if (position < kHeaderSize || position > size) return false;
  std::uint8_t lengthBytes[4];
  file.SetPosition(position - 4);
  file.ReadBuffer(lengthBytes, 4);
  const std::int64_t length = Int32LE(lengthBytes);
  if (length <= 0 || length > kMostThumbnailRecordBytes || length > size - position) return false;
  data.assign(static_cast<std::size_t>(length), '\0');
  file.ReadBuffer(data.data(), length);
  return true;
}

bool TImageListView::GetThumbnail(TImageListItem* item, TBitmap& thumb) {
  if (!item->Maked()) {
    if (auto kept = FUnrecorded.find(item); kept != FUnrecorded.end()) {
      ++FThumbnailReads;
      return ThumbnailFromData(kept->second.substr(kHeaderSize), thumb);
    }
    TImageList* images = FLargeImages ? FLargeImages : SmallImages();
    TPixelImage picture;
    if (images) images->GetImage(item->ImageIndex(), picture);
    thumb.SetImage(picture);
    return true;
  }
  OpenCache();
  ++FThumbnailReads;
  try {
    std::string data;
    return ReadRecordData(item->FImagePos, data) && ThumbnailFromData(std::move(data), thumb);
  } catch (const Exception&) {
    return false;
  }
}

bool TImageListView::ThumbnailFromData(std::string data, TBitmap& thumb) {
  try {
    // A picture of more pixels than any thumbnail is damage, not decoded.
    TImageInfo info;
    if (ReadImageInfo(data, info) == TImageCodecStatus::Ok &&
        std::int64_t(info.width) * info.height > kMostThumbnailPixels)
      return false;
    std::unique_ptr<TGraphic> graphic = CreateGraphicOf(FThumbnailClass);
    TMemoryStream stream(std::move(data));
    graphic->LoadFromStream(stream);
    if (auto* bmp = dynamic_cast<TBitmap*>(graphic.get())) thumb.SetImage(bmp->Image());
    else if (auto* encoded = dynamic_cast<TEncodedGraphic*>(graphic.get())) thumb.SetImage(encoded->Image());
    else return false;
    return true;
  } catch (const Exception&) {
    return false;
  }
}
