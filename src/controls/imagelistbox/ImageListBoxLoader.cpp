// The picture loader thread of the image list box and the off-line build of one cached picture.
#include "controls/imagelistbox/ImageListBoxLoader.h"

#include "controls/foundation/GdipPictures.h"
#include "controls/imagelistbox/AdvSmoothImageListBox.h"
#include "platform/runtime/HandleException.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <chrono>
#include <exception>

using namespace RidIZER;

namespace {

// A step of a pass that loaded nothing yet pauses this long.
constexpr auto kStepPause = std::chrono::milliseconds(10);
// A zoomed item is cached at its picture's own size, but no larger than this box: a screen
// shows no more, and a picture file's stated size is not to be trusted.
constexpr double kMaxZoomedSide = 8192;

}  // namespace

// Both fitting branches set one side to the box and derive the other with MulDiv, so the result
// keeps the source's proportions up to rounding. A 400 x 300 source in a 100 x 100 box gives w =
// 100 and h = 100 * 300 / 400 = 75.
void FitPictureSize(int& w, int& h, double srcW, double srcH, double dstW, double dstH,
                    bool aspectRatio, TImageStretch stretch) {
  if (!aspectRatio) {
    w = RoundToInt(dstW), h = RoundToInt(dstH);
    return;
  }
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) {
    w = h = 0;
    return;
  }
  // Both sides must be smaller than the box for the picture to keep its size: 50 x 40 stays as it
  // is in a 100 x 100 box, while 50 x 200 falls through to the ratio test and becomes 25 x 100.
  if (srcW < dstW && srcH < dstH && stretch == isShrinkOnly) {
    w = RoundToInt(srcW), h = RoundToInt(srcH);
  } else if (dstW / dstH > srcW / srcH) {
    h = RoundToInt(dstH);
    w = MulDiv(h, RoundToInt(srcW), RoundToInt(srcH));
  } else {
    w = RoundToInt(dstW);
    h = MulDiv(w, RoundToInt(srcH), RoundToInt(srcW));
  }
}

// Works from the copy in job alone and touches neither the list box nor the item, which is what
// lets Execute call it with the lock released.
TImageLoadResult BuildLoadedPicture(const TImageLoadJob& job) {
  TImageLoadResult result;
  try {
    TRidIZERPicture picture;
    picture.LoadFromFile(job.Location);
    picture.GetImageSizes();
    double w = picture.Width(), h = picture.Height();
    // A picture without both sides is no picture.
    if (w <= 0 || h <= 0) w = h = 0;
    double tw = job.View.BoxWidth, th = job.View.BoxHeight;
    if (job.Zoomed) {
      // The 1.0 keeps the scale from enlarging, and std::max keeps an empty picture from dividing
      // by zero. A 16384 x 4096 picture gets min(1, 0.5, 2) = 0.5 and so a target of 8192 x 2048.
      const double scale = std::min({1.0, kMaxZoomedSide / std::max(w, 1.0),
                                     kMaxZoomedSide / std::max(h, 1.0)});
      tw = w * scale, th = h * scale;
    }
    if (job.OverrideWidth > 0 && job.OverrideHeight > 0)
      tw = job.OverrideWidth, th = job.OverrideHeight;
    int cw = 0, ch = 0;
    FitPictureSize(cw, ch, w, h, tw, th, job.View.AspectRatio, job.View.Stretch);
    // A tile box or an override has not gone through the zoom scale, so the limit is applied here
    // as well, before the bitmap is allocated.
    cw = std::clamp(cw, 0, int(kMaxZoomedSide));
    ch = std::clamp(ch, 0, int(kMaxZoomedSide));
    auto bitmap = std::make_unique<TGPBitmap>(cw, ch);
    if (cw > 0 && ch > 0 && w > 0) {
      TGPGraphics g(bitmap.get());
      picture.GDIPDraw(&g, TRect{0, 0, cw, ch});
    }
    result.Picture = std::move(bitmap);
    result.SourceWidth = float(w);
    result.SourceHeight = float(h);
    // The box asked for, not the bitmap's size: a 400 x 300 picture fitted into 100 x 100 reports
    // 100 x 100 although its bitmap is 100 x 75.
    result.BoxWidth = RoundToInt(tw);
    result.BoxHeight = RoundToInt(th);
    result.HasPalette = picture.HasPalette();
    result.HasAlpha = picture.HasAlpha();
    result.PixelDepth = picture.PixelDepth();
    result.PixelFormat = int(picture.PixelFormat_());
  } catch (const std::exception&) {
    // The item ends loaded with an empty cache and shows the default picture.
    result = TImageLoadResult{};
    result.Picture = std::make_unique<TGPBitmap>(0, 0);
  }
  return result;
}

// --- TImageLoaderThread ------------------------------------------------------------------------

TImageLoaderThread::TImageLoaderThread(TAdvSmoothImageListBox* listBox,
                                       std::shared_ptr<TImageLoaderState> state, bool bothFlows)
    : FListBox(listBox), FState(std::move(state)), FBothFlows(bothFlows) {}

