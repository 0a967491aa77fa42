// The service account dialog against the stand-in service: it closes with OK only after a
// sign-in, shows why a sign-in failed, and the main window keeps the account only on OK, in a
// project file that only its owner can read.
#include "MainWindowFixture.h"

#include "app/FrmQB_PhotozouSettings.h"
#include "controls/foundation/HTMLabel.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "platform/windows/Application.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Help.h"
#include "platform/windows/ProgressDialog.h"
#include "platform/windows/Shell.h"
#include "support/FakePhotoService.h"

#include <sys/stat.h>

namespace {

constexpr char16_t kRegistered[] = u"フォト蔵のアカウント情報の登録が完了しました。";
constexpr char16_t kLoginFailed[] =
    u"フォト蔵へのログインに失敗しました。ログイン情報が正しいかどうか、およびインターネットに接続されているかどうかを確認してください";

TFakeRule Reply(const std::string& body, int status = 200) {
  TFakeRule rule;
  rule.path = "/rest/nop";
  rule.body = body;
  rule.status = status;
  return rule;
}

// A stand-in service the client talks to while it lives.

// The message boxes shown while it lives, answered with OK.
struct TMessages {
  std::vector<std::pair<String, TMsgDlgType>> shown;
  TMessages() {
    SetMessageDlgHandlerForTesting([this](const String& text, TMsgDlgType type, int, bool) {
      shown.emplace_back(text, type);
      return int(mrOk);
    });
  }
  ~TMessages() { SetMessageDlgHandlerForTesting(nullptr); }
};

TEST(PhotozouSettingsDialog, LayoutTextsAndPasswordMask) {
  setenv("QUILTBOOK_SERVICE_WEB", "http://127.0.0.1:9/web", 1);
  TfrmPhotozouSettings dialog;
  unsetenv("QUILTBOOK_SERVICE_WEB");
  EXPECT_EQ(dialog.Caption(), u"フォト蔵アカウント設定");
  EXPECT_EQ(dialog.ClientWidth(), 513);
  EXPECT_EQ(dialog.ClientHeight(), 285);
  EXPECT_EQ(dialog.btnCheck.Caption(), u"確認");
  EXPECT_TRUE(dialog.btnCheck.Default());
  EXPECT_EQ(dialog.Button2.Caption(), u"キャンセル");
  EXPECT_EQ(dialog.Button2.ModalResult, int(mrCancel));
  EXPECT_EQ(dialog.Button1.Caption(), u"ヘルプ");
  const String html = dialog.HTMLabel1().HTMLText().Text();
  EXPECT_NE(html.find(u"<a href=\"http://127.0.0.1:9/web\">フォト蔵</a>"), String::npos);
  EXPECT_NE(html.find(u"<a href=\"http://127.0.0.1:9/web\">こちら</a>"), String::npos);
  EXPECT_NE(html.find(u"既にフォト蔵のアカウントをお持ちの方は、下のフォームにログイン情報を入力してください。"),
            String::npos);
  dialog.edtPassword.SetText(u"秘密pw");
  EXPECT_EQ(dialog.edtPassword.DisplayText(), u"****");
  EXPECT_EQ(dialog.edtPassword.Text(), u"秘密pw");
  EXPECT_EQ(dialog.edtEmail.PasswordChar(), u'\0');
}

TEST(PhotozouSettingsDialog, PasswordIsNotCopiedEscCancelsAndHelpOpensItsPage) {
  TfrmPhotozouSettings dialog;
  SetClipboardText(u"before");
  dialog.edtPassword.SetText(u"secret");
  dialog.edtPassword.SelectAll();
  dialog.edtPassword.CopyToClipboard();
  dialog.edtPassword.CutToClipboard();
  EXPECT_EQ(ClipboardText(), u"before");
  EXPECT_EQ(dialog.edtPassword.Text(), u"secret");

  std::vector<String> opened;
  SetShellCommandRecorderForTesting([&](const String&, const std::vector<String>& args) { opened.push_back(args.at(0)); });
  dialog.Button1.Click();
  SetShellCommandRecorderForTesting(nullptr);
  EXPECT_EQ(opened, std::vector<String>{FileUrl(HelpFileOfContext(240))});
  EXPECT_EQ(RunModal(dialog, [&] { dialog.HandleKey(VK_ESCAPE, 0); }), mrCancel);
}

TFakeRule Once(TFakeRule rule) {
  rule.times = 1;
  return rule;
}

TEST(PhotozouSettingsDialog, ClosesWithOkOnlyAfterASuccessfulSignIn) {
  TFakeServiceScope scope({Once(Reply("denied", 401)), Once(Reply("<rsp stat=\"fail\"></rsp>")), Reply(kFakeSignedIn)});
  TMessages messages;
  TfrmPhotozouSettings dialog;
  dialog.edtEmail.SetText(u" taro@example.jp");
  dialog.edtPassword.SetText(u"pw ");
  std::vector<int> resultsWhileOpen;
  const int result = RunModal(dialog, [&] {
    dialog.btnCheck.Click();
    resultsWhileOpen.push_back(dialog.ModalResult());
    dialog.btnCheck.Click();
    resultsWhileOpen.push_back(dialog.ModalResult());
    dialog.btnCheck.Click();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(resultsWhileOpen, (std::vector<int>{mrNone, mrNone}));
  ASSERT_EQ(messages.shown.size(), 4u);
  EXPECT_EQ(messages.shown[0].first.rfind(u"Error encountered during GET: ", 0), 0u);
  EXPECT_NE(messages.shown[0].first.find(u"401"), String::npos);
  EXPECT_EQ(messages.shown[0].second, TMsgDlgType::mtError);
  EXPECT_EQ(messages.shown[1], std::make_pair(String(kLoginFailed), TMsgDlgType::mtError));
  EXPECT_EQ(messages.shown[2], std::make_pair(String(kLoginFailed), TMsgDlgType::mtError));
  EXPECT_EQ(messages.shown[3], std::make_pair(String(kRegistered), TMsgDlgType::mtInformation));
  // The fields go as typed, blanks included.
  const auto requests = scope.service.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_EQ(r.Header("Authorization"), "Basic IHRhcm9AZXhhbXBsZS5qcDpwdyA=");
}

TEST(PhotozouSettingsDialog, EmptyFieldsAreSentAndTheSignInFails) {
  TFakeServiceScope scope({Reply("denied", 401)});
  TMessages messages;
  TfrmPhotozouSettings dialog;
  const int result = RunModal(dialog, [&] {
    dialog.btnCheck.Click();
    dialog.Button2.Click();
  });
  EXPECT_EQ(result, mrCancel);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].first, kLoginFailed);
  ASSERT_EQ(scope.service.Requests().size(), 1u);
  EXPECT_EQ(scope.service.Requests()[0].Header("Authorization"), "Basic Og==");
}

TEST(PhotozouSettingsDialog, ASignInCanBeCancelledAndTheDialogStaysOpen) {
  TFakeRule slow = Reply(kFakeSignedIn);
  slow.delayMs = 60000;
  TFakeServiceScope scope({slow});
  TMessages messages;
  std::vector<String> progressTexts;
  // Cancelled once the service has the request.
  SetProgressHandlerForTesting([&](const TProgressView& view) {
    progressTexts.push_back(view.Text);
    return scope.service.WaitForRequests(1, std::chrono::milliseconds(0));
  });
  TfrmPhotozouSettings dialog;
  dialog.edtEmail.SetText(u"taro@example.jp");
  std::vector<int> resultsWhileOpen;
  const int result = RunModal(dialog, [&] {
    dialog.btnCheck.Click();
    resultsWhileOpen.push_back(dialog.ModalResult());
    dialog.Button2.Click();
  });
  SetProgressHandlerForTesting(nullptr);
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(resultsWhileOpen, std::vector<int>{mrNone});
  EXPECT_TRUE(messages.shown.empty()) << "a cancelled sign-in is no failure to report";
  ASSERT_FALSE(progressTexts.empty());
  EXPECT_EQ(progressTexts[0], u"フォト蔵のアカウントを確認中です...");
  EXPECT_EQ(scope.service.Requests().size(), 1u);
}

}  // namespace

