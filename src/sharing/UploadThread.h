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
  bool Busy() const { return FBusy.load(); }
  // The last job went through all its photos.
  bool Completed() const { return FCompleted.load(); }

  // Progress of the job, read on the GUI thread inside the calls below.
  int CurrentIndex() const { return FCurrentIndex; }  // 1-based
  int Count() const { return FCount; }
  const String& CurrentTitle() const { return FCurrentTitle; }
  // Photos of the last job that got an id, and why the last failed one failed.
  int Succeeded() const { return FSucceeded; }
  const String& LastError() const { return FLastError; }

  // Run on the GUI thread by synchronisation, one call per photo: OnProgress before each photo
  // is sent, preceded by OnPhotoUploaded with the previous photo's new id (0 when it failed), the
  // only place the model learns of it; at the end of each job, completed or not, the last
  // photo's OnPhotoUploaded and then OnJobEnd (Busy is already False then).
  std::function<void(TUploadThread*)> OnProgress;
  std::function<void(TQB_Photo* Photo, int PhotoID)> OnPhotoUploaded;
  std::function<void(TUploadThread*)> OnJobEnd;

protected:
  void Execute() override;

private:
  void RunJob(TUploadJob& Job);

  std::unique_ptr<TPhotozou> FClient;
  std::mutex FMutex;
  std::condition_variable FJobArrived;
  std::unique_ptr<TUploadJob> FJob;  // guarded by FMutex
  bool FStop = false;                // guarded by FMutex
  std::atomic<bool> FCancel{false};
  std::atomic<bool> FBusy{false};
  std::atomic<bool> FCompleted{false};
  // Written by the worker only outside the synchronised calls, read by the GUI thread only inside
  // them (or once the job has ended).
  int FCurrentIndex = 0;
  int FCount = 0;
  String FCurrentTitle;
  int FSucceeded = 0;
  String FLastError;
};
