// The link-and-upload dialog against the stand-in service: creating or editing the service
// album, the field rules, the upload with its progress, cancel and partial failure, and closing
// refused while the worker is busy (under a window manager too).
#include "AlbumFilesFixture.h"

#include "app/FrmQB_PhotozouAssociation.h"
#include "controls/foundation/HTMLabel.h"
#include "model/AlbumSet.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/FormFrame.h"
#include "platform/windows/ProgressDialog.h"
#include "platform/windows/Timers.h"
#include "sharing/Photozou.h"
#include "sharing/UploadThread.h"
#include "support/FakePhotoService.h"
#include "support/HangGuard.h"
#include "support/ShotSupport.h"
#include "support/WindowManagerSession.h"

namespace {

constexpr char kAlbumList[] =
    "<rsp stat=\"ok\"><info><album><album_id>31</album_id><name>旅行</name><description>夏の旅</description>"
    "<perm_type>allow</perm_type><perm_type2>everyone</perm_type2><order_type>date2</order_type>"
    "<photo_num>7</photo_num><perm_msg></perm_msg><upload_email>u@example.jp</upload_email></album></info></rsp>";
constexpr char kNoPhotos[] = "<rsp stat=\"ok\"><info></info></rsp>";
constexpr char kAlbumAdded[] = "<rsp stat=\"ok\"><info><album_id>555</album_id></info></rsp>";
constexpr char kPhotoAdded[] = "<rsp stat=\"ok\"><info><photo_id>{photo_id}</photo_id></info></rsp>";

std::vector<TFakeRule> ServiceRules(int uploadDelayMs = 0) {
  return {FakeRule("GET", "/rest/nop", kFakeSignedIn),
          FakeRule("GET", "/rest/photo_album", kAlbumList),
          FakeRule("GET", "/rest/photo_list_public", kNoPhotos),
          FakeRule("POST", "/rest/photo_add_album", kAlbumAdded),
          FakeRule("POST", "/rest/photo_edit_album", "<rsp stat=\"OK\"></rsp>"),
          FakeRule("POST", "/rest/photo_add", kPhotoAdded, uploadDelayMs)};
}

struct TAssociationServiceScope {
  TFakePhotoService service;
  explicit TAssociationServiceScope(std::vector<TFakeRule> rules) : service(std::move(rules)) {
    setenv("QUILTBOOK_SERVICE_API", service.BaseUrl().c_str(), 1);
    setenv("QUILTBOOK_SERVICE_WEB", "http://web.example", 1);
  }
  ~TAssociationServiceScope() {
    unsetenv("QUILTBOOK_SERVICE_API");
    unsetenv("QUILTBOOK_SERVICE_WEB");
  }
  std::vector<TRecordedRequest> Posts(const std::string& path) const {
    std::vector<TRecordedRequest> found;
    for (const TRecordedRequest& r : service.Requests())
      if (r.path == path) found.push_back(r);
    return found;
  }
  static std::string Part(const TRecordedRequest& r, const std::string& name) {
    for (const TRecordedPart& part : r.parts)
      if (part.name == name) return part.body;
    return "<none>";
  }
};

class PhotozouAssociation : public AlbumFilesFixture {
protected:
  // The dialog as the photo list hands it over: signed-in client, the service albums after item
  // 0, item 0 or the linked album selected.
  std::unique_ptr<TfrmPhotozou_Association> OpenDialog(TQB_Album* album) {
    FClient.Email = u"taro@example.jp";
    EXPECT_TRUE(FClient.LoadAccountData(u"taro@example.jp", u"pw", nullptr));
    auto dialog = std::make_unique<TfrmPhotozou_Association>();
    dialog->Album = album;
    dialog->Client = &FClient;
    int select = 0;
    for (int i = 0; i < FClient.Albums().Count(); ++i) {
      TPhotozou_Album* service = FClient.Albums().GetItem(i);
      dialog->cmbPhotozouAlbum.Items.AddObject(service->name, service);
      if (service->album_id == album->Photozo_AlbumID) select = i + 1;
    }
    dialog->cmbPhotozouAlbum.ItemsChanged();
    dialog->cmbPhotozouAlbum.SetItemIndex(select);
    dialog->cmbPhotozouAlbumSelect();
    return dialog;
  }
  // The dialog once it has uploaded a new album of the photos, linked to service album 31.
  std::unique_ptr<TfrmPhotozou_Association> UploadLinked(int photos, TQB_Album*& album) {
    album = AlbumOf(photos, false);
    album->Photozo_AlbumID = 31;
    auto dialog = OpenDialog(album);
    dialog->btnUpload.Click();
    WaitForWorker(*dialog);
    return dialog;
  }
  // Serves the worker's calls until its job has ended.
  static void WaitForWorker(TfrmPhotozou_Association& dialog) {
    while (dialog.Worker().Busy()) CheckSynchronize(10);
  }
  std::vector<String> Ids(TQB_Album& album) {
    std::vector<String> ids;
    for (TQB_Page* page : album)
      for (TQB_Photo* photo : page->Photos()) ids.push_back(IntToStr(photo->Photozou_ID));
    return ids;
  }
  TQB_Album* AlbumOf(int photos, bool firstUntitled) {
    std::vector<String> paths;
    for (int i = 1; i <= photos; ++i) paths.push_back(Photo(u"p" + IntToStr(i) + u".jpg"));
    TQB_Album* album = AddAlbum(u"夏休み", {paths});
    album->AlbumComment = u"海へ行った";
    int n = 0;
    for (TQB_Photo* photo : album->GetItem(0)->Photos()) {
      ++n;
      if (!(firstUntitled && n == 1)) photo->Title = u"写真" + IntToStr(n);
      photo->Comment = u"コメント";
      photo->Tags().SetDelimiter(u' ');
      photo->Tags().SetDelimitedText(u"海 夏");
    }
    return album;
  }

