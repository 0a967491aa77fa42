// The upload worker.
#include "sharing/UploadThread.h"

#include "platform/runtime/Exceptions.h"
#include "sharing/Photozou.h"

#include <exception>

TUploadThread::TUploadThread() : FClient(std::make_unique<TPhotozou>()) { Start(); }

TUploadThread::~TUploadThread() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStop = true;
  }
  FCancel.store(true);
  FClient->RequestStop();
  FJobArrived.notify_all();
  Terminate();
  WaitFor();
}

void TUploadThread::AbortJob() {
  FCancel.store(true);
  FClient->RequestStop();
}

void TUploadThread::SetJob(TUploadJob Job) {
  if (FBusy.load()) return;
  FBusy.store(true);
  FCompleted.store(false);
  FCancel.store(false);
  FHandlerFailed.store(false);
  FHandlerError.clear();
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FJob = std::make_unique<TUploadJob>(std::move(Job));
  }
  FJobArrived.notify_all();
}

// The worker sleeps on a condition until a job or the stop comes, where polling for a job every
// 100 ms would do the same: a job starts at once, and an idle dialog wakes nothing up.
void TUploadThread::Execute() {
  for (;;) {
    std::unique_ptr<TUploadJob> job;
    {
      std::unique_lock<std::mutex> lock(FMutex);
      FJobArrived.wait(lock, [this] { return FStop || FJob; });
      if (FStop) return;
      job = std::move(FJob);
    }
    RunJob(*job);
  }
}

namespace {
// A failure that left no word of its own.
constexpr char16_t kUnknownReason[] = u"理由は分かりません。";

String MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return Utf8ToString(e.what());
  } catch (...) {
    return u"unknown error";
  }
}
}  // namespace

template <class THandler>
void TUploadThread::Guard(THandler handler) {
  try {
    handler();
  } catch (...) {
    if (!FHandlerFailed.load()) FHandlerError = MessageOf(std::current_exception());
    FHandlerFailed.store(true);
  }
}

void TUploadThread::Report(bool sent, TQB_Photo* photo, int id, int index, int count, const String& caption) {
  // An id reaches the model even after a handler failed: the photo is on the service.
  if (sent && OnPhotoUploaded) Guard([&] { OnPhotoUploaded(photo, id); });
  if (FHandlerFailed.load()) return;
  FShownIndex = index;
  FShownCount = count;
  FShownTitle = caption;
  if (OnProgress) Guard([&] { OnProgress(this); });
}

void TUploadThread::RunJob(TUploadJob& Job) {
  const int count = int(Job.Items.size());
  FSucceeded = 0;
  FLastError.clear();
  FFailures.clear();
  bool completed = true;
  // The photo sent last and its id, handed over with the next report to the GUI thread.
  TQB_Photo* sentPhoto = nullptr;
  int sentId = 0;
  bool sent = false;
  try {
    FClient->Email = Job.Email;
    FClient->Password = Job.Password;
    // Signs the worker's own client in; a failure shows in the uploads themselves.
    FClient->CheckAccount();
    for (int i = 0; i < count; ++i) {
      // A cancel ends the job once the photo in flight is sent, also after the last one.
      if (i > 0 && (FCancel.load() || FHandlerFailed.load())) {
        completed = false;
        break;
      }
      const TUploadItem& item = Job.Items[size_t(i)];
      // The worker goes on at once: the GUI thread's part of each photo costs it nothing.
      QueueOnMainThread([this, sent, sentPhoto, sentId, i, count, caption = item.Caption] {
        Report(sent, sentPhoto, sentId, i + 1, count, caption);
      });
      int id = 0;
      // A photo that fails in any way gets 0; the job goes on.
      try {
        id = FClient->AddPhoto(item.FilePath, Job.AlbumID, item.Title, item.Comment, item.Tags);
        if (id == 0) FLastError = FClient->LastError();
      } catch (...) {
        id = 0;
        FLastError = MessageOf(std::current_exception());
      }
      if (id != 0) ++FSucceeded;
      else FFailures.push_back({item.Caption, FLastError.empty() ? String(kUnknownReason) : FLastError});
      sentPhoto = item.Photo, sentId = id, sent = true;
    }
    if (FCancel.load()) completed = false;
  } catch (...) {
    completed = false;
    FLastError = MessageOf(std::current_exception());
  }
  try {
    // Runs after every report queued above.
    Synchronize([&] {
      // The job ends whatever the handlers do.
      struct TEnd {
        TUploadThread* self;
        ~TEnd() { self->FBusy.store(false); }
      };
      {
        TEnd end{this};
        if (sent && OnPhotoUploaded) Guard([&] { OnPhotoUploaded(sentPhoto, sentId); });
        FShownCount = count;
        if (FHandlerFailed.load()) {
          completed = false;
          FLastError = FHandlerError;
        }
        FCompleted.store(completed);
      }
      if (OnJobEnd) OnJobEnd(this);
    });
  } catch (...) {
    FBusy.store(false);
  }
}