// The caller read seen under this lock before it looked for work, so a wake after that look makes
// WakeCount differ from seen and ends the wait; a spurious wakeup does not.
void TImageLoaderThread::WaitForWork(std::unique_lock<std::mutex>& lock, std::uint64_t seen) {
  FState->Idle = true;
  FState->IdleSince = seen;
  FState->Changed.wait(lock, [&] { return Terminated() || FState->WakeCount != seen; });
  FState->Idle = false;
}

// A wake does not shorten the pause, since the predicate tests Terminated alone. The lock is free
// while it lasts, so the items may have changed when it returns.
void TImageLoaderThread::StepPause(std::unique_lock<std::mutex>& lock) {
  ++FState->Pauses;
  FState->Changed.wait_for(lock, kStepPause, [&] { return Terminated(); });
}

bool TImageLoaderThread::Qualifies(const TAdvSmoothImageListBoxItem& item) const {
  const TAdvSmoothImageThreadLoading mode = FListBox->ThreadLoading();
  if (mode == tlAll) return true;
  const TImageLoaderView& v = FState->View;
  const RidIZER::TGPRectF& r = item.DisplayRect;
  // Strict comparisons: a tile that merely touches the edge is out of view. With a height of 50, Y
  // = -50 fails and Y = -49 passes.
  const bool inView = -r.Height < r.Y && r.Y < v.Height && -r.Width < r.X && r.X < v.Width;
  if (mode == tlOnDemand) return inView;
  return inView && !FListBox->ScrollMoving();
}

int TImageLoaderThread::FirstLoadable(int start, int last) const {
  const TAdvSmoothImageListBoxItems& items = FListBox->Items();
  for (int i = start; i <= last && i < items.Count(); ++i) {
    const TAdvSmoothImageListBoxItem& item = *items.Items(i);
    if (item.LoadState == lsPending && !item.Location().empty() && Qualifies(item)) return i;
  }
  return -1;
}

TImageLoadJob TImageLoaderThread::Take(TAdvSmoothImageListBoxItem& item, int index) {
  TImageLoadJob job;
  std::uint8_t pending = lsPending;
  // Only the change from pending to loading wins the item; otherwise the job goes back with a null
  // Item, which Execute tests.
  if (!item.LoadState.compare_exchange_strong(pending, lsLoading)) return job;
  job.Item = &item;
  job.Serial = item.Serial();
  // A new ticket for each load lets PublishLoadedPicture discard the result of an earlier load of
  // the same item.
  job.Ticket = ++item.LoadTicket;
  job.IndexHint = index;
  job.Location = item.Location();
  job.Zoomed = item.Zoomed;
  job.OverrideWidth = item.CacheSizeOverrideWidth;
  job.OverrideHeight = item.CacheSizeOverrideHeight;
  job.View = FState->View;
  return job;
}

void TImageLoaderThread::Hand(const TImageLoadJob& job, TImageLoadResult result) {
  auto shared = std::make_shared<TImageLoadResult>(std::move(result));
  // The closure holds the shared state rather than this thread object, which may be gone when it
  // runs; a null ListBox then drops the result.
  QueueOnMainThread([state = FState, job, shared] {
    if (TAdvSmoothImageListBox* box = state->ListBox) box->PublishLoadedPicture(job, *shared);
  });
}

void TImageLoaderThread::Execute() {
  // Nothing is laid out while both flows are set.
  if (FBothFlows) return;
  TImageLoaderState& s = *FState;
  const TAdvSmoothImageListBoxItems& items = FListBox->Items();
  std::unique_lock<std::mutex> lock(s.Mutex);
  while (!Terminated()) {
    const std::uint64_t seen = s.WakeCount;
    // The items change inside an update; the loader waits for its end.
    if (items.UpdateDepth() != 0) {
      WaitForWork(lock, seen);
      continue;
    }
    int start = 0;
    // Clearing the flag uses up the start position: unless it is set anew, the next pass begins at
    // item 0 again and so reaches the items before the visible range.
    if (FListBox->VisibleRangeChanged.exchange(false)) start = FListBox->LoaderFirstEntry;
    const int last = items.Count() - 1;
    // A pass is walked only when it has something to load, from its first loadable item (the
    // items before it have nothing to load, and would only add pauses); otherwise the loader
    // waits for a change instead of polling.
    const int first = last < start ? -1 : FirstLoadable(std::max(start, 0), last);
    if (first < 0) {
      WaitForWork(lock, seen);
      continue;
    }
    bool loaded = false;
    for (int i = first, steps = last - i + 1; steps > 0 && !Terminated(); ++i, --steps) {
      if (i < items.Count()) {
        if (FListBox->VisibleRangeChanged) break;
        TAdvSmoothImageListBoxItem& item = *items.Items(i);
        // Tested again for each item because the lock was released during earlier loads and
        // pauses.
        if (item.LoadState == lsPending && Qualifies(item) && !item.Location().empty() &&
            &item != FListBox->DrawingItem.load()) {
          TImageLoadJob job = Take(item, i);
          if (job.Item) {
            // Reading and decoding run unlocked so that the GUI thread is not held up; from here
            // on the job is used instead of item, which may be destroyed meanwhile.
            lock.unlock();
            TImageLoadResult result = BuildLoadedPicture(job);
            Hand(job, std::move(result));
            lock.lock();
            loaded = true;
          }
        }
      }
      if (!loaded) StepPause(lock);
    }
  }
}