  TPhotozou FClient;
};

}  // namespace

TEST_F(PhotozouAssociation, NewServiceAlbumTakesThreePhotosAfterTheMissingTitleQuestion) {
  TAssociationServiceScope scope(ServiceRules());
  TQB_Album* album = AlbumOf(3, true);
  auto dialog = OpenDialog(album);
  EXPECT_EQ(dialog->Caption(), u"フォト蔵と連携");
  EXPECT_EQ(dialog->ClientWidth(), 712);
  EXPECT_EQ(dialog->cmbPhotozouAlbum.Items[0], u"＜フォト蔵にアルバムを新しく作成＞");
  EXPECT_EQ(dialog->edAlbumTitle.Text(), u"夏休み");
  EXPECT_EQ(dialog->memoComment.Text(), u"海へ行った");
  EXPECT_FALSE(dialog->chkEditAlbum.Visible());
  EXPECT_EQ(dialog->lblPhotoCount->Caption(), u"0枚（公開写真枚数: 0枚）");
  EXPECT_EQ(dialog->btnUpload.Caption(), u"このフォト蔵アルバムに写真をアップロード");
  // The placeholder: private, whole internet, newest upload first.
  EXPECT_EQ(dialog->cmbPermType.ItemIndex(), 1);
  EXPECT_FALSE(dialog->cmbPermType2.Visible());
  EXPECT_EQ(dialog->cmbOrder.ItemIndex(), 0);
  dialog->cmbPermType.SimulateSelect(0);
  EXPECT_TRUE(dialog->cmbPermType2.Visible());

  dialog->btnUpload.Click();
  EXPECT_EQ(dialog->btnUpload.Caption(), u"アップロードをキャンセルする");
  // The item stays selected while its new album takes the photos.
  EXPECT_EQ(dialog->cmbPhotozouAlbum.ItemIndex(), 0);
  WaitForWorker(*dialog);

  const std::vector<String> texts = MessageTexts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0].rfind(u"題名が設定されていない写真が1枚あります。", 0), 0u) << StringToUtf8(texts[0]);
  EXPECT_NE(texts[0].find(u"少なくとも題名は前の画面で入力しておく事をお勧めします。"), String::npos);
  EXPECT_NE(texts[0].find(u"また、公開アルバムの場合"), String::npos);
  EXPECT_EQ(texts[1], u"フォト蔵にアルバム「夏休み」を新規作成してもよろしいですか？");
  EXPECT_EQ(texts.back(), u"3枚の写真のアップロードが完了しました。");
  EXPECT_EQ(FMessages.back().Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(dialog->StatusBar1.SimpleText(), u"3枚の写真のアップロードが完了しました。");
  EXPECT_EQ(dialog->ModalResult(), int(mrOk));

  const auto albums = scope.Posts("/rest/photo_add_album");
  ASSERT_EQ(albums.size(), 1u);
  EXPECT_EQ(TAssociationServiceScope::Part(albums[0], "copyright_type"), "normal");
  EXPECT_EQ(TAssociationServiceScope::Part(albums[0], "name"), "夏休み");
  EXPECT_EQ(TAssociationServiceScope::Part(albums[0], "perm_type"), "allow");
  EXPECT_EQ(TAssociationServiceScope::Part(albums[0], "perm_type2"), "net");
  const auto photos = scope.Posts("/rest/photo_add");
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_EQ(TAssociationServiceScope::Part(photos[0], "photo_title"), "");
  EXPECT_EQ(TAssociationServiceScope::Part(photos[1], "photo_title"), "写真2");
  EXPECT_EQ(TAssociationServiceScope::Part(photos[2], "album_id"), "555");
  EXPECT_EQ(TAssociationServiceScope::Part(photos[2], "tag"), "海 夏");
  EXPECT_EQ(album->Photozo_AlbumID, 555);
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"1001", u"1002", u"1003"}));
  // The new service album is now selected, and the client owns it.
  EXPECT_EQ(dialog->cmbPhotozouAlbum.ItemIndex(), 2);
  EXPECT_EQ(FClient.Albums().Count(), 2);
  EXPECT_EQ(dialog->btnUpload.Caption(), u"このフォト蔵アルバムに写真をアップロードする");
}

