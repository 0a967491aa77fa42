// The loader threads: two slots, a first-in first-out queue, one worker at a time; the pictures
// of the next queued items are decoded ahead on a pool meanwhile.
#include "imaging/thumbnails/MakeThumbThread.h"

#include "imaging/thumbnails/ImageListView.h"
#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/runtime/Files.h"

#include <algorithm>
#include <chrono>
#include <deque>

namespace {

TThreadPriority ThreadPriorityOf(TMakeThreadPriority priority) {
  switch (priority) {
    case TMakeThreadPriority::mpLower: return TThreadPriority::tpLowest;
    case TMakeThreadPriority::mpHigher: return TThreadPriority::tpNormal;
    case TMakeThreadPriority::mpNormal: break;
  }
  return TThreadPriority::tpLower;
}

}  // namespace

TMakeThumbThread::TMakeThumbThread(TImageListView* owner, int index, TImageListItem* item)
    : FOwner(owner), FIndex(index), FRun(1) {
  FRun.front().item = item;
  SetFreeOnTerminate(true);
}

std::vector<TImageListItem*> TMakeThumbThread::Items() const {
  std::vector<TImageListItem*> items;
  for (const TPhoto& photo : FRun)
    if (photo.item) items.push_back(photo.item);
  return items;
}

bool TMakeThumbThread::Holds(const TImageListItem* item) const {
  return item && std::any_of(FRun.begin(), FRun.end(), [item](const TPhoto& photo) { return photo.item == item; });
}

bool TMakeThumbThread::ForgetItem(const TImageListItem* item) {
  bool left = false;
  for (TPhoto& photo : FRun) {
    if (photo.item == item) photo.item = nullptr;
    left = left || photo.item;
  }
  return left;
}

void TMakeThumbThread::ForgetItems() {
  for (TPhoto& photo : FRun) photo.item = nullptr;
}

void TMakeThumbThread::Execute() {
  Synchronize([this] { CheckExists(); });
  MakeOffThread();
  Synchronize([this] {
    Make();
    DoAfterRun();
  });
}

void TMakeThumbThread::CheckExists() {
  CheckPhoto(FRun.front());
  // The next queued items whose thumbnails are made already join the run: recorded with this
  // one, they cost no thread and no synchronised steps of their own.
  std::deque<TImageListItem*>* queue = FOwner->FReserve.get();
  TThumbnailsAhead* ahead = FOwner->FAhead.get();
  if (!FRun.front().ahead || !queue || !FOwner->FUseThread) return;
  while (FRun.size() < kMostPerRun && !queue->empty() && !Terminated()) {
    TImageListItem* next = queue->front();
    if (FOwner->InView(next) && !next->Deleting()) {
      if (!ahead->Made(next->AbsoluteName())) break;
      next->FReserve = true;
      FRun.emplace_back().item = next;
      CheckPhoto(FRun.back());
    }
    queue->pop_front();
  }
}

void TMakeThumbThread::CheckPhoto(TPhoto& photo) {
  photo.exist = photo.item && FileExists(photo.item->AbsoluteName());
  if (!photo.exist || Terminated()) return;
  photo.request = ThumbnailRequestFor(FOwner, photo.item->AbsoluteName());
  if (FOwner->FAhead && FOwner->FAhead->Claim(photo.request.path, photo.job)) photo.ahead = FOwner->FAhead.get();
}

void TMakeThumbThread::MakeOffThread() {
  for (TPhoto& photo : FRun) {
    if (Terminated()) return;
    const TThumbnailRequest& request = photo.request;
    if (!photo.exist || request.format == 0) continue;
    // The view keeps its workers' pool until this worker has ended. Rather than sleep, this
    // thread makes the files no worker has begun, its own first if it is one.
    if (photo.ahead) photo.ahead->Help(photo.job);
    if (photo.ahead && photo.ahead->Await(photo.job, request.thumbSize, request.fine, request.thumbnailClass, photo.made))
      continue;
    if (!Terminated()) MakeThumbnailOffThread(request, photo.made);
  }
}

