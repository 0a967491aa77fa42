// The photo-list dialog.
#include "app/FrmQB_PhotoList.h"

#include "app/FrmQB_PhotozouAssociation.h"
#include "app/FrmQB_PhotozouSettings.h"
#include "controls/foundation/HTMLabel.h"
#include "controls/panels/AdvPanel.h"
#include "model/AlbumSet.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/WaitCursor.h"
#include "sharing/Photozou.h"
#include "sharing/ServiceWork.h"

#include <algorithm>

namespace {
constexpr char16_t kPhotoListCaption[] = u"写真の一覧と共有";
constexpr char16_t kBanner[] =
    u"<FONT face=\"メイリオ\">この画面では、アルバム単位での写真コメントの一括入力およびオンラインアルバム共有サービス"
    u"「フォト蔵」への一括アップロードを行う事が出来ます。 </FONT>";
// The link status texts; the label's word wrap breaks them into lines.
constexpr char16_t kNoAccount[] =
    u"のアカウントが設定されていません。左の「フォト蔵と連携...」ボタンを押してアカウント情報を登録してください。";
constexpr char16_t kNothingUploaded[] =
    u"このアルバムの写真をフォト蔵に一括してアップロードするには、左の「フォト蔵と連携...」ボタンを押してください";
constexpr char16_t kSaveQuestion[] = u"内容が変更されています。編集結果を保存しますか？";
constexpr char16_t kClearQuestion[] =
    u"このアルバムの写真のフォト蔵連携情報をクリアしてもよろしいですか？ （フォト蔵の写真は削除されません）";
constexpr char16_t kAccountMissing[] =
    u"フォト蔵のアカウント情報が登録されていないか、またはユーザーID・パスワードが間違っています。\r"
    u"次に表示される画面でフォト蔵のアカウント情報を設定してください。";
// The progress window's text until the load reports its first step.
constexpr char16_t kCheckingAccount[] = u"フォト蔵のアカウントを確認中です...";
constexpr char16_t kLinkedAlbumBefore[] = u"フォト蔵アルバム（ID: ";
constexpr char16_t kLinkedAlbumAfter[] = u"）";
constexpr char16_t kLinkedAlbumMissingBefore[] = u"このアルバムが連携しているフォト蔵アルバム（ID: ";
constexpr char16_t kLinkedAlbumMissingAfter[] =
    u"）をフォト蔵から取得できませんでした。\rアップロード先のフォト蔵アルバムを選んでください。";
constexpr char16_t kAlbumListCut[] = u"フォト蔵アルバムが多いため、最初の1000件だけを表示しています。";
constexpr int kPhotoListHelpContext = 240;

TPhotozou_Album* FindServiceAlbum(const TPhotozou_Albums& Albums, int AlbumID) {
  for (int i = 0; i < Albums.Count(); ++i)
    if (Albums.GetItem(i)->album_id == AlbumID) return Albums.GetItem(i);
  return nullptr;
}

// The service albums into the link dialog's list after its item 0, with the album's linked one
// preselected: from the list, else Linked (asked for by its id), added after them. A linked
// album the service gave neither way leaves nothing selected, so that no upload goes into an
// album the user did not choose, and the user is told; the dialog says when the list was cut.
void FillServiceAlbums(TfrmPhotozou_Association& Dialog, TPhotozou& Client, const TQB_Album* Album,
                       std::unique_ptr<TPhotozou_Album> Linked) {
  TComboBox& list = Dialog.cmbPhotozouAlbum;
  TPhotozou_Albums& services = Client.Albums();
  const int linkedId = Album ? Album->Photozo_AlbumID : 0;
  int select = -1;
  for (int i = 0; i < services.Count(); ++i) {
    TPhotozou_Album* service = services.GetItem(i);
    list.Items.AddObject(service->name, service);
    if (linkedId != 0 && service->album_id == linkedId) select = i + 1;
  }
  if (select < 0 && Linked && Linked->album_id == linkedId) {
    TPhotozou_Album* service = Linked.get();
    services.Add(std::move(Linked));
    // Named as the album list names it, where that list held it beyond the albums taken.
    list.Items.AddObject(service->ValuesKnown() ? service->name : kLinkedAlbumBefore + IntToStr(linkedId) + kLinkedAlbumAfter,
                         service);
    select = list.Items.Count() - 1;
  }
  list.ItemsChanged();
  const bool missing = select < 0 && linkedId != 0;
  if (select < 0 && !missing) select = services.Count() > 0 ? 1 : 0;
  list.SetItemIndex(select);
  Dialog.cmbPhotozouAlbumSelect();
  if (Client.AlbumListCut()) Dialog.StatusBar1.SetSimpleText(kAlbumListCut);
  if (missing)
    MessageDlg(kLinkedAlbumMissingBefore + IntToStr(linkedId) + kLinkedAlbumMissingAfter, TMsgDlgType::mtInformation, 0);
}
}  // namespace