TEST_F(PhotozouAssociation, CancelDuringTheThirdOfFivePhotosAndUploadTheRestLater) {
  TAssociationServiceScope scope(ServiceRules(1500));
  TQB_Album* album = AlbumOf(5, false);
  album->Photozo_AlbumID = 31;
  auto dialog = OpenDialog(album);
  ASSERT_EQ(dialog->cmbPhotozouAlbum.ItemIndex(), 1);
  EXPECT_TRUE(dialog->chkEditAlbum.Visible());
  EXPECT_FALSE(dialog->edAlbumTitle.Visible());
  EXPECT_FALSE(dialog->cmbOrder.Enabled());
  EXPECT_EQ(dialog->cmbOrder.Text(), u"撮影日が古い順");
  EXPECT_EQ(dialog->cmbPermType2.Text(), u"フォト蔵会員にのみ公開");
  EXPECT_EQ(dialog->lblPhotoCount->Caption(), u"7枚（公開写真枚数: 0枚）");
  EXPECT_EQ(dialog->htlblAlbumLink().HTMLText().Text(),
            u"<a href=\"http://web.example/photo/list/4711/31\">（ブラウザで開く）</a>\r\n");

  dialog->btnUpload.Click();
  while (dialog->StatusBar1.SimpleText() != u"[3/5]写真3をアップロード中です...") CheckSynchronize(10);
  // Closing is refused while the worker is busy.
  bool canClose = true;
  dialog->FormCloseQuery(canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(MessageTexts().back(), u"アップロード処理中は閉じれません。");
  dialog->Button1.Click();
  EXPECT_EQ(dialog->ModalResult(), int(mrNone));
  // The window keeps being served while the cancel waits for the photo in flight.
  int ticks = 0;
  TTimer timer;
  timer.SetInterval(20);
  timer.OnTimer = [&](TTimer*) { ++ticks; };
  dialog->btnUpload.Click();  // cancel
  timer.SetEnabled(false);
  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(dialog->Worker().Busy());
  EXPECT_TRUE(dialog->btnUpload.Enabled());
  EXPECT_EQ(dialog->StatusBar1.SimpleText(), u"写真のアップロードを中断しました。");
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"1001", u"1002", u"1003", u"0", u"0"}));
  EXPECT_TRUE(scope.Posts("/rest/photo_add_album").empty());

  dialog->btnUpload.Click();
  WaitForWorker(*dialog);
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"1001", u"1002", u"1003", u"1004", u"1005"}));
  const auto photos = scope.Posts("/rest/photo_add");
  ASSERT_EQ(photos.size(), 5u);
  EXPECT_EQ(TAssociationServiceScope::Part(photos[3], "photo_title"), "写真4");
  EXPECT_EQ(TAssociationServiceScope::Part(photos[4], "photo_title"), "写真5");
  EXPECT_EQ(MessageTexts().back(), u"2枚の写真のアップロードが完了しました。");
}

TEST_F(PhotozouAssociation, FailedPhotosAreReportedAndOnlyTheyAreSentAgain) {
  std::vector<TFakeRule> rules = ServiceRules();
  TFakeRule failing = FakeRule("POST", "/rest/photo_add", "<rsp stat=\"fail\"></rsp>", 0, 1);
  rules.insert(rules.begin(), failing);
  TAssociationServiceScope scope(rules);
  TQB_Album* album = nullptr;
  auto dialog = UploadLinked(3, album);
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"0", u"1001", u"1002"}));
  EXPECT_EQ(dialog->StatusBar1.SimpleText(),
            u"2枚の写真のアップロードが完了しましたが、1枚の写真はアップロードできませんでした。");
  EXPECT_EQ(FMessages.back().Type, TMsgDlgType::mtError);
  EXPECT_EQ(dialog->ModalResult(), int(mrNone));

  dialog->btnUpload.Click();
  WaitForWorker(*dialog);
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"1003", u"1001", u"1002"}));
  EXPECT_EQ(scope.Posts("/rest/photo_add").size(), 4u);
  EXPECT_EQ(MessageTexts().back(), u"1枚の写真のアップロードが完了しました。");
  EXPECT_EQ(dialog->ModalResult(), int(mrOk));
}

