// The upload worker against the stand-in service: results reach the GUI thread only through its
// synchronised calls, a cancel ends the job after the photo in flight, and failing photos leave
// the worker ready for the next job. This binary also runs under ThreadSanitizer.
#include "sharing/UploadThread.h"
#include "support/FakePhotoService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kPhotoAdded[] = "<rsp stat=\"ok\"><info><photo_id>{photo_id}</photo_id></info></rsp>";

// Small photo files in a scratch folder.
struct TPhotoFiles {
  std::string folder;
  explicit TPhotoFiles(int count) {
    char pattern[] = "/tmp/qb-upload-XXXXXX";
    folder = mkdtemp(pattern);
    for (int i = 1; i <= count; ++i) std::ofstream(Path(i), std::ios::binary) << "\xFF\xD8photo " << i << "\xFF\xD9";
  }
  ~TPhotoFiles() {
    for (int i = 1; i <= 16; ++i) std::remove(Path(i).c_str());
    rmdir(folder.c_str());
  }
  std::string Path(int i) const { return folder + "/p" + std::to_string(i) + ".jpg"; }
};

// Stand-ins for the model's photos: the worker only hands the pointers back.
struct TPhotoSlots {
  char slots[16] = {};
  TQB_Photo* operator[](int i) { return reinterpret_cast<TQB_Photo*>(&slots[i]); }
};

TUploadJob MakeJob(const TPhotoFiles& files, TPhotoSlots& photos, const std::vector<int>& which) {
  TUploadJob job;
  job.AlbumID = 77;
  job.Email = u"taro@example.jp";
  job.Password = u"pw";
  for (int i : which) {
    TUploadItem item;
    item.Photo = photos[i];
    item.FilePath = Utf8ToString(files.Path(i));
    item.Title = u"写真" + IntToStr(i);
    item.Caption = item.Title;
    item.Tags = u"海 夏";
    job.Items.push_back(item);
  }
  return job;
}

// What the GUI thread learns from the worker.
struct TGuiSide {
  std::map<TQB_Photo*, int> ids;
  std::vector<std::string> progress;
  int ends = 0;
  bool completed = false;
  bool busyAtEnd = true;
  int succeeded = -1;
  std::thread::id gui = std::this_thread::get_id();
  std::vector<std::thread::id> callers;

  void Attach(TUploadThread& worker) {
    worker.OnProgress = [this](TUploadThread* t) {
      callers.push_back(std::this_thread::get_id());
      progress.push_back(std::to_string(t->CurrentIndex()) + "/" + std::to_string(t->Count()) + " " +
                         StringToUtf8(t->CurrentTitle()));
    };
    worker.OnPhotoUploaded = [this](TQB_Photo* photo, int id) {
      callers.push_back(std::this_thread::get_id());
      ids[photo] = id;
    };
    worker.OnJobEnd = [this](TUploadThread* t) {
      callers.push_back(std::this_thread::get_id());
      ++ends;
      completed = t->Completed();
      busyAtEnd = t->Busy();
      succeeded = t->Succeeded();
    };
  }
  // Serves the worker's calls until the job has ended.
  void Wait(TUploadThread& worker, int endCount) {
    while (worker.Busy() || ends < endCount) CheckSynchronize(10);
  }
};

std::vector<std::string> PhotoTitles(const TFakePhotoService& service) {
  std::vector<std::string> titles;
  for (const TRecordedRequest& r : service.Requests())
    if (r.path == "/rest/photo_add")
      for (const TRecordedPart& part : r.parts)
        if (part.name == "photo_title") titles.push_back(part.body);
  return titles;
}

}  // namespace

TEST(TUploadThread, CancelDuringThePhotoInFlightKeepsItsIdAndASecondJobSendsTheRest) {
  TFakeServiceScope scope(
      {FakeRule("GET", "/rest/nop", kFakeSignedIn), FakeRule("POST", "/rest/photo_add", kPhotoAdded, 150)});
  TPhotoFiles files(5);
  TPhotoSlots photos;
  TGuiSide gui;
  TUploadThread worker;
  gui.Attach(worker);
  // The user cancels while photo 3 is being sent.
  auto progress = worker.OnProgress;
  worker.OnProgress = [&](TUploadThread* t) {
    progress(t);
    if (t->CurrentIndex() == 3) worker.CancelJob();
  };
  worker.SetJob(MakeJob(files, photos, {1, 2, 3, 4, 5}));
  EXPECT_TRUE(worker.Busy());
  gui.Wait(worker, 1);
  EXPECT_FALSE(gui.completed);
  EXPECT_FALSE(gui.busyAtEnd);
  EXPECT_EQ(gui.succeeded, 3);
  EXPECT_EQ(gui.progress, (std::vector<std::string>{"1/5 写真1", "2/5 写真2", "3/5 写真3"}));
  ASSERT_EQ(gui.ids.size(), 3u);
  EXPECT_EQ(gui.ids[photos[1]], 1001);
  EXPECT_EQ(gui.ids[photos[3]], 1003);
  EXPECT_EQ(gui.ids.count(photos[4]), 0u);

  worker.OnProgress = progress;
  worker.SetJob(MakeJob(files, photos, {4, 5}));
  gui.Wait(worker, 2);
  EXPECT_TRUE(gui.completed);
  EXPECT_EQ(gui.succeeded, 2);
  EXPECT_EQ(gui.ids[photos[4]], 1004);
  EXPECT_EQ(gui.ids[photos[5]], 1005);
  EXPECT_EQ(PhotoTitles(scope.service), (std::vector<std::string>{"写真1", "写真2", "写真3", "写真4", "写真5"}));
  for (std::thread::id caller : gui.callers) EXPECT_EQ(caller, gui.gui);
}