TfrmPhotoList::TfrmPhotoList(TForm* owner)
    : TDialogForm(owner, u"frmPhotoList", kPhotoListCaption, 870, 548),
      FAdvPanel1(std::make_unique<TAdvPanel>()),
      FLinkStatus(std::make_unique<THTMLabel>()),
      FClient(std::make_unique<TPhotozou>()) {
  Place(*FAdvPanel1, 0, 0, 870, kTopPanelHeight);
  FAdvPanelControl = FAdvPanel1.get();
  FAdvPanel1->SetText(kBanner);
  // A flat strip: no bevel, the text 3 pixels in from the left and the top.
  FAdvPanel1->SetBevelOuter(bvNone);
  FAdvPanel1->Font().SetName(kFontName);
  FAdvPanel1->Font().SetSize(9);
  FAdvPanel1->SetIndent(3);
  FAdvPanel1->SetTopIndent(3);
  FAdvPanel1->Caption().SetMinMaxButton(true);
  const int top = kTopPanelHeight;
  AddText(u"アルバム：", 12, top + 12, 70);
  Place(cmbAlbums, 84, top + 8, 310, 24);
  cmbAlbums.SetStyle(csDropDownList);
  cmbAlbums.OnChange = [this](TComboBox*) { cmbAlbumsSelect(); };
  AddText(u"コメント：", 12, top + 42, 70);
  Place(memoAlbumComment, 84, top + 40, 310, 64);
  memoAlbumComment.SetScrollBars(ssVertical);
  memoAlbumComment.OnChange = [this](TMemoEdit*) { ApplyChanges(true); };
  AddText(u"フォト蔵とのリンク状況：", 410, top + 12, 200);
  PlaceButton(btnSyncToPhotozou, u"フォト蔵と連携...", mrNone, 410, top + 80, 120);
  btnSyncToPhotozou.OnClick = [this](TCustomControl*) { btnSyncToPhotozouClick(); };
  PlaceButton(btnHelp, u"ヘルプ", mrNone, 536, top + 80, 70);
  btnHelp.OnClick = [](TCustomControl*) { ShowHelp(kPhotoListHelpContext); };
  PlaceButton(btnClose, u"閉じる", mrNone, 612, top + 80, 70);
  // Closing asks the save question first.
  btnClose.OnClick = [this](TCustomControl*) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) SetModalResult(mrCancel);
  };
  Place(*FLinkStatus, 410, top + 30, 450, 46);
  FLinkStatus->OnAnchorClick = [this](THTMLabel*, const String& anchor) { htlbPhotozouLinkStatusAnchorClick(anchor); };
  AddText(u"↓写真の題名、コメント、タグを直接編集できます。", 12, top + 116, 400);
  PlaceButton(btnApplyChange, u"更新", mrNone, 870 - 100, top + 110, 88);
  btnApplyChange.SetEnabled(false);
  btnApplyChange.OnClick = [this](TCustomControl*) { btnApplyChangeClick(); };
  for (TCustomControl* control : std::initializer_list<TCustomControl*>{
           &cmbAlbums, &memoAlbumComment, &btnSyncToPhotozou, &btnHelp, &btnClose, &btnApplyChange})
    control->Font().SetName(kFontName);

  CreateGrid();

  StatusBar1.SetParent(this);
  StatusBar1.AddPanel(150);
  StatusBar1.AddPanel(50);
  StatusBar1.SetPanelOwnerDrawn(0, true);
  StatusBar1.SetVisible(false);
  ProgressBar1.SetParent(&StatusBar1);
  ProgressBar1.SetBounds(0, 2, StatusBar1.PanelWidth(0), kStatusBarHeight - 2);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  // The program is to end: the edits are kept with everything else the main window saves, without
  // the question.
  OnEndRequest = [this] {
    ApplyChanges(false);
    return true;
  };
  // Esc closes through the save question, unless it ends an edit in the grid.
  OnKeyDown = [this](TKey& key, TShiftState shift) {
    if (key == VK_ESCAPE && !GridEditing()) {
      key = 0;
      btnClose.Click();
    } else if (key == VK_RETURN) {
      FormKeyDown(key, shift);  // a focused button; the grid keeps its own Enter
    }
  };
  // The grid takes what the user gives the window, the update button stays at its right.
  SetSizeable(true);
  OnResize = [this] { Layout(); };
  Layout();
}