// Each failed photo is named with its own reason: a connection cut off, an error status, a reply
// without an id that says nothing itself.
TEST_F(PhotozouAssociation, EveryFailedPhotoIsListedWithItsReason) {
  std::vector<TFakeRule> rules = ServiceRules();
  TFakeRule reset = FakeRule("POST", "/rest/photo_add", "", 0, 1);
  reset.drop = true;
  reset.body = kPhotoAdded;
  TFakeRule status = FakeRule("POST", "/rest/photo_add", "<rsp stat=\"fail\"></rsp>", 0, 1);
  status.status = 500;
  TFakeRule noId = FakeRule("POST", "/rest/photo_add", "<rsp stat=\"ok\"><info></info></rsp>", 0, 1);
  rules.insert(rules.begin(), {reset, status, noId});
  TAssociationServiceScope scope(rules);
  TQB_Album* album = nullptr;
  auto dialog = UploadLinked(4, album);
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"0", u"0", u"0", u"1002"}));  // the cut-off reply took 1001
  ASSERT_EQ(FMessages.back().Type, TMsgDlgType::mtError);
  const String text = FMessages.back().Text;
  const size_t list = text.find(u"アップロードできなかった写真：");
  ASSERT_NE(list, String::npos) << StringToUtf8(text);
  std::vector<String> lines;
  for (size_t at = list; at != String::npos;) {
    const size_t next = text.find(u'\r', at + 1);
    lines.push_back(text.substr(at + (at == list ? 0 : 1), next == String::npos ? String::npos : next - at - (at == list ? 0 : 1)));
    at = next;
  }
  ASSERT_EQ(lines.size(), 4u) << StringToUtf8(text);
  EXPECT_EQ(lines[1].rfind(u"写真1：フォト蔵のサーバー", 0), 0u) << StringToUtf8(lines[1]);
  EXPECT_EQ(lines[2].rfind(u"写真2：フォト蔵のサーバーがエラーを返しました。", 0), 0u) << StringToUtf8(lines[2]);
  EXPECT_NE(lines[2].find(u"500"), String::npos) << StringToUtf8(lines[2]);
  EXPECT_EQ(lines[3], u"写真3：フォト蔵のサーバーからの応答に写真のIDがありませんでした。");
  EXPECT_NE(lines[1], lines[2]);
}

// Many failures: a screenful of photos by name, then how many more.
TEST_F(PhotozouAssociation, ManyFailuresListTwentyPhotosThenACount) {
  std::vector<TFakeRule> rules = ServiceRules();
  rules.insert(rules.begin(), FakeRule("POST", "/rest/photo_add", "<rsp stat=\"fail\"></rsp>", 0, 23));
  TAssociationServiceScope scope(rules);
  TQB_Album* album = nullptr;
  auto dialog = UploadLinked(23, album);
  const String text = FMessages.back().Text;
  EXPECT_NE(text.find(u"\r写真20：フォト蔵のサーバーからの応答に写真のIDがありませんでした。\r…ほか3枚"), String::npos)
      << StringToUtf8(text);
  EXPECT_EQ(text.find(u"写真21："), String::npos);
}

// Closing refused while the photos are sent (the frame's close button, Alt+F4) leaves the dialog
// shown: the upload ends in it, with its completion message. A second close request while the
// refusal's box is open (Alt+F4 pressed again) is ignored.
TEST_F(PhotozouAssociation, ARefusedCloseLeavesTheDialogShownUntilTheUploadEnds) {
  for (const int requests : {1, 2}) {
    SCOPED_TRACE(testing::Message() << requests << " close requests");
    THangGuard guard(std::chrono::seconds(120), "the refused close");
    TAssociationServiceScope scope(ServiceRules(200));
    TQB_Album* album = AlbumOf(3, false);
    album->Photozo_AlbumID = 31;
    auto dialog = OpenDialog(album);
    SetModalHandlerForTesting(nullptr);
    std::vector<String> texts;
    int closes = 1;
    SetMessageDlgHandlerForTesting([&](const String& text, TMsgDlgType, int, bool) {
      texts.push_back(text);
      if (text == u"アップロード処理中は閉じれません。" && closes++ < requests) SimulateWindowClose(*dialog);
      return int(mrOk);
    });
    bool shownAfterClose = false;
    Application()->Queue([&] {
      dialog->btnUpload.Click();
      while (dialog->StatusBar1.SimpleText() != u"[2/3]写真2をアップロード中です...") CheckSynchronize(10);
      SimulateWindowClose(*dialog);
      shownAfterClose = dialog->Visible();
    });
    EXPECT_EQ(dialog->ShowModal(), int(mrOk));
    EXPECT_TRUE(shownAfterClose);
    EXPECT_EQ(Ids(*album), (std::vector<String>{u"1001", u"1002", u"1003"}));
    EXPECT_EQ(texts, (std::vector<String>{u"アップロード処理中は閉じれません。", u"3枚の写真のアップロードが完了しました。"}));
  }
}

