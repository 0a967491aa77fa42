// The photo-sharing service's account dialog.
#include "app/FrmQB_PhotozouSettings.h"

#include "controls/foundation/HTMLabel.h"
#include "platform/windows/WaitCursor.h"
#include "sharing/Photozou.h"
#include "sharing/ServiceWork.h"

namespace {
// Lays out the account dialog and checks the typed login against the service before the dialog may
// close with OK. The constructor builds an HTML explanation around the service's own address,
// places the two fields and wires the buttons. The check button then drives the sign-in: it fills
// a temporary client from the fields, runs the account check as service work, and turns the
// outcome into message boxes or a modal result.
constexpr char16_t kAccountSettingsCaption[] = u"フォト蔵アカウント設定";
constexpr char16_t kLoginPrompt[] = u"フォト蔵のログイン情報を入力してください：";
constexpr char16_t kEmailLabel[] = u"メールアドレス：";
constexpr char16_t kPasswordLabel[] = u"パスワード：";
constexpr char16_t kCheck[] = u"確認";
constexpr char16_t kSigningIn[] = u"フォト蔵のアカウントを確認中です...";
constexpr char16_t kRegistered[] = u"フォト蔵のアカウント情報の登録が完了しました。";
constexpr char16_t kLoginFailed[] =
    u"フォト蔵へのログインに失敗しました。ログイン情報が正しいかどうか、およびインターネットに接続されているかどうかを確認してください";
constexpr int kAccountSettingsHelpContext = 240;

// The explanation above the fields, broken into lines that fit the label; web is the service's
// web site.
String ExplanationHtml(const String& web) {
  // The opening tag is used twice below; the literal after each use supplies the closing tag.
  const String anchor = u"<a href=\"" + web + u"\">";
  return anchor + u"フォト蔵</a>は、写真を共有できるオンラインのフォトシェアリング<BR>"
                  u"サービス＆ソーシャルネットワークです。<BR>"
                  u"<br>"
                  u"Quiltフォトアルバムにフォト蔵のログイン情報を登録すると、アルバムや<BR>"
                  u"写真をコメントやタグと一緒に、まとめてフォト蔵にアップロードできます。<BR>"
                  u"<br>"
                  u"既にフォト蔵のアカウントをお持ちの方は、下のフォームにログイン情報を入力してください。<BR>"
                  u"まだアカウントをお持ちでない方は、" +
         anchor + u"こちら</a>からフォト蔵に登録してください（無料）。";
}
}  // namespace

TfrmPhotozouSettings::TfrmPhotozouSettings(TForm* owner)
    : TDialogForm(owner, u"frmPhotozouSettings", kAccountSettingsCaption, 513, 285) {
  FHTMLabel1 = std::make_unique<THTMLabel>();
  TStringList html;
  html.SetText(ExplanationHtml(TPhotozou::WebAddress()));
  FHTMLabel1->SetHTMLText(html);
  FHTMLabel1->SetTransparent(true);
  Place(*FHTMLabel1, 12, 8, 489, 126);
  // One size smaller than the dialog font, so that its longest line fits.
  FHTMLabel1->Font().SetHeight(-11);
  AddText(kLoginPrompt, 12, 142, 480);
  AddText(kEmailLabel, 40, 172, 100);
  Place(edtEmail, 150, 168, 260, 24);
  AddText(kPasswordLabel, 40, 206, 100);
  Place(edtPassword, 150, 202, 260, 24);
  edtPassword.SetPasswordChar(u'*');
  // With mrNone the button does not close the dialog by itself; btnCheckClick sets mrOk once the
  // sign-in has succeeded.
  PlaceButton(btnCheck, kCheck, mrNone, 229, 250);
  btnCheck.OnClick = [this](TCustomControl*) { btnCheckClick(); };
  PlaceButton(Button2, u"キャンセル", mrCancel, 321, 250);
  PlaceButton(Button1, u"ヘルプ", mrNone, 413, 250);
  Button1.OnClick = [this](TCustomControl*) { Button1Click(); };
  SetDefaultButton(btnCheck);
}

// Defaulted here, where THTMLabel is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TfrmPhotozouSettings::~TfrmPhotozouSettings() = default;

void TfrmPhotozouSettings::btnCheckClick() {
  TPhotozou client;
  client.Email = edtEmail.Text();
  client.Password = edtPassword.Text();
  // The sign-in runs on a worker, so that the window keeps painting and can offer to cancel it.
  bool signedIn = false;
  bool cancelled = false;
  {
    // The enclosing block ends the wait cursor's life before a message box opens.
    TWaitCursor wait;
    cancelled = !RunServiceWork(client, kSigningIn,
                                [&](TPhotozou& worker, const TPhotozou::TProgress&) { signedIn = worker.CheckAccount(); });
  }
  // A cancelled check shows no message and leaves the dialog open with its fields as typed.
  if (cancelled) return;
  if (!signedIn) {
    // A failure with a recorded error shows two boxes, that error and then the general login
    // advice; with None only the advice appears.
    if (client.LastErrorKind() == TPhotozouError::Get)
      MessageDlg(kGetErrorPrefix + client.LastError(), TMsgDlgType::mtError, 0);
    else if (client.LastErrorKind() != TPhotozouError::None)
      MessageDlg(client.LastError(), TMsgDlgType::mtError, 0);
    MessageDlg(kLoginFailed, TMsgDlgType::mtError, 0);
    return;
  }
  MessageDlg(kRegistered, TMsgDlgType::mtInformation, 0);
  SetModalResult(mrOk);
}

void TfrmPhotozouSettings::Button1Click() { ShowHelp(kAccountSettingsHelpContext); }