void TfrmPhotoList::SetAlbumSet(TQB_Albums* Albums, TQB_Album* Album) {
  FAlbums = Albums;
  FClient->Email = Albums->Photozou_Email;
  FClient->Password = Albums->Photozou_PW;
  FCurrentAlbum = Album;
  cmbAlbums.Items.Clear();
  for (TQB_Album* album : *Albums) cmbAlbums.Items.AddObject(album->Title, album);
  cmbAlbums.ItemsChanged();
  cmbAlbums.SetItemIndex(Albums->IndexOf(Album));
  LoadAlbum();
}

TQB_Album* TfrmPhotoList::SelectedAlbum() const {
  const int index = cmbAlbums.ItemIndex();
  if (index < 0 || index >= cmbAlbums.Items.Count()) return nullptr;
  return static_cast<TQB_Album*>(cmbAlbums.Items.Objects(index));
}

String TfrmPhotoList::LinkStatusHtml() const { return FLinkStatus->HTMLText().Text(); }

TfrmPhotoList::~TfrmPhotoList() = default;

void TfrmPhotoList::NoteShown(const TQB_Album* Album) {
  if (Album && std::find(FAlbumsShown.begin(), FAlbumsShown.end(), Album) == FAlbumsShown.end())
    FAlbumsShown.push_back(Album);
}

void TfrmPhotoList::LoadAlbum() {
  struct TLoading {
    bool& flag;
    explicit TLoading(bool& f) : flag(f) { flag = true; }
    ~TLoading() { flag = false; }
  } loading(FLoading);
  FShownAlbum = SelectedAlbum();
  NoteShown(FShownAlbum);
  memoAlbumComment.SetText(FShownAlbum ? FShownAlbum->AlbumComment : String());
  const int uploaded = FillGrid();
  TStringList html;
  if (FClient->Email.empty())
    html.Add(u"<a href=\"" + TPhotozou::WebAddress() + u"\">フォト蔵</a>" + kNoAccount);
  else if (uploaded == 0)
    html.Add(kNothingUploaded);
  else
    html.Add(IntToStr(uploaded) + u"枚の写真がフォト蔵にアップロードされています。フォト蔵との関連付けをクリアするには"
                                  u"<a href=\"clear\">ここをクリック</a>して下さい。");
  FLinkStatus->SetHTMLText(html);
  btnApplyChange.SetEnabled(false);
}

void TfrmPhotoList::ConfirmSaveChanges() {
  if (ApplyChanges(true) && MessageDlg(kSaveQuestion, TMsgDlgType::mtConfirmation, 0) == mrYes) ApplyChanges(false);
}

void TfrmPhotoList::FormCloseQuery(bool&) { ConfirmSaveChanges(); }

void TfrmPhotoList::cmbAlbumsSelect() {
  ConfirmSaveChanges();
  LoadAlbum();
}

void TfrmPhotoList::ClearUploadIds() {
  TQB_Album* album = SelectedAlbum();
  if (!album) return;
  NoteShown(album);
  for (TQB_Page* page : *album)
    for (TQB_Photo* photo : page->Photos())
      if (photo->Photozou_ID > 0) photo->Photozou_ID = 0;
}

