// Making thumbnails: the Exif thumbnail search, the full decode through the registered picture
// class, the bitmap scaler and the measuring of a picture's size.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <memory>

class TImageListView;
class TImageListItem;

// The position of the TIFF header of a JPEG file's Exif segment when its APP1 marker lies
// within n bytes after the start-of-image marker; 0 otherwise. Raises EFOpenError when the file
// cannot be opened.
std::int64_t FindExifOffset(const String& fileName, int n);

// Shrinks the bitmap in place so that its longer side is size (never enlarges); the result is
// opaque. Fine averages the covered source pixels, draft takes the nearest one.
void ScaleBitmap(TBitmap& bitmap, int size, bool fine);

// Answers whether the worker making a thumbnail was asked to stop (always false without one).
using TStopCheck = std::function<bool()>;

// Makes and records the item's thumbnail, or queues it when the view uses threads.
void MakeThumbnail(TImageListView* view, TImageListItem* item);
// The thumbnail from the Exif data whose TIFF header lies at p; falls back to MakeFromImage.
void MakeFromExif(TImageListView* view, TImageListItem* item, std::int64_t p, bool fromWorker,
                  const TStopCheck& stopped = nullptr);
// The thumbnail from the whole picture. Failures leave the item without one.
void MakeFromImage(TImageListView* view, TImageListItem* item, bool fromWorker,
                   const TStopCheck& stopped = nullptr);
// The pictures of the items the loader is about to make thumbnails of, decoded and reduced on
// workers ahead of it; the loader takes each when it comes to its item, the same bitmap it would
// have made itself. Photos with an Exif thumbnail are left to the loader.
class TThumbnailsAhead {
public:
  explicit TThumbnailsAhead(int workers);
  ~TThumbnailsAhead();
  TThumbnailsAhead(const TThumbnailsAhead&) = delete;
  TThumbnailsAhead& operator=(const TThumbnailsAhead&) = delete;

  int Workers() const;
  // Starts on the file unless it is started already.
  void Start(const String& path, int format, int thumbSize, bool fine, int searchBytes);
  // The scaled, opaque picture and the picture's size made ahead for the file at these
  // settings; false when there is none or it could not be made (the loader makes it then).
  bool Take(const String& path, int thumbSize, bool fine, TPixelImage& pixels, TSize& size);

private:
  struct Members;
  std::unique_ptr<Members> m;
};

// What one worker decoding ahead may hold at once: the file's bytes and a reduced decode.
inline constexpr std::int64_t kThumbnailFrameBytes = std::int64_t(64) << 20;

// Starts the items next in the view's queue on its workers (item first).
void DecodeThumbnailsAhead(TImageListView* view, TImageListItem* item);
// Starts one file on the view's workers.
void DecodeThumbnailAhead(TImageListView* view, const String& path);

// Fills the item's picture size, from the Exif pixel dimensions when both are present, else
// from the picture file.
void MeasureImage(TImageListView* view, TImageListItem* item);