// --- the list box's side -----------------------------------------------------------------------

void TAdvSmoothImageListBox::StartLoaderThread() {
  if (!HandleAllocated() || FLoaderThread || FDestroying) return;
  FLoaderThread = std::make_unique<TImageLoaderThread>(this, FLoaderState, BothFlows());
  FLoaderThread->SetPriority(TThreadPriority::tpLowest);
  FLoaderThread->OnTerminate = [this](TThread*) { LoaderThreadTerminated(); };
  FLoaderThread->Start();
}

void TAdvSmoothImageListBox::StopLoaderThread() {
  if (FLoaderThread) {
    // Terminate comes before the wake, so that the loader's wait predicate finds the stop already
    // set when it runs.
    FLoaderThread->Terminate();
    WakeLoader();
    // Runs the thread's end notification (and pictures it handed over) meanwhile.
    FLoaderThread->WaitFor();
    FLoaderThread.reset();
  }
  VisibleRangeChanged = false;
  LoaderFirstEntry = 0;
}

std::uint64_t TAdvSmoothImageListBox::LoaderPauses() const {
  std::lock_guard<std::mutex> lock(FLoaderState->Mutex);
  return FLoaderState->Pauses;
}

bool TAdvSmoothImageListBox::LoaderIdle() const {
  std::lock_guard<std::mutex> lock(FLoaderState->Mutex);
  // Idle stays true from a wake until the loader gets the lock again, so the count is compared
  // too. Having no thread counts as idle.
  return !FLoaderThread || (FLoaderState->Idle && FLoaderState->WakeCount == FLoaderState->IdleSince);
}

void TAdvSmoothImageListBox::WakeLoader() {
  {
    std::lock_guard<std::mutex> lock(FLoaderState->Mutex);
    ++FLoaderState->WakeCount;
  }
  FLoaderState->Changed.notify_all();
}

void TAdvSmoothImageListBox::UpdateLoaderView() {
  const TAdvSmoothImageListBoxItemAppearance& look = *FItemAppearance;
  const TGPRectF box = ItemImageRect(
      MakeGPRectF(0, 0, float(look.EffectiveItemWidth()), float(look.EffectiveItemHeight())));
  {
    std::lock_guard<std::mutex> lock(FLoaderState->Mutex);
    TImageLoaderView& v = FLoaderState->View;
    v.Width = float(Width());
    v.Height = float(Height());
    v.BoxWidth = box.Width;
    v.BoxHeight = box.Height;
    v.AspectRatio = look.AspectRatio();
    v.Stretch = look.Stretch();
    // Raised under the same lock as the new view, so a loader that sees the new count also sees
    // the new sizes.
    ++FLoaderState->WakeCount;
  }
  FLoaderState->Changed.notify_all();
}

void TAdvSmoothImageListBox::PublishLoadedPicture(const TImageLoadJob& job,
                                                  TImageLoadResult& result) {
  TAdvSmoothImageListBoxItem* item = FItems->Find(job.Item, job.IndexHint);
  // Gone, made again at the same address, made pending again or taken again since.
  if (!item || item->Serial() != job.Serial || item->LoadTicket != job.Ticket ||
      item->LoadState != lsLoading)
    return;
  item->CachedPicture = std::move(result.Picture);
  if (!item->CachedPicture) item->CachedPicture = std::make_unique<TGPBitmap>(0, 0);
  item->SourceWidth = result.SourceWidth;
  item->SourceHeight = result.SourceHeight;
  item->HasPalette = result.HasPalette;
  item->HasAlpha = result.HasAlpha;
  item->PixelDepth = result.PixelDepth;
  item->PixelFormat = result.PixelFormat;
  item->CachedBoxWidth = std::max(item->CachedBoxWidth, result.BoxWidth);
  item->CachedBoxHeight = std::max(item->CachedBoxHeight, result.BoxHeight);
  item->LoadState = lsLoaded;
  // Taken before the handler runs, since the handler may remove the item; item is not used after
  // it.
  const bool inView = RectInView(item->DisplayRect);
  // This runs from the message loop: a handler's failure goes to the application's handler.
  if (OnCachedImageLoaded) {
    try {
      OnCachedImageLoaded(this, item->Index());
    } catch (...) {
      ApplicationHandleException(std::current_exception());
    }
  }
  if (inView) Invalidate();
}