void TfrmPhotoList::htlbPhotozouLinkStatusAnchorClick(const String& Anchor) {
  if (Anchor != u"clear") return;
  if (MessageDlg(kClearQuestion, TMsgDlgType::mtConfirmation, 0) != mrYes) return;
  ClearUploadIds();
  LoadAlbum();
}

bool TfrmPhotoList::EditAccount() {
  TfrmPhotozouSettings dialog(this);
  dialog.edtEmail.SetText(FAlbums->Photozou_Email);
  dialog.edtPassword.SetText(FAlbums->Photozou_PW);
  if (dialog.ShowModal() != mrOk) return false;
  FAlbums->Photozou_Email = dialog.edtEmail.Text();
  FAlbums->Photozou_PW = dialog.edtPassword.Text();
  return true;
}

void TfrmPhotoList::AccountLoadProgress(int Position, int Max, const String& Text) {
  if (!StatusBar1.Visible()) {
    StatusBar1.Show();
    Layout();
  }
  if (Max != 0) {
    ProgressBar1.SetMax(Max);
    ProgressBar1.SetMin(0);
    ProgressBar1.SetPosition(Position);
  } else {
    ProgressBar1.SetPosition(0);
  }
  StatusBar1.SetPanelText(1, Text);
  StatusBar1.Repaint();
  ProgressBar1.Repaint();
}

void TfrmPhotoList::btnSyncToPhotozouClick() {
  if (!FAlbums) return;
  ApplyChanges(false);
  // The linked service album, when the service gave it only when asked by its id.
  std::unique_ptr<TPhotozou_Album> linked;
  for (;;) {
    bool loaded = false;
    if (!FAlbums->Photozou_Email.empty() && !FAlbums->Photozou_PW.empty()) {
      // The load runs on a worker with a client of its own, which becomes the dialog's once the
      // load has ended; the window keeps painting and its progress can be cancelled.
      const String email = FAlbums->Photozou_Email;
      const String password = FAlbums->Photozou_PW;
      const TQB_Album* album = SelectedAlbum();
      const int linkedId = album ? album->Photozo_AlbumID : 0;
      auto loader = std::make_unique<TPhotozou>();
      bool cancelled = false;
      linked.reset();
      {
        TWaitCursor wait;
        cancelled = !RunServiceWork(
            *loader, kCheckingAccount,
            [&](TPhotozou& client, const TPhotozou::TProgress& report) {
              loaded = client.LoadAccountData(email, password, report);
              // A linked album the list does not hold (one beyond its first albums) is asked for.
              if (loaded && linkedId != 0 && !FindServiceAlbum(client.Albums(), linkedId))
                linked = client.GetAlbumById(linkedId);
            },
            [this](int p, int m, const String& t) { AccountLoadProgress(p, m, t); });
      }
      StatusBar1.Hide();
      Layout();
      if (cancelled) return;
      FClient = std::move(loader);
      // A network failure says what went wrong before the account question.
      if (!loaded && FClient->LastErrorKind() == TPhotozouError::Get)
        MessageDlg(kGetErrorPrefix + FClient->LastError(), TMsgDlgType::mtError, 0);
      else if (!loaded && FClient->LastErrorKind() != TPhotozouError::None)
        MessageDlg(FClient->LastError(), TMsgDlgType::mtError, 0);
    }
    if (loaded) break;
    if (MessageDlgOkCancel(kAccountMissing, TMsgDlgType::mtError, 0) != mrOk) return;
    if (!EditAccount()) return;
  }
  {
    TfrmPhotozou_Association dialog(this);
    TQB_Album* album = SelectedAlbum();
    dialog.Album = album;
    dialog.Client = FClient.get();
    dialog.OnServiceIdStored = OnServiceIdStored;
    FillServiceAlbums(dialog, *FClient, album, std::move(linked));
    dialog.ShowModal();
  }
  // The rows show the ids the upload was given; a program that is ending shows nothing again.
  if (!EndingOnRequest()) LoadAlbum();
}

