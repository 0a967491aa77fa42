// The loader threads: two slots, a first-in first-out queue, one worker at a time; the pictures
// of the next queued items are decoded ahead on a pool meanwhile.
#include "imaging/thumbnails/MakeThumbThread.h"

#include "imaging/thumbnails/ImageListView.h"
#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/runtime/Files.h"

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
    : FOwner(owner), FIndex(index), FItem(item) {
  SetFreeOnTerminate(true);
}

void TMakeThumbThread::Execute() {
  Synchronize([this] { CheckExists(); });
  if (FExist) {
    MakeOffThread();
    if (!FMade.tried) Synchronize([this] { FindExif(); });
    Synchronize([this] { Make(); });
  }
  Synchronize([this] { DoAfterRun(); });
}

void TMakeThumbThread::CheckExists() {
  FExist = false;
  FExist = FItem && FileExists(FItem->AbsoluteName());
  if (!FExist || Terminated()) return;
  FRequest = ThumbnailRequestFor(FOwner, FItem->AbsoluteName());
  if (FOwner->FAhead && FOwner->FAhead->Claim(FRequest.path, FJob)) FAhead = FOwner->FAhead.get();
}

void TMakeThumbThread::MakeOffThread() {
  if (Terminated() || FRequest.format == 0) return;
  // The view keeps its workers' pool until this worker has ended.
  if (FAhead && FAhead->Await(FJob, FRequest.thumbSize, FRequest.fine, FRequest.thumbnailClass, FMade)) return;
  if (!Terminated()) MakeThumbnailOffThread(FRequest, FMade);
}

void TMakeThumbThread::FindExif() {
  FExif = 0;
  if (!FItem || Terminated()) return;
  try {
    FExif = FindExifOffset(FItem->AbsoluteName(), FOwner->SearchBytes());
  } catch (const Exception&) {
  }
}

void TMakeThumbThread::Make() {
  if (!FItem || Terminated()) return;
  // A file made off this thread (or that could not be) is done: the main thread would read it the
  // same way.
  if (FMade.tried) {
    const TThumbnailRequest now = ThumbnailRequestFor(FOwner, FItem->AbsoluteName());
    if (now.format == FRequest.format && now.thumbSize == FRequest.thumbSize && now.fine == FRequest.fine &&
        now.searchBytes == FRequest.searchBytes && now.thumbnailClass == FRequest.thumbnailClass) {
      RecordThumbnailMade(FOwner, FItem, FMade, true);
      return;
    }
    // The view's settings changed meanwhile: made again here, as they are now.
    FindExif();
  }
  TStopCheck stopped = [this] { return Terminated() || !FItem; };
  if (FExif > 0) MakeFromExif(FOwner, FItem, FExif, true, stopped);
  else MakeFromImage(FOwner, FItem, true, stopped);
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
    return;
  }
  StartWorker(0, item);
}

void TImageListView::ThumbThreadDone(TMakeThumbThread* sender) {
  if (!sender) return;
  int a = sender->Index();
  if (TImageListItem* item = sender->Item(); InView(item) && !item->Deleting()) {
    item->FReserve = false;
    if (!HasThumbnail(item) && !sender->Terminated()) NoteFailedThumbnail(item);
  }
  if (FMakeThread[a] == sender) FMakeThread[a] = nullptr;
  if (FDestroying) return;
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

void TImageListView::DropQueuedThumbnails() {
  FFailed.clear();
  FUnrecorded.clear();
  if (FRetryTimer) FRetryTimer->SetEnabled(false);
  if (FReserve) FReserve->clear();
  if (FAhead) FAhead->Forget();
}

void TImageListView::NoteFailedThumbnail(TImageListItem* item) {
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