TEST(TUploadThread, FailingPhotosGetZeroAndTheWorkerStaysReady) {
  // Photo 1: a reply whose id does not convert; photo 2: the file has vanished; photo 3: the
  // service fails; photo 4 goes through.
  TFakeServiceScope scope({FakeRule("GET", "/rest/nop", kFakeSignedIn),
                       FakeRule("POST", "/rest/photo_add", "<rsp><info><photo_id>x1</photo_id></info></rsp>", 0, 1),
                       [] {
                         TFakeRule failing = FakeRule("POST", "/rest/photo_add", "busy", 0, 1);
                         failing.status = 503;
                         return failing;
                       }(),
                       FakeRule("POST", "/rest/photo_add", kPhotoAdded)});
  TPhotoFiles files(4);
  std::remove(files.Path(2).c_str());
  TPhotoSlots photos;
  TGuiSide gui;
  TUploadThread worker;
  gui.Attach(worker);
  worker.SetJob(MakeJob(files, photos, {1, 2, 3, 4}));
  gui.Wait(worker, 1);
  EXPECT_TRUE(gui.completed);
  EXPECT_FALSE(gui.busyAtEnd);
  EXPECT_EQ(gui.succeeded, 1);
  EXPECT_EQ(gui.ids[photos[1]], 0);
  EXPECT_EQ(gui.ids[photos[2]], 0);
  EXPECT_EQ(gui.ids[photos[3]], 0);
  EXPECT_NE(gui.ids[photos[4]], 0);
  EXPECT_FALSE(worker.LastError().empty());

  // A handler that raises on the GUI thread ends that job, not the worker.
  worker.OnProgress = [](TUploadThread*) { throw std::runtime_error("progress failed"); };
  worker.SetJob(MakeJob(files, photos, {1}));
  gui.Wait(worker, 2);
  EXPECT_FALSE(gui.completed);
  EXPECT_EQ(StringToUtf8(worker.LastError()), "progress failed");
  worker.OnProgress = nullptr;
  worker.SetJob(MakeJob(files, photos, {1}));
  gui.Wait(worker, 3);
  EXPECT_TRUE(gui.completed);
  EXPECT_NE(gui.ids[photos[1]], 0);
}

TEST(TUploadThread, DestroyedWhileSendingStopsAfterThePhotoInFlight) {
  TFakeServiceScope scope(
      {FakeRule("GET", "/rest/nop", kFakeSignedIn), FakeRule("POST", "/rest/photo_add", kPhotoAdded, 60000)});
  TPhotoFiles files(3);
  TPhotoSlots photos;
  TGuiSide gui;
  {
    TUploadThread worker;
    gui.Attach(worker);
    worker.SetJob(MakeJob(files, photos, {1, 2, 3}));
    // Serves the progress call until the first photo is at the service.
    while (!scope.service.WaitForRequests(2, std::chrono::milliseconds(10))) CheckSynchronize(10);
  }
  // The transfer was aborted, so the photo has no id, and nothing more was sent.
  EXPECT_EQ(gui.ids.size(), 1u);
  EXPECT_EQ(gui.ids[photos[1]], 0);
  EXPECT_EQ(PhotoTitles(scope.service).size(), 1u);
}

// The program's end cannot wait for a service that does not answer: an abort during such a photo
// ends the job at once, the photos answered before keep their ids, the photo in flight gets none
// and nothing more is sent.
TEST(TUploadThread, AnAbortDuringAPhotoTheServiceDoesNotAnswerEndsTheJobAtOnce) {
  TFakeServiceScope scope({FakeRule("GET", "/rest/nop", kFakeSignedIn), FakeRule("POST", "/rest/photo_add", kPhotoAdded, 0, 2),
                           FakeRule("POST", "/rest/photo_add", kPhotoAdded, 10 * 60 * 1000)});
  TPhotoFiles files(5);
  TPhotoSlots photos;
  TGuiSide gui;
  TUploadThread worker;
  gui.Attach(worker);
  worker.SetJob(MakeJob(files, photos, {1, 2, 3, 4, 5}));
  // The service holds photo 3 (requests: the sign-in and three photos).
  while (!scope.service.WaitForRequests(4, std::chrono::milliseconds(10))) CheckSynchronize(0);
  worker.AbortJob();
  gui.Wait(worker, 1);
  EXPECT_FALSE(gui.completed);
  EXPECT_EQ(gui.succeeded, 2);
  EXPECT_EQ(gui.ids, (std::map<TQB_Photo*, int>{{photos[1], 1001}, {photos[2], 1002}, {photos[3], 0}}));
  EXPECT_EQ(PhotoTitles(scope.service), (std::vector<std::string>{"写真1", "写真2", "写真3"}));
  for (std::thread::id caller : gui.callers) EXPECT_EQ(caller, gui.gui);
}