// A refusal to close that is still open when the upload ends is closed by that end: the
// completion box comes alone, and no refusal stays behind it saying what is no longer true.
// Real message boxes, answered by a timer that leaves the refusal to the upload's end.
TEST_F(PhotozouAssociation, ARefusalStillOpenWhenTheUploadEndsIsClosedByIt) {
  THangGuard guard(std::chrono::seconds(120), "a refusal open when the upload ends");
  TAssociationServiceScope scope(ServiceRules(300));
  TQB_Album* album = AlbumOf(3, false);
  album->Photozo_AlbumID = 31;
  auto dialog = OpenDialog(album);
  SetModalHandlerForTesting(nullptr);
  SetMessageDlgHandlerForTesting(nullptr);
  const String refusal = u"アップロード処理中は閉じれません。";
  const String completion = u"3枚の写真のアップロードが完了しました。";
  std::vector<String> fronts;            // each box that came to the front, in order
  std::vector<String> shownWithCompletion;  // the boxes on screen beside the completion box
  TTimer timer;
  timer.SetInterval(50);
  timer.OnTimer = [&](TTimer*) {
    const std::vector<String> shown = ShownMessageBoxTextsForTesting();
    TMessageBoxView view;
    if (shown.empty() || !ViewOpenMessageBoxForTesting(view) || view.Text != shown[0]) return;
    if (fronts.empty() || fronts.back() != view.Text) fronts.push_back(view.Text);
    if (view.Text == completion) shownWithCompletion = shown;
    // The first refusal waits for the upload's end; any other box is answered.
    if (view.Text != refusal || fronts.size() > 1) PressOpenMessageBoxForTesting(u"ok");
  };
  timer.SetEnabled(true);
  Application()->Queue([&] {
    dialog->btnUpload.Click();
    while (dialog->StatusBar1.SimpleText() != u"[2/3]写真2をアップロード中です...") CheckSynchronize(10);
    SimulateWindowClose(*dialog);
  });
  EXPECT_EQ(dialog->ShowModal(), int(mrOk));
  timer.SetEnabled(false);
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"1001", u"1002", u"1003"}));
  EXPECT_EQ(fronts, (std::vector<String>{refusal, completion}));
  EXPECT_EQ(shownWithCompletion, std::vector<String>{completion});
}

// The same under a window manager, with real message boxes: Alt+F4 reaches the dialog as the
// manager's close request while the second photo is sent.
TEST_F(PhotozouAssociation, DISABLED_AltF4DuringTheUploadUnderAWindowManager) {
  if (!InWindowManagerSession()) GTEST_SKIP() << "runs in a window-manager session";
  THangGuard guard(std::chrono::seconds(120), "Alt+F4 during the upload");
  TAssociationServiceScope scope(ServiceRules(1500));
  TQB_Album* album = AlbumOf(3, false);
  album->Photozo_AlbumID = 31;
  auto dialog = OpenDialog(album);
  SetModalHandlerForTesting(nullptr);
  SetMessageDlgHandlerForTesting(nullptr);
  std::vector<String> boxes;
  bool closeSent = false, started = false;
  int shownAfterRefusal = -1;
  // Serves the dialog while it is open: starts the upload, asks for the close once the second
  // photo is on its way, and answers each box that opens, noting its text.
  TTimer timer;
  timer.SetInterval(100);
  timer.OnTimer = [&](TTimer*) {
    TMessageBoxView view;
    if (ViewOpenMessageBoxForTesting(view)) {
      if (boxes.empty() || boxes.back() != view.Text) boxes.push_back(view.Text);
      if (const char* shot = std::getenv("QB_SHOT_DIR"); shot && boxes.size() == 1)
        RunTool(std::string("import -window root ") + shot + "/refused-close.png");
      PressOpenMessageBoxForTesting(u"ok");
      return;
    }
    if (!started) {
      started = true;
      dialog->btnUpload.Click();
    } else if (!closeSent && dialog->StatusBar1.SimpleText() == u"[2/3]写真2をアップロード中です...") {
      closeSent = true;
      EXPECT_TRUE(Xdotool("key alt+F4"));
    } else if (closeSent && boxes.size() == 1 && shownAfterRefusal < 0) {
      shownAfterRefusal = dialog->Visible();
    }
  };
  timer.SetEnabled(true);
  EXPECT_EQ(dialog->ShowModal(), int(mrOk));
  while (dialog->Worker().Busy()) CheckSynchronize(10);
  RunMessagesFor(1000);
  timer.SetEnabled(false);
  EXPECT_EQ(shownAfterRefusal, 1) << "the refused close left the dialog shown";
  EXPECT_EQ(Ids(*album), (std::vector<String>{u"1001", u"1002", u"1003"}));
  EXPECT_EQ(boxes, (std::vector<String>{u"アップロード処理中は閉じれません。", u"3枚の写真のアップロードが完了しました。"}));
}