using PhotozouAccountCommand = MainWindowFixture;

TEST_F(PhotozouAccountCommand, KeepsTheAccountOnlyOnOkInAProjectFileOnlyItsOwnerReads) {
  TfrmAlbumMain& w = Window();
  w.Albums()->Photozou_Email = u"old@example.jp";
  w.Albums()->Photozou_PW = u"old";
  const int snapshots = w.UndoCount();
  FDialog = [](TForm& form) {
    auto* dialog = dynamic_cast<TfrmPhotozouSettings*>(&form);
    if (!dialog) return int(mrOk);
    EXPECT_EQ(dialog->edtEmail.Text(), u"old@example.jp");
    EXPECT_EQ(dialog->edtPassword.Text(), u"old");
    dialog->edtEmail.SetText(u"new@example.jp");
    dialog->edtPassword.SetText(u"new");
    return int(mrCancel);
  };
  w.Action(u"actProj_PhotozouSettings")->Execute();
  EXPECT_EQ(FDialogs.back(), u"frmPhotozouSettings");
  EXPECT_EQ(w.Albums()->Photozou_Email, u"old@example.jp");
  EXPECT_EQ(w.Albums()->Photozou_PW, u"old");

  FDialog = [](TForm& form) {
    auto* dialog = dynamic_cast<TfrmPhotozouSettings*>(&form);
    if (!dialog) return int(mrOk);
    dialog->edtEmail.SetText(u"new@example.jp");
    dialog->edtPassword.SetText(u"new");
    return int(mrOk);
  };
  w.Action(u"actProj_PhotozouSettings")->Execute();
  EXPECT_EQ(w.Albums()->Photozou_Email, u"new@example.jp");
  EXPECT_EQ(w.Albums()->Photozou_PW, u"new");
  EXPECT_EQ(w.UndoCount(), snapshots);
  EXPECT_TRUE(FMessages.empty());

  ASSERT_TRUE(w.SaveAll());
  struct stat info {};
  ASSERT_EQ(stat(StringToUtf8(ProjectFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  TQB_Albums reread;
  reread.loadFromFile(ProjectFileName);
  EXPECT_EQ(reread.Photozou_Email, u"new@example.jp");
  EXPECT_EQ(reread.Photozou_PW, u"new");
  reread.freeAllAlbums();
}
