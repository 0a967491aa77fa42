// The display picture of a photo: cropped, scaled down to at most 1024 pixels on the long side
// (kept as a JPEG file in the display-image cache), turned and mirrored, cut to the fixed print
// aspect and framed in white. TQB_Photo::getSVGA calls into it.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"
#include "platform/windows/Forms.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TWorkerPool;

// The photo fields the display picture reads, and writes when a fixed print size is set.
struct TQB_DisplayImageFields {
  String FilePath;
  String GUID;            // names the cache file; an invalid GUID bypasses the cache
  TRect Crop;             // 1/65535 fractions of the image; Right 0 = not cropped
  int Rotation = 0;       // clockwise quarter turns
  bool FlippedX = false;
  int FixedWidth = 0;     // print size in canvas units; both above 0 to count
  int FixedHeight = 0;
  bool ShowFrame = true;
  int Width = 0;          // size on the page in canvas units
  int Height = 0;
  bool operator==(const TQB_DisplayImageFields&) const = default;
};

inline constexpr int kQB_DisplayImageMaxSide = 1024;

// The display picture, opaque. An empty image when neither the cache file nor the photo file
// can be read (a missing or unreadable photo file); std::nullopt when the photo file is refused:
// it holds no decodable image, one beyond the limits on pictures, or a picture whose drawing the
// limits against hostile files cut short (QB_DisplayImageRefusal tells which). A metafile is
// drawn at the size of its display picture, not at its own. The cache file (cacheFolder + GUID +
// ".jpg") is written atomically when it is missing; a cache file that fails to load is deleted
// and rebuilt from the photo file, or raises EGdipError when the photo file is gone. A failing
// cache write still gives the picture. A refusal is remembered while the photo file stays as it
// was (its path, size and modification time) and the crop the same: the file is not decoded
// again for it.
std::optional<TPixelImage> QB_BuildDisplayImage(TQB_DisplayImageFields& photo,
                                                const String& cacheFolder);

// Why a photo file gave no display picture.
enum class TQB_DisplayImageRefusal {
  None,         // not refused, or changed since
  Unreadable,   // no decodable image, or one beyond the limits on pictures
  TooComplex,   // a drawing that the limits cut short
};
// What the display picture of the photo's file and crop was last refused for, while the file
// stays as it was then.
TQB_DisplayImageRefusal QB_DisplayImageRefusal(const TQB_DisplayImageFields& photo);

// Called, when set, with the fields of each display picture about to be built, on the thread
// that builds it (for tests); nullptr removes it. Set and removed while no picture is built.
void QB_SetDisplayImageBuildObserverForTesting(std::function<void(const TQB_DisplayImageFields&)> Observer);

// The display picture of one photo of several built at once, or the exception its building
// raised.
struct TQB_DisplayImageResult {
  std::optional<TPixelImage> Image;
  std::exception_ptr Error;
};

// What one worker building a display picture may hold at once: a 32-megapixel photo decoded.
inline constexpr std::int64_t kQB_DisplayImageFrameBytes = std::int64_t(32) << 22;

// QB_BuildDisplayImage of each photo, on up to workers threads; slot i answers photos[i] (whose
// fields are changed as there). Photos that share a cache file are built one after another.
std::vector<TQB_DisplayImageResult> QB_BuildDisplayImages(std::vector<TQB_DisplayImageFields>& photos,
                                                          const String& cacheFolder, int workers);

// One display picture built by a job on a pool: the job has the fields it was handed in a record
// of its own and writes the fields and the result there; they are read once Id was waited for.
struct TQB_DisplayImageJob {
  TQB_DisplayImageFields Fields;
  TQB_DisplayImageResult Result;
  int Id = -1;
};

// What follows the building of a display picture in its job: the fields as built and the picture.
using TQB_DisplayImageThen = std::function<void(const TQB_DisplayImageFields&, const TPixelImage&)>;

// What ends a display picture's job, handed its record.
using TQB_DisplayImageDone = std::function<void(const std::shared_ptr<TQB_DisplayImageJob>&)>;

// Hands the pool the building of one display picture, ahead of the pool's jobs that were handed
// over with Submit and have not started (TWorkerPool::SubmitFirst). The job waits first for the
// job numbered After (when not -1), one that builds into the same cache file and was handed over
// earlier.
// Then, when given, is handed the picture built (not an empty one) in the same job, before the
// job counts as run; what it raises is dropped, the picture stays. Done, when given, is handed the
// job's record last in the job whatever came of it, on the worker (it may queue a call to the GUI
// thread, which then waits for the job, as good as run, and reads the record).
// QB_PrepareParallelDisplayImages comes before the first.
std::shared_ptr<TQB_DisplayImageJob> QB_SubmitDisplayImage(TWorkerPool& Pool, const TQB_DisplayImageFields& Fields,
                                                           const String& CacheFolder, int After = -1,
                                                           TQB_DisplayImageThen Then = {},
                                                           TQB_DisplayImageDone Done = {});

// Pixels beyond which a photo's picture takes long to decode (a scan, a panorama).
inline constexpr std::int64_t kQB_CostlyDisplayImagePixels = std::int64_t(24) << 20;

// Whether building the photo's display picture may take long: it has no cache file, has not
// been refused, and its file is a metafile (whose drawing may take seconds) or a picture of more
// than kQB_CostlyDisplayImagePixels, as the head of the file tells. Reads only that head.
bool QB_DisplayImageCostly(const TQB_DisplayImageFields& Photo, const String& CacheFolder);

// Looks up, on the calling thread, what display pictures built on several threads at once
// share (the JPEG encoder for the cache files); call before handing the first to a worker.
void QB_PrepareParallelDisplayImages();

// num / den rounded to the nearest integer, halves to even (den > 0, num >= 0).
std::int64_t QB_NearestQuotient(std::int64_t num, std::int64_t den);
