// Nearest-neighbour stretches of whole pictures made ahead on a worker, for the device context's
// stretch to copy on the painting thread. Such a stretch maps each destination pixel to its
// source pixel by the destination's size alone, so the prepared pixels copied are those the
// stretch would make, wherever the picture lands and whatever clip it is drawn through.
#pragma once

#include "platform/image/PixelImage.h"

#include <functional>
#include <memory>

class TPreparedStretches {
public:
  // The set that StretchBlt copies from while it lives (one set at a time).
  TPreparedStretches();
  // Forgets the set; a stretch still being made ends on its worker and is dropped.
  ~TPreparedStretches();
  TPreparedStretches(const TPreparedStretches&) = delete;
  TPreparedStretches& operator=(const TPreparedStretches&) = delete;

  // Announces the stretch of the whole of Source to Width x Height and gives the job that makes
  // it, to run on a worker. A StretchBlt of that source at that size (a plain copy, not mirrored)
  // copies the made pixels, waits for them while the job runs, and stretches by itself when the
  // job has not begun (which then makes nothing). Group tags the stretch for ForgetBefore (an
  // exported page's number, say). Gives no job when that stretch is announced already.
  std::function<void()> Announce(const TPixelImage& Source, int Width, int Height, int Group = 0);
  // Forgets the stretches announced so far.
  void Clear();
  // Forgets the stretches of the groups before Group.
  void ForgetBefore(int Group);

  struct Store;

private:
  std::shared_ptr<Store> FStore;
};

// The pixels of a stretch announced to the current set, made or waited for (false when there is
// none, or when the caller is to stretch by itself). For the device context.
bool TakePreparedStretch(const TPixelImage& Source, int Width, int Height, TPixelImage& Pixels);
// The nearest-neighbour stretch of the whole of Source to Width x Height, as StretchBlt makes it.
TPixelImage StretchWhole(const TPixelImage& Source, int Width, int Height);
