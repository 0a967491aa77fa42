// Fuzz target: a thumbnail made of a picture file, by the view itself (the Exif thumbnail or the
// whole picture) and ahead on a worker into a cache file record. The first byte chooses the
// Exif search length, draft or fine scaling, the thumbnail class and the file's extension (the
// picture class the view reads it with: a metafile is drawn by its class); the rest is the file.
#include "FuzzApplication.h"
#include "ScratchFile.h"
#include "imaging/thumbnails/ImageListView.h"
#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/image/ImageCodecs.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fputs(why, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const int searchBytes = (choice & 1) ? 8 : 32;
  const bool fine = choice & 2;
  const TGraphicClass thumbnailClass = (choice & 4) ? &kJPEGImageClass : &kBitmapClass;
  static const char16_t* const kNames[] = {u"photo.jpg",   u"picture.emf", u"picture.wmf", u"picture.bmp",
                                           u"picture.png", u"picture.gif", u"picture.ico", u"photo.jpeg"};
  const String path = WriteScratchFile(kNames[(choice >> 3) & 7], data + 1, size - 1);
  const String cache = ExtractFilePath(path) + u"thumbs.tmp";

  static TImageListView* view = nullptr;
  if (!view) view = new TImageListView;
  view->Clear();
  view->SetCacheFileName(cache);  // closes the last input's cache file, which goes
  DeleteFile(cache);
  view->SetSearchBytes(searchBytes);
  view->SetThumbSize(120);
  view->SetThumbnailMode(fine ? TIVThumbnailMode::tmFine : TIVThumbnailMode::tmDraft);
  view->SetThumbnailClass(thumbnailClass);
  TImageListItem* item = view->Items().Add(path);
  if (item->Maked()) {
    TBitmap thumb;
    if (!view->GetThumbnail(item, thumb)) Fail("a recorded thumbnail does not read back");
    if (thumb.Width() > 120 || thumb.Height() > 120) Fail("a thumbnail larger than its size");
  }

  static TThumbnailsAhead ahead(1);
  ahead.Start(path, int(TImageFileFormat::Jpeg), 120, fine, searchBytes, thumbnailClass);
  TThumbnailMade made;
  if (ahead.Take(path, 120, fine, thumbnailClass, made)) {
    const std::string& record = made.record;
    if (record.size() < std::size_t(kThumbnailRecordHeader)) Fail("a record shorter than its header");
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= std::uint32_t(std::uint8_t(record[std::size_t(kThumbnailKeySize + i)])) << (8 * i);
    if (length != record.size() - std::size_t(kThumbnailRecordHeader)) Fail("a record's length is not its data's");
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_ThumbnailMaking");
  return 0;
}
