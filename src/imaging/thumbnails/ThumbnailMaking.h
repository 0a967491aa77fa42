// Making thumbnails: the Exif thumbnail search, the full decode through the registered picture
// class, the bitmap scaler and the measuring of a picture's size.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>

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
// Fills the item's picture size, from the Exif pixel dimensions when both are present, else
// from the picture file.
void MeasureImage(TImageListView* view, TImageListItem* item);