TEST_F(PhotozouAssociation, AltF4DuringTheUploadIsRefusedUnderAWindowManager) {
  QB_EXPECT_PASSES_UNDER_WINDOW_MANAGER("PhotozouAssociation.DISABLED_AltF4DuringTheUploadUnderAWindowManager", 180);
}

TEST_F(PhotozouAssociation, AlbumFieldRules) {
  TAssociationServiceScope scope(ServiceRules());
  TQB_Album* album = AlbumOf(1, false);
  auto dialog = OpenDialog(album);
  struct TCase {
    String name, comment;
    int answer;
    bool accepted;
    String message;
  };
  const String forty(40, u'あ');
  const TCase cases[] = {
      {u"  " + forty + u" ", u"c", mrYes, true, String()},
      {forty + u"い", u"c", mrYes, false, u"アルバム名が長過ぎます（最大40字）"},
      {u"   ", u"c", mrYes, false, u"アルバム名を入力して下さい（最大40字）"},
      {u"a", String(1001, u'c'), mrYes, false, u"アルバムコメントが長過ぎます（最大1000字）"},
      {u"a", u"  ", mrNo, false, u"アルバムコメントが入力されていませんがよろしいですか？"},
      {u"a", u"", mrYes, true, u"アルバムコメントが入力されていませんがよろしいですか？"},
  };
  for (const TCase& c : cases) {
    FMessages.clear();
    FAnswer = c.answer;
    dialog->edAlbumTitle.SetText(c.name);
    dialog->memoComment.SetText(c.comment);
    TPhotozou_Album target;
    EXPECT_EQ(dialog->ReadAlbumFields(target), c.accepted) << StringToUtf8(c.name);
    EXPECT_EQ(MessageTexts(), c.message.empty() ? std::vector<String>{} : std::vector<String>{c.message});
    if (c.accepted) {
      EXPECT_EQ(target.name, Trim(c.name));
    }
  }
  // Visibility and order go out by the table; a private album goes with "all".
  FAnswer = mrYes;
  dialog->edAlbumTitle.SetText(u"a");
  dialog->memoComment.SetText(u"b");
  dialog->cmbPermType.SimulateSelect(0);
  dialog->cmbPermType2.SimulateSelect(3);
  dialog->cmbOrder.SimulateSelect(7);
  TPhotozou_Album target;
  ASSERT_TRUE(dialog->ReadAlbumFields(target));
  EXPECT_EQ(target.perm_type, u"allow");
  EXPECT_EQ(target.perm_type2, u"user_group");
  EXPECT_EQ(target.order_type, u"file_name2");
  dialog->cmbPermType.SimulateSelect(1);
  ASSERT_TRUE(dialog->ReadAlbumFields(target));
  EXPECT_EQ(target.perm_type, u"deny");
  EXPECT_EQ(target.perm_type2, u"all");
}

TEST_F(PhotozouAssociation, EditingTheLinkedAlbumSendsItsNewSettingsFirst) {
  TAssociationServiceScope scope(ServiceRules());
  TQB_Album* album = AlbumOf(1, false);
  album->Photozo_AlbumID = 31;
  auto dialog = OpenDialog(album);
  dialog->chkEditAlbum.SetChecked(true);
  EXPECT_TRUE(dialog->edAlbumTitle.Visible());
  EXPECT_TRUE(dialog->cmbOrder.Enabled());
  EXPECT_EQ(dialog->edAlbumTitle.Text(), u"旅行");
  dialog->edAlbumTitle.SetText(u"新しい名前");
  dialog->btnUpload.Click();
  WaitForWorker(*dialog);
  const auto edits = scope.Posts("/rest/photo_edit_album");
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "album_id"), "31");
  EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "name"), "新しい名前");
  EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "order_type"), "date2");
  EXPECT_EQ(scope.Posts("/rest/photo_add").size(), 1u);
  EXPECT_EQ(FClient.Albums().GetItem(0)->name, u"新しい名前");
}

