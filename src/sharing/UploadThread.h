// The upload worker of the link-and-upload dialog: one thread for the dialog's life, which sends
// the photos of each job it is handed through a service client of its own.
#pragma once

#include "platform/runtime/String.h"
#include "platform/runtime/Threads.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TPhotozou;
class TQB_Album;
class TQB_Photo;

// One photo of a job, read from the model on the GUI thread. The worker never dereferences
// Photo: it only hands it back to the GUI thread with the photo's new id.
struct TUploadItem {
  TQB_Photo* Photo = nullptr;
  String FilePath;
  String Title;
  String Comment;
  String Tags;     // the tags joined by blanks
  String Caption;  // the title, or the file name when the title is empty
};

// What the worker sends: the photos into the service album, as the account.
struct TUploadJob {
  int AlbumID = 0;
  String Email;
  String Password;
  std::vector<TUploadItem> Items;
};

// The photos of the album still without a service id, page by page, each photo object once (a
// pasted copy of a photo shares its GUID but is a photo of its own).
TUploadJob CaptureUploadJob(const TQB_Album& Album);

// A photo of a job that got no id, and why.
struct TUploadFailure {
  String Caption;  // as TUploadItem::Caption
  String Reason;   // the service client's or the file's error; never empty
};

class TUploadThread : public TThread {
public:
  // Runs at once and waits for jobs.
  TUploadThread();
  // Stops the worker after the photo in flight and waits for it, serving its synchronised calls.
  ~TUploadThread() override;

  // GUI thread: hands a job over; ignored while a job runs.
  void SetJob(TUploadJob Job);
  // Ends the job in hand after the photo being sent.
  void CancelJob() { FCancel.store(true); }
  // Ends the job in hand at once: the photo being sent is given up (it keeps no id, whatever the
  // service makes of it), and the worker sends nothing more, in this job or a later one. For the
  // program's end, which cannot wait for a service that is slow to answer.
  void AbortJob();
  bool Busy() const { return FBusy.load(); }
  // The last job went through all its photos.
  bool Completed() const { return FCompleted.load(); }

  // Progress of the job as the GUI thread was last told it, read there (inside the calls below,
  // or once the job has ended): the photo being sent (1-based), the job's photos, its caption.
  int CurrentIndex() const { return FShownIndex; }
  int Count() const { return FShownCount; }
  const String& CurrentTitle() const { return FShownTitle; }
  // Photos of the last job that got an id, and why the last failed one failed; read once the
  // job has ended.
  int Succeeded() const { return FSucceeded; }
  const String& LastError() const { return FLastError; }
  // Each photo of the last job that failed, in the job's order; read once the job has ended.
  const std::vector<TUploadFailure>& Failures() const { return FFailures; }

  // Run on the GUI thread, in this order: for each photo, as a queued call that the worker does
  // not wait for, OnPhotoUploaded with the previous photo's new id (0 when it failed), the only
  // place the model learns of it, then OnProgress as the photo is being sent; at the end of
  // each job, completed or not, by synchronisation, the last photo's OnPhotoUploaded and then
  // OnJobEnd (Busy is already False then). A handler that raises ends the job, not completed.
  std::function<void(TUploadThread*)> OnProgress;
  std::function<void(TQB_Photo* Photo, int PhotoID)> OnPhotoUploaded;
  std::function<void(TUploadThread*)> OnJobEnd;

protected:
  void Execute() override;

private:
  void RunJob(TUploadJob& Job);
  // GUI thread: the photo before index was sent (sent), and index is being sent.
  void Report(bool sent, TQB_Photo* photo, int id, int index, int count, const String& caption);
  // GUI thread: runs a handler; one that raises ends the job.
  template <class THandler>
  void Guard(THandler handler);

  std::unique_ptr<TPhotozou> FClient;
  std::mutex FMutex;
  std::condition_variable FJobArrived;
  std::unique_ptr<TUploadJob> FJob;  // guarded by FMutex
  bool FStop = false;                // guarded by FMutex
  std::atomic<bool> FCancel{false};
  std::atomic<bool> FBusy{false};
  std::atomic<bool> FCompleted{false};
  // Set by the GUI thread when a handler raised; the worker ends the job at the next photo.
  std::atomic<bool> FHandlerFailed{false};
  // The GUI thread's own.
  int FShownIndex = 0;
  int FShownCount = 0;
  String FShownTitle;
  String FHandlerError;
  // Written by the worker outside the end call, read by the GUI thread in it or afterwards.
  int FSucceeded = 0;
  String FLastError;
  std::vector<TUploadFailure> FFailures;
};
