// Making thumbnails: the Exif thumbnail search, the full decode through the registered picture
// class, the bitmap scaler and the measuring of a picture's size.
#pragma once

#include "imaging/thumbnails/GraphicClassList.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
// A thumbnail made on a worker ahead of the loader, the same one the loader would have made.
struct TThumbnailMade {
  bool made = false;
  // The cache file's record of the thumbnail (scaled and opaque) in the view's thumbnail class,
  // made on the worker too: the loader only writes it.
  std::string record;
  bool fromExif = false;  // the Exif thumbnail; else the picture, whose size is size
  bool exifSize = false;  // the Exif data gave the picture's size: size (from Exif thumbnails)
  TSize size;
  // The file was read for it (made tells whether it gave a thumbnail); false when the work was
  // dropped before it began.
  bool tried = false;
};

// What making a thumbnail off the GUI thread needs: a snapshot of the view's settings for one file.
struct TThumbnailRequest {
  String path;
  int format = 0;  // the picture format its registered class reads by streaming; 0 when none
  int thumbSize = 0;
  bool fine = false;
  int searchBytes = 0;
  TGraphicClass thumbnailClass = nullptr;
};

// The request for an item of the view; its format is 0 when the thumbnail must be made on the GUI
// thread (a handler loads the view's pictures, or only the picture class reads the file).
TThumbnailRequest ThumbnailRequestFor(TImageListView* view, const String& path);
// Makes the thumbnail of the request on any thread: the Exif thumbnail when there is one that
// decodes, else the picture decoded at a covering scale. Touches no view or item.
void MakeThumbnailOffThread(const TThumbnailRequest& request, TThumbnailMade& made);
// Records a thumbnail made off the GUI thread for the item, as the view would have made it.
void RecordThumbnailMade(TImageListView* view, TImageListItem* item, TThumbnailMade& made, bool fromWorker);

// A file started on the workers ahead, taken over by the loader thread that waits for it.
struct TAheadJob {
  int id = -1;
  std::shared_ptr<TThumbnailMade> result;
  int thumbSize = 0;
  bool fine = false;
  TGraphicClass thumbnailClass = nullptr;
};

// The thumbnails of the items the loader is about to make, made on workers ahead of it (the Exif
// thumbnail or the picture decoded and reduced); the loader takes each when it comes to its
// item and records it. Views whose pictures a handler loads make their own.
class TThumbnailsAhead {
public:
  // With loaderHelps, the loader (one that records one thumbnail after another and answers to no
  // user meanwhile) is one of the workers: a Take whose thumbnail is not made yet makes those
  // started that no worker has begun, its own first, on the loader's thread, and the pool has one
  // thread fewer than workers. As many threads make thumbnails as there are workers, and none
  // waits for a core another of them holds (a loader woken for its results waited a millisecond
  // and more for one).
  explicit TThumbnailsAhead(int workers, bool loaderHelps = false);
  ~TThumbnailsAhead();
  TThumbnailsAhead(const TThumbnailsAhead&) = delete;
  TThumbnailsAhead& operator=(const TThumbnailsAhead&) = delete;

  // The threads making thumbnails, the loader included when it helps.
  int Workers() const;
  // How many files may be started ahead of the one the loader records. A thumbnail costs from a
  // tenth of a millisecond (an Exif thumbnail) to hundreds of times that (a large photo decoded),
  // so the workers run far enough ahead that one slow photo leaves no other worker idle; the
  // thumbnails made and waiting for the loader stay within kThumbnailsWaitingBytes.
  int Window(int thumbSize) const;
  // Whether the file is started and not yet taken.
  bool Started(const String& path) const;
  // How many files are started and not yet taken.
  int StartedCount() const;
  // Whether the file is started, not yet taken, and worked on already (Await would not wait).
  bool Made(const String& path) const;
  // Starts on the file unless it is started already; thumbnailClass is the form it is recorded in.
  void Start(const String& path, int format, int thumbSize, bool fine, int searchBytes,
             TGraphicClass thumbnailClass);
  // The thumbnail made ahead for the file at these settings; false when there is none or it
  // could not be made (the loader makes it then).
  bool Take(const String& path, int thumbSize, bool fine, TGraphicClass thumbnailClass, TThumbnailMade& made);
  // GUI thread: takes the file's job over for a thread that waits for it (Await) instead of the
  // GUI thread; false when the file was not started. The jobs started before it are let go.
  bool Claim(const String& path, TAheadJob& job);
  // Any thread, while this object lives: until the claimed job has run, makes on the calling
  // thread the files started that no worker has begun (a loader about to wait lends a hand).
  void Help(const TAheadJob& job);
  // Any thread, while this object lives: waits for the claimed job; true when it was worked on at
  // these settings (made tells whether it gave a thumbnail), false when it was dropped first or
  // the settings differ.
  bool Await(const TAheadJob& job, int thumbSize, bool fine, TGraphicClass thumbnailClass,
             TThumbnailMade& made);
  // GUI thread: drops every file started and not yet taken: those no worker has begun are not
  // made (the view let go of their items).
  void Forget();

private:
  struct Members;
  std::unique_ptr<Members> m;
};

// What one worker decoding ahead may hold at once: the file's bytes and a reduced decode.
inline constexpr std::int64_t kThumbnailFrameBytes = std::int64_t(64) << 20;
// What the thumbnails made ahead may hold while they wait for the loader.
inline constexpr std::int64_t kThumbnailsWaitingBytes = std::int64_t(16) << 20;

// Records the item's thumbnail made ahead on the view's workers; false when there is none (the
// caller makes it then).
bool MakeFromAhead(TImageListView* view, TImageListItem* item, bool fromWorker);
// Starts the items next in the view's queue on its workers (item first).
void DecodeThumbnailsAhead(TImageListView* view, TImageListItem* item);
// Starts one file on the view's workers.
void DecodeThumbnailAhead(TImageListView* view, const String& path);

// Fills the item's picture size, from the Exif pixel dimensions when both are present, else
// from the picture file.
void MeasureImage(TImageListView* view, TImageListItem* item);
