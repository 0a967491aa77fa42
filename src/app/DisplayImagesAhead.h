// The display pictures of a page's photos built on worker threads while the page view is made.
#pragma once

#include "model/AppFolders.h"
#include "model/DisplayImage.h"
#include "model/Photo.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Threads.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// The display pictures of a page's photos, built on the workers a batch ahead (as many photos as
// there are workers, so that no more pictures wait than that) and taken in the page's order.
class TDisplayImagesAhead {
public:
  explicit TDisplayImagesAhead(std::vector<TQB_Photo*> Photos)
      : FPhotos(std::move(Photos)), FWorkers(ParallelWorkerCount(kQB_DisplayImageFrameBytes)) {
    for (const TQB_Photo* photo : FPhotos) FGiven.push_back(photo->DisplayImageFields());
  }
  TDisplayImagesAhead(const TDisplayImagesAhead&) = delete;
  TDisplayImagesAhead& operator=(const TDisplayImagesAhead&) = delete;

  // The same photos, in the same order, with the fields they had when they were given.
  bool Matches(const std::vector<TQB_Photo*>& Photos) const {
    if (Photos != FPhotos) return false;
    for (std::size_t i = 0; i < FPhotos.size(); ++i)
      if (!(FGiven[i] == FPhotos[i]->DisplayImageFields())) return false;
    return true;
  }

  // Starts the first batch on a thread of its own, so that the caller's other work goes on while
  // it is built; the first Take waits for it.
  void Start() {
    if (FPhotos.empty() || FPool) return;
    FillBatch(0);
    QB_PrepareParallelDisplayImages();
    FPool = std::make_unique<TWorkerPool>(1);
    FStarted = FPool->Submit([this, folder = ImageCacheFolder, workers = FWorkers] {
      FStartedResults = QB_BuildDisplayImages(FFields, folder, workers);
    });
  }

  // As Photo.getSVGA(), which it is for a photo not given at the start.
  std::unique_ptr<TPicture> Take(TQB_Photo& Photo) {
    CollectStarted();
    auto it = std::find(FPhotos.begin() + std::ptrdiff_t(FStart), FPhotos.end(), &Photo);
    if (it == FPhotos.end()) return Photo.getSVGA();
    const std::size_t at = std::size_t(it - FPhotos.begin());
    if (at >= FStart + FResults.size()) {
      if (FWorkers <= 1 || FPhotos.size() < 2) return Photo.getSVGA();
      FillBatch(at);
      FResults = QB_BuildDisplayImages(FFields, ImageCacheFolder, FWorkers);
    }
    return Taken(Photo, FFields[at - FStart], FResults[at - FStart]);
  }

  static std::unique_ptr<TPicture> Taken(TQB_Photo& Photo, const TQB_DisplayImageFields& Fields,
                                         TQB_DisplayImageResult& Result) {
    if (Result.Error) std::rethrow_exception(std::exchange(Result.Error, nullptr));
    return Photo.TakeDisplayImage(Fields, std::move(Result.Image));
  }

private:
  void FillBatch(std::size_t At) {
    FStart = At;
    FFields.clear();
    FResults.clear();
    const std::size_t batch = std::size_t(std::max(FWorkers, 1));
    for (std::size_t i = At; i < FPhotos.size() && FFields.size() < batch; ++i)
      FFields.push_back(FPhotos[i]->DisplayImageFields());
  }

  // The batch started ahead becomes the current one once it has been built.
  void CollectStarted() {
    if (!FPool) return;
    std::unique_ptr<TWorkerPool> pool = std::move(FPool);
    pool->Wait(FStarted);
    FResults = std::move(FStartedResults);
  }

  std::vector<TQB_Photo*> FPhotos;
  std::vector<TQB_DisplayImageFields> FGiven;  // FPhotos' fields when they were given
  int FWorkers;
  std::size_t FStart = 0;  // FPhotos[FStart] is the first photo of the batch built
  std::vector<TQB_DisplayImageFields> FFields;
  std::vector<TQB_DisplayImageResult> FResults;
  // The first batch while it is built on FPool (the pool goes first, waiting for it).
  std::vector<TQB_DisplayImageResult> FStartedResults;
  int FStarted = -1;
  std::unique_ptr<TWorkerPool> FPool;
};