// A linked album beyond the list's first 1,000, asked for by its id as the photo list does. Where
// the list read holds it, the dialog shows and edits its own values (public, members only,
// oldest shot first, 7 photos); where no list held it, no value is made up, the album-edit box
// is refused with its reason and nothing but the photos is sent.
TEST_F(PhotozouAssociation, AnAlbumFoundByItsIdShowsItsOwnValuesOrRefusesTheEdit) {
  TFakeRule list = FakeRule("GET", "/rest/photo_album",
                            "<rsp stat=\"ok\"><info>{repeat}<album><album_id>{n}</album_id><name>アルバム{n}</name>"
                            "<description>説明{n}</description><perm_type>allow</perm_type><perm_type2>everyone</perm_type2>"
                            "<order_type>date2</order_type><photo_num>7</photo_num><perm_msg/><upload_email/>"
                            "</album>{/repeat}</info></rsp>");
  list.repeat = 1001;
  std::vector<TFakeRule> rules = ServiceRules();
  rules[1] = list;
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "held by the list" : "held by no list");
    TAssociationServiceScope scope(rules);
    const int id = listed ? 1001 : 5000;
    TQB_Album* album = AlbumOf(1, false);
    album->Photozo_AlbumID = id;
    FClient.Email = u"taro@example.jp";
    FClient.Password = u"pw";
    ASSERT_TRUE(FClient.CheckAccount());
    ASSERT_TRUE(FClient.GetAlbums());
    std::unique_ptr<TPhotozou_Album> linked = FClient.GetAlbumById(id);
    ASSERT_NE(linked, nullptr);
    auto dialog = std::make_unique<TfrmPhotozou_Association>();
    dialog->Album = album;
    dialog->Client = &FClient;
    dialog->cmbPhotozouAlbum.Items.AddObject(u"フォト蔵アルバム", linked.get());
    dialog->cmbPhotozouAlbum.ItemsChanged();
    dialog->cmbPhotozouAlbum.SetItemIndex(1);
    dialog->cmbPhotozouAlbumSelect();
    FMessages.clear();
    if (listed) {
      EXPECT_EQ(dialog->lblPhotoCount->Caption(), u"7枚（公開写真枚数: 0枚）");
      EXPECT_EQ(dialog->cmbPermType.Text(), u"公開アルバム");
      EXPECT_EQ(dialog->cmbPermType2.Text(), u"フォト蔵会員にのみ公開");
      EXPECT_EQ(dialog->cmbOrder.Text(), u"撮影日が古い順");
      EXPECT_EQ(dialog->memoComment.Text(), u"説明1001");
      dialog->chkEditAlbum.Click();
      ASSERT_TRUE(dialog->chkEditAlbum.Checked());
      EXPECT_EQ(dialog->edAlbumTitle.Text(), u"アルバム1001");
    } else {
      EXPECT_EQ(dialog->lblPhotoCount->Caption(), u"不明（公開写真枚数: 0枚）");
      EXPECT_EQ(dialog->cmbPermType.ItemIndex(), -1);
      EXPECT_EQ(dialog->cmbPermType2.ItemIndex(), -1);
      EXPECT_EQ(dialog->cmbOrder.ItemIndex(), -1);
      EXPECT_EQ(dialog->memoComment.Text(), u"");
      dialog->chkEditAlbum.Click();
      EXPECT_FALSE(dialog->chkEditAlbum.Checked());
      EXPECT_FALSE(dialog->edAlbumTitle.Visible());
      EXPECT_FALSE(dialog->cmbPermType.Enabled());
      ASSERT_EQ(MessageTexts().size(), 1u);
      EXPECT_NE(MessageTexts()[0].find(u"取得できなかったため、ここでは変更できません。"), String::npos)
          << StringToUtf8(MessageTexts()[0]);
      // Asked to edit all the same, it sends nothing.
      EXPECT_FALSE(dialog->UpdateServiceAlbum(*linked));
    }
    dialog->edAlbumTitle.SetText(u"新しい名前");
    dialog->btnUpload.Click();
    WaitForWorker(*dialog);
    const auto edits = scope.Posts("/rest/photo_edit_album");
    if (listed) {
      ASSERT_EQ(edits.size(), 1u);
      EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "album_id"), "1001");
      EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "name"), "新しい名前");
      EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "description"), "説明1001");
      EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "perm_type"), "allow");
      EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "perm_type2"), "everyone");
      EXPECT_EQ(TAssociationServiceScope::Part(edits[0], "order_type"), "date2");
    } else {
      EXPECT_TRUE(edits.empty());
    }
    const auto photos = scope.Posts("/rest/photo_add");
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(TAssociationServiceScope::Part(photos[0], "album_id"), std::to_string(id));
  }
}