void TMakeThumbThread::Make() {
  for (TPhoto& photo : FRun) {
    if (Terminated()) return;
    if (photo.item && photo.exist) MakePhoto(photo);
  }
}

void TMakeThumbThread::MakePhoto(TPhoto& photo) {
  TImageListItem* item = photo.item;
  // A file made off this thread (or that could not be) is done: the main thread would read it the
  // same way.
  if (photo.made.tried) {
    const TThumbnailRequest now = ThumbnailRequestFor(FOwner, item->AbsoluteName());
    const TThumbnailRequest& then = photo.request;
    if (now.format == then.format && now.thumbSize == then.thumbSize && now.fine == then.fine &&
        now.searchBytes == then.searchBytes && now.thumbnailClass == then.thumbnailClass) {
      RecordThumbnailMade(FOwner, item, photo.made, true);
      return;
    }
    // The view's settings changed meanwhile: made again here, as they are now.
  }
  std::int64_t exif = 0;
  try {
    exif = FindExifOffset(item->AbsoluteName(), FOwner->SearchBytes());
  } catch (const Exception&) {
  }
  TStopCheck stopped = [this, &photo] { return Terminated() || !photo.item; };
  if (exif > 0) MakeFromExif(FOwner, item, exif, true, stopped);
  else MakeFromImage(FOwner, item, true, stopped);
}

void TMakeThumbThread::DoAfterRun() {
  if (OnAfterRun) OnAfterRun(this);
}

// ---- the view's side

bool TImageListView::InView(const TImageListItem* item) const {
  if (!item) return false;
  // The item just added, asked for as a folder is listed.
  const int count = Items().Count();
  return (count > 0 && Items().GetImageListItem(count - 1) == item) || Items().IndexOf(item) >= 0;
}

bool TImageListView::Making() const {
  return FMakeThread[0] || FMakeThread[1] || (FReserve && !FReserve->empty());
}

void TImageListView::StartWorker(int slot, TImageListItem* item) {
  item->FReserve = true;
  auto* worker = new TMakeThumbThread(this, slot, item);
  worker->SetPriority(ThreadPriorityOf(FPriority));
  worker->OnAfterRun = [this](TMakeThumbThread* sender) { ThumbThreadDone(sender); };
  FMakeThread[slot] = worker;
  DecodeThumbnailsAhead(this, item);
  worker->Start();
}

void TImageListView::QueueThumbnail(TImageListItem* item) {
  if (FMakeThread[0] || FMakeThread[1]) {
    if (FReserve) FReserve->push_back(item);
    // While a folder is listed the workers ahead begin on the items queued, as far as their
    // window reaches: they do not wait for the first worker to come back.
    if (FAhead && FAhead->StartedCount() < FAhead->Window(FThumbSize)) DecodeThumbnailAhead(this, item->AbsoluteName());
    return;
  }
  StartWorker(0, item);
}

void TImageListView::MakeLetGoInView(TImageListItem* item) {
  if (FLetGo.erase(item) == 0 || item->FReserve || FDestroying) return;
  // Ahead of the items still queued: its cell is in view.
  if (FUseThread && FReserve && (FMakeThread[0] || FMakeThread[1])) FReserve->push_front(item);
  else MakeThumbnail(this, item);
}

void TImageListView::ThumbThreadDone(TMakeThumbThread* sender) {
  if (!sender) return;
  int a = sender->Index();
  for (TImageListItem* item : sender->Items()) {
    if (!InView(item) || item->Deleting()) continue;
    item->FReserve = false;
    if (!HasThumbnail(item) && !sender->Terminated()) NoteFailedThumbnail(item);
  }
  if (FMakeThread[a] == sender) FMakeThread[a] = nullptr;
  if (FDestroying) return;
  RecordMadeAhead();
  while (FReserve && !FReserve->empty() && FUseThread) {
    TImageListItem* item = FReserve->front();
    FReserve->pop_front();
    if (!InView(item) || item->Deleting()) continue;
    int slot = (a + 1) % 2;
    if (FMakeThread[slot]) slot = (a + 2) % 2;
    StartWorker(slot, item);
    break;
  }
}

