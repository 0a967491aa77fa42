// The service client's requests on a worker while the GUI thread keeps serving its calls: the
// account load's steps reach the GUI thread in order, and a cancel stops a trickling request
// while other workers are still served. This binary also
// runs under ThreadSanitizer.
#include "platform/runtime/Threads.h"
#include "platform/windows/ProgressDialog.h"
#include "sharing/ServiceWork.h"
#include "support/FakePhotoService.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <tuple>

namespace {

// The progress window's test seam while it lives: the texts it showed; it cancels once cancel
// answers true.
struct TProgressSeam {
  std::vector<String> texts;
  explicit TProgressSeam(std::function<bool()> cancel = nullptr) {
    SetProgressHandlerForTesting([this, cancel](const TProgressView& view) {
      texts.push_back(view.Text);
      return cancel && cancel();
    });
  }
  ~TProgressSeam() { SetProgressHandlerForTesting(nullptr); }
};

}  // namespace

TEST(ServiceWork, TheAccountLoadReportsItsStepsOnTheGuiThreadInOrder) {
  TFakeRule albums = FakeRule("GET", "/rest/photo_album",
                          "<rsp><info>{repeat}<album><album_id>{n}</album_id><name>旅{n}</name><description/>"
                          "<perm_type>allow</perm_type><perm_type2>net</perm_type2><order_type>date</order_type>"
                          "<photo_num>0</photo_num><perm_msg/><upload_email/></album>\n{/repeat}</info></rsp>");
  albums.repeat = 3;
  TFakeServiceScope scope(
      {FakeRule("GET", "/rest/nop", kFakeSignedIn), albums, FakeRule("GET", "/rest/photo_list_public", "<rsp><info/></rsp>")});
  TProgressSeam seam;
  TPhotozou client;
  bool loaded = false;
  std::vector<std::tuple<int, int, String>> steps;
  std::vector<std::thread::id> callers;
  THangGuard guard(std::chrono::minutes(5), "an account load of three albums");
  EXPECT_TRUE(RunServiceWork(
      client, u"開始",
      [&](TPhotozou& worker, const TPhotozou::TProgress& report) {
        loaded = worker.LoadAccountData(u"a@b.jp", u"pw", report);
      },
      [&](int position, int max, const String& text) {
        steps.emplace_back(position, max, text);
        callers.push_back(std::this_thread::get_id());
      }));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(client.Albums().Count(), 3);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0], std::make_tuple(1, 3, String(u"フォト蔵のアカウントを確認中です...")));
  EXPECT_EQ(steps[3], std::make_tuple(2, 3, String(u"アルバム「旅2」の写真情報を取得しています...")));
  EXPECT_EQ(std::get<0>(steps.back()), 3);
  for (std::thread::id caller : callers) EXPECT_EQ(caller, std::this_thread::get_id());
  ASSERT_FALSE(seam.texts.empty());
  EXPECT_EQ(seam.texts[0], u"開始");
}

TEST(ServiceWork, ACancelStopsATricklingRequestWhileOtherWorkersAreServed) {
  TFakeRule trickle = FakeRule("GET", "/rest/nop", std::string(4000, ' ') + kFakeSignedIn);
  trickle.trickle = 4;
  TFakeServiceScope scope({trickle});
  // Another worker's synchronised and queued calls are served while the request runs.
  std::atomic<int> served{0};
  std::atomic<bool> stopOther{false};
  struct TOther : TThread {
    std::atomic<int>& served;
    std::atomic<bool>& stop;
    TOther(std::atomic<int>& s, std::atomic<bool>& x) : served(s), stop(x) {}
    void Execute() override {
      while (!stop.load()) {
        Synchronize([this] { ++served; });
        QueueOnMainThread([this] { ++served; });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  } other(served, stopOther);
  other.Start();
  TProgressSeam seam([&] { return served.load() >= 10 && scope.service.WaitForRequests(1, std::chrono::milliseconds(0)); });
  TPhotozou client;
  bool signedIn = true;
  {
    THangGuard guard(std::chrono::minutes(3), "a cancelled request of a trickling reply");
    EXPECT_FALSE(RunServiceWork(client, u"確認中", [&](TPhotozou& worker, const TPhotozou::TProgress&) {
      signedIn = worker.CheckAccount();
    }));
  }
  stopOther.store(true);
  other.WaitFor();
  EXPECT_FALSE(signedIn);
  EXPECT_EQ(client.LastErrorKind(), TPhotozouError::Get);
  EXPECT_TRUE(client.StopRequested());
  EXPECT_GE(served.load(), 10);
}