// A service that does not answer the album creation: the window keeps being served (its timers
// fire), the request shows its progress, and the user's cancel ends the click quietly, with
// nothing created and nothing sent after it.
TEST_F(PhotozouAssociation, CreatingTheAlbumLeavesTheWindowServedAndCanBeCancelled) {
  std::vector<TFakeRule> rules = ServiceRules();
  for (TFakeRule& rule : rules)
    if (rule.path == "/rest/photo_add_album") rule.delayMs = 120000;
  TAssociationServiceScope scope(rules);
  TQB_Album* album = AlbumOf(1, false);
  auto dialog = OpenDialog(album);
  int ticks = 0;
  TTimer timer;
  timer.SetInterval(20);
  timer.OnTimer = [&](TTimer*) { ++ticks; };
  std::vector<String> progressTexts;
  SetProgressHandlerForTesting([&](const TProgressView& view) {
    progressTexts.push_back(view.Text);
    return ticks >= 5 && scope.Posts("/rest/photo_add_album").size() == 1;
  });
  {
    THangGuard guard(std::chrono::minutes(3), "creating a service album that is not answered");
    dialog->btnUpload.Click();
  }
  SetProgressHandlerForTesting(nullptr);
  EXPECT_GE(ticks, 5);
  ASSERT_FALSE(progressTexts.empty());
  EXPECT_EQ(progressTexts[0], u"フォト蔵にアルバムを作成しています...");
  EXPECT_EQ(MessageTexts(), std::vector<String>{u"フォト蔵にアルバム「夏休み」を新規作成してもよろしいですか？"});
  EXPECT_FALSE(dialog->Worker().Busy());
  EXPECT_EQ(dialog->btnUpload.Caption(), u"このフォト蔵アルバムに写真をアップロード");
  EXPECT_EQ(dialog->cmbPhotozouAlbum.Items.Count(), 2);
  EXPECT_EQ(FClient.Albums().Count(), 1);
  EXPECT_EQ(album->Photozo_AlbumID, 0);
  EXPECT_TRUE(scope.Posts("/rest/photo_add").empty());
}

// The comment box of a service album that is not being edited is read-only, in the button-face
// colour and without a border; editing gives it back its single border. Pixels of its edges
// against its inside (QB_SHOT_DIR keeps the pictures).
TEST_F(PhotozouAssociation, TheReadOnlyCommentBoxHasNoBorder) {
  TAssociationServiceScope scope(ServiceRules());
  TQB_Album* album = AlbumOf(1, false);
  album->Photozo_AlbumID = 31;
  auto dialog = OpenDialog(album);
  dialog->Show();
  EXPECT_EQ(dialog->memoComment.ScrollBars(), ssVertical);
  // The pixels of the box's left, top and bottom edges (the scroll bar at its right left out)
  // that differ from its inside, in a picture of the whole dialog.
  auto edgeDiffers = [&](const TPixelImage& shot) {
    const TRect box = dialog->memoComment.BoundsRect();
    const std::uint32_t inside = shot.Pixel(box.Left + 6, box.Bottom - 6);
    int differing = 0;
    for (int y = box.Top; y < box.Bottom; ++y) differing += shot.Pixel(box.Left, y) != inside;
    for (int x = box.Left; x < box.Right - 24; ++x)
      differing += (shot.Pixel(x, box.Top) != inside) + (shot.Pixel(x, box.Bottom - 1) != inside);
    return differing;
  };
  ASSERT_TRUE(dialog->memoComment.ReadOnly());
  const TPixelImage readOnly = dialog->Grab();
  SaveShot(readOnly, u"link-dialog-read-only-comment.png");
  EXPECT_EQ(edgeDiffers(readOnly), 0);

  dialog->chkEditAlbum.SetChecked(true);
  ASSERT_FALSE(dialog->memoComment.ReadOnly());
  const TPixelImage editable = dialog->Grab();
  SaveShot(editable, u"link-dialog-editable-comment.png");
  EXPECT_GT(edgeDiffers(editable), dialog->memoComment.Height());
}