void TImageListView::RecordMadeAhead() {
  if (!FAhead || !FReserve || !FUseThread || OnLoadImage) return;
  // A few milliseconds at a time: the window goes on answering.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRecordAheadMs);
  for (int recorded = 0; !FReserve->empty() && std::chrono::steady_clock::now() < until; ++recorded) {
    TImageListItem* next = FReserve->front();
    // The workers ahead are kept as far ahead as their window reaches.
    if (recorded % 16 == 0) DecodeThumbnailsAhead(this, next);
    if (!InView(next) || next->Deleting()) {
      FReserve->pop_front();
      continue;
    }
    if (!FAhead->Made(next->AbsoluteName())) return;
    const TThumbnailRequest request = ThumbnailRequestFor(this, next->AbsoluteName());
    TAheadJob job;
    TThumbnailMade made;
    if (request.format == 0 || !FAhead->Claim(request.path, job) ||
        !FAhead->Await(job, request.thumbSize, request.fine, request.thumbnailClass, made))
      return;  // made at other settings: a worker makes it again
    FReserve->pop_front();
    RecordThumbnailMade(this, next, made, true);
    if (!HasThumbnail(next)) NoteFailedThumbnail(next);
  }
}

void TImageListView::DropQueuedThumbnails() {
  FFailed.clear();
  FUnrecorded.clear();
  FLetGo.clear();
  FDrawn.clear();
  if (FRetryTimer) FRetryTimer->SetEnabled(false);
  if (FReserve) FReserve->clear();
  if (FAhead) FAhead->Forget();
}

void TImageListView::NoteFailedThumbnail(TImageListItem* item) {
  // One made that made room for others since is made again when its cell is drawn.
  if (FLetGo.count(item)) return;
  const String& path = item->AbsoluteName();
  const std::int64_t size = FileSize(path);
  if (size < 0) return;
  std::erase_if(FFailed, [item](const TFailedThumbnail& failed) { return failed.item == item; });
  FFailed.push_back({item, size, FileAge(path)});
  if (!FRetryTimer) {
    FRetryTimer = std::make_unique<TTimer>();
    FRetryTimer->SetInterval(kThumbnailRetryMs);
    FRetryTimer->OnTimer = [this](TTimer*) { RetryFailedThumbnails(); };
  }
  FRetryTimer->SetEnabled(true);
}

void TImageListView::RetryFailedThumbnails() {
  std::vector<TImageListItem*> changed;
  std::erase_if(FFailed, [&](const TFailedThumbnail& failed) {
    const String& path = failed.item->AbsoluteName();
    const std::int64_t size = FileSize(path);
    if (size == failed.size && FileAge(path) == failed.time) return false;
    changed.push_back(failed.item);
    return true;
  });
  if (FFailed.empty() && FRetryTimer) FRetryTimer->SetEnabled(false);
  for (TImageListItem* item : changed) {
    MakeThumbnail(this, item);
    if (!FUseThread && !HasThumbnail(item)) NoteFailedThumbnail(item);
  }
}

void TImageListView::StopThreads() {
  for (TMakeThumbThread* worker : FMakeThread)
    if (worker) worker->Terminate();
}

void TImageListView::WaitForWorkers() {
  while (FMakeThread[0] || FMakeThread[1]) CheckSynchronize(50);
}

void TImageListView::SetUseThread(bool value) {
  if (FUseThread == value) return;
  FUseThread = value;
  if (value) {
    FReserve = std::make_unique<std::deque<TImageListItem*>>();
    if (int workers = ParallelWorkerCount(kThumbnailFrameBytes); workers > 1)
      FAhead = std::make_unique<TThumbnailsAhead>(workers);
    return;
  }
  while (FReserve && !FReserve->empty()) {
    TImageListItem* item = FReserve->front();
    FReserve->pop_front();
    if (!InView(item) || item->Deleting()) continue;
    item->FReserve = false;
    MakeThumbnail(this, item);
    item->Update();
  }
  WaitForWorkers();
  FReserve.reset();
  FAhead.reset();
}
